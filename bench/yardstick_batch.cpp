// The yardstick batch is measured against: the same procedure over a
// "table,reading,temperature" file as a plain C program would write it,
// fgets, strtod and printf, with no check beyond the tables' ranges (no
// encodings, no quoting, no full-width figures, no unit marks, no formula
// guard). It calls the same calculator, so what the comparison shows is
// what reading, checking and writing cost beside the arithmetic.
// Kept fixed: a change here moves the yardstick, not the program.
// Usage: densimo_yardstick FILE > output
#include "Conversion.h"
#include "DensityCalc.h"
#include "Products.h"
#include "RoundOff.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: densimo_yardstick FILE\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    char line[4096];
    if (std::fgets(line, sizeof line, in) == nullptr) {
        return 2;
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    std::printf("%s,density15,message\n", line);
    const CRoundOff roundOff;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        char* reading = std::strchr(line, ',');
        char* temperature = reading != nullptr ? std::strchr(reading + 1, ',') : nullptr;
        if (temperature == nullptr) {
            std::printf("%s,,too few fields\n", line);
            continue;
        }
        *reading++ = '\0';
        *temperature++ = '\0';
        const densimo::ProductInfo* product = densimo::FindProduct(std::string_view(line));
        if (product == nullptr) {
            std::printf("%s,%s,%s,,unknown table\n", line, reading, temperature);
            continue;
        }
        const double r = std::strtod(reading, nullptr);
        const double t = std::strtod(temperature, nullptr);
        if (!(r >= product->ReadingLow() && r <= product->ReadingHigh())) {
            std::printf("%s,%s,%s,,%s\n", line, reading, temperature,
                        product->readingMessage.data());
            continue;
        }
        if (!(t >= product->TemperatureLow() && t <= product->TemperatureHigh())) {
            std::printf("%s,%s,%s,,%s\n", line, reading, temperature,
                        product->temperatureMessage.data());
            continue;
        }
        CDensityCalc calc;
        const double corrected = roundOff.Round(densimo::GlassCorrected(r, t), 5);
        const double density =
            calc.Convert(product->type, static_cast<float>(t), corrected, BASE_15C, 4);
        std::printf("%s,%s,%s,%6.4f,\n", line, reading, temperature, density);
    }
    std::fclose(in);
    return 0;
}
