// The rules behind a sample's test report (試験成績書): its determinations,
// each through RunProcedure unchanged; the result they give by the
// repeatability check of ISO 5725-6:1994 5.2; optionally the expanded
// uncertainty from the method's reproducibility, and conformity with a
// limit by ISO 4259's rule for one test result.
//
// Every comparison, mean and median is made in integers: the densities at
// 15 degC as shown (0.0001 g/cm3), the precision figures, limits and means
// in 0.000001 g/cm3 (a mean of four of 0.0001 figures is exact there), so
// no binary fraction ever decides a result. The result is rounded once,
// half away from zero, to 0.0001 g/cm3, which is 0.1 kg/m3 with the point
// moved: the figure the method reports (0.1 kg/m3, 0.0001 g/cm3: ISO 3675,
// ASTM D1298 12.1).
#pragma once

#include "Instruments.h"
#include "Procedure.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace densimo {

// Densities, precision figures and limits held exactly: 0.000001 g/cm3.
inline constexpr int kExactPlaces = 6;
// 0.000001 units in 0.0001 g/cm3, the last place of a density at 15 degC as shown.
inline constexpr long long kExactPerShown = 100;

// A density held exactly (0.000001 g/cm3, 0 to 2 g/cm3) as written on the
// page: at least four decimals, more only where it has them ("0.0012",
// "0.84999").
std::string ExactDensityText(long long exact);

// The method's precision: repeatability r and reproducibility R, 0.000001
// g/cm3. The defaults are those of ISO 3675:1998 clause 13, which JIS K
// 2249-2 adopts: transparent liquids r = 0.0005, R = 0.0012 g/cm3; opaque
// liquids r = 0.0006, R = 0.0015 g/cm3. A lab whose edition states others
// passes its own.
struct PrecisionFigures {
    long long repeatability = 500;
    long long reproducibility = 1200;
};
inline constexpr PrecisionFigures kTransparentPrecision{500, 1200};
inline constexpr PrecisionFigures kOpaquePrecision{600, 1500};
constexpr PrecisionFigures DefaultPrecision(bool opaque)
{
    return opaque ? kOpaquePrecision : kTransparentPrecision;
}

// A lab's own figures as typed (g/cm3, 0.00001 to 0.01, r not above R), or
// the refusal.
struct ParsedPrecision {
    std::optional<PrecisionFigures> figures;
    std::string_view message;
};
ParsedPrecision ParsePrecision(std::string_view repeatability, std::string_view reproducibility);
inline constexpr std::string_view kRepeatabilityMessage =
    "繰返し精度 r は 0.00001 ～ 0.01 g/cm3 の数値で入力してください";
inline constexpr std::string_view kReproducibilityMessage =
    "室間再現精度 R は 0.00001 ～ 0.01 g/cm3 の数値で、r 以上を入力してください";

// ---------------------------------------------------------------- the result

// ISO 5725-6:1994 5.2 and its flow chart: two determinations within r give
// their mean; otherwise two more are made, and the four give their mean
// when their range is within the critical range CR0.95(4) = f(4) sigma_r =
// 3.6 r / 2.8 (its critical range factors: f(4) = 3.6; sigma_r = r / 2.8,
// as r = 2.8 sigma_r), else their median.
//
// CR0.95(4) is 9 r / 7, seldom a finite decimal: 0.000642857... g/cm3 for r = 0.0005
// (6.43 units of 0.0001: a range of 0.0006 passes, 0.0007 does not) and
// 0.000771428... for r = 0.0006 (7.71 units: 0.0007 passes, 0.0008 does
// not). It is never rounded: the range is compared as
// range x 28 <= 36 x r, in integers.
enum class Decision {
    MeanOfTwo,
    TwoMoreNeeded,
    MeanOfFour,
    MedianOfFour,
};
// "mean of two", ... or "2 回の平均", ...
std::string_view DecisionText(Decision decision, bool japanese);

struct SampleResult {
    Decision decision = Decision::MeanOfTwo;
    long long spread = 0;     // 0.0001 g/cm3: the two's difference, or the four's range
    bool hasResult = false;   // false when two more are needed
    long long unrounded = 0;  // 0.000001 g/cm3: the mean or median, exact
    long long density15 = 0;  // 0.0001 g/cm3 (= 0.1 kg/m3), rounded once
    std::string grams;        // "0.8533" (g/cm3)
    std::string kilograms;    // "853.3" (kg/m3)
};

// The result of two or four densities at 15 degC (0.0001 g/cm3, in the
// order measured); nothing for any other count. Four are judged as four
// (range and CR0.95(4)) whatever the first two's difference: the flow chart
// only reaches four after two that differ by more than r, and a lab that
// measured four from the start has four results, not two chosen ones.
std::optional<SampleResult> DecideResult(std::span<const long long> densities15,
                                         const PrecisionFigures& precision);

// ------------------------------------------------------------- uncertainty

// The expanded uncertainty U (k = 2), U = digits x 10^-places g/cm3.
struct Uncertainty {
    long long digits = 0;
    int places = 0;
    bool own = false;       // the lab's own figure, not one from R
    std::string grams;      // "0.00086" (g/cm3)
    std::string kilograms;  // "0.86" (kg/m3)
    std::string japanese;   // how it was obtained, one sentence
    std::string english;
};

