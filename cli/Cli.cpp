/*
 * The command-line front end: RunCli sets the terminal language and hands the words to RunCommand.
 * RunCommand finds the command's row in kCommands and splits the remaining words with
 * ParseArguments, using that row's value options and flags. It then prints the row's help, reports
 * the first usage error, or calls the row's runner. Each runner reads its options in command-line
 * order, checks its operands, and passes a RowInput or an options struct to RunProcedure,
 * RunBatch, RunReport, WriteTable or the history readers. Usage problems end through UsageError
 * with kExitUsage, and refused values through Refused with kExitRefused. Help text and "use X or
 * Y" messages read the same Choice arrays and unit table that parsing reads, so the offered names
 * match the accepted ones.
 */
#include "Cli.h"

#include "Messages.h"

#include "Batch.h"
#include "Corrections.h"
#include "Csv.h"
#include "DensimoVersion.h"
#include "FileErrors.h"
#include "NumberText.h"
#include "OutputFile.h"
#include "Procedure.h"
#include "Products.h"
#include "QuantityNames.h"
#include "Report.h"
#include "SampleReport.h"
#include "Table.h"
#include "TextFold.h"
#include "Views.h"
#include "Volume.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#endif

namespace densimo::cli {
namespace {

// The values an option takes: each name with what it means, so that help,
// parsing and the "use X or Y" message read one list.
template <typename T>
struct Choice {
    std::string_view name;
    T value;
};
// ChoiceNames walks this array in order, so this order is the order in which help and error
// messages list the formats.
constexpr std::array<Choice<TableFormat>, 2> kFormats{{
    {"csv", TableFormat::Csv},
    {"html", TableFormat::Html},
}};
constexpr std::array<Choice<TableKind>, 3> kKinds{{
    {"density", TableKind::Density},
    {"vcf", TableKind::Vcf},
    {"gravity", TableKind::Gravity},
}};

// An exact, case-sensitive comparison in array order; the first match wins. An unknown name gives
// nullopt, which every caller here turns into a UseValues usage error.
template <typename T, std::size_t N>
std::optional<T> Choose(const std::array<Choice<T>, N>& choices, std::string_view name)
{
    for (const Choice<T>& choice : choices) {
        if (choice.name == name) {
            return choice.value;
        }
    }
    return std::nullopt;
}

// Collects the names in array order and leaves the separators to JoinWords. Help passes "|" for
// both joins to get a synopsis, and messages pass OrJoin and OrLastJoin to get the terminal
// language's "a, b or c" form.
template <typename T, std::size_t N>
std::string ChoiceNames(const std::array<Choice<T>, N>& choices, std::string_view join,
                        std::string_view lastJoin)
{
    std::vector<std::string_view> names;
    names.reserve(choices.size());
    for (const Choice<T>& choice : choices) {
        names.push_back(choice.name);
    }
    return JoinWords(names, join, lastJoin);
}

// The volume units, "L|kL|m3" or "L, kL or m3", from the core's table.
std::string UnitNames(std::string_view join, std::string_view lastJoin)
{
    std::vector<std::string_view> names;
    names.reserve(kVolumeUnits.size());
    for (const VolumeUnit& unit : kVolumeUnits) {
        // Only each unit's volume name is offered, because --unit is matched against these names.
        names.push_back(unit.volume);
    }
    return JoinWords(names, join, lastJoin);
}

// The tables as a list in the terminal's language.
std::string TableList(std::string_view lastJoin, bool described)
{
    return TableNames(TerminalLanguage(), lastJoin, described);
}

// How a message offers its choices: "a, b or c", in Japanese "a、b、c" as the
// table names are.
constexpr std::string_view kOrJoin[] = {", ", "、"};
constexpr std::string_view kOrLastJoin[] = {" or ", "、"};

std::string_view OrJoin()
{
    // Index 1 picks the Japanese separators and index 0 the English ones, for every language other
    // than Japanese.
    return kOrJoin[TerminalLanguage() == Language::Japanese ? 1 : 0];
}

std::string_view OrLastJoin()
{
    return kOrLastJoin[TerminalLanguage() == Language::Japanese ? 1 : 0];
}

// Help text fits an 80-column terminal; an option's text starts at this column.
constexpr std::size_t kHelpWidth = 80;
// Used as the indent of the wrapped column keys in the batch help, so that they line up under the
// option text.
constexpr std::size_t kOptionTextColumn = 14;

// `words` (ASCII, joined by blanks) broken at blanks into lines of at most
// kHelpWidth columns, each indented by `indent` blanks, without a final newline.
std::string Indented(std::string_view words, std::size_t indent)
{
    std::string out;
    std::size_t lineStart = 0;
    while (!words.empty()) {
        const std::size_t end = words.find(' ');
        const std::string_view word = words.substr(0, end);
        words = end == std::string_view::npos ? std::string_view{} : words.substr(end + 1);
        // A break happens only when the line already holds a word and one blank plus this word
        // would pass column 80. The count from lineStart includes the indent, so with an indent of
        // 14 a line holds at most 66 columns of words and blanks. A single word longer than that
        // still goes alone on its own line, with no further break.
        if (out.size() > lineStart && out.size() - lineStart + 1 + word.size() > kHelpWidth) {
            out += '\n';
            lineStart = out.size();
        }
        // A fresh line, the very first one included, begins with the indent; each later word on
        // the same line gets one blank before it.
        out += out.size() == lineStart ? std::string(indent, ' ') : std::string(" ");
        out += word;
    }
    return out;
}

std::string MainHelp()
{
    return Tr(Msg::MainHelp, {TableList(" and ", true)});
}

std::string ConvertHelp()
{
    // The correction options' text is appended here and in BatchHelp, because both convert and
    // batch accept those options in kCommands; only convert adds --verbose.
    return Tr(Msg::ConvertHelp, {TableList(" or ", true)}) + Tr(Msg::CorrectionOptionsHelp) +
           Tr(Msg::VerboseOptionHelp);
}

std::string GravityHelp()
{
    return Tr(Msg::GravityHelp, {TableList(" or ", true)});
}

std::string BatchHelp()
{
    // The placeholders get the encoding names twice: once as a "|" synopsis and once as a phrase
    // in the terminal's language. They also get the column keys, wrapped to start at
    // kOptionTextColumn.
    return Tr(Msg::BatchHelp, {EncodingChoices("|", "|"), EncodingChoices(OrJoin(), OrLastJoin()),
                               Indented(ColumnKeys(", ", ", "), kOptionTextColumn)}) +
           Tr(Msg::CorrectionOptionsHelp) + Tr(Msg::AlsoOptionHelp);
}

std::string ReportHelp()
{
    return Tr(Msg::ReportHelp,
              {EncodingChoices("|", "|"), EncodingChoices(OrJoin(), OrLastJoin())});
}

std::string VcfHelp()
{
    return Tr(Msg::VcfHelp, {TableList(" or ", true)});
}

std::string VolumeHelp()
{
    return Tr(Msg::VolumeHelp, {UnitNames("|", "|")});
}

std::string TableHelp()
{
    return Tr(Msg::TableHelp, {ChoiceNames(kFormats, "|", "|"), ChoiceNames(kKinds, "|", "|"),
                               TableList(" or ", false)});
}

// Says the message, then a TryHelp hint. The hint names the command followed by one blank, or
// nothing when `command` is empty (a missing or unknown command). Because it always returns
// kExitUsage, callers can return its result directly.
int UsageError(std::FILE* err, std::string_view text, std::string_view command)
{
    Say(err, {text});
    const std::string hint = ForTerminal(
        Tr(Msg::TryHelp, {command.empty() ? std::string() : std::string(command) + " "}) + "\n");
    std::fwrite(hint.data(), 1, hint.size(), err);
    return kExitUsage;
}

// A refused value: its warning alone on standard error, exit status 1.
int Refused(std::FILE* err, std::string_view message)
{
    const std::string shown = ForTerminal(std::string(message) + "\n");
    std::fwrite(shown.data(), 1, shown.size(), err);
    return kExitRefused;
}

// A command's arguments split into operands and options. Operands may start
// with '-' (negative temperatures); only "--" words are options, "--"
// itself ends them, and an option of `valueOptions` takes its value as
// "--name=VALUE" or as the next word (which may start with '-').
struct Arguments {
    // A std::list rather than a vector: emplace_back never moves earlier elements, so the
    // string_views in `options` that point into them stay valid as more values are added.
    std::list<std::string> folded;  // option values as read (the views below point here)
    std::vector<std::string_view> operands;
    // Kept in command-line order. A repeated option therefore appears twice, and each command's
    // loop decides whether the later one wins or is an error.
    std::vector<std::pair<std::string_view, std::string_view>> options;  // name, value
    bool help = false;
    std::string error;  // the first usage error, if any
};

Arguments ParseArguments(int argc, const char* const* argv, int first,
                         const std::vector<std::string_view>& valueOptions,
                         const std::vector<std::string_view>& flags)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A word that does not start with "--", or any word after "--", is an operand, so "-5"
        // reaches a command as a temperature and "-" as standard input. "-h" is the only
        // single-dash word taken as help, and only before "--".
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!optionsEnded && arg == "-h") {
                parsed.help = true;
            } else {
                parsed.operands.push_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            parsed.help = true;
            continue;
        }
        // Splitting at the first '=' lets the value itself hold '='. For example,
        // "--limit=max=0.9" gives the name "--limit" and the value "max=0.9".
        std::string_view value;
        const std::size_t equals = arg.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // A flag counts only in its bare form. "--csv=1" goes on to the value-option check and,
        // not being a value option, is reported as unknown.
        if (!inlineValue && std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.options.emplace_back(arg, std::string_view());
            continue;
        }
        const bool known =
            std::find(valueOptions.begin(), valueOptions.end(), arg) != valueOptions.end();
        if (!known) {
            // Only the first error is kept, but parsing goes on so that a later "-h" still sets
            // help; RunCommand checks help before the error.
            if (parsed.error.empty()) {
                parsed.error = Tr(Msg::UnknownOption, {arg});
            }
            continue;
        }
        // Without '=', the next word is taken as the value even when it starts with '-' or "--",
        // as in --thermometer-correction -0.2. When no word follows, the option is reported as
        // needing a value.
        if (!inlineValue) {
            if (i + 1 >= argc) {
                if (parsed.error.empty()) {
                    parsed.error = Tr(Msg::OptionNeedsValue, {arg});
                }
                continue;
            }
            value = argv[++i];
        }
        // Values as labs type them: full-width figures and letters are the
        // ASCII ones, as in the fields. A file name or a heading stays as given.
        if (arg != "--output" && arg != "--columns") {
            // `storage` and `ascii` end with this block, so the folded text is copied into
            // `folded` and `value` is re-pointed at that copy.
            std::string storage;
            const std::string ascii = FoldFullWidth(value);
            value = parsed.folded.emplace_back(FoldNumberText(ascii, storage));
        }
        parsed.options.emplace_back(arg, value);
    }
    return parsed;
}

