#include "Cli.h"

#include "Batch.h"
#include "Conversion.h"
#include "DensimoVersion.h"
#include "OutputFile.h"
#include "Table.h"
#include "Volume.h"

#include <algorithm>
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

constexpr std::string_view kBatchHelp =
    "Usage: densimo-cli batch [--encoding utf-8|cp932|utf-16] [FILE]\n"
    "Converts every row of a CSV file (FILE, or standard input when FILE is absent\n"
    "or -), as Excel writes it: UTF-8, CP932 (Shift_JIS) or UTF-16 \"Unicode text\";\n"
    "comma, tab or semicolon; LF, CR LF or CR line ends. A byte-order mark decides\n"
    "the encoding, then --encoding, then the bytes (UTF-8 if they are, else CP932).\n"
    "The header names the columns table (油種, 表), reading (読み値, 浮ひょう読み値)\n"
    "and temperature (温度, 測定温度), in any order, without regard to case and\n"
    "blanks; other columns are kept.\n"
    "The output is the input with density15 and message appended, one row per input\n"
    "row, in the input's encoding, separator and line ends: converted rows carry\n"
    "the result in density15, refused and malformed rows the reason in message. A\n"
    "1D row whose glass-corrected reading falls below 0.6 g/cm3 keeps that corrected\n"
    "reading in density15, as the window shows it, with a message saying it is not\n"
    "converted; it counts as not converted. Fields that a spreadsheet would run as\n"
    "formulas are echoed with a leading apostrophe.\n"
    "A line longer than 1 MiB or with more than 1,000 fields is one malformed row; a\n"
    "line longer than 64 MiB stops the run (exit status 2).\n"
    "Exit status 0 when every row converted, 1 when any did not, 2 for\n"
    "usage, input or output errors.\n";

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
           "                          [--unit L|kL|m3] [--decimals N] [--csv]\n"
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
           "                         [--temperatures FROM:TO:STEP] [--format csv|html]\n"
           "                         [--kind density|vcf] [--output FILE]\n"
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

void Write(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Help and version text: a failed write (a full disk) is exit status 2,
// never a silent success.
int WriteText(std::FILE* out, std::FILE* err, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        const int error = errno;
        if (error != EPIPE) {
            Write(err, std::string("densimo-cli: cannot write: ") + std::strerror(error) + "\n");
        }
        return kExitUsage;
    }
    return kExitOk;
}

// A failed write to standard output; quiet when the reader has gone (| head).
void ReportWriteError(std::FILE* err, int error)
{
    if (error != EPIPE) {
        Write(err, std::string("densimo-cli: cannot write: ") + std::strerror(error) + "\n");
    }
}

int UsageError(std::FILE* err, std::string_view text, std::string_view command)
{
    std::string line = "densimo-cli: ";
    line.append(text).append("\nTry 'densimo-cli ");
    if (!command.empty()) {
        line.append(command).push_back(' ');
    }
    line.append("--help'.\n");
    Write(err, line);
    return kExitUsage;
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

int RunConvert(const Arguments& args, std::FILE* out, std::FILE* err)
{
    if (args.operands.size() != 3) {
        return UsageError(err, "convert needs TABLE READING TEMPERATURE", "convert");
    }
    const ProductInfo* product = FindProduct(args.operands[0]);
    if (product == nullptr) {
        return UsageError(err, UnknownTable(args.operands[0]), "convert");
    }
    const Outcome outcome = ConvertTexts(product->type, args.operands[1], args.operands[2]);
    if (!outcome.converted) {
        Write(err, outcome.message);
        Write(err, "\n");
        return kExitRefused;
    }
    Write(out, outcome.Text());
    Write(out, "\n");
    if (std::fflush(out) != 0 || std::ferror(out)) {
        ReportWriteError(err, errno);
        return kExitUsage;
    }
    return kExitOk;
}

// The volume correction's operands: TABLE DENSITY15 TEMPERATURE; writes the
// refusal and returns false when they are not accepted.
bool AcceptVcfOperands(const Arguments& args, std::string_view command, const ProductInfo** product,
                       Validation* v, std::FILE* err, int* status)
{
    *product = FindProduct(args.operands[0]);
    if (*product == nullptr) {
        *status = UsageError(err, UnknownTable(args.operands[0]), command);
        return false;
    }
    *v = ValidateVcfTexts((*product)->type, args.operands[1], args.operands[2]);
    if (v->verdict != Verdict::Accepted) {
        Write(err, v->message);
        Write(err, "\n");
        *status = kExitRefused;
        return false;
    }
    return true;
}

int WriteResult(std::FILE* out, std::FILE* err, std::string_view text)
{
    Write(out, text);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        ReportWriteError(err, errno);
        return kExitUsage;
    }
    return kExitOk;
}

