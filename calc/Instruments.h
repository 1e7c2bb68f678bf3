// The lab's register of calibrated instruments, and what a determination
// takes from it: a hydrometer's certificate (scale) correction at the
// reading, a thermometer's certificate correction at the temperature, the
// hydrometer's calibration temperature and, for an opaque sample, the
// meniscus correction of its scale interval. These become the
// HydrometerCorrections that RunProcedure applies in the method's order
// (ISO 3675:1998 clause 11; JIS K 2249-2).
//
// A certificate gives its corrections at a few points; between two points
// the correction is interpolated linearly, beyond the first and the last
// point the end correction holds (no extrapolation of a calibration). All
// of it in exact decimals: the points and corrections as integers of
// 0.000001 (g/cm3 or degC), the interpolation as a ratio of integers,
// rounded once, half away from zero, to the figure the method records: a
// density correction to 0.0001 g/cm3 (ISO 3675:1998 11.3), a thermometer
// correction to 0.01 degC.
//
// An instrument whose calibration is no longer valid on the test date is
// never used: the check names it with its date.
#pragma once

#include "Corrections.h"

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace densimo {

// A calendar date, as a certificate's "valid until" and a test date are
// written (YYYY-MM-DD).
struct Date {
    int year = 0;   // 1-9999
    int month = 0;  // 1-12
    int day = 0;    // 1-31, within the month (29 February in leap years)

    auto operator<=>(const Date&) const = default;
};

// "2026-03-31" exactly (full-width figures and hyphens are figures and
// hyphens, blanks around it allowed); nothing for any other text or a day
// the calendar has not (2026-02-29).
std::optional<Date> ParseDate(std::string_view typed);
std::string DateText(const Date& date);  // "2026-03-31"

inline constexpr std::string_view kDateMessage =
    "日付は 2026-03-31 のように年-月-日で入力してください";

// Certificates' figures are held in units of 0.000001 (g/cm3 or degC).
inline constexpr int kCertificatePlaces = 6;

// One row of a certificate's table: at a scale point (g/cm3) or temperature
// (degC), the correction to add (g/cm3 or degC), both in 0.000001 units.
struct CorrectionPoint {
    long long at = 0;
    long long correction = 0;
};

// The certificate's correction at `at` (0.000001 units), interpolated
// linearly between the two points around it, the end correction beyond the
// ends, rounded half away from zero to 10^-places (places 0-6): a density
// correction with 4, a thermometer's with 2. `points` ascend strictly and
// are not empty (as ParseHydrometer and ParseThermometer give them).
struct CertificateCorrection {
    long long units = 0;        // 10^-places
    bool beyondPoints = false;  // before the first or after the last point
};
CertificateCorrection CorrectionAt(std::span<const CorrectionPoint> points, long long at,
                                   int places);

struct Hydrometer {
    std::string id;           // identifier or serial number, not empty (full-width folded)
    std::string type;         // e.g. "L50" (ISO 649-1), as written
    int calibration = 15;     // degC: 15 or 20
    long long interval = 0;   // scale interval, 0.000001 g/cm3: 200, 500 or 1000
    std::string certificate;  // the calibration certificate's number
    Date validUntil;
    std::vector<CorrectionPoint> scale;  // g/cm3 -> g/cm3, ascending
};

struct Thermometer {
    std::string id;
    std::string certificate;
    Date validUntil;
    std::vector<CorrectionPoint> points;  // degC -> degC, ascending
};

// A register entry as a lab types it.
struct PointTexts {
    std::string_view at;
    std::string_view correction;
};
struct HydrometerTexts {
    std::string_view id;
    std::string_view type;
    std::string_view calibration;  // "15" or "20"
    std::string_view interval;     // "0.0002", "0.0005" or "0.001"
    std::string_view certificate;
    std::string_view validUntil;
    std::span<const PointTexts> scale;
};
struct ThermometerTexts {
    std::string_view id;
    std::string_view certificate;
    std::string_view validUntil;
    std::span<const PointTexts> points;
};

// An entry read from its texts, or the first refusal (Japanese).
struct ParsedHydrometer {
    std::optional<Hydrometer> hydrometer;
    std::string message;
};
struct ParsedThermometer {
    std::optional<Thermometer> thermometer;
    std::string message;
};
// Points: g/cm3 within 0.6-2.0 (the glass hydrometers' range), degC within
// -50-200; strictly ascending, at least one. Corrections within the limits
// of the density and thermometer corrections (kCorrections). Figures to
// 0.000001 at the finest.
ParsedHydrometer ParseHydrometer(const HydrometerTexts& texts);
ParsedThermometer ParseThermometer(const ThermometerTexts& texts);

inline constexpr std::string_view kInstrumentIdMessage = "器具の識別番号を入力してください";
inline constexpr std::string_view kIntervalMessage =
    "浮ひょうの目量は 0.0002、0.0005、0.001 g/cm3 のいずれかです";
inline constexpr std::string_view kScalePointMessage =
    "校正点の密度は 0.6 ～ 2.0 g/cm3 の数値で、小さい順に入力してください";
inline constexpr std::string_view kTemperaturePointMessage =
    "校正点の温度は -50 ～ 200 ℃ の数値で、小さい順に入力してください";
inline constexpr std::string_view kNoPointsMessage =
    "校正証明書の補正値を 1 点以上入力してください";

// The lab's instruments, looked up by identifier (full-width letters and
// figures as ASCII, blanks at the ends aside, as the entry keeps it); an
// empty identifier finds none.
struct InstrumentRegister {
    std::span<const Hydrometer> hydrometers;
    std::span<const Thermometer> thermometers;

    const Hydrometer* FindHydrometer(std::string_view id) const;
    const Thermometer* FindThermometer(std::string_view id) const;
};

// The register as a lab types it and the settings keep it: one instrument a
// line (a line break or "|" ends one), its fields separated by commas, the
// certificate's points as "at:correction" separated by blanks:
//   hydrometer   id, type, calibration (15|20), interval, certificate,
//                valid until, points   "H-20, L50, 20, 0.0005, C-2025-0117,
//                2026-03-31, 0.8000:+0.0005 0.9000:+0.0009"
//   thermometer  id, certificate, valid until, points
//                "T-1, C-2025-0201, 2026-03-31, 0:+0.20 50:+0.70"
// Full-width commas, colons and figures are read as ASCII; blank lines are
// none. Two instruments of one kind with one identifier are refused.
struct Register {
    std::vector<Hydrometer> hydrometers;
    std::vector<Thermometer> thermometers;

    InstrumentRegister View() const { return {hydrometers, thermometers}; }
};
struct ParsedRegister {
    Register instruments;  // the lines read, up to the first refused
    std::string message;   // "2 行目: ..." or empty when every line was read
};
ParsedRegister ParseRegister(std::string_view hydrometers, std::string_view thermometers);
inline constexpr std::string_view kRegisterFieldsMessage =
    "浮ひょうは「識別番号, 形式, 校正温度, 目量, 証明書番号, 有効期限, 校正点」、"
    "温度計は「識別番号, 証明書番号, 有効期限, 校正点」の順にコンマで区切って入力してください";
inline constexpr std::string_view kRegisterPointsMessage =
    "校正点は「読み:補正値」を空白で区切って入力してください (例 0.8000:+0.0005 0.9000:+0.0009)";
inline constexpr std::string_view kDuplicateIdMessage = "同じ識別番号の器具がすでにあります";

// The register's lines as the settings keep them ("|" between lines) and as
// a window's field shows them (a line each), one from the other.
std::string RegisterLinesForSettings(std::string_view shown);
std::string RegisterLinesForWindow(std::string_view kept);

enum class InstrumentKind { Hydrometer, Thermometer };

// An instrument past its "valid until" on the test date (the day itself
// is still valid).
struct ExpiredInstrument {
    InstrumentKind kind;
    std::string id;
    Date validUntil;

    // "浮ひょう H-12 の校正の有効期限 2026-03-31 を過ぎています" (or in English).
    std::string Message(bool japanese) const;
};
std::optional<ExpiredInstrument> Expired(const Hydrometer& hydrometer, const Date& testDate);
std::optional<ExpiredInstrument> Expired(const Thermometer& thermometer, const Date& testDate);

// What a determination takes from its instruments (either may be absent:
// nullptr), at the reading (g/cm3) and the measured temperature (degC), both
// in 0.000001 units. The meniscus comes only for an opaque sample.
HydrometerCorrections InstrumentCorrections(const Hydrometer* hydrometer,
                                            const Thermometer* thermometer, long long reading,
                                            long long temperature, bool opaque);

// The instruments whose correction above is their certificate's end point's
// because the reading (or the temperature) lies beyond the certificate's
// points, as a note for the report ("浮ひょう H-20 の校正点の範囲外（端の
// 補正値）"); "" when every correction lies within its certificate.
std::string BeyondPointsNote(const Hydrometer* hydrometer, const Thermometer* thermometer,
                             long long reading, long long temperature);

}  // namespace densimo