std::string UnknownTable(std::string_view name)
{
    return Tr(Msg::UnknownTable, {name, TableList(" or ", false)});
}

// The table named by the first of a command's operands, when it has as many
// as `synopsis` names ("TABLE READING TEMPERATURE"); nullptr after a usage
// error, whose status is then in `*status`.
const ProductInfo* TableOperand(const Arguments& args, std::string_view command, Msg synopsis,
                                std::FILE* err, int* status)
{
    const std::string_view words = English(synopsis);
    // The operand count is the number of blanks in the English synopsis plus one. "TABLE READING
    // TEMPERATURE" has two blanks, so it needs three operands. Counting in the English text keeps
    // the count the same in every terminal language.
    const auto count = static_cast<std::size_t>(std::count(words.begin(), words.end(), ' ')) + 1;
    if (args.operands.size() != count) {
        *status = UsageError(err, Tr(Msg::Needs, {command, Tr(synopsis)}), command);
        return nullptr;
    }
    const ProductInfo* product = FindProductLoosely(args.operands[0]);
    // On an unknown table, the usage error is printed and its status stored, and the null pointer
    // itself is returned to the caller.
    if (product == nullptr) {
        *status = UsageError(err, UnknownTable(args.operands[0]), command);
    }
    return product;
}

// The hydrometer's corrections given as options (convert and batch); the
// usage message when one is no such value, else empty.
std::string CorrectionOptions(const Arguments& args, HydrometerCorrections* c)
{
    // Records whether --meniscus or --meniscus-interval has been seen. Giving both, or either one
    // twice, is a usage error rather than the last one silently winning. Any other correction
    // given twice keeps its last value.
    bool meniscus = false;
    for (const auto& [name, value] : args.options) {
        if (name == "--meniscus-interval") {
            // The interval's text is turned into a meniscus value here. An interval
            // MeniscusForInterval does not know stops at once with the MeniscusIntervals message.
            const std::optional<double> m = MeniscusForInterval(value);
            if (!m) {
                return Tr(Msg::MeniscusIntervals, {name, value});
            }
            c->meniscus = *m;
        }
        // Every option is compared against each kCorrections row. The matching row says how to
        // parse the text and, through `set`, which field of *c it fills.
        for (const CorrectionInfo& info : kCorrections) {
            if (name != info.option) {
                continue;
            }
            const CorrectionText parsed = ParseCorrection(info, value);
            if (!parsed.value) {
                // The message names the rule that was broken: calibration values for a calibration
                // row, the range of a correction of the reading, or otherwise the thermometer's
                // range.
                return Tr(info.rule == CorrectionRule::Calibration ? Msg::CalibrationValues
                          : info.ofReading                         ? Msg::DensityCorrectionRange
                                                                   : Msg::ThermometerRange,
                          {name, value});
            }
            info.set(*c, *parsed.value);
        }
        if (name == "--meniscus" || name == "--meniscus-interval") {
            if (meniscus) {
                return Tr(Msg::MeniscusTwice);
            }
            meniscus = true;
        }
    }
    return {};
}

