// Throughput of the conversion: the calculator alone, the whole procedure
// from texts (one at a time, and over the million rows batch reads), and the
// batch command on a generated file of 1,000,000 rows.
#include "Batch.h"
#include "Cli.h"
#include "DensityCalc.h"
#include "Encoding.h"
#include "NumberText.h"
#include "Procedure.h"
#include "Products.h"
#include "RoundOff.h"
#include "Table.h"
#include "Volume.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using densimo::DecimalText;
using densimo::kProducts;
using densimo::kReadingPlaces;
using densimo::kTemperaturePlaces;

// A fixed grid over the table's whole range: every 7th reading step
// (0.0007 g/cm3) times every 13th temperature step (1.3 degC).
struct Input {
    std::string reading;
    std::string temperature;
    double corrected;    // g/cm3, glass-corrected and rounded to 5 places
    float temperatureF;  // degC
};

std::vector<Input> TableGrid(int table)
{
    const auto& g = kProducts[static_cast<std::size_t>(table)];
    std::vector<Input> inputs;
    for (int r = g.readingLow; r <= g.readingHigh; r += 7) {
        for (int t = g.temperatureLow; t <= g.temperatureHigh; t += 13) {
            Input in{DecimalText(r, kReadingPlaces), DecimalText(t, kTemperaturePlaces), 0.0, 0.0f};
            const double reading = r / double{densimo::kReadingUnitsPerGram};
            const double temperature = t / double{densimo::kTemperatureUnitsPerDegree};
            const CRoundOff roundOff;
            in.corrected = roundOff.Round(densimo::GlassCorrected(reading, temperature), 5);
            in.temperatureF = static_cast<float>(temperature);
            inputs.push_back(std::move(in));
        }
    }
    return inputs;
}

struct Grid {
    std::vector<Input> inputs;
    std::vector<int> products;
    std::string label;
};

// Table 0-2, or 3 for the three grids interleaved.
Grid MakeGrid(int table)
{
    Grid grid;
    if (table < 3) {
        grid.inputs = TableGrid(table);
        grid.products.assign(grid.inputs.size(), kProducts[static_cast<std::size_t>(table)].type);
        grid.label = std::string(kProducts[static_cast<std::size_t>(table)].name);
        return grid;
    }
    const std::vector<Input> each[] = {TableGrid(0), TableGrid(1), TableGrid(2)};
    for (std::size_t i = 0; grid.inputs.size() < each[0].size() * 3; ++i) {
        for (int t = 0; t < 3; ++t) {
            const auto& from = each[t];
            grid.inputs.push_back(from[i % from.size()]);
            grid.products.push_back(kProducts[static_cast<std::size_t>(t)].type);
        }
    }
    grid.label = "1A+1B+1D";
    return grid;
}