int RunVcf(const Arguments& args, std::FILE* out, std::FILE* err)
{
    if (args.operands.size() != 3) {
        return UsageError(err, "vcf needs TABLE DENSITY15 TEMPERATURE", "vcf");
    }
    const ProductInfo* product = nullptr;
    Validation v;
    int status = kExitOk;
    if (!AcceptVcfOperands(args, "vcf", &product, &v, err, &status)) {
        return status;
    }
    const FixedText vcf(VolumeCorrectionFactor(product->type, v.reading, v.temperature));
    return WriteResult(out, err, std::string(vcf.view()) + "\n");
}

int RunVolume(const Arguments& args, std::FILE* out, std::FILE* err)
{
    if (args.operands.size() != 4) {
        return UsageError(err, "volume needs TABLE DENSITY15 TEMPERATURE VOLUME", "volume");
    }
    // Units: the volume's, and the mass's that follows (1 L x 1 g/cm3 = 1 kg).
    const VolumeUnit* unit = &kVolumeUnits[0];
    std::optional<int> decimals;
    bool csv = false;
    for (const auto& [name, value] : args.options) {
        if (name == "--unit") {
            unit = FindVolumeUnit(value);
            if (unit == nullptr) {
                return UsageError(err, "--unit " + std::string(value) + ": use L, kL or m3",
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
    const ProductInfo* product = nullptr;
    Validation v;
    int status = kExitOk;
    if (!AcceptVcfOperands(args, "volume", &product, &v, err, &status)) {
        return status;
    }
    const std::optional<double> volume = ParseVolume(args.operands[3]);
    if (!volume) {
        Write(err, kVolumeMessage);
        Write(err, "\n");
        return kExitRefused;
    }
    const QuantityTexts q =
        FormatQuantities(ComputeQuantities(product->type, v.reading, v.temperature, *volume),
                         decimals.value_or(unit->decimals));
    std::string text;
    if (csv) {
        text.append("vcf,volume15,mass_vacuum,weight_air,volume_unit,mass_unit\n");
        text.append(q.vcf.view()).append(",").append(q.volume15).append(",");
        text.append(q.massVacuum).append(",").append(q.weightAir).append(",");
        text.append(unit->volume).append(",").append(unit->mass).append("\n");
    } else {
        text.append("vcf          ").append(q.vcf.view()).append("\n");
        text.append("volume15     ").append(q.volume15).append(" ").append(unit->volume);
        text.append("\nmass_vacuum  ").append(q.massVacuum).append(" ").append(unit->mass);
        text.append("\nweight_air   ").append(q.weightAir).append(" ").append(unit->mass);
        text.append("\n");
    }
    return WriteResult(out, err, text);
}

int RunBatchCommand(const Arguments& args, std::FILE* in, std::FILE* out, std::FILE* err)
{
    BatchOptions options;
    for (const auto& [name, value] : args.options) {
        if (name == "--encoding") {
            options.encoding = EncodingFromName(value);
            if (!options.encoding) {
                return UsageError(
                    err, "--encoding " + std::string(value) + ": use utf-8, cp932 or utf-16",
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
        Write(err, "densimo-cli: batch: " + path + ": cannot open: " + std::strerror(errno) + "\n");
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
            if (value == "csv") {
                request.format = TableFormat::Csv;
            } else if (value == "html") {
                request.format = TableFormat::Html;
            } else {
                error = "use csv or html";
            }
        } else if (name == "--kind") {
            if (value == "density") {
                request.kind = TableKind::Density;
            } else if (value == "vcf") {
                request.kind = TableKind::Vcf;
            } else {
                error = "use density or vcf";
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
    const ProductInfo* product = FindProduct(args.operands[0]);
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
        ReportWriteError(err, error);
        return kExitUsage;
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
    {"batch", {"--encoding"}, {}, [] { return std::string(kBatchHelp); }, RunBatchCommand},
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
        return WriteText(out, err, MainHelp());
    }
    if (command == "--version") {
        return WriteText(out, err, "densimo-cli " DENSIMO_VERSION "\n");
    }
    for (const CommandSpec& spec : kCommands) {
        if (spec.name != command) {
            continue;
        }
        const Arguments args = ParseArguments(argc, argv, 2, spec.valueOptions, spec.flags);
        if (args.help) {
            return WriteText(out, err, spec.help());
        }
        if (!args.error.empty()) {
            return UsageError(err, args.error, command);
        }
        return spec.run(args, in, out, err);
    }
    return UsageError(err, "unknown command '" + std::string(command) + "'", {});
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    try {
        return RunCommand(argc, argv, in, out, err);
    } catch (const std::bad_alloc&) {
        Write(err, "densimo-cli: out of memory\n");
    } catch (const std::exception& e) {
        Write(err, std::string("densimo-cli: ") + e.what() + "\n");
    }
    return kExitUsage;
}

}  // namespace densimo::cli