int RunConvert(const Arguments& args, std::FILE* out, std::FILE* err)
{
    // Preset to kExitUsage because TableOperand writes the status only when it fails.
    int status = kExitUsage;
    const ProductInfo* product = TableOperand(args, "convert", Msg::ConvertOperands, err, &status);
    if (product == nullptr) {
        return status;
    }
    HydrometerCorrections corrections;
    if (const std::string problem = CorrectionOptions(args, &corrections); !problem.empty()) {
        return UsageError(err, problem, "convert");
    }
    const bool verbose =
        std::any_of(args.options.begin(), args.options.end(),
                    [](const auto& option) { return option.first == "--verbose"; });
    // The summary of corrections goes to err rather than out, so out keeps only the figure.
    // Nothing is said when --verbose is given but no correction is set.
    if (verbose && corrections.Any()) {
        const std::string used =
            Tr(Msg::CorrectionsUsed,
               {CorrectionSummary(corrections, TerminalLanguage() == Language::Japanese)});
        Say(err, {"convert", used});
    }
    RowInput row;
    row.product = product->type;
    row.value = args.operands[1];
    row.temperature = args.operands[2];
    row.corrections = corrections;
    // The 0 asks for none of the extra kOutput figures that gravity, vcf and volume request; only
    // density15Text is used below.
    const RowFigures figures = RunProcedure(row, 0);
    // A refused value ends with its message alone and kExitRefused, and nothing is written to out.
    if (!figures.Converted()) {
        return Refused(err, figures.message);
    }
    status = WriteAll(out, err, std::string(figures.density15Text.view()) + "\n");
    // The figure is written first. Only when that write succeeds does an unconverted figure turn
    // the status into kExitRefused, with a note on err.
    if (status == kExitOk && figures.unconverted) {
        // The figure the window shows, but not a density at 15 degC.
        Say(err, {"convert", Tr(Msg::ConvertUnconverted)});
        return kExitRefused;
    }
    return status;
}