void BM_Convert(benchmark::State& state)
{
    const Grid grid = MakeGrid(static_cast<int>(state.range(0)));
    state.SetLabel(grid.label);
    std::size_t i = 0;
    for (auto _ : state) {
        const Input& in = grid.inputs[i];
        CDensityCalc calc;
        benchmark::DoNotOptimize(
            calc.Convert(grid.products[i], in.temperatureF, in.corrected, BASE_15C, 4));
        i = i + 1 == grid.inputs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Convert)->DenseRange(0, 3);

void BM_ProcedureFromTexts(benchmark::State& state)
{
    const Grid grid = MakeGrid(static_cast<int>(state.range(0)));
    state.SetLabel(grid.label);
    densimo::RowFigures figures;
    std::size_t i = 0;
    for (auto _ : state) {
        const Input& in = grid.inputs[i];
        densimo::RowInput row;
        row.product = grid.products[i];
        row.value = in.reading;
        row.temperature = in.temperature;
        densimo::RunProcedure(row, 0, figures);
        benchmark::DoNotOptimize(figures);
        i = i + 1 == grid.inputs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ProcedureFromTexts)->DenseRange(0, 3);

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The files batch reads in the benchmark: 1,000,000 rows cycling through the
// three tables' grids.
enum class BatchInput {
    Utf8,        // plain UTF-8, LF
    Cp932,       // as Excel writes it on Japanese Windows: CP932, Japanese
                 // headings and a remarks column in Japanese, CR LF
    Utf8Volume,  // UTF-8 with a volume column: density and volume correction
    Utf16,       // Excel's "Unicode text": UTF-16LE with its mark, tabs, CR LF
};

std::string BatchFile(BatchInput kind)
{
    const bool excel = kind == BatchInput::Cp932;
    const bool volume = kind == BatchInput::Utf8Volume;
    const bool unicode = kind == BatchInput::Utf16;
    const char separator = unicode ? '\t' : ',';
    std::string path =
        "/tmp/densimo_bench_batch_" + std::to_string(static_cast<int>(kind)) + ".csv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::unique_ptr<densimo::files::Converter> encoder =
        densimo::files::OpenEncoder(excel     ? densimo::files::Encoding::Cp932
                                    : unicode ? densimo::files::Encoding::Utf16Le
                                              : densimo::files::Encoding::Utf8);
    std::string text = excel     ? "油種,読み値,温度,備考\r\n"
                       : unicode ? "油種\t読み値\t温度\t備考\r\n"
                       : volume  ? "table,reading,temperature,volume\n"
                                 : "table,reading,temperature\n";
    std::string bytes;
    if (unicode) {
        std::fwrite("\xFF\xFE", 1, 2, file);  // Excel's byte-order mark
    }
    const Grid grid = MakeGrid(3);
    for (std::size_t row = 0; row < 1'000'000; ++row) {
        const std::size_t at = row % grid.inputs.size();
        const Input& in = grid.inputs[at];
        text.append(kProducts[static_cast<std::size_t>(grid.products[at])].name)
            .append(1, separator)
            .append(in.reading)
            .append(1, separator)
            .append(in.temperature);
        text.append(excel     ? ",第２タンク　朝\r\n"
                    : unicode ? "\t第２タンク　朝\r\n"
                    : volume  ? ",12345.6\n"
                              : "\n");
        if (text.size() > (1 << 20)) {
            bytes.clear();
            encoder->Convert(text, bytes, true);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            text.clear();
        }
    }
    bytes.clear();
    encoder->Convert(text, bytes, true);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// A CP932 file of malformed rows only, 200,000 of them: bytes that are no
// CP932 text (each shown as U+FFFD, which CP932 cannot hold, so every one is
// written back as '?'), quotes that never close, rows of too few or too many
// fields, unknown tables.
std::string MalformedFile()
{
    std::string path = "/tmp/densimo_bench_batch_malformed.csv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::string bytes = "\x96\xFB\x8E\xED,reading,temperature,note\r\n";  // 油種
    const char* const rows[] = {
        "1A,0.85\xFF\xFD\xA0,20,\x81\x82\xFF\x85\x40\r\n",
        "1A,\"0.8500,20,x\r\n",
        "1A,0.8500\r\n",
        "1A,0.8500,20,x,y,z\r\n",
        "1X,0.8500,20,x\r\n",
        "1A,0.85\"00,20,\x80\x80\x80\x80\x80\x80\r\n",
    };
    for (std::size_t row = 0; row < 200'000; ++row) {
        bytes.append(rows[row % std::size(rows)]);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// Real time throughout: batch formats on two threads. Malformed rows cost a bounded message each,
// not a scan of what follows: the figure to watch is bytes per second against the clean CP932
// file's.
void BM_BatchMalformed(benchmark::State& state)
{
    const std::string path = MalformedFile();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    std::FILE* quiet = std::fopen("/dev/null", "wb");
    long long size = 0;
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        size = std::ftell(in);
        std::rewind(in);
        benchmark::DoNotOptimize(densimo::cli::RunBatch(in, path, sink, quiet));
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200'000);
    std::fclose(sink);
    std::fclose(quiet);
    std::remove(path.c_str());
}
BENCHMARK(BM_BatchMalformed)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Batch(benchmark::State& state)
{
    const auto kind = static_cast<BatchInput>(state.range(0));
    const std::string path = BatchFile(kind);
    state.SetLabel(kind == BatchInput::Utf8         ? "UTF-8"
                   : kind == BatchInput::Cp932      ? "CP932 (Excel)"
                   : kind == BatchInput::Utf8Volume ? "UTF-8 with volume"
                                                    : "UTF-16 (Excel's Unicode text)");
    std::FILE* sink = std::fopen("/dev/null", "wb");
    const long before = PeakResidentKiB();
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(densimo::cli::RunBatch(in, path, sink, stderr));
        std::fclose(in);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1'000'000);
    std::FILE* measured = std::fopen(path.c_str(), "rb");
    std::fseek(measured, 0, SEEK_END);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::ftell(measured));
    std::fclose(measured);
    state.counters["peak_rss_growth_KiB"] = static_cast<double>(PeakResidentKiB() - before);
    std::fclose(sink);
    std::remove(path.c_str());
}
BENCHMARK(BM_Batch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The procedure alone over the rows of BM_Batch's UTF-8 file, held in memory
// as texts: what batch costs beyond reading, checking and writing the file.
void BM_ProcedureRows(benchmark::State& state)
{
    const Grid grid = MakeGrid(3);
    densimo::RowFigures figures;
    for (auto _ : state) {
        for (std::size_t row = 0; row < 1'000'000; ++row) {
            const std::size_t at = row % grid.inputs.size();
            densimo::RowInput input;
            input.product = grid.products[at];
            input.value = grid.inputs[at].reading;
            input.temperature = grid.inputs[at].temperature;
            input.numbers = densimo::NumberRead::AloneOrUnit;
            densimo::RunProcedure(input, 0, figures);
            benchmark::DoNotOptimize(figures);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1'000'000);
}
BENCHMARK(BM_ProcedureRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Volume correction factors from accepted densities at 15 degC.
void BM_Vcf(benchmark::State& state)
{
    const Grid grid = MakeGrid(3);
    std::size_t i = 0;
    for (auto _ : state) {
        const Input& in = grid.inputs[i];
        benchmark::DoNotOptimize(densimo::VolumeCorrectionFactor(
            grid.products[i], std::max(in.corrected, 0.6), in.temperatureF));
        i = i + 1 == grid.inputs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Vcf);

// The default printable tables, CSV and HTML, written to /dev/null.
void BM_Table(benchmark::State& state)
{
    const int table = static_cast<int>(state.range(0));
    const bool html = state.range(1) != 0;
    const std::string name(kProducts[static_cast<std::size_t>(table)].name);
    const char* argv[] = {"densimo-cli", "table", name.c_str(), "--format", html ? "html" : "csv"};
    std::FILE* sink = std::fopen("/dev/null", "wb");
    long long cells = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(densimo::cli::RunCli(5, argv, stdin, sink, stderr));
    }
    std::fclose(sink);
    densimo::cli::TableRequest request;
    request.product = kProducts[static_cast<std::size_t>(table)].type;
    densimo::cli::CheckTableRequest(request);
    cells = request.readings->Count() * request.temperatures->Count();
    state.SetLabel(name + (html ? " html" : " csv"));
    state.counters["cells_per_second"] =
        benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Table)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
