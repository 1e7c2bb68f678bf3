// The record's cost as a user meets it: from the convert button to the shown
// figure with the record synced to disk (the procedure, the append and
// fsync), and the history window opening a record of 100,000 conversions
// (reading, amendments applied, the table model and view built).
// Offscreen Qt; the record in a folder under the build directory, a real
// disk. Figures printed by Google Benchmark.
#include "DialogEvents.h"
#include "HistoryDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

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
        const bool kept = history.Append(dialogs::DensityRecord(0, "0.8500", "20", reaction));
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
        hist::Record r = dialogs::DensityRecord(i % 3, "0.8500", "20",
                                                dialogs::OnConvert(i % 3, "0.8500", "20"));
        r.id = "bench-" + std::to_string(i);
        r.time = "2026-12-12T09:00:00+09:00";
        r.user = "lab";
        r.version = "1.0.0.1";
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
    const hist::History history(dir);
    for (auto _ : state) {
        const std::vector<hist::Entry> entries = hist::Entries(history.Load().records);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_LoadRecord)->Arg(100000)->Unit(benchmark::kMillisecond);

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
