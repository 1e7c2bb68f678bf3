#include "Cli.h"

#include "Batch.h"
#include "Conversion.h"
#include "DensimoVersion.h"
#include "OutputFile.h"
#include "QuantityNames.h"
#include "Report.h"
#include "Table.h"
#include "Volume.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace densimo::cli {
namespace {

// The values an option takes: each name with what it means, so that help,
// parsing and the "use X or Y" message read one list.
template <typename T>
struct Choice {
    std::string_view name;
    T value;
};
constexpr std::array<Choice<TableFormat>, 2> kFormats{{
    {"csv", TableFormat::Csv},
    {"html", TableFormat::Html},
}};
constexpr std::array<Choice<TableKind>, 2> kKinds{{
    {"density", TableKind::Density},
    {"vcf", TableKind::Vcf},
}};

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

template <typename T, std::size_t N>
std::string ChoiceNames(const std::array<Choice<T>, N>& choices, std::string_view join,
                        std::string_view lastJoin)
{
    std::vector<std::string_view> names;
    for (const Choice<T>& choice : choices) {
        names.push_back(choice.name);
    }
    return JoinWords(names, join, lastJoin);
}

// The volume units, "L|kL|m3" or "L, kL or m3", from the core's table.
std::string UnitNames(std::string_view join, std::string_view lastJoin)
{
    std::vector<std::string_view> names;
    for (const VolumeUnit& unit : kVolumeUnits) {
        names.push_back(unit.volume);
    }
    return JoinWords(names, join, lastJoin);
}

std::string MainHelp()
{
    return "Usage: densimo-cli COMMAND [ARGUMENTS]\n"
           "Converts glass-hydrometer readings to the density at 15 degC by JIS K 2249\n"
           "tables " +
           ProductNames(" and ", true) +
           ".\n"
           "\n"
           "Commands:\n"
           "  convert TABLE READING TEMPERATURE   convert one reading\n"
           "  batch [FILE]                        convert every row of a CSV file\n"
           "  table TABLE [OPTIONS]               write a printable conversion table\n"
           "  vcf TABLE DENSITY15 TEMPERATURE     the volume correction factor to 15 degC\n"
           "  volume TABLE DENSITY15 TEMPERATURE VOLUME [OPTIONS]\n"
           "                                      volume at 15 degC, mass and weight\n"
           "\n"
           "Options:\n"
           "  --help      show this help (also after a command)\n"
           "  --version   show the version\n"
           "\n"
           "Exit status: 0 converted, 1 a value was refused or a row was malformed,\n"
           "2 usage, input or output error.\n";
}

std::string ConvertHelp()
{
    return "Usage: densimo-cli convert TABLE READING TEMPERATURE\n"
           "  TABLE        " +
           ProductNames(" or ", true) +
           "\n"
           "  READING      glass-hydrometer reading in g/cm3, e.g. 0.8500\n"
           "  TEMPERATURE  sample temperature in degC, e.g. 20 or -5.5\n"
           "Prints the density at 15 degC with four decimals. A value outside the\n"
           "table's range prints its warning on standard error and exits with 1.\n"
           "Numbers are read as the window reads them: the longest leading decimal\n"
           "number counts and the rest is ignored; a reading without one counts as 0\n"
           "and a temperature without one is refused with the temperature warning.\n";
}

std::string BatchHelp()
{
    return "Usage: densimo-cli batch [--encoding " + EncodingChoices("|", "|") +
           "]\n"
           "                         [--columns KEY=HEADING,...] [FILE]\n"
           "Converts every row of a CSV file (FILE, or standard input when FILE is absent\n"
           "or -) as Excel writes it, and writes it back in kind (encoding, separator,\n"
           "line ends) with density15 and message appended; with a volume column also\n"
           "vcf, volume15, mass_vacuum and weight_air.\n"
           "  --encoding  the file's encoding when no byte-order mark gives it: " +
           EncodingChoices(", ", " or ") +
           "\n"
           "              (default: from the bytes)\n"
           "  --columns   your own headings for the columns " +
           ColumnKeys(", ", " and ") +
           ",\n"
           "              e.g. reading=密度,temperature=試料温度\n"
           "The header names the columns table (油種, 表, 表番号), reading (読み値,\n"
           "浮ひょう読み値) and temperature (温度, 測定温度, 試料温度) in any order, without\n"
           "regard to case and blanks; other columns are kept. A number cell holds the\n"
           "number alone (blanks and a unit mark such as ℃ or g/cm3 around it). A quoted\n"
           "cell may hold line breaks (Excel's Alt+Enter). Refused and malformed rows say\n"
           "why in message; every input row gives one output row. See densimo-cli(1).\n"
           "Exit status 0 when every row converted, 1 when any did not, 2 for\n"
           "usage, input or output errors.\n";
}

std::string VcfHelp()
{
    return "Usage: densimo-cli vcf TABLE DENSITY15 TEMPERATURE\n"
           "  TABLE        " +
           ProductNames(" or ", true) +
           "\n"
           "  DENSITY15    density at 15 degC in g/cm3, e.g. 0.8535\n"
           "  TEMPERATURE  the oil's temperature in degC\n"
           "Prints the volume correction factor to 15 degC with four decimals (the 1980\n"
           "tables 54A, 54B, 54D on the calculator's model). A value outside the\n"
           "product's range prints its warning on standard error and exits with 1.\n";
}

std::string VolumeHelp()
{
    return "Usage: densimo-cli volume TABLE DENSITY15 TEMPERATURE VOLUME\n"
           "                          [--unit " +
           UnitNames("|", "|") +
           "] [--decimals N] [--csv]\n"
           "Prints the volume correction factor, the volume at 15 degC (VOLUME x VCF,\n"
           "in VOLUME's unit), the mass in vacuum (volume15 x density15) and the weight\n"
           "in air (volume15 x (density15 - 0.0011 g/cm3)): kg for litres, t for kL or\n"
           "m3. VOLUME is a plain number >= 0 (no thousands separators). --decimals sets\n"
           "the decimals of volume and mass (default 0 for L, 3 for kL and m3); --csv\n"
           "prints a header line and one CSV line instead of labelled lines.\n";
}

std::string TableHelp()
{
    return "Usage: densimo-cli table TABLE [--readings FROM:TO:STEP]\n"
           "                         [--temperatures FROM:TO:STEP] [--format " +
           ChoiceNames(kFormats, "|", "|") +
           "]\n"
           "                         [--kind " +
           ChoiceNames(kKinds, "|", "|") +
           "] [--output FILE]\n"
           "Writes a conversion table: readings across, temperatures down, every cell the\n"
           "density at 15 degC that the window shows for that reading at that temperature;\n"
           "with --kind vcf, densities at 15 degC across and every cell the volume\n"
           "correction factor (tables 2A, 2B, 2D).\n"
           "  TABLE           " +
           ProductNames(" or ", false) +
           "\n"
           "  --readings      g/cm3 (densities at 15 degC for --kind vcf), at most four\n"
           "                  decimals (default: the table's whole range, step 0.0010)\n"
           "  --temperatures  degC, at most two decimals (default: the whole range, step 0.5)\n"
           "  --format        csv (default) or html, a printable A4 landscape page\n"
           "  --output        write to FILE (- for standard output): a regular file is\n"
           "                  replaced only once the table is complete, keeping its mode,\n"
           "                  a symbolic link's target is replaced, a write-protected file\n"
           "                  is refused, a device or FIFO is written into\n"
           "In 1D tables a cell whose glass-corrected reading falls below 0.6 g/cm3 shows\n"
           "that corrected reading, unconverted, as the window does; the HTML sets such\n"
           "cells apart in grey italic with a note, the CSV keeps the figure.\n"
           "Values are walked in exact decimal steps. Ranges outside the table, reversed\n"
           "or with a zero step, and tables of more than 5,000,000 cells are refused\n"
           "(exit status 2).\n";
}

int UsageError(std::FILE* err, std::string_view text, std::string_view command)
{
    std::string hint = "Try 'densimo-cli ";
    if (!command.empty()) {
        hint.append(command).push_back(' ');
    }
    hint.append("--help'.");
    Say(err, {text});
    std::fwrite(hint.data(), 1, hint.size(), err);
    std::fputc('\n', err);
    return kExitUsage;
}

// A refused value: its warning alone on standard error, exit status 1.
int Refused(std::FILE* err, std::string_view message)
{
    std::fwrite(message.data(), 1, message.size(), err);
    std::fputc('\n', err);
    return kExitRefused;
}

// A command's arguments split into operands and options. Operands may start
// with '-' (negative temperatures); only "--" words are options, "--"
// itself ends them, and an option of `valueOptions` takes its value as
// "--name=VALUE" or as the next word (which may start with '-').
struct Arguments {
    std::vector<std::string_view> operands;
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
        std::string_view value;
        const std::size_t equals = arg.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        if (!inlineValue && std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.options.emplace_back(arg, std::string_view());
            continue;
        }
        const bool known =
            std::find(valueOptions.begin(), valueOptions.end(), arg) != valueOptions.end();
        if (!known) {
            if (parsed.error.empty()) {
                parsed.error = "unknown option '" + std::string(arg) + "'";
            }
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                if (parsed.error.empty()) {
                    parsed.error = "option '" + std::string(arg) + "' needs a value";
                }
                continue;
            }
            value = argv[++i];
        }
        parsed.options.emplace_back(arg, value);
    }
    return parsed;
}

