/*
 * Reads a lab's instrument register from typed text and answers what a determination needs from
 * it. ParseRegister cuts each kind's text into lines and comma fields and turns a line's points
 * into PointTexts. It then hands them to ParseHydrometer or ParseThermometer, which fold and trim
 * the texts and check the dates and, through ReadPoints, the certificate's points. Once a line is
 * refused, every later line, including all thermometer lines after a hydrometer refusal, is
 * skipped. CorrectionAt interpolates a certificate correction in integer units, and
 * InstrumentCorrections and BeyondPointsNote call it with the same arguments, so the value applied
 * and the beyond-points note agree.
 */
#include "Instruments.h"

#include "NumberText.h"
#include "TextFold.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace densimo {
namespace {

bool IsLeapYear(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must be 1-12 because it indexes kDays; ParseDate tests the month range before calling
    // this, so short-circuit order keeps the index in bounds.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The digits of text[begin, begin + count) as a number; -1 when one is no digit.
int DigitsAt(std::string_view text, std::size_t begin, std::size_t count)
{
    // Caller keeps begin + count within the text; ParseDate guarantees it by requiring exactly ten
    // characters. The -1 then fails ParseDate's range checks.
    int value = 0;
    for (std::size_t i = begin; i < begin + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The figures of a certificate's table, each checked: points within
// [low, high] and strictly ascending, corrections within +-limit.
struct PointRules {
    // Bounds in integer units: 600'000 is 0.6 g/cm3, -50'000'000 is -50 degC.
    long long low, high;  // 0.000001 units
    double limit;         // the correction's limit (kCorrections), g/cm3 or degC
    std::string_view pointMessage;
    std::string_view correctionMessage;
};

std::string_view ReadPoints(std::span<const PointTexts> texts, const PointRules& rules,
                            std::vector<CorrectionPoint>& points)
{
    if (texts.empty()) {
        return kNoPointsMessage;
    }
    // The limit becomes integer units so corrections compare exactly: a limit of 0.5 would become
    // 500000.
    const long long limit = std::llround(rules.limit * 1e6);
    // Cleared first so a reused vector never keeps points from an earlier entry.
    points.clear();
    points.reserve(texts.size());
    for (const PointTexts& t : texts) {
        const std::optional<long long> at = TypedUnits(t.at, kCertificatePlaces);
        // Equal neighbours are refused too (<=), so the points strictly ascend and CorrectionAt
        // never divides by a zero span.
        if (!at || *at < rules.low || *at > rules.high ||
            (!points.empty() && *at <= points.back().at)) {
            return rules.pointMessage;
        }
        const std::optional<long long> correction = TypedUnits(t.correction, kCertificatePlaces);
        if (!correction || *correction < -limit || *correction > limit) {
            return rules.correctionMessage;
        }
        points.push_back({*at, *correction});
    }
    // An empty view means every point was accepted; callers test for it with empty().
    return {};
}

std::optional<ExpiredInstrument> ExpiredOn(InstrumentKind kind, const std::string& id,
                                           const Date& validUntil, const Date& testDate)
{
    // Date's defaulted <=> compares year, then month, then day, so the valid-until day itself
    // still passes.
    if (testDate <= validUntil) {
        return std::nullopt;
    }
    return ExpiredInstrument{kind, id, validUntil};
}

// An identifier or a certificate's number as it is kept and looked up.
std::string_view Trimmed(std::string_view text, std::string& storage)
{
    // The returned view points into `storage`, so callers copy it into a std::string before
    // `storage` is reused for the next field.
    storage = FoldFullWidth(text);
    return TrimBlanks(storage);
}

}  // namespace

std::optional<Date> ParseDate(std::string_view typed)
{
    std::string storage;
    const std::string_view text = TrimBlanks(FoldNumberText(typed, storage));
    // Only the exact YYYY-MM-DD shape passes; "2026-3-31" has nine characters and is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const Date date{DigitsAt(text, 0, 4), DigitsAt(text, 5, 2), DigitsAt(text, 8, 2)};
    // A non-digit makes a part -1, which fails here; 2024-02-29 passes because DaysIn gives 29 for
    // a leap year.
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysIn(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

std::string DateText(const Date& date)
{
    // Fixed widths with leading zeros: 10000 + year keeps them.
    char digits[8];
    std::string text;
    const auto append = [&](int value, int scale) {
        char* end = std::to_chars(digits, digits + sizeof digits, scale + value).ptr;
        // Skips the added leading 1: year 987 gives 10987 and then "0987", month 3 gives 103 and
        // then "03".
        text.append(digits + 1, end);
    };
    append(date.year, 10000);
    text.push_back('-');
    append(date.month, 100);
    text.push_back('-');
    append(date.day, 100);
    return text;
}

CertificateCorrection CorrectionAt(std::span<const CorrectionPoint> points, long long at,
                                   int places)
{
    // With places 4 this is 100 (0.000001 units per 0.0001), with places 2 it is 10000.
    const long long unit = Pow10(kCertificatePlaces - places);  // 0.000001 units per result unit
    CertificateCorrection c;
    // No points gives a zero correction that is not flagged as beyond the points.
    if (points.empty()) {
        return c;
    }
    // A reading exactly on an end point takes that end's correction unflagged; only a reading
    // strictly outside sets beyondPoints.
    if (at <= points.front().at || at >= points.back().at) {
        const CorrectionPoint& end = at <= points.front().at ? points.front() : points.back();
        c.units = RoundedQuotient(end.correction, unit);
        c.beyondPoints = at < points.front().at || at > points.back().at;
        return c;
    }
    // Here front().at < at < back().at, so points[0] is below `at` and the scan stops at the first
    // point not below it, never running past the end.
    std::size_t k = 1;
    while (points[k].at < at) {
        ++k;
    }
    const CorrectionPoint& a = points[k - 1];
    const CorrectionPoint& b = points[k];
    // c = ca + (cb - ca)(at - xa) / (xb - xa), over one denominator.
    const long long span = b.at - a.at;
    const long long numerator = a.correction * span + (b.correction - a.correction) * (at - a.at);
    // Example: points (800000, 500) and (900000, 900), at 850000, places 4: span 100000, numerator
    // 500·100000 + 400·50000 = 70,000,000, divided by 100000·100 gives 7, that is +0.0007 g/cm3.
    c.units = RoundedQuotient(numerator, span * unit);
    return c;
}

ParsedHydrometer ParseHydrometer(const HydrometerTexts& texts)
{
    ParsedHydrometer parsed;
    Hydrometer h;
    std::string storage;
    // Assigning to the std::string copies the folded id before `storage` is overwritten for the
    // type.
    h.id = Trimmed(texts.id, storage);
    if (h.id.empty()) {
        parsed.message = kInstrumentIdMessage;
        return parsed;
    }
    h.type = Trimmed(texts.type, storage);
    h.certificate = Trimmed(texts.certificate, storage);
    const CorrectionText calibration =
        ParseCorrection(kCorrections[kCalibrationCorrection], texts.calibration);
    if (!calibration.value) {
        parsed.message = calibration.message;
        return parsed;
    }
    // Only a parsed value of exactly 20.0 selects 20; every other accepted value is stored as 15.
    h.calibration = *calibration.value == 20.0 ? 20 : 15;
    const std::optional<long long> interval = TypedUnits(texts.interval, kCertificatePlaces);
    // The interval is accepted only when MeniscusForInterval gives a value for its six-place text,
    // the same lookup InstrumentCorrections makes later for an opaque sample.
    if (!interval || !MeniscusForInterval(DecimalText(*interval, kCertificatePlaces))) {
        parsed.message = kIntervalMessage;
        return parsed;
    }
    h.interval = *interval;
    const std::optional<Date> validUntil = ParseDate(texts.validUntil);
    if (!validUntil) {
        parsed.message = kDateMessage;
        return parsed;
    }
    h.validUntil = *validUntil;
    const PointRules rules{600'000, 2'000'000, kCorrections[kScaleCorrection].limit,
                           kScalePointMessage, kCorrections[kScaleCorrection].message};
    if (const std::string_view problem = ReadPoints(texts.scale, rules, h.scale);
        !problem.empty()) {
        parsed.message = problem;
        return parsed;
    }
    // On any refusal `hydrometer` stays empty and `message` holds the first problem met, in the
    // order id, calibration, interval, date, points.
    parsed.hydrometer = std::move(h);
    return parsed;
}

ParsedThermometer ParseThermometer(const ThermometerTexts& texts)
{
    ParsedThermometer parsed;
    Thermometer t;
    std::string storage;
    t.id = Trimmed(texts.id, storage);
    if (t.id.empty()) {
        parsed.message = kInstrumentIdMessage;
        return parsed;
    }
    t.certificate = Trimmed(texts.certificate, storage);
    const std::optional<Date> validUntil = ParseDate(texts.validUntil);
    if (!validUntil) {
        parsed.message = kDateMessage;
        return parsed;
    }
    t.validUntil = *validUntil;
    const PointRules rules{-50'000'000, 200'000'000, kCorrections[kThermometerCorrection].limit,
                           kTemperaturePointMessage, kCorrections[kThermometerCorrection].message};
    if (const std::string_view problem = ReadPoints(texts.points, rules, t.points);
        !problem.empty()) {
        parsed.message = problem;
        return parsed;
    }
    parsed.thermometer = std::move(t);
    return parsed;
}

const Hydrometer* InstrumentRegister::FindHydrometer(std::string_view id) const
{
    std::string storage;
    // The wanted id is folded and trimmed as stored ids are, so a full-width typed id finds its
    // ASCII entry; the first match is returned.
    const std::string_view wanted = Trimmed(id, storage);
    if (wanted.empty()) {
        return nullptr;
    }
    for (const Hydrometer& h : hydrometers) {
        if (h.id == wanted) {
            return &h;
        }
    }
    return nullptr;
}

const Thermometer* InstrumentRegister::FindThermometer(std::string_view id) const
{
    std::string storage;
    const std::string_view wanted = Trimmed(id, storage);
    if (wanted.empty()) {
        return nullptr;
    }
    for (const Thermometer& t : thermometers) {
        if (t.id == wanted) {
            return &t;
        }
    }
    return nullptr;
}

std::string ExpiredInstrument::Message(bool japanese) const
{
    // Any kind other than Hydrometer is worded as a thermometer.
    const bool hydrometer = kind == InstrumentKind::Hydrometer;
    std::string text;
    if (japanese) {
        text.append(hydrometer ? "浮ひょう " : "温度計 ")
            .append(id)
            .append(" の校正の有効期限 ")
            .append(DateText(validUntil))
            .append(" を過ぎています");
    } else {
        text.append(hydrometer ? "hydrometer " : "thermometer ")
            .append(id)
            .append(": calibration valid until ")
            .append(DateText(validUntil))
            .append(", expired on the test date");
    }
    return text;
}

std::optional<ExpiredInstrument> Expired(const Hydrometer& hydrometer, const Date& testDate)
{
    return ExpiredOn(InstrumentKind::Hydrometer, hydrometer.id, hydrometer.validUntil, testDate);
}

std::optional<ExpiredInstrument> Expired(const Thermometer& thermometer, const Date& testDate)
{
    return ExpiredOn(InstrumentKind::Thermometer, thermometer.id, thermometer.validUntil, testDate);
}

HydrometerCorrections InstrumentCorrections(const Hydrometer* hydrometer,
                                            const Thermometer* thermometer, long long reading,
                                            long long temperature, bool opaque)
{
    HydrometerCorrections c;
    if (hydrometer != nullptr) {
        c.calibration = hydrometer->calibration;
        // units / 10^4: the double nearest the rounded decimal, as a typed
        // correction would be.
        c.scale = static_cast<double>(CorrectionAt(hydrometer->scale, reading, 4).units) / 1e4;
        // The meniscus is left at its default for a clear sample; an interval with no meniscus
        // entry gives 0.0.
        if (opaque) {
            // Read at the top of the meniscus (ISO 3675:1998 11.2, table 1).
            c.meniscus = MeniscusForInterval(DecimalText(hydrometer->interval, kCertificatePlaces))
                             .value_or(0.0);
        }
    }
    if (thermometer != nullptr) {
        // Places 2 gives hundredths of a degree, hence the division by 1e2.
        c.thermometer =
            static_cast<double>(CorrectionAt(thermometer->points, temperature, 2).units) / 1e2;
    }
    return c;
}

std::string BeyondPointsNote(const Hydrometer* hydrometer, const Thermometer* thermometer,
                             long long reading, long long temperature)
{
    std::string note;
    const auto add = [&note](std::string_view kind, const std::string& id) {
        // A second instrument is joined to the first with an ideographic comma.
        note.append(note.empty() ? "" : "、")
            .append(kind)
            .append(id)
            .append(" の校正点の範囲外（端の補正値）");
    };
    // Same arguments as InstrumentCorrections, so the note names exactly the instruments whose
    // applied correction is an end value.
    if (hydrometer != nullptr && CorrectionAt(hydrometer->scale, reading, 4).beyondPoints) {
        add("浮ひょう ", hydrometer->id);
    }
    if (thermometer != nullptr && CorrectionAt(thermometer->points, temperature, 2).beyondPoints) {
        add("温度計 ", thermometer->id);
    }
    return note;
}

namespace {

// The register's text split into lines ("\n", "\r\n" or "|"), each with its number.
template <typename Each>
void EachLine(std::string_view text, Each each)
{
    // Every piece is counted, blank ones included, so a refusal's number matches the line the user
    // typed.
    int number = 0;
    while (!text.empty()) {
        std::size_t end = 0;
        // Only "\n" and "|" end a line; the "\r" of "\r\n" is stripped below.
        while (end < text.size() && text[end] != '\n' && text[end] != '|') {
            ++end;
        }
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        each(number, line);
        // The last piece has no separator to skip; a text ending in "\n" yields no extra empty
        // line.
        text.remove_prefix(end == text.size() ? end : end + 1);
    }
}

// A line's fields: split at commas, each trimmed (views into `folded`).
std::vector<std::string_view> Fields(std::string& folded)
{
    // The ideographic comma (、) as a comma: a Japanese input method types it.
    constexpr std::string_view kIdeographicComma = "\xE3\x80\x81";
    // Each three-byte ideographic comma becomes one ASCII comma; the fields returned are views
    // into `folded`, so it must outlive them.
    std::string commas;
    commas.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size();) {
        if (std::string_view(folded).substr(i, 3) == kIdeographicComma) {
            commas.push_back(',');
            i += 3;
        } else {
            commas.push_back(folded[i++]);
        }
    }
    folded = std::move(commas);
    std::vector<std::string_view> fields;
    std::string_view rest = folded;
    while (true) {
        // An empty text gives one empty field, and "a,,b" gives three with an empty middle, so
        // field counts stay positional.
        const std::size_t comma = rest.find(',');
        fields.push_back(TrimBlanks(rest.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        rest.remove_prefix(comma + 1);
    }
}

// "0.8000:+0.0005 0.9000:+0.0009" as point texts; false when a point has
// no colon.
bool SplitPoints(std::string_view text, std::vector<PointTexts>& points)
{
    // Points are split at blanks or tabs, and each at its first colon.
    points.clear();
    while (true) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        }
        if (text.empty()) {
            return true;
        }
        std::size_t end = 0;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
            ++end;
        }
        const std::string_view point = text.substr(0, end);
        const std::size_t colon = point.find(':');
        if (colon == std::string_view::npos) {
            return false;
        }
        points.push_back({point.substr(0, colon), point.substr(colon + 1)});
        text.remove_prefix(end);
    }
}

std::string LineMessage(int number, std::string_view message)
{
    return std::to_string(number) + " 行目: " + std::string(message);
}

}  // namespace

ParsedRegister ParseRegister(std::string_view hydrometers, std::string_view thermometers)
{
    ParsedRegister parsed;
    std::vector<PointTexts> points;
    // Only the first refusal is kept; later calls leave the message unchanged.
    const auto refuse = [&parsed](std::string_view kind, int number, std::string_view message) {
        if (parsed.message.empty()) {
            parsed.message = std::string(kind) + " " + LineMessage(number, message);
        }
    };
    EachLine(hydrometers, [&](int number, std::string_view line) {
        std::string folded = FoldFullWidth(line);
        // Lines blank after folding are skipped but were still numbered by EachLine.
        if (!parsed.message.empty() || TrimBlanks(folded).empty()) {
            return;
        }
        const std::vector<std::string_view> f = Fields(folded);
        if (f.size() != 7) {
            refuse("浮ひょう", number, kRegisterFieldsMessage);
            return;
        }
        if (!SplitPoints(f[6], points)) {
            refuse("浮ひょう", number, kRegisterPointsMessage);
            return;
        }
        // `points` is shared across lines: SplitPoints clears and refills it, and the span handed
        // on is read before the next line.
        ParsedHydrometer h = ParseHydrometer({f[0], f[1], f[2], f[3], f[4], f[5], points});
        if (!h.hydrometer) {
            refuse("浮ひょう", number, h.message);
        } else if (parsed.instruments.View().FindHydrometer(h.hydrometer->id) != nullptr) {
            refuse("浮ひょう", number, kDuplicateIdMessage);
        } else {
            parsed.instruments.hydrometers.push_back(std::move(*h.hydrometer));
        }
    });
    EachLine(thermometers, [&](int number, std::string_view line) {
        std::string folded = FoldFullWidth(line);
        if (!parsed.message.empty() || TrimBlanks(folded).empty()) {
            return;
        }
        const std::vector<std::string_view> f = Fields(folded);
        if (f.size() != 4) {
            refuse("温度計", number, kRegisterFieldsMessage);
            return;
        }
        if (!SplitPoints(f[3], points)) {
            refuse("温度計", number, kRegisterPointsMessage);
            return;
        }
        ParsedThermometer t = ParseThermometer({f[0], f[1], f[2], points});
        if (!t.thermometer) {
            refuse("温度計", number, t.message);
        } else if (parsed.instruments.View().FindThermometer(t.thermometer->id) != nullptr) {
            refuse("温度計", number, kDuplicateIdMessage);
        } else {
            parsed.instruments.thermometers.push_back(std::move(*t.thermometer));
        }
    });
    return parsed;
}

std::string RegisterLinesForSettings(std::string_view shown)
{
    std::string kept;
    EachLine(shown, [&kept](int, std::string_view line) {
        line = TrimBlanks(line);
        if (!line.empty()) {
            // Lines are trimmed and blank ones dropped, so "A\r\n\r\nB" is kept as "A | B" and
            // shown again as "A\r\nB".
            kept.append(kept.empty() ? "" : " | ").append(line);
        }
    });
    return kept;
}

std::string RegisterLinesForWindow(std::string_view kept)
{
    std::string shown;
    EachLine(kept, [&shown](int, std::string_view line) {
        line = TrimBlanks(line);
        if (!line.empty()) {
            shown.append(shown.empty() ? "" : "\r\n").append(line);
        }
    });
    return shown;
}

}  // namespace densimo