// gravity TABLE DENSITY15 | gravity TABLE --api API: the other figures, one
// per line, or as CSV with a header.
int RunGravity(const Arguments& args, std::FILE* out, std::FILE* err)
{
    std::optional<std::string_view> api;
    bool csv = false;
    for (const auto& [name, value] : args.options) {
        // --api changes the command to take one operand (TABLE), with the API gravity as the given
        // value. When --api is repeated, the last value is used.
        if (name == "--api") {
            api = value;
        } else if (name == "--csv") {
            csv = true;
        }
    }
    // With --api the command needs TABLE alone; without it, TABLE and DENSITY15.
    if (args.operands.size() != (api ? 1U : 2U)) {
        return UsageError(err, Tr(Msg::Needs, {"gravity", Tr(Msg::GravityOperands)}), "gravity");
    }
    const ProductInfo* product = FindProductLoosely(args.operands[0]);
    if (product == nullptr) {
        return UsageError(err, UnknownTable(args.operands[0]), "gravity");
    }
    RowInput row;
    row.product = product->type;
    row.given = api ? Given::Api : Given::Density15;
    row.value = api ? *api : args.operands[1];
    row.numbers = NumberRead::Alone;
    const RowFigures g = RunProcedure(row, kOutputOtherFigures);
    if (!g.Converted()) {
        return Refused(err, g.message);
    }
    const auto key = [](Quantity q) { return std::string(kQuantityNames[q].key); };
    std::vector<std::pair<std::string, std::string>> figures;
    // From an API gravity, the relative density and the density at 15 degC are derived. From a
    // density at 15 degC, the relative density, the API gravity and the density at 20 degC are
    // derived.
    if (api) {
        figures = {{key(kQuantityRelativeDensity), std::string(g.relativeDensityText.view())},
                   {key(kQuantityDensity15), std::string(g.density15Text.view())}};
    } else {
        figures = {{key(kQuantityRelativeDensity), std::string(g.relativeDensityText.view())},
                   {key(kQuantityApi), g.apiText},
                   {key(kQuantityDensity20), std::string(g.density20Text.view())}};
    }
    std::string names;
    std::string values;
    for (const auto& [name, value] : figures) {
        // `names` always gets commas but is written only for CSV. For three figures x, y and z,
        // CSV gives the header line followed by "x,y,z", and the plain form gives "x\ny\nz\n".
        names.append(names.empty() ? "" : ",").append(name);
        values.append(csv ? (values.empty() ? "" : ",") : "").append(value).append(csv ? "" : "\n");
    }
    return WriteAll(out, err, csv ? names + "\n" + values + "\n" : values);
}

int RunVcf(const Arguments& args, std::FILE* out, std::FILE* err)
{
    int status = kExitUsage;
    const ProductInfo* product = TableOperand(args, "vcf", Msg::VcfOperands, err, &status);
    if (product == nullptr) {
        return status;
    }
    RowInput row;
    row.product = product->type;
    // The VCF is computed from a density at 15 degC and a temperature; this command reads no
    // hydrometer corrections.
    row.given = Given::Density15;
    row.value = args.operands[1];
    row.temperature = args.operands[2];
    row.numbers = NumberRead::Alone;
    const RowFigures figures = RunProcedure(row, kOutputVcf);
    if (!figures.Converted()) {
        return Refused(err, figures.message);
    }
    return WriteAll(out, err, std::string(figures.vcfText.view()) + "\n");
}

// The volume command's figures, as labelled lines or as CSV with a header.
std::string VolumeText(const RowFigures& f, const VolumeUnit& unit, bool csv)
{
    const auto key = [](Quantity k) { return kQuantityNames[k].key; };
    const QuantityTexts& q = f.quantities;
    const std::array<std::pair<Quantity, std::string_view>, 4> figures{{
        {kQuantityVcf, f.vcfText.view()},
        {kQuantityVolume15, q.volume15},
        {kQuantityMassVacuum, q.massVacuum},
        {kQuantityWeightAir, q.weightAir},
    }};
    // Aligned with `figures`: the VCF has no unit, the volume at 15 degC takes the volume unit,
    // and the two masses take the mass unit.
    const std::array<std::string_view, 4> units{{{}, unit.volume, unit.mass, unit.mass}};
    std::string text;
    // The CSV header holds the four keys followed by volume_unit and mass_unit, and the one data
    // row ends with the two unit names. Each row therefore says its own units.
    if (csv) {
        for (const auto& [k, figure] : figures) {
            text.append(key(k)).append(",");
        }
        text.append("volume_unit,mass_unit\n");
        for (const auto& [k, figure] : figures) {
            text.append(figure).append(",");
        }
        return text.append(unit.volume).append(",").append(unit.mass).append("\n");
    }
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const std::string_view name = key(figures[i].first);
        // Each name is padded to 13 columns so that the figures start in one column; a 3-letter
        // key, for example, gets 10 blanks.
        text.append(name).append(13 - name.size(), ' ').append(figures[i].second);
        if (!units[i].empty()) {
            text.append(" ").append(units[i]);
        }
        text.append("\n");
    }
    return text;
}