std::string UnknownTable(std::string_view name)
{
    return "unknown table '" + std::string(name) + "': use " + ProductNames(" or ", false);
}

// The table named by the first of a command's operands, when it has as many
// as `synopsis` names ("TABLE READING TEMPERATURE"); nullptr after a usage
// error, whose status is then in `*status`.
const ProductInfo* TableOperand(const Arguments& args, std::string_view command,
                                std::string_view synopsis, std::FILE* err, int* status)
{
    const auto count =
        static_cast<std::size_t>(std::count(synopsis.begin(), synopsis.end(), ' ')) + 1;
    if (args.operands.size() != count) {
        *status =
            UsageError(err, std::string(command) + " needs " + std::string(synopsis), command);
        return nullptr;
    }
    const ProductInfo* product = FindProductLoosely(args.operands[0]);
    if (product == nullptr) {
        *status = UsageError(err, UnknownTable(args.operands[0]), command);
    }
    return product;
}

int RunConvert(const Arguments& args, std::FILE* out, std::FILE* err)
{
    int status = kExitUsage;
    const ProductInfo* product =
        TableOperand(args, "convert", "TABLE READING TEMPERATURE", err, &status);
    if (product == nullptr) {
        return status;
    }
    const Outcome outcome = ConvertTexts(product->type, args.operands[1], args.operands[2]);
    if (!outcome.converted) {
        return Refused(err, outcome.message);
    }
    return WriteAll(out, err, std::string(outcome.Text()) + "\n");
}

