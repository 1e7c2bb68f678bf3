// Exhaustive sweep: every reading with four decimals times every temperature
// with one decimal inside each table's limits, through the whole procedure
// from texts. Prints per table the number of conversions, the rate, the
// solver's largest work, how often the bracketing fallback ran, the slowest
// single conversion and an FNV-1a checksum over all result texts in order,
// so that two builds can be compared.
//
// With --expect FILE it also compares each table's count of conversions,
// refused inputs, unconverted results and fallbacks, its most solver passes
// and its checksum with the figures stored in FILE, and exits with 1 when any
// has moved: one changed figure among the 31 million is enough.
// --write FILE stores the figures of this build.
#include "NumberText.h"
#include "Procedure.h"
#include "Products.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    long long conversions = 0;
    long long refused = 0;      // must stay 0 inside the limits
    long long unconverted = 0;  // 1D readings below 0.6 after correction
    long long fallbacks = 0;    // conversions that needed the bracketing fallback
    int maxPasses = 0;
    std::string maxPassesInput;
    double slowestSeconds = 0.0;
    std::string slowestInput;
    std::uint64_t checksum = 14695981039346656037ULL;
    double seconds = 0.0;
    double lowest = 1e9;    // g/cm3, the least density at 15 degC converted
    double highest = -1e9;  // g/cm3, the greatest
};

void Hash(std::uint64_t& hash, std::string_view text)
{
    for (char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    hash = (hash ^ '\n') * 1099511628211ULL;
}

std::string Describe(const std::string& reading, const std::string& temperature)
{
    std::string text = reading;
    text.append(" g/cm3 at ").append(temperature).append(" degC");
    return text;
}

Figures Sweep(const densimo::ProductInfo& g)
{
    Figures f;
    const Clock::time_point start = Clock::now();
    for (int t = g.temperatureLow; t <= g.temperatureHigh; ++t) {
        const std::string temperature = densimo::DecimalText(t, densimo::kTemperaturePlaces);
        for (int r = g.readingLow; r <= g.readingHigh; ++r) {
            const std::string reading = densimo::DecimalText(r, densimo::kReadingPlaces);
            const Clock::time_point before = Clock::now();
            densimo::RowInput row;
            row.product = g.type;
            row.value = reading;
            row.temperature = temperature;
            const densimo::RowFigures outcome = densimo::RunProcedure(row, 0);
            const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
            ++f.conversions;
            if (!outcome.Converted()) {
                ++f.refused;
                Hash(f.checksum, outcome.message);
                continue;
            }
            Hash(f.checksum, outcome.density15Text.view());
            const densimo::SolverWork& work = outcome.work;
            f.unconverted += outcome.unconverted ? 1 : 0;
            if (!outcome.unconverted) {
                f.lowest = std::min(f.lowest, outcome.density15);
                f.highest = std::max(f.highest, outcome.density15);
            }
            f.fallbacks += work.fallbacks > 0 ? 1 : 0;
            if (work.passes > f.maxPasses) {
                f.maxPasses = work.passes;
                f.maxPassesInput = Describe(reading, temperature);
            }
            if (seconds > f.slowestSeconds) {
                f.slowestSeconds = seconds;
                f.slowestInput = Describe(reading, temperature);
            }
        }
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return f;
}

// One line of the stored figures: "1A conversions refused unconverted
// fallbacks max_passes checksum".
std::string FiguresLine(std::string_view table, const Figures& f)
{
    char checksum[17];
    std::snprintf(checksum, sizeof checksum, "%016llx",
                  static_cast<unsigned long long>(f.checksum));
    std::string line(table);
    for (long long n : {f.conversions, f.refused, f.unconverted, f.fallbacks,
                        static_cast<long long>(f.maxPasses)}) {
        line.append(" ").append(std::to_string(n));
    }
    return line.append(" ").append(checksum);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string expectPath;
    std::string writePath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--expect") {
            expectPath = argv[i + 1];
        } else if (option == "--write") {
            writePath = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: densimo_sweep [--expect FILE] [--write FILE]\n");
            return 2;
        }
    }
    std::vector<std::string> expected;
    if (!expectPath.empty()) {
        std::ifstream file(expectPath);
        if (!file) {
            std::fprintf(stderr, "densimo_sweep: cannot read %s\n", expectPath.c_str());
            return 2;
        }
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line[0] != '#') {
                expected.push_back(line);
            }
        }
    }

    std::uint64_t all = 14695981039346656037ULL;
    double total = 0.0;
    std::string written = "# table conversions refused unconverted fallbacks max_passes checksum\n";
    int moved = 0;
    for (const auto& g : densimo::kProducts) {
        const Figures f = Sweep(g);
        const std::string name(g.name);
        total += f.seconds;
        std::printf("table %s: %lld conversions in %.2f s (%.0f per second)\n", name.c_str(),
                    f.conversions, f.seconds, static_cast<double>(f.conversions) / f.seconds);
        std::printf("  refused %lld, returned unconverted (below 0.6 after correction) %lld\n",
                    f.refused, f.unconverted);
        std::printf("  most solver passes %d (%s); bracketing fallback in %lld conversions\n",
                    f.maxPasses, f.maxPassesInput.c_str(), f.fallbacks);
        std::printf("  slowest conversion %.1f us (%s)\n", f.slowestSeconds * 1e6,
                    f.slowestInput.c_str());
        std::printf("  densities at 15 degC from %.4f to %.4f g/cm3\n", f.lowest, f.highest);
        std::printf("  checksum %016llx\n", static_cast<unsigned long long>(f.checksum));
        Hash(all, std::to_string(f.checksum));
        // The volume correction's accepted densities at 15 degC: every one the
        // table gives, rounded outward to 0.0005 g/cm3, within 0.6-1.2 g/cm3.
        const auto lowUnits =
            std::max(6000L, static_cast<long>(std::floor(f.lowest * 2000.0 + 1e-9)) * 5);
        const auto highUnits =
            std::min(12000L, static_cast<long>(std::ceil(f.highest * 2000.0 - 1e-9)) * 5);
        std::printf("  volume correction range %.4f to %.4f g/cm3 (product table: %.4f to %.4f)\n",
                    static_cast<double>(lowUnits) / 10000.0,
                    static_cast<double>(highUnits) / 10000.0, g.Density15Low(), g.Density15High());
        if (!expectPath.empty() && (lowUnits != g.density15Low || highUnits != g.density15High)) {
            std::printf(
                "  MOVED: the product table's density-at-15 degC range is not the sweep's\n");
            ++moved;
        }
        const std::string line = FiguresLine(name, f);
        written.append(line).append("\n");
        if (!expectPath.empty()) {
            std::string stored = "(none)";
            for (const std::string& e : expected) {
                if (e.compare(0, name.size() + 1, name + " ") == 0) {
                    stored = e;
                }
            }
            if (stored != line) {
                std::printf("  MOVED: expected %s\n         found    %s\n", stored.c_str(),
                            line.c_str());
                ++moved;
            }
        }
    }
    std::printf("all tables: %.2f s, checksum %016llx\n", total,
                static_cast<unsigned long long>(all));
    std::fflush(stdout);
    if (!writePath.empty()) {
        std::ofstream file(writePath);
        file << written;
        if (!file.flush()) {
            std::fprintf(stderr, "densimo_sweep: cannot write %s\n", writePath.c_str());
            return 2;
        }
    }
    if (moved > 0) {
        std::fprintf(stderr, "densimo_sweep: the figures of %d table(s) moved from %s\n", moved,
                     expectPath.c_str());
        return 1;
    }
    return 0;
}
