// The record's cost as a user meets it: from the convert button to the shown
// figure with the record synced to disk (the procedure, the append and
// fsync), and the history window opening a record of 100,000 conversions
// (reading, amendments applied, the table model and view built), beside a
// plain C loop reading the same file's lines.
// Offscreen Qt; the record in a folder under the build directory, a real
// disk. Figures printed by Google Benchmark.
#include "DensimoVersion.h"
#include "DialogEvents.h"
#include "HistoryDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "Cli.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace hist = densimo::history;

fs::path Folder(const char* name)
{
    fs::path dir = fs::current_path() / "bench-record" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BM_ConvertAndRecord(benchmark::State& state)
{
    hist::History history(Folder("convert"));
    for (auto _ : state) {
        const dialogs::Reaction reaction = dialogs::OnConvert(0, "0.8500", "20");
        const bool kept = history.Append(reaction.record);
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_ConvertAndRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// A record of `rows` conversions with an amendment every tenth.
fs::path MakeRecord(int rows)
{
    fs::path dir = Folder("large");
    std::ofstream out(dir / "history.csv", std::ios::binary);
    out << "\xEF\xBB\xBF" << hist::HeaderLine();
    for (int i = 0; i < rows; ++i) {
        hist::Record r = dialogs::OnConvert(i % 3, "0.8500", "20").record;
        r.id = "bench-" + std::to_string(i);
        r.time = "2026-12-12T09:00:00+09:00";
        r.user = "lab";
        r.version = DENSIMO_VERSION;
        out << hist::FormatLine(r);
        if (i % 10 == 0) {
            hist::Record amend;
            amend.id = r.id + "-a";
            amend.type = std::string(hist::kAmend);
            amend.refersTo = r.id;
            amend.sample = "タンク " + std::to_string(i);
            out << hist::FormatLine(amend);
        }
    }
    return dir;
}

void BM_LoadRecord(benchmark::State& state)
{
    const fs::path dir = MakeRecord(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hist::EntryStore entries;
        hist::LoadEntries(dir, entries);
        benchmark::DoNotOptimize(entries.size());
    }
}
BENCHMARK(BM_LoadRecord)->Arg(100000)->Unit(benchmark::kMillisecond);

// The yardstick beside BM_LoadRecord: the same file's bytes read and cut
// into lines by a plain C loop (fread in 64 KiB blocks, a byte at a time),
// the least any reader of the record does; the reader's cost is given as a
// ratio to it.
void BM_ReadLinesYardstick(benchmark::State& state)
{
    const fs::path dir = MakeRecord(static_cast<int>(state.range(0)));
    const std::string file = (dir / "history.csv").string();
    static char block[1 << 16];
    for (auto _ : state) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        long lines = 0;
        std::size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
            for (std::size_t i = 0; i < n; ++i) {
                lines += block[i] == '\n';
            }
        }
        std::fclose(in);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadLinesYardstick)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenHistoryWindow(benchmark::State& state)
{
    const fs::path dir = MakeRecord(static_cast<int>(state.range(0)));
    setenv("DENSIMO_HISTORY_DIR", dir.c_str(), 1);  // before the session's record is made
    for (auto _ : state) {
        CHistoryDlg window;
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.RowCount());
    }
}
BENCHMARK(BM_OpenHistoryWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A ten-year record: 1.7 million rows (about 210 MB), an amendment every
// tenth, the time moving on a row at a time.
fs::path MakeTenYears()
{
    constexpr int kRows = 1'700'000;
    fs::path dir = fs::current_path() / "bench-record" / "ten-years";
    const fs::path file = dir / "history.csv";
    if (fs::exists(file)) {
        return dir;  // made once: a minute of writing
    }
    fs::create_directories(dir);
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF" << hist::HeaderLine();
    const dialogs::Reaction reaction = dialogs::OnConvert(0, "0.8500", "20");
    hist::Record r = reaction.record;
    r.user = "lab";
    r.version = DENSIMO_VERSION;
    for (int i = 0; i < kRows; ++i) {
        const int day = i / 470;
        const int second = (i % 470) * 60;
        char time[40] = {};
        std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d+09:00", 2016 + day / 365,
                      1 + (day % 365) / 31 % 12, 1 + (day % 365) % 28, 8 + second / 3600,
                      (second / 60) % 60, 0);
        r.id = "1480000000000000-4242-" + std::to_string(i);
        r.time = time;
        out << hist::FormatLine(r);
        if (i % 10 == 0) {
            hist::Record amend;
            amend.id = r.id + "-a";
            amend.type = std::string(hist::kAmend);
            amend.time = r.time;
            amend.refersTo = r.id;
            amend.sample = "タンク " + std::to_string(i % 50);
            out << hist::FormatLine(amend);
        }
    }
    return dir;
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// densimo-cli history over the ten-year record, to /dev/null; its peak
// memory is the process's, so run it alone: --benchmark_filter=Listing.
void BM_HistoryListing(benchmark::State& state)
{
    const fs::path dir = MakeTenYears();
    setenv("DENSIMO_HISTORY_DIR", dir.c_str(), 1);
    const long before = PeakKilobytes();
    for (auto _ : state) {
        std::FILE* out = std::fopen("/dev/null", "wb");
        const char* argv[] = {"densimo-cli", "history"};
        benchmark::DoNotOptimize(densimo::cli::RunCli(2, argv, stdin, out, stderr));
        std::fclose(out);
    }
    state.counters["peak_MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
    state.counters["peak_rise_MB"] = static_cast<double>(PeakKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_HistoryListing)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The first conversion the window keeps, in a fresh session, beside the
// ten-year record and beside an empty one: the same cost with any record.
void BM_FirstKeepRecord(benchmark::State& state)
{
    const fs::path dir = state.range(0) != 0 ? MakeTenYears() : Folder("empty");
    const dialogs::Reaction reaction = dialogs::OnConvert(0, "0.8500", "20");
    for (auto _ : state) {
        state.PauseTiming();
        dialogs::UseFolders(dir, dir / "settings.ini");
        state.ResumeTiming();
        benchmark::DoNotOptimize(dialogs::KeepRecord(reaction.record));
    }
}
BENCHMARK(BM_FirstKeepRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