int RunVolume(const Arguments& args, std::FILE* out, std::FILE* err)
{
    int status = kExitUsage;
    const ProductInfo* product = TableOperand(args, "volume", Msg::VolumeOperands, err, &status);
    if (product == nullptr) {
        return status;
    }
    // Units: the volume's, and the mass's that follows (1 L x 1 g/cm3 = 1 kg).
    const VolumeUnit* unit = &kVolumeUnits[0];
    std::optional<int> decimals;
    bool csv = false;
    for (const auto& [name, value] : args.options) {
        if (name == "--unit") {
            unit = FindVolumeUnit(value);
            if (unit == nullptr) {
                return UsageError(
                    err, Tr(Msg::UseValues, {"--unit", value, UnitNames(OrJoin(), OrLastJoin())}),
                    "volume");
            }
        } else if (name == "--decimals") {
            // Exactly one ASCII digit from 0 to 9 is accepted, so "10" and "-1" are usage errors.
            // Full-width digits have already been folded to ASCII by ParseArguments.
            if (value.size() != 1 || value[0] < '0' || value[0] > '9') {
                return UsageError(err, Tr(Msg::UseDigits, {"--decimals", value}), "volume");
            }
            decimals = value[0] - '0';
        } else if (name == "--csv") {
            csv = true;
        }
    }
    RowInput row;
    row.product = product->type;
    row.given = Given::Density15;
    row.value = args.operands[1];
    row.temperature = args.operands[2];
    row.volume = args.operands[3];
    // Without --decimals, the chosen unit's own default count of decimals applies; the last --unit
    // decides which unit that is.
    row.decimals = decimals.value_or(unit->decimals);
    row.numbers = NumberRead::Alone;
    const RowFigures figures = RunProcedure(row, kOutputVolumeFigures);
    if (!figures.Converted()) {
        return Refused(err, figures.message);
    }
    return WriteAll(out, err, VolumeText(figures, *unit, csv));
}

// "reading=密度,temperature=試料温度" as (key, heading) pairs; false when a
// part is no KEY=HEADING with a known key and a heading.
bool ParseColumns(std::string_view text, std::vector<std::pair<std::string, std::string>>* columns)
{
    while (!text.empty()) {
        // min() turns npos into the end of the text, so the last part runs to the end.
        // remove_prefix is clamped the same way so it never steps past the end.
        // "reading=A,temperature=B" gives two pairs, and a trailing comma adds nothing.
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view part = text.substr(0, comma);
        text.remove_prefix(std::min(comma + 1, text.size()));
        const std::size_t equals = part.find('=');
        // A part is refused when it has no '=', has nothing after it, or has a key IsColumnKey
        // refuses; ",x" fails on its empty first part.
        if (equals == std::string_view::npos || equals + 1 == part.size() ||
            !IsColumnKey(part.substr(0, equals))) {
            return false;
        }
        // The heading is kept exactly as typed, because ParseArguments does not fold --columns
        // values.
        columns->emplace_back(part.substr(0, equals), part.substr(equals + 1));
    }
    return !columns->empty();
}

// An option every command that reads a CSV file takes, --headings en|ja or
// --encoding ENC, into `headings` or `encoding`. False when `name` is
// neither; otherwise true, with `*status` kExitOk or the usage error said.
bool InputOption(std::string_view name, std::string_view value, std::string_view command,
                 std::FILE* err, std::optional<Language>* headings,
                 std::optional<files::Encoding>* encoding, int* status)
{
    *status = kExitOk;
    if (name == "--headings") {
        if (value != "en" && value != "ja") {
            *status = UsageError(err, Tr(Msg::HeadingsValues, {value}), command);
        } else {
            *headings = value == "ja" ? Language::Japanese : Language::English;
        }
        // Returns true for a recognized option even when its value is refused, so the caller stops
        // searching and returns `*status`, which was set to kExitOk at the start.
        return true;
    }
    // The value has already been folded from full width by ParseArguments; EncodingFromName gives
    // nullopt for a name it does not know.
    if (name == "--encoding") {
        *encoding = files::EncodingFromName(value);
        if (!*encoding) {
            *status = UsageError(
                err,
                Tr(Msg::UseValues, {"--encoding", value, EncodingChoices(OrJoin(), OrLastJoin())}),
                command);
        }
        return true;
    }
    return false;
}

// The one input of a command that reads a CSV file: FILE, or standard input
// when there is none or it is "-", given to `run` with its name for messages.
int RunOnInput(const Arguments& args, std::string_view command, std::FILE* in, std::FILE* err,
               const std::function<int(std::FILE*, std::string_view)>& run)
{
    // batch and report read exactly one input, so a second operand is a usage error before
    // anything is opened.
    if (args.operands.size() > 1) {
        return UsageError(err, Tr(Msg::OneFile, {command}), command);
    }
    if (args.operands.empty() || args.operands[0] == "-") {
        return run(in, Tr(Msg::StandardInput));
    }
    const std::string path(args.operands[0]);
    // Opened in binary mode, so no line-end translation happens on any platform and the reader
    // sees the input's own bytes and line ends.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        Say(err, {command, path, Tr(Msg::CannotOpen, {ErrorText(errno)})});
        return kExitUsage;
    }
    const int status = run(file, path);
    // The file is closed after `run` returns, whatever status it gives.
    std::fclose(file);
    return status;
}

