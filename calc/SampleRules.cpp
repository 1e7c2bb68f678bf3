/*
 * Turns a sample's density determinations into a reported result, with integer arithmetic so that
 * every comparison is exact. Determine checks each determination's numbers and instruments,
 * applies the certificates' corrections, runs it through RunProcedure and reads back the shown
 * density at 15 degC in 0.0001 g/cm3 units. EvaluateSample collects these, and when all are
 * accepted DecideResult applies the precision rules: two within repeatability are averaged,
 * otherwise two more are needed, and four give a mean or a median. ParsePrecision, OwnUncertainty
 * and ParseLimit turn typed figures into 0.000001 g/cm3 integers. UncertaintyFromPrecision and
 * CheckConformity use those figures and write their statements in Japanese and English.
 */
#include "SampleRules.h"

#include "NumberText.h"
#include "Products.h"
#include "TextFold.h"

#include <algorithm>
#include <array>

namespace densimo {

// Trailing zeros are dropped, but never below four places: 850000 gives "0.8500" and 851230 gives
// "0.85123".
std::string ExactDensityText(long long exact)
{
    int places = kExactPlaces;
    while (places > kReadingPlaces && exact % 10 == 0) {
        exact /= 10;
        --places;
    }
    return DecimalText(exact, places);
}

namespace {

// A typed number to 0.000001, finer digits rounded half away from zero:
// where a determination's reading and temperature fall among a
// certificate's points.
std::optional<long long> NumberAt(std::string_view typed)
{
    const std::optional<ExactDecimal> exact = TypedNumber(typed);
    if (!exact) {
        return std::nullopt;
    }
    // For a reading and a temperature these units feed the certificates' corrections. For a given
    // density only the check that the text is a number matters.
    return RoundedUnits(*exact, kExactPlaces, 15);
}

// A density at 15 degC as the procedure shows it, in 0.0001 g/cm3.
long long ShownUnits(std::string_view shown)
{
    // The figure is taken from the text the procedure wrote, so a mean is made of the densities
    // exactly as they are shown. A text that does not scan gives 0.
    const NumberScan scan = ScanNumber(shown, kFieldRules);
    return RoundedUnits(ExactOf(shown, scan), kReadingPlaces, 15).value_or(0);
}

std::optional<long long> WithinLimits(std::string_view typed, long long low, long long high)
{
    // Both bounds are included. Text that is not a number is refused the same way as a number out
    // of range.
    const std::optional<long long> value = TypedUnits(typed, kExactPlaces);
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return value;
}

void SetResult(SampleResult& result, Decision decision, long long sum, long long count)
{
    result.decision = decision;
    result.hasResult = true;
    // sum / count of 0.0001 figures: exact in 0.000001 for two and four.
    result.unrounded = sum * kExactPerShown / count;
    result.density15 = RoundedQuotient(sum, count);
    result.grams = DecimalText(result.density15, kReadingPlaces);
    // One place fewer than the gram figure's three less: the same density times 1000, in kg/m3.
    result.kilograms = DecimalText(result.density15, kReadingPlaces - 3);
}

// The determination, checked and converted; `outcome.message` says why not.
void Determine(const SampleInput& sample, const DeterminationInput& d,
               DeterminationOutcome& outcome)
{
    RowInput& row = outcome.row;
    row.product = sample.product;
    // Any start other than a given density, an API gravity included, is treated as a hydrometer
    // reading.
    row.given = d.given == Given::Density15 ? Given::Density15 : Given::Reading;
    row.value = d.value;
    row.temperature = d.temperature;
    row.numbers = NumberRead::Alone;
    if (row.given == Given::Density15) {
        // A given density is only checked here for being a number; its limits are left to
        // RunProcedure, whose warning then becomes the message.
        if (!NumberAt(d.value)) {
            outcome.message = kDensity15NumberMessage;
            return;
        }
    } else {
        const std::optional<long long> reading = NumberAt(d.value);
        const std::optional<long long> temperature = NumberAt(d.temperature);
        // Both texts are parsed before either is reported, but the reading's refusal comes first,
        // matching the procedure's order.
        if (!reading) {
            outcome.message = kReadingNumberMessage;
            return;
        }
        if (!temperature) {
            outcome.message = kTemperatureNumberMessage;
            return;
        }
        const Hydrometer* hydrometer = nullptr;
        const Thermometer* thermometer = nullptr;
        // A blank identifier means no registered hydrometer. A named one must exist and be in date
        // on the determination's own date, or on the sample's test date when it has none.
        if (!TrimBlanks(d.hydrometer).empty()) {
            hydrometer = sample.instruments.FindHydrometer(d.hydrometer);
            if (hydrometer == nullptr) {
                outcome.message.append("浮ひょう ")
                    .append(d.hydrometer)
                    .append(" は登録されていません");
                return;
            }
            if (const auto expired = Expired(*hydrometer, d.date.value_or(sample.testDate))) {
                outcome.message = expired->Message(true);
                return;
            }
        }
        if (!TrimBlanks(d.thermometer).empty()) {
            thermometer = sample.instruments.FindThermometer(d.thermometer);
            if (thermometer == nullptr) {
                outcome.message.append("温度計 ")
                    .append(d.thermometer)
                    .append(" は登録されていません");
                return;
            }
            if (const auto expired = Expired(*thermometer, d.date.value_or(sample.testDate))) {
                outcome.message = expired->Message(true);
                return;
            }
        }
        // A reading of an opaque sample is refused unless a registered hydrometer is named.
        if (sample.opaque && hydrometer == nullptr) {
            outcome.message = kOpaqueNeedsHydrometerMessage;
            return;
        }
        // The corrections come from the certificates at this reading and temperature. The note
        // marks values that lie beyond the certificates' points without refusing them.
        row.corrections =
            InstrumentCorrections(hydrometer, thermometer, *reading, *temperature, sample.opaque);
        outcome.note = BeyondPointsNote(hydrometer, thermometer, *reading, *temperature);
    }
    // Only the values read are asked for, so no volume is read, and a given density's temperature
    // is not checked either.
    RunProcedure(row, kOutputValuesRead, outcome.figures);
    if (!outcome.figures.Converted()) {
        outcome.message = outcome.figures.message;
        return;
    }
    // The figure here is the corrected reading, not a density at 15 degC, so it cannot enter a
    // mean.
    if (outcome.figures.unconverted) {
        // The glass-corrected reading itself, no density at 15 degC.
        outcome.message = kUnconvertedMessage;
        return;
    }
    outcome.density15 = ShownUnits(outcome.figures.density15Text.view());
}

}  // namespace

ParsedPrecision ParsePrecision(std::string_view repeatability, std::string_view reproducibility)
{
    // 0.00001 to 0.01 g/cm3.
    constexpr long long kLow = 10;
    constexpr long long kHigh = 10'000;
    ParsedPrecision parsed;
    // Repeatability is checked first. Reproducibility must lie in the same range and must not be
    // smaller than it.
    const std::optional<long long> r = WithinLimits(repeatability, kLow, kHigh);
    if (!r) {
        parsed.message = kRepeatabilityMessage;
        return parsed;
    }
    const std::optional<long long> big = WithinLimits(reproducibility, kLow, kHigh);
    if (!big || *big < *r) {
        parsed.message = kReproducibilityMessage;
        return parsed;
    }
    parsed.figures = PrecisionFigures{*r, *big};
    return parsed;
}

std::string_view DecisionText(Decision decision, bool japanese)
{
    switch (decision) {
        case Decision::MeanOfTwo:
            return japanese ? "2 回の平均" : "mean of two";
        case Decision::TwoMoreNeeded:
            return japanese ? "さらに 2 回の測定が必要" : "two more needed";
        case Decision::MeanOfFour:
            return japanese ? "4 回の平均" : "mean of four";
        case Decision::MedianOfFour:
            return japanese ? "4 回の中央値" : "median of four";
    }
    // Reached only for a value outside the four decisions; it gives an empty text.
    return {};
}

std::optional<SampleResult> DecideResult(std::span<const long long> densities15,
                                         const PrecisionFigures& precision)
{
    const long long r = precision.repeatability;
    SampleResult result;
    if (densities15.size() == 2) {
        const long long a = densities15[0];
        const long long b = densities15[1];
        result.spread = a > b ? a - b : b - a;
        // Spread is in 0.0001 units and r in 0.000001. Example: 0.8521 and 0.8523 give spread 2,
        // and 200 <= r = 500 gives the mean. A spread of 6 gives 600 > 500, so two more
        // determinations are needed and no mean is set.
        if (result.spread * kExactPerShown <= r) {
            SetResult(result, Decision::MeanOfTwo, a + b, 2);
        } else {
            result.decision = Decision::TwoMoreNeeded;
        }
        return result;
    }
    if (densities15.size() != 4) {
        return std::nullopt;
    }
    // Four given are judged as four, whatever the first two's difference.
    std::array<long long, 4> sorted{};
    std::copy(densities15.begin(), densities15.end(), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    result.spread = sorted[3] - sorted[0];
    // range <= CR0.95(4) = 3.6 r / 2.8, i.e. range x 2.8 <= 3.6 x r.
    if (result.spread * kExactPerShown * 28 <= 36 * r) {
        SetResult(result, Decision::MeanOfFour, sorted[0] + sorted[1] + sorted[2] + sorted[3], 4);
    } else {
        // The median of four is the mean of the two middle figures, rounded like any other mean.
        SetResult(result, Decision::MedianOfFour, sorted[1] + sorted[2], 2);
    }
    return result;
}

Uncertainty UncertaintyFromPrecision(const PrecisionFigures& precision)
{
    // U = 2 R / 2.8 = 5 R / 7 (0.000001 g/cm3) as n / d; scaled by powers
    // of ten until 10 <= n / d < 100, then rounded up: two significant figures.
    Uncertainty u;
    if (precision.reproducibility <= 0) {
        return u;  // no figure to scale
    }
    // Example: R = 1500 gives n = 7500 and d = 7, then d = 700 and exponent 2. The quotient 10.71
    // rounds up to 11, so U = 0.0011 g/cm3.
    long long n = 5 * precision.reproducibility;
    long long d = 7;
    int exponent = 0;  // U = (n / d) x 10^exponent
    while (n >= 100 * d) {
        d *= 10;
        ++exponent;
    }
    while (n < 10 * d) {
        n *= 10;
        --exponent;
    }
    long long digits = (n + d - 1) / d;
    // A quotient just below 100 can round up to 100; it becomes 10 at the next power of ten, so
    // two figures remain.
    if (digits == 100) {
        digits = 10;
        ++exponent;
    }
    u.digits = digits;
    u.places = kExactPlaces - exponent;
    u.grams = DecimalText(u.digits, u.places);
    // With fewer than three places, the kg/m3 figure would need negative places, so the digits are
    // scaled up and written without decimals.
    u.kilograms = u.places >= 3 ? DecimalText(u.digits, u.places - 3)
                                : DecimalText(u.digits * Pow10(3 - u.places), 0);
    const std::string big = ExactDensityText(precision.reproducibility);
    u.japanese.append("拡張不確かさ U = ")
        .append(u.grams)
        .append(" g/cm3 (k = 2) は、室間再現精度 R = ")
        .append(big)
        .append(" g/cm3 から U = 2 × R / 2.8 として求め、有効数字 2 桁に切り上げた値です。");
    u.english.append("The expanded uncertainty U = ")
        .append(u.grams)
        .append(" g/cm3 (k = 2) is obtained from the reproducibility R = ")
        .append(big)
        .append(" g/cm3 as U = 2 × R / 2.8, rounded up to two significant figures.");
    return u;
}

ParsedUncertainty OwnUncertainty(std::string_view typed)
{
    ParsedUncertainty parsed;
    // The range is 0.000001 to 0.01 g/cm3. Example: 1200 drops its zeros to digits 12 at four
    // places, giving "0.0012".
    const std::optional<long long> value = WithinLimits(typed, 1, 10'000);
    if (!value) {
        parsed.message = kUncertaintyMessage;
        return parsed;
    }
    Uncertainty u;
    u.own = true;
    u.digits = *value;
    u.places = kExactPlaces;
    while (u.places > 0 && u.digits % 10 == 0) {
        u.digits /= 10;
        --u.places;
    }
    u.grams = DecimalText(u.digits, u.places);
    u.kilograms = u.places >= 3 ? DecimalText(u.digits, u.places - 3)
                                : DecimalText(u.digits * Pow10(3 - u.places), 0);
    u.japanese.append("拡張不確かさ U = ")
        .append(u.grams)
        .append(" g/cm3 (k = 2) は、試験所が評価した値です。");
    u.english.append("The expanded uncertainty U = ")
        .append(u.grams)
        .append(" g/cm3 (k = 2) is the laboratory's own evaluation.");
    parsed.uncertainty = std::move(u);
    return parsed;
}

ParsedLimit ParseLimit(LimitKind kind, std::string_view typed)
{
    ParsedLimit parsed;
    // Above 0, up to 2 g/cm3.
    const std::optional<long long> value = WithinLimits(typed, 1, 2'000'000);
    if (!value) {
        parsed.message = kind == LimitKind::Maximum ? kMaximumMessage : kMinimumMessage;
        return parsed;
    }
    parsed.limit = Limit{kind, *value};
    return parsed;
}

// Guard band in 0.00001 g/cm3 units, rounded up. Example: R = 1500 gives (88500 + 999) / 1000 =
// 89, that is 0.00089 g/cm3.
long long GuardBand(const PrecisionFigures& precision)
{
    // 0.59 R in 0.00001 g/cm3 = 59 R / 1000 with R in 0.000001, rounded up.
    return (59 * precision.reproducibility + 999) / 1000;
}

Conformity CheckConformity(long long density15, const Limit& limit,
                           const PrecisionFigures& precision)
{
    Conformity c;
    c.guardBand = GuardBand(precision);
    const long long result = density15 * kExactPerShown;
    const long long beyond =
        limit.kind == LimitKind::Maximum ? result - limit.value : limit.value - result;
    // The result is scaled from 0.0001 units and the guard band from 0.00001 units, both to
    // 0.000001. Example: maximum 870000 and result 0.8708 give beyond = 800 <= 890, so the sample
    // conforms.
    c.conforms = beyond <= c.guardBand * 10;
    const bool maximum = limit.kind == LimitKind::Maximum;
    const std::string value = ExactDensityText(limit.value);
    const std::string band = DecimalText(c.guardBand, 5);
    const std::string big = ExactDensityText(precision.reproducibility);
    c.japanese.append("判定規則 (ISO 4259、1 個の試験結果)：試験結果が")
        .append(maximum ? "上限値 " : "下限値 ")
        .append(value)
        .append(" g/cm3 を 0.59R = ")
        .append(band)
        .append(" g/cm3 (R = ")
        .append(big)
        .append(" g/cm3) より大きく")
        .append(maximum ? "上回る" : "下回る")
        .append("ときに限り、不適合とします。");
    c.english
        .append(
            "Decision rule (ISO 4259, one test result): the sample does not conform only when the "
            "result ")
        .append(maximum ? "exceeds the maximum of " : "falls below the minimum of ")
        .append(value)
        .append(" g/cm3 by more than 0.59 R = ")
        .append(band)
        .append(" g/cm3 (R = ")
        .append(big)
        .append(" g/cm3).");
    return c;
}

std::string_view ConformityText(bool conforms, bool japanese)
{
    if (japanese) {
        return conforms ? "適合" : "不適合";
    }
    return conforms ? "conforms" : "does not conform";
}

SampleOutcome EvaluateSample(const SampleInput& sample)
{
    SampleOutcome outcome;
    // The precision is set before any refusal, so even a refused outcome carries the figures it
    // would have used.
    outcome.precision = sample.precision.value_or(DefaultPrecision(sample.opaque));
    if (FindProduct(sample.product) == nullptr) {
        outcome.message = kNoProductMessage;
        return outcome;
    }
    const std::size_t count = sample.determinations.size();
    // The precision rules are defined only for two or four determinations.
    if (count != 2 && count != 4) {
        outcome.message = kCountMessage;
        return outcome;
    }
    // Expired instruments are gathered across all determinations on their own, apart from each
    // determination's refusal.
    outcome.expired =
        ExpiredInstruments(sample.determinations, sample.instruments, sample.testDate);
    outcome.determinations.resize(count);
    std::array<long long, 4> densities{};
    bool accepted = true;
    // Every determination is run even after one is refused, so each gets its own message. A result
    // is decided only when all are accepted.
    for (std::size_t i = 0; i < count; ++i) {
        DeterminationOutcome& d = outcome.determinations[i];
        Determine(sample, sample.determinations[i], d);
        accepted = accepted && d.Accepted();
        densities[i] = d.density15;
    }
    if (accepted) {
        outcome.result = DecideResult(std::span(densities.data(), count), outcome.precision);
    }
    return outcome;
}

std::vector<ExpiredInstrument> ExpiredInstruments(
    std::span<const DeterminationInput> determinations, const InstrumentRegister& instruments,
    const Date& testDate)
{
    std::vector<ExpiredInstrument> expired;
    const auto add = [&expired](std::optional<ExpiredInstrument> e) {
        if (!e) {
            return;
        }
        // An instrument used by several determinations is listed once, matched by kind and
        // identifier.
        for (const ExpiredInstrument& known : expired) {
            if (known.kind == e->kind && known.id == e->id) {
                return;
            }
        }
        expired.push_back(std::move(*e));
    };
    for (const DeterminationInput& d : determinations) {
        if (d.given == Given::Density15) {
            continue;  // no instrument of the register is used
        }
        // Identifiers that are not in the register are skipped here, since Determine already
        // refuses them.
        if (const Hydrometer* h = instruments.FindHydrometer(d.hydrometer)) {
            add(Expired(*h, d.date.value_or(testDate)));
        }
        if (const Thermometer* t = instruments.FindThermometer(d.thermometer)) {
            add(Expired(*t, d.date.value_or(testDate)));
        }
    }
    return expired;
}

}  // namespace densimo