// From the reproducibility: sigma_R = R / 2.8 taken as the standard
// uncertainty (ISO 21748:2017, where the method's precision covers the
// lab's performance), U = 2 sigma_R = 2 R / 2.8, with two significant
// figures rounded up (JCGM 100:2008 (GUM) 7.2.6: at most two significant
// digits; rounding up keeps U from understating): R = 0.0012 gives
// 0.000857142... -> 0.00086 g/cm3, R = 0.0015 gives 0.00107142... -> 0.0011.
// R above 0 (none gives an empty Uncertainty).
Uncertainty UncertaintyFromPrecision(const PrecisionFigures& precision);

// The lab's own U as typed (g/cm3, above 0 up to 0.01), or the refusal.
struct ParsedUncertainty {
    std::optional<Uncertainty> uncertainty;
    std::string_view message;
};
ParsedUncertainty OwnUncertainty(std::string_view typed);
inline constexpr std::string_view kUncertaintyMessage =
    "拡張不確かさ U は 0 より大きく 0.01 g/cm3 以下の数値で入力してください";

// ------------------------------------------------------------- conformity

enum class LimitKind { Maximum, Minimum };
struct Limit {
    LimitKind kind = LimitKind::Maximum;
    long long value = 0;  // 0.000001 g/cm3
};
struct ParsedLimit {
    std::optional<Limit> limit;
    std::string_view message;
};
// A limit as typed (g/cm3, above 0 up to 2, to 0.000001 at the finest).
ParsedLimit ParseLimit(LimitKind kind, std::string_view typed);
inline constexpr std::string_view kMaximumMessage =
    "上限値は 0 より大きく 2 g/cm3 以下の数値で入力してください";
inline constexpr std::string_view kMinimumMessage =
    "下限値は 0 より大きく 2 g/cm3 以下の数値で入力してください";

// ISO 4259:2006 clause 9, kept in ISO 4259-2:2017 (the recipient's
// assessment): a single test result shows, with 95 % confidence, that the
// true value lies beyond a maximum only when it exceeds the maximum by more
// than 0.59 R (below a minimum likewise). The report's result, the mean or
// median the method prescribes, is that one test result.
//
// The guard band 0.59 R is held in 0.00001 g/cm3, rounded up: 0.000708 ->
// 0.00071 (R = 0.0012), 0.000885 -> 0.00089 (R = 0.0015). Rounded down it
// would call a sample nonconforming on less than the 95 % the rule asks for;
// the customer is told "does not conform" only on the full evidence. The
// band stated in the sentence is the band compared with.
long long GuardBand(const PrecisionFigures& precision);  // 0.00001 g/cm3

struct Conformity {
    bool conforms = true;
    long long guardBand = 0;  // 0.00001 g/cm3
    std::string japanese;     // the decision rule, one sentence
    std::string english;
};
// `density15`: the report's result, 0.0001 g/cm3.
Conformity CheckConformity(long long density15, const Limit& limit,
                           const PrecisionFigures& precision);
// "conforms" / "does not conform", or "適合" / "不適合".
std::string_view ConformityText(bool conforms, bool japanese);

// ------------------------------------------------------------- the sample

// One determination as typed: a hydrometer reading (g/cm3) and the sample's
// temperature (degC) with the instruments used, named by their identifiers
// (empty: none), or a density at 15 degC.
struct DeterminationInput {
    Given given = Given::Reading;  // Density15, or Reading (any other is read as Reading)
    std::string_view value = {};
    std::string_view temperature = {};
    std::string_view hydrometer = {};
    std::string_view thermometer = {};
    // The day it was made, when not the sample's test date: its instruments
    // must be valid on that day.
    std::optional<Date> date = {};
};

struct DeterminationOutcome {
    RowInput row;             // as given to RunProcedure (views of the input's texts)
    RowFigures figures;       // its figures
    std::string message;      // the refusal (Japanese); empty when accepted
    std::string note;         // an accepted one's corrections beyond a certificate's points
    long long density15 = 0;  // 0.0001 g/cm3, as shown

    bool Accepted() const noexcept { return message.empty(); }
};

struct SampleInput {
    int product = -1;  // 0-2 (1A, 1B, 1D)
    bool opaque = false;
    Date testDate;
    std::span<const DeterminationInput> determinations;  // two or four
    InstrumentRegister instruments;
    std::optional<PrecisionFigures> precision;  // none: DefaultPrecision(opaque)
};

struct SampleOutcome {
    std::string_view message;  // the sample refused as a whole (Japanese)
    PrecisionFigures precision;
    std::vector<DeterminationOutcome> determinations;
    std::vector<ExpiredInstrument> expired;
    std::optional<SampleResult> result;  // when every determination was accepted
};

// Each determination checked and converted, then the result decided.
SampleOutcome EvaluateSample(const SampleInput& sample);

// The instruments the determinations name that are past their "valid
// until" on the day each was made (its date, else `testDate`), each once,
// in the order named.
std::vector<ExpiredInstrument> ExpiredInstruments(
    std::span<const DeterminationInput> determinations, const InstrumentRegister& instruments,
    const Date& testDate);

inline constexpr std::string_view kNoProductMessage = "油種を選択してください";
inline constexpr std::string_view kCountMessage = "測定は 2 回分か 4 回分を入力してください";
inline constexpr std::string_view kReadingNumberMessage = "読み値は数値で入力してください";
inline constexpr std::string_view kTemperatureNumberMessage = "温度は数値で入力してください";
inline constexpr std::string_view kDensity15NumberMessage = "15℃密度は数値で入力してください";
inline constexpr std::string_view kOpaqueNeedsHydrometerMessage =
    "不透明な試料は浮ひょうを選んでください (目量からメニスカス補正を求めます)";
inline constexpr std::string_view kUnconvertedMessage = "換算範囲外のため、測定値になりません";

}  // namespace densimo
