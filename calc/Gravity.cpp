#include "Gravity.h"

#include "DensityCalc.h"
#include "Products.h"
#include "RoundOff.h"
#include "TextFold.h"
#include "Volume.h"

#include <cmath>

namespace densimo {
namespace {

// CTL of `product`'s table (kg/m3 base density, unrounded) `dt` degC from 15.
double Ctl(int product, double density15, double dt)
{
    CDensityCalc calc;
    calc.SelectCoefficients(product, density15, BASE_15C);
    return calc.CorrectionFactor(density15 * 1000.0, dt);
}

void FillFigures(int product, GravityOutcome* g)
{
    const CRoundOff roundOff;
    // Table 54B for every product class at 60 degF.
    const double rd = g->density15 * 1000.0 *
                      Ctl(PRODUCT_FUEL, g->density15, kSixtyFahrenheit - 15.0) / kWater60F;
    g->relativeDensity = roundOff.Round(rd, 4);
    g->api = roundOff.Round(141.5 / rd - 131.5, 2);
    g->density20 = roundOff.Round(g->density15 * Ctl(product, g->density15, 5.0), 4);
    g->density15Text = FixedText(g->density15);
    g->relativeDensityText = FixedText(g->relativeDensity);
    g->apiText = FixedDecimals(g->api, 2);
    g->density20Text = FixedText(g->density20);
    g->converted = true;
}

}  // namespace

GravityOutcome ConvertGravityTexts(int product, std::string_view density15)
{
    GravityOutcome g;
    // The density check of the volume correction, at 15 degC itself.
    const Validation v = ValidateVcfTexts(product, density15, "15");
    if (v.verdict != Verdict::Accepted) {
        g.message = v.message;
        return g;
    }
    g.density15 = v.reading;
    FillFigures(product, &g);
    return g;
}

GravityOutcome ConvertApiTexts(int product, std::string_view api)
{
    GravityOutcome g;
    const ProductInfo* info = FindProduct(product);
    if (info == nullptr) {
        return g;
    }
    std::string storage;
    const std::string_view text = FoldNumberText(api, storage);
    const double degrees = ParseDecimal(text);
    if (!StartsWithDecimal(text) || !std::isfinite(degrees)) {
        g.message = kApiMessage;
        return g;
    }
    if (!(degrees > -131.5)) {
        g.message = kApiRangeMessage;
        return g;
    }
    const double rho60 = 141.5 / (degrees + 131.5) * kWater60F;  // kg/m3
    // rho15 x CTL(rho15) = rho60, by successive approximation from rho60.
    double rho15 = rho60;
    for (int pass = 0; pass < 50; ++pass) {
        const double next = rho60 / Ctl(PRODUCT_FUEL, rho15 / 1000.0, kSixtyFahrenheit - 15.0);
        const bool settled = std::fabs(next - rho15) < 1e-9;
        rho15 = next;
        if (settled) {
            break;
        }
    }
    const CRoundOff roundOff;
    g.density15 = roundOff.Round(rho15 / 1000.0, 4);
    if (!(g.density15 >= info->Density15Low() && g.density15 <= info->Density15High())) {
        g.message = info->density15Message;
        return g;
    }
    FillFigures(product, &g);
    // The relative density and the API gravity are the typed one's.
    g.relativeDensity = roundOff.Round(141.5 / (degrees + 131.5), 4);
    g.api = roundOff.Round(degrees, 2);
    g.relativeDensityText = FixedText(g.relativeDensity);
    g.apiText = FixedDecimals(g.api, 2);
    return g;
}

}  // namespace densimo