int RunVcf(const Arguments& args, std::FILE* out, std::FILE* err)
{
    int status = kExitUsage;
    const ProductInfo* product =
        TableOperand(args, "vcf", "TABLE DENSITY15 TEMPERATURE", err, &status);
    if (product == nullptr) {
        return status;
    }
    const VolumeOutcome outcome =
        ConvertVcfTexts(product->type, args.operands[1], args.operands[2]);
    if (!outcome.converted) {
        return Refused(err, outcome.message);
    }
    return WriteAll(out, err, std::string(outcome.texts.vcf.view()) + "\n");
}

// The volume command's figures, as labelled lines or as CSV with a header.
std::string VolumeText(const QuantityTexts& q, const VolumeUnit& unit, bool csv)
{
    const auto key = [](Quantity k) { return kQuantityNames[k].key; };
    const std::array<std::pair<Quantity, std::string_view>, 4> figures{{
        {kQuantityVcf, q.vcf.view()},
        {kQuantityVolume15, q.volume15},
        {kQuantityMassVacuum, q.massVacuum},
        {kQuantityWeightAir, q.weightAir},
    }};
    const std::array<std::string_view, 4> units{{{}, unit.volume, unit.mass, unit.mass}};
    std::string text;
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
    const ProductInfo* product =
        TableOperand(args, "volume", "TABLE DENSITY15 TEMPERATURE VOLUME", err, &status);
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
                    err, "--unit " + std::string(value) + ": use " + UnitNames(", ", " or "),
                    "volume");
            }
        } else if (name == "--decimals") {
            if (value.size() != 1 || value[0] < '0' || value[0] > '9') {
                return UsageError(err, "--decimals " + std::string(value) + ": use 0 to 9",
                                  "volume");
            }
            decimals = value[0] - '0';
        } else if (name == "--csv") {
            csv = true;
        }
    }
    const VolumeOutcome outcome =
        ConvertVolumeTexts(product->type, args.operands[1], args.operands[2], args.operands[3],
                           decimals.value_or(unit->decimals));
    if (!outcome.converted) {
        return Refused(err, outcome.message);
    }
    return WriteAll(out, err, VolumeText(outcome.texts, *unit, csv));
}

// "reading=密度,temperature=試料温度" as (key, heading) pairs; false when a
// part is no KEY=HEADING with a known key and a heading.
bool ParseColumns(std::string_view text, std::vector<std::pair<std::string, std::string>>* columns)
{
    while (!text.empty()) {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view part = text.substr(0, comma);
        text.remove_prefix(std::min(comma + 1, text.size()));
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos || equals + 1 == part.size() ||
            !IsColumnKey(part.substr(0, equals))) {
            return false;
        }
        columns->emplace_back(part.substr(0, equals), part.substr(equals + 1));
    }
    return !columns->empty();
}