int RunBatchCommand(const Arguments& args, std::FILE* in, std::FILE* out, std::FILE* err)
{
    BatchOptions options;
    for (const auto& [name, value] : args.options) {
        // Several --columns options add to one list; duplicates across all of them are checked
        // afterwards by ColumnsProblem.
        if (name == "--columns") {
            if (!ParseColumns(value, &options.columns)) {
                return UsageError(
                    err, Tr(Msg::ColumnsSyntax, {value, ColumnKeys(OrJoin(), OrLastJoin())}),
                    "batch");
            }
        } else if (name == "--also") {
            // The comma-separated keys are read one by one, with "rd" stored as "rd60", so
            // "rd,api" gives rd60 and api. An empty item, as in "rd,,api", is a usage error.
            for (std::string_view rest = value; !rest.empty();) {
                const std::size_t comma = std::min(rest.find(','), rest.size());
                const std::string_view key = rest.substr(0, comma);
                rest.remove_prefix(std::min(comma + 1, rest.size()));
                // "rd" is the relative density's short name; its column is rd60.
                if (key != "rd" && key != "rd60" && key != "api" && key != "density20") {
                    return UsageError(
                        err, Tr(Msg::UseValues, {"--also", value, "rd, api, density20"}), "batch");
                }
                options.also.emplace_back(key == "rd" ? "rd60" : key);
            }
        } else if (int status = kExitOk; InputOption(name, value, "batch", err, &options.headings,
                                                     &options.encoding, &status)) {
            if (status != kExitOk) {
                return status;
            }
        }
    }
    // All option checks finish before RunOnInput opens the input, so a usage error never comes
    // after output has started.
    if (const std::string problem = ColumnsProblem(options.columns); !problem.empty()) {
        return UsageError(err, problem, "batch");
    }
    if (const std::string problem = CorrectionOptions(args, &options.corrections);
        !problem.empty()) {
        return UsageError(err, problem, "batch");
    }
    // The lambda captures `options` by reference, which is fine because RunOnInput calls it before
    // this function returns.
    return RunOnInput(args, "batch", in, err, [&](std::FILE* input, std::string_view name) {
        return RunBatch(input, name, out, err, options);
    });
}

// report [--format csv|html] [--limit max=X|min=X] [--opaque] [--headings en|ja]
// [--encoding ENC] [FILE]: each sample's result from its determinations.
int RunReportCommand(const Arguments& args, std::FILE* in, std::FILE* out, std::FILE* err)
{
    ReportOptions options;
    std::string_view limitGiven;
    for (const auto& [name, value] : args.options) {
        if (name == "--format") {
            const std::optional<TableFormat> format = Choose(kFormats, value);
            if (!format) {
                return UsageError(err,
                                  Tr(Msg::UseValues,
                                     {name, value, ChoiceNames(kFormats, OrJoin(), OrLastJoin())}),
                                  "report");
            }
            options.html = *format == TableFormat::Html;
        } else if (name == "--limit") {
            const std::size_t equals = value.find('=');
            const std::string_view kind = value.substr(0, equals);
            // Only "max=X" or "min=X" reaches ParseLimit. A missing '=', any other kind, or a
            // value ParseLimit refuses leaves limit.limit empty, which gives LimitSyntax.
            // "max=0.85" parses as a maximum limit with the text "0.85".
            const ParsedLimit limit =
                equals == std::string_view::npos || (kind != "max" && kind != "min")
                    ? ParsedLimit{}
                    : ParseLimit(kind == "max" ? LimitKind::Maximum : LimitKind::Minimum,
                                 value.substr(equals + 1));
            if (!limit.limit) {
                return UsageError(err, Tr(Msg::LimitSyntax, {value}), "report");
            }
            if (options.limit) {  // not the last one silently: a verdict hangs on it
                return UsageError(err, Tr(Msg::LimitTwice, {value, limitGiven}), "report");
            }
            options.limit = limit.limit;
            // The first --limit text is kept so that the LimitTwice message can quote both values.
            limitGiven = value;
        } else if (name == "--opaque") {
            options.opaque = true;
        } else if (int status = kExitOk; InputOption(name, value, "report", err, &options.headings,
                                                     &options.encoding, &status)) {
            if (status != kExitOk) {
                return status;
            }
        }
    }
    if (options.html) {
        // For HTML only, a non-empty PageDateProblem is a usage error, reported before the input
        // is read.
        if (const std::string problem = PageDateProblem(); !problem.empty()) {
            return UsageError(err, problem, "report");
        }
    }
    return RunOnInput(args, "report", in, err, [&](std::FILE* input, std::string_view name) {
        return RunReport(input, name, out, err, options);
    });
}

int RunTableCommand(const Arguments& args, std::FILE* out, std::FILE* err)
{
    TableRequest request;
    std::string output;
    for (const auto& [name, value] : args.options) {
        std::string error;  // the whole message
        if (name == "--readings" || name == "--temperatures") {
            std::string why;
            (name == "--readings" ? request.readings : request.temperatures) =
                ParseRange(value, name == "--readings" ? 4 : 2, &why);
            if (!why.empty()) {
                error = std::string(name) + " " + std::string(value) + ": " + why;
            }
        } else if (name == "--format") {
            if (const auto format = Choose(kFormats, value)) {
                request.format = *format;
            } else {
                error = Tr(Msg::UseValues,
                           {name, value, ChoiceNames(kFormats, OrJoin(), OrLastJoin())});
            }
        } else if (name == "--kind") {
            if (const auto kind = Choose(kKinds, value)) {
                request.kind = *kind;
            } else {
                error =
                    Tr(Msg::UseValues, {name, value, ChoiceNames(kKinds, OrJoin(), OrLastJoin())});
            }
        } else if (name == "--output") {
            output = value;
            // "--output=" gives an empty value, which is refused here rather than taken as
            // standard output.
            if (output.empty()) {
                error = std::string(name) + ": " + Tr(Msg::FileNotEmpty);
            }
        }
        // The check runs inside the loop, so the first bad option in command-line order is the one
        // reported.
        if (!error.empty()) {
            return UsageError(err, error, "table");
        }
    }
    // Operands are checked after all options, so a bad option is reported before a missing or
    // unknown table.
    if (args.operands.size() != 1) {
        return UsageError(err, Tr(Msg::TableNeedsOne, {TableList(", ", false)}), "table");
    }
    const ProductInfo* product = FindProductLoosely(args.operands[0]);
    if (product == nullptr) {
        return UsageError(err, UnknownTable(args.operands[0]), "table");
    }
    request.product = product->type;
    // The gravity kind refuses --temperatures by its presence alone, so even a valid range is a
    // usage error.
    const bool temperatures =
        std::any_of(args.options.begin(), args.options.end(),
                    [](const auto& option) { return option.first == "--temperatures"; });
    if (request.kind == TableKind::Gravity && temperatures) {
        return UsageError(err, Tr(Msg::GravityTemperatures), "table");
    }
    const std::string problem = CheckTableRequest(request);
    if (!problem.empty()) {
        return UsageError(err, problem, "table");
    }
    if (!output.empty()) {
        return WriteToPath(
            output, [&request](std::FILE* file) { return WriteTable(request, file); }, out, err,
            "table");
    }
    // Without --output the table goes to out, and a non-zero result from WriteTable is passed to
    // WriteFailed with no command or path.
    if (const int error = WriteTable(request, out); error != 0) {
        return WriteFailed(err, {}, {}, error);
    }
    return kExitOk;
}

