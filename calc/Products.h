// The product tables of JIS K 2249 that the program converts by: 1A (crude
// oils), 1B (fuel oils and other refined products), 1D (lubricating oils).
// Every fact about a table (its name, the product list's label, its heading,
// its limits and its warnings) lives here and nowhere else; the window, the
// command-line tool, the printed tables, the benchmarks and the fuzz targets
// all read it.
#pragma once

#include "DensityCalc.h"

#include <array>
#include <string>
#include <string_view>

namespace densimo {

// Limits are held as integers in the units that the tools walk them in, so
// that a grid over a table hits its bounds exactly: readings in 0.0001 g/cm3,
// temperatures in 0.1 degC. The double of a bound (units / 10^4 or / 10) is
// the double nearest to the decimal, so a typed bound ("0.612", "-18") parses
// to exactly the bound and passes.
inline constexpr int kReadingPlaces = 4;               // decimals of a reading limit (0.0001 g/cm3)
inline constexpr int kTemperaturePlaces = 1;           // decimals of a temperature limit (0.1 degC)
inline constexpr int kReadingUnitsPerGram = 10'000;    // 10^kReadingPlaces per g/cm3
inline constexpr int kTemperatureUnitsPerDegree = 10;  // 10^kTemperaturePlaces per degC
static_assert(kReadingUnitsPerGram == 10'000 && kReadingPlaces == 4);
static_assert(kTemperatureUnitsPerDegree == 10 && kTemperaturePlaces == 1);

struct ProductInfo {
    ProductType type;                     // index of the product list item
    std::string_view name;                // table name on the command line: "1A"
    std::string_view english;             // what the table is for, in English
    std::string_view listLabel;           // item of the window's product list
    std::string_view heading;             // Japanese heading of a printed table
    int readingLow, readingHigh;          // accepted reading, 0.0001 g/cm3, bounds included
    int temperatureLow, temperatureHigh;  // accepted temperature, 0.1 degC, bounds included
    // Warnings when a value falls outside (the program's own texts, kept
    // exactly: the 1B density message has no blanks around the wave dash and
    // the 1D temperature message writes its bounds without decimals).
    std::string_view readingMessage;
    std::string_view temperatureMessage;
    // Volume correction: the accepted density at 15 degC, 0.0001 g/cm3,
    // bounds included. It covers every density at 15 degC that the product's
    // density table gives within its limits (found by the exhaustive sweep,
    // which checks it), rounded outward to 0.0005 g/cm3 and kept within the
    // calculator's 0.6-1.2 g/cm3.
    int density15Low, density15High;
    std::string_view density15Message;
    std::string_view vcfHeading;  // heading of a printed volume-correction table

    // Bounds in g/cm3 and degC.
    constexpr double ReadingLow() const { return readingLow / double{kReadingUnitsPerGram}; }
    constexpr double ReadingHigh() const { return readingHigh / double{kReadingUnitsPerGram}; }
    constexpr double TemperatureLow() const
    {
        return temperatureLow / double{kTemperatureUnitsPerDegree};
    }
    constexpr double TemperatureHigh() const
    {
        return temperatureHigh / double{kTemperatureUnitsPerDegree};
    }
    constexpr double Density15Low() const { return density15Low / double{kReadingUnitsPerGram}; }
    constexpr double Density15High() const { return density15High / double{kReadingUnitsPerGram}; }
};

// Limits: the readings and temperatures that the printed JIS K 2249 tables
// 1A, 1B and 1D cover; the reading is tested as read, before the glass
// correction.
// clang-format off
inline constexpr std::array<ProductInfo, 3> kProducts{{
    {PRODUCT_CRUDE, "1A", "crude oils", "1A (原油)", "表1A 原油", 6120, 10740, -180, 1500,
     "密度範囲は 0.6120 ～ 1.0740 です", "温度範囲は -18.00 ～ 150.00 です",
     6000, 11440, "15℃密度範囲は 0.6000 ～ 1.1440 です", "表2A 原油"},
    {PRODUCT_FUEL, "1B", "fuel oils", "1B (燃料油)", "表1B 燃料油", 6530, 10730, -180, 1500,
     "密度範囲は 0.6530～1.0730 です", "温度範囲は -18.00 ～ 150.00 です",
     6210, 11585, "15℃密度範囲は 0.6210 ～ 1.1585 です", "表2B 燃料油"},
    {PRODUCT_LUBE, "1D", "lubricating oils", "1D (潤滑油)", "表1D 潤滑油", 2080, 11640, -200, 1500,
     "密度範囲は 0.2080 ～ 1.1640 です", "温度範囲は -20 ～ 150 です",
     6000, 12000, "15℃密度範囲は 0.6000 ～ 1.2000 です", "表2D 潤滑油"},
}};
// clang-format on

// The entry of a product index (the list index) or of a table name;
// nullptr for anything else.
constexpr const ProductInfo* FindProduct(int type) noexcept
{
    for (const ProductInfo& product : kProducts) {
        if (product.type == type) {
            return &product;
        }
    }
    return nullptr;
}

constexpr const ProductInfo* FindProduct(std::string_view name) noexcept
{
    for (const ProductInfo& product : kProducts) {
        if (product.name == name) {
            return &product;
        }
    }
    return nullptr;
}

// A table as users write it in a file or on the command line: its name in
// any case and width ("1b", "１Ａ") or the window's list label ("1A (原油)"),
// blanks aside; nullptr for anything else.
const ProductInfo* FindProductLoosely(std::string_view text);

// The table names as a list, "1A, 1B or 1D" (`lastJoin` " or "), or with
// `described` "1A (crude oils), 1B (fuel oils) and 1D (lubricating oils)".
inline std::string ProductNames(std::string_view lastJoin, bool described)
{
    std::string text;
    for (std::size_t i = 0; i < kProducts.size(); ++i) {
        if (i > 0) {
            text.append(i + 1 == kProducts.size() ? lastJoin : ", ");
        }
        text.append(kProducts[i].name);
        if (described) {
            text.append(" (").append(kProducts[i].english).append(")");
        }
    }
    return text;
}

// The entry's index equals its product type: the list's order is the table's.
static_assert(kProducts[0].type == 0 && kProducts[1].type == 1 && kProducts[2].type == 2);

}  // namespace densimo