int RunBatchCommand(const Arguments& args, std::FILE* in, std::FILE* out, std::FILE* err)
{
    BatchOptions options;
    for (const auto& [name, value] : args.options) {
        if (name == "--columns") {
            if (!ParseColumns(value, &options.columns)) {
                return UsageError(err,
                                  "--columns " + std::string(value) +
                                      ": use KEY=HEADING[,KEY=HEADING...] with KEY one of " +
                                      ColumnKeys(", ", " or "),
                                  "batch");
            }
        } else if (name == "--encoding") {
            options.encoding = EncodingFromName(value);
            if (!options.encoding) {
                return UsageError(
                    err,
                    "--encoding " + std::string(value) + ": use " + EncodingChoices(", ", " or "),
                    "batch");
            }
        }
    }
    if (args.operands.size() > 1) {
        return UsageError(err, "batch takes at most one FILE", "batch");
    }
    if (args.operands.empty() || args.operands[0] == "-") {
        return RunBatch(in, "standard input", out, err, options);
    }
    const std::string path(args.operands[0]);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        Say(err, {"batch", path, std::string("cannot open: ") + std::strerror(errno)});
        return kExitUsage;
    }
    const int status = RunBatch(file, path, out, err, options);
    std::fclose(file);
    return status;
}

int RunTableCommand(const Arguments& args, std::FILE* out, std::FILE* err)
{
    TableRequest request;
    std::string output;
    for (const auto& [name, value] : args.options) {
        std::string error;
        if (name == "--readings") {
            request.readings = ParseRange(value, 4, &error);
        } else if (name == "--temperatures") {
            request.temperatures = ParseRange(value, 2, &error);
        } else if (name == "--format") {
            if (const auto format = Choose(kFormats, value)) {
                request.format = *format;
            } else {
                error = "use " + ChoiceNames(kFormats, ", ", " or ");
            }
        } else if (name == "--kind") {
            if (const auto kind = Choose(kKinds, value)) {
                request.kind = *kind;
            } else {
                error = "use " + ChoiceNames(kKinds, ", ", " or ");
            }
        } else if (name == "--output") {
            output = value;
            if (output.empty()) {
                error = "FILE must not be empty";
            }
        }
        if (!error.empty()) {
            return UsageError(err, std::string(name) + " " + std::string(value) + ": " + error,
                              "table");
        }
    }
    if (args.operands.size() != 1) {
        return UsageError(err, "table needs one TABLE (" + ProductNames(", ", false) + ")",
                          "table");
    }
    const ProductInfo* product = FindProductLoosely(args.operands[0]);
    if (product == nullptr) {
        return UsageError(err, UnknownTable(args.operands[0]), "table");
    }
    request.product = product->type;
    const std::string problem = CheckTableRequest(request);
    if (!problem.empty()) {
        return UsageError(err, problem, "table");
    }
    if (!output.empty()) {
        return WriteToPath(
            output, [&request](std::FILE* file) { return WriteTable(request, file); }, out, err,
            "table");
    }
    if (const int error = WriteTable(request, out); error != 0) {
        return WriteFailed(err, {}, {}, error);
    }
    return kExitOk;
}

// Every command: its name, options and help, and what runs it.
struct CommandSpec {
    std::string_view name;
    std::vector<std::string_view> valueOptions;  // --name VALUE
    std::vector<std::string_view> flags;         // --name
    std::string (*help)();
    int (*run)(const Arguments& args, std::FILE* in, std::FILE* out, std::FILE* err);
};

const CommandSpec kCommands[] = {
    {"convert",
     {},
     {},
     ConvertHelp,
     [](const Arguments& a, std::FILE*, std::FILE* o, std::FILE* e) {
         return RunConvert(a, o, e);
     }},
    {"batch", {"--encoding", "--columns"}, {}, BatchHelp, RunBatchCommand},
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
        return UsageError(err, "missing command", {});
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h") {
        return WriteAll(out, err, MainHelp());
    }
    if (command == "--version") {
        return WriteAll(out, err, "densimo-cli " DENSIMO_VERSION "\n");
    }
    for (const CommandSpec& spec : kCommands) {
        if (spec.name != command) {
            continue;
        }
        const Arguments args = ParseArguments(argc, argv, 2, spec.valueOptions, spec.flags);
        if (args.help) {
            return WriteAll(out, err, spec.help());
        }
        if (!args.error.empty()) {
            return UsageError(err, args.error, command);
        }
        return spec.run(args, in, out, err);
    }
    return UsageError(err, "unknown command '" + std::string(command) + "'", {});
}

}  // namespace

std::vector<CommandSummary> Commands()
{
    std::vector<CommandSummary> commands;
    for (const CommandSpec& spec : kCommands) {
        CommandSummary summary{spec.name, spec.valueOptions};
        summary.options.insert(summary.options.end(), spec.flags.begin(), spec.flags.end());
        commands.push_back(summary);
    }
    return commands;
}

int RunCli(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    try {
        return RunCommand(argc, argv, in, out, err);
    } catch (const std::bad_alloc&) {
        Say(err, {"out of memory"});
    } catch (const std::exception& e) {
        Say(err, {e.what()});
    }
    return kExitUsage;
}

}  // namespace densimo::cli