std::string HistoryHelp()
{
    // u8string holds char8_t, so its bytes are reinterpreted as char to pass the UTF-8 path into
    // the message.
    const std::u8string name = history::DefaultDirectory().u8string();
    return Tr(Msg::HistoryHelp,
              {std::string_view(reinterpret_cast<const char*>(name.data()), name.size()),
               EncodingChoices(OrJoin(), OrLastJoin())});
}

// What a record file's state means, in the terminal's language.
std::string StateWords(history::FileState state)
{
    return TerminalLanguage() == Language::Japanese ? history::StateText(state)
                                                    : std::string(history::StateName(state));
}

std::string PathWords(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

#ifdef _WIN32
// True when `out` is a file or a pipe rather than a console.
bool IsFileOutput(std::FILE* out)
{
    // _isatty returns zero for anything that is not a console, so a pipe counts as file output.
    return _isatty(_fileno(out)) == 0;
}
#endif

// The record the windows keep, oldest first: CSV or an HTML page, written as
// it is read, so that memory stays flat with any record.
int RunHistory(const Arguments& args, std::FILE* out, std::FILE* err)
{
    std::string since;
    bool html = false;
    bool japanese = false;
    files::Encoding encoding = files::Encoding::Utf8;
#ifdef _WIN32
    bool bom = IsFileOutput(out);  // Excel on Windows reads UTF-8 by its mark
#else
    bool bom = false;
#endif
    for (const auto& [name, value] : args.options) {
        if (name == "--since") {
            if (!history::IsDate(value)) {
                return UsageError(err, Tr(Msg::NotADate, {name, value}), "history");
            }
            since = std::string(value);
        } else if (name == "--format") {
            if (value != "csv" && value != "html") {
                return UsageError(err, Tr(Msg::UseValues, {name, value, "csv, html"}), "history");
            }
            html = value == "html";
        } else if (name == "--headings") {
            if (value != "en" && value != "ja") {
                return UsageError(err, Tr(Msg::HeadingsValues, {value}), "history");
            }
            japanese = value == "ja";
        } else if (name == "--encoding") {
            const std::optional<files::Encoding> chosen = files::EncodingFromName(value);
            if (!chosen) {
                return UsageError(err,
                                  Tr(Msg::UseValues, {"--encoding", value,
                                                      EncodingChoices(OrJoin(), OrLastJoin())}),
                                  "history");
            }
            encoding = *chosen;
        } else if (name == "--bom" || name == "--no-bom") {
            // Whichever of --bom and --no-bom comes last wins, and it overrides the platform
            // default set above.
            bom = name == "--bom";
        }
    }
    if (!args.operands.empty()) {
        return UsageError(err, Tr(Msg::HistoryOperands), "history");
    }
    const std::filesystem::path folder = history::DefaultDirectory();
    const std::string source = PathWords(folder);
    auto chosen = [&since](const history::Entry& entry) {
        // With no --since, every entry is chosen.
        return since.empty() || history::IsSince(entry, since);
    };
    // RecordFiles is called only to learn whether the folder can be listed; its result is
    // discarded, and a non-zero error stops the command before any output.
    if (int error = 0; history::RecordFiles(folder, &error), error != 0) {
        Say(err, {"history",
                  Tr(Msg::HistoryFolder, {source, files::ErrorText(error, TerminalLanguage())})});
        return kExitUsage;
    }
    files::OutputBuffer output(out);
    if (encoding != files::Encoding::Utf8) {
        output.SetEncoder(files::OpenEncoder(encoding));
    }
    // A mark is written for every encoding that has one, but for UTF-8 only when `bom` is set.
    if (!files::BomBytes(encoding).empty() && (bom || encoding != files::Encoding::Utf8)) {
        output.Raw("\xEF\xBB\xBF");  // U+FEFF, which the encoder writes as its mark
    }
    std::size_t count = 0;
    if (html) {
        // HTML reads the record twice. This first pass only counts the chosen entries for the page
        // head, and the second writes the rows, so no entry is held in memory.
        history::ForEachEntry(folder, [&](const history::Entry& entry) { count += chosen(entry); });
        output.Raw(history::ListedHtmlHead(count, source));
    } else {
        output.Raw(history::ListedCsvHeading(japanese));
    }
    output.EndLine({});
    const history::ReadProblems problems =
        history::ForEachEntry(folder, [&](const history::Entry& entry) {
            // After a failed write, the remaining entries are still read so that their problems
            // are gathered, but nothing more is written.
            if (chosen(entry) && !output.Failed()) {
                output.Raw(html ? history::ListedHtmlRow(entry) : history::ListedCsvLine(entry));
                output.EndLine({});
            }
        });
    if (html) {
        output.Raw(history::ListedHtmlTail());
    }
    // A failed write ends with WriteFailed before any record problem is named.
    if (!output.Flush()) {
        return WriteFailed(err, "history", {}, output.Error());
    }
    // Files and rows left as they are, named, so that nothing seems lost.
    for (const auto& [file, state] : problems.leftAlone) {
        Say(err, {"history", Tr(Msg::HistoryUnusable, {PathWords(file), StateWords(state)})});
    }
    constexpr std::size_t kNamed = 20;
    // At most 20 bad rows are named one by one. With 25 bad rows, 20 are named and one further
    // line reports the 5 others.
    for (std::size_t i = 0; i < problems.badRows.size() && i < kNamed; ++i) {
        Say(err, {"history", Tr(Msg::HistoryBadRow, {PathWords(problems.badRows[i].file),
                                                     std::to_string(problems.badRows[i].line)})});
    }
    if (problems.badRows.size() > kNamed) {
        Say(err, {"history",
                  Tr(Msg::HistoryBadRows, {std::to_string(problems.badRows.size() - kNamed)})});
    }
    // Output that was written completely still ends with kExitRefused when any file or row was
    // left alone.
    return problems.Any() ? kExitRefused : kExitOk;
}

// Every command: its name, options and help, and what runs it.
struct CommandEntry {
    std::string_view name;
    std::vector<std::string_view> valueOptions;  // --name VALUE
    std::vector<std::string_view> flags;         // --name
    std::string (*help)();
    // Every runner has this signature; the commands that read no input are wrapped in lambdas that
    // drop `in`.
    int (*run)(const Arguments& args, std::FILE* in, std::FILE* out, std::FILE* err);
};

// RunCommand takes the first row whose name matches the command exactly, and Commands() reports
// the rows in this order.
const CommandEntry kCommands[] = {
    {"convert",
     {"--thermometer-correction", "--meniscus", "--meniscus-interval", "--scale-correction",
      "--hydrometer-temperature"},
     {"--verbose"},
     ConvertHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) {
         return RunConvert(a, o, e);
     }},
    {"batch",
     {"--encoding", "--columns", "--headings", "--also", "--thermometer-correction", "--meniscus",
      "--meniscus-interval", "--scale-correction", "--hydrometer-temperature"},
     {},
     BatchHelp,
     RunBatchCommand},
    {"gravity",
     {"--api"},
     {"--csv"},
     GravityHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) {
         return RunGravity(a, o, e);
     }},
    {"history",
     {"--since", "--format", "--encoding", "--headings"},
     {"--bom", "--no-bom"},
     HistoryHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) {
         return RunHistory(a, o, e);
     }},
    {"report",
     {"--format", "--limit", "--headings", "--encoding"},
     {"--opaque"},
     ReportHelp,
     RunReportCommand},
    {"table",
     {"--readings", "--temperatures", "--format", "--output", "--kind"},
     {},
     TableHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) {
         return RunTableCommand(a, o, e);
     }},
    {"vcf",
     {},
     {},
     VcfHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) { return RunVcf(a, o, e); }},
    {"volume",
     {"--unit", "--decimals"},
     {"--csv"},
     VolumeHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) { return RunVolume(a, o, e); }},
};

