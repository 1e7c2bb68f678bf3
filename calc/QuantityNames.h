// The names of the quantities the program reads and shows: the English key
// that files and scripts use ("density15"), the Japanese labels the two
// windows show beside their fields, the unit, and the other Japanese headings
// that lab sheets put over a column. The windows' labels, the batch and
// report commands' column names and their added headings all read this one
// table, so a file headed with the window's own labels is understood by
// construction.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace densimo {

enum Quantity : std::size_t {
    // What a row or a window reads.
    kQuantityTable,                  // the JIS K 2249 table (product)
    kQuantityReading,                // hydrometer reading, g/cm3
    kQuantityTemperature,            // the sample's temperature, degC
    kQuantityDensity15,              // density at 15 degC, g/cm3
    kQuantityVolume,                 // observed volume, L, kL or m3
    kQuantityThermometerCorrection,  // degC, added to the temperature
    kQuantityMeniscusCorrection,     // g/cm3, added to the reading
    kQuantityScaleCorrection,        // g/cm3, added to the reading
    kQuantityHydrometerTemperature,  // the hydrometer's calibration, 15 or 20 degC
    // What it gives.
    kQuantityVcf,              // volume correction factor to 15 degC
    kQuantityVolume15,         // volume at 15 degC, the volume's unit
    kQuantityMassVacuum,       // mass in vacuum, kg or t
    kQuantityWeightAir,        // weight in air, kg or t
    kQuantityRelativeDensity,  // relative density 60/60 degF
    kQuantityApi,              // API gravity, degrees
    kQuantityDensity20,        // density at 20 degC, g/cm3
    // What a sample's determinations are told by (a sample's report).
    kQuantitySample,       // the sample's name or number, as the lab writes it
    kQuantityOpaque,       // yes or no: read at the top of the meniscus
    kQuantityHydrometer,   // the hydrometer's identifier in the lab's register
    kQuantityThermometer,  // the thermometer's identifier in the lab's register
    kQuantityCount
};

struct QuantityName {
    std::string_view key;        // English key: batch headings, CLI output
    std::string_view japanese;   // Japanese name: messages, and a heading lab sheets use
    std::string_view unit;       // fixed unit, or empty (none, or the user's choice)
    std::string_view mainLabel;  // label in the main window (unit in parentheses), or empty
    std::string_view label;      // label in the other windows, or empty
    std::array<std::string_view, 2> also;  // other Japanese headings of lab sheets
};

// The main window's labels are the program's established texts.
// clang-format off
inline constexpr std::array<QuantityName, kQuantityCount> kQuantityNames{{
    {"table", "油種", "", "油種の選択", "油種の選択", {"表", "表番号"}},
    {"reading", "読み値", "g/cm3", "ガラス製浮ひょう読み値(g/cm3)", "", {"浮ひょう読み値", ""}},
    {"temperature", "温度", "℃", "測定温度(℃)", "油温(℃)", {"試料温度", ""}},
    {"density15", "15℃密度", "g/cm3", "15℃換算密度(g/cm3)", "15℃密度(g/cm3)", {"密度15", ""}},
    {"volume", "油量", "", "", "油量", {"容量", "体積"}},
    {"thermometer_correction", "温度計補正", "℃", "", "温度計の補正(℃)", {"", ""}},
    {"meniscus_correction", "メニスカス補正", "g/cm3", "", "メニスカス補正(g/cm3)", {"", ""}},
    {"scale_correction", "目盛補正", "g/cm3", "", "目盛の補正(g/cm3)", {"", ""}},
    {"hydrometer_temperature", "検定温度", "℃", "", "検定温度(℃)", {"", ""}},
    {"vcf", "容量換算係数", "", "", "容量換算係数", {"", ""}},
    {"volume15", "15℃油量", "", "", "15℃油量", {"", ""}},
    {"mass_vacuum", "真空中質量", "", "", "真空中質量", {"", ""}},
    {"weight_air", "空気中重量", "", "", "空気中重量", {"", ""}},
    {"rd60", "比重60/60°F", "", "", "比重(60/60°F)", {"比重", ""}},
    {"api", "API度", "", "", "API度", {"API", ""}},
    {"density20", "20℃密度", "g/cm3", "", "20℃密度(g/cm3)", {"", ""}},
    {"sample", "試料", "", "", "", {"試料名", "試料番号"}},
    {"opaque", "不透明", "", "", "", {"不透明試料", ""}},
    {"hydrometer", "浮ひょう", "", "", "", {"浮ひょう番号", ""}},
    {"thermometer", "温度計", "", "", "", {"温度計番号", ""}},
}};
// clang-format on

// A label with a fixed unit ends with that unit in parentheses.
constexpr bool LabelsCarryTheirUnit()
{
    for (const QuantityName& q : kQuantityNames) {
        for (std::string_view label : {q.mainLabel, q.label}) {
            if (q.unit.empty() || label.empty()) {
                continue;
            }
            const std::size_t tail = q.unit.size() + 2;
            if (label.size() <= tail || label.substr(label.size() - tail, 1) != "(" ||
                label.substr(label.size() - tail + 1, q.unit.size()) != q.unit ||
                label.back() != ')') {
                return false;
            }
        }
    }
    return true;
}
static_assert(LabelsCarryTheirUnit());

// A label as a C string for the windows' control tables (the literals above
// are terminated).
constexpr const char* MainLabel(Quantity q)
{
    return kQuantityNames[q].mainLabel.data();
}
constexpr const char* Label(Quantity q)
{
    return kQuantityNames[q].label.data();
}

}  // namespace densimo