int RunCommand(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    if (argc < 2) {
        return UsageError(err, Tr(Msg::MissingCommand), {});
    }
    const std::string_view command = argv[1];
    // --help, -h and --version are recognized only as the first word; later on, they are parsed as
    // that command's arguments.
    if (command == "--help" || command == "-h") {
        return WriteAll(out, err, ForTerminal(MainHelp()));
    }
    if (command == "--version") {
        return WriteAll(out, err, "densimo-cli " DENSIMO_VERSION "\n");
    }
    for (const CommandEntry& row : kCommands) {
        if (row.name != command) {
            continue;
        }
        const Arguments args = ParseArguments(argc, argv, 2, row.valueOptions, row.flags);
        // Help is checked before the parse error, so "batch --bogus -h" still prints batch's help.
        if (args.help) {
            return WriteAll(out, err, ForTerminal(row.help()));
        }
        if (!args.error.empty()) {
            return UsageError(err, args.error, command);
        }
        return row.run(args, in, out, err);
    }
    return UsageError(err, Tr(Msg::UnknownCommand, {command}), {});
}

}  // namespace

std::vector<CommandSummary> Commands()
{
    std::vector<CommandSummary> commands;
    commands.reserve(std::size(kCommands));
    for (const CommandEntry& row : kCommands) {
        // Each summary lists the value options first and then the flags.
        CommandSummary summary{row.name, row.valueOptions};
        summary.options.insert(summary.options.end(), row.flags.begin(), row.flags.end());
        commands.push_back(summary);
    }
    return commands;
}

int RunCli(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    // The language is set before anything else, so every message, parse errors included, is in the
    // user's language.
    SetTerminalLanguage(UserLanguage());
    try {
        return RunCommand(argc, argv, in, out, err);
    } catch (const std::bad_alloc&) {
        Say(err, {Tr(Msg::OutOfMemory)});
    } catch (const std::exception& e) {
        Say(err, {e.what()});
    }
    return kExitUsage;
}

}  // namespace densimo::cli
