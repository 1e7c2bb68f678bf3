// A sample's test report (試験成績書) as the lab hands it to its customer
// (ISO/IEC 17025:2017 7.8.2.1; ISO 3675:1998 clause 14): every fact the
// page states, held as the texts printed, so that the page printed again
// from the record is the page printed the day it was kept.
//
//   MakeReport        the facts from the core's judgement of the sample
//                     (calc/SampleRules.h) and what the lab and the user
//                     gave: header, operator, limit, uncertainty
//   SampleRecords     the rows the record keeps of it: one density row a
//                     determination (its instruments' corrections written
//                     in), then the sample row holding the page's facts
//   ReportFromRecord  the facts read back from a sample row
//   ReportHtml        printable A4 pages, one a sample (densimo-cli report)
//   LayoutReport      the same page as placed text for a front-end's
//                     printer and PDF (both windows draw it as it says)
//   ReportClipboard   the result as tab-separated text
#pragma once

#include "HistoryFile.h"
#include "SampleRules.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace densimo::history {

// The record type of a sample's row.
inline constexpr std::string_view kSample = "sample";

// An instrument as the report names it.
struct ReportInstrument {
    std::string kind;         // "浮ひょう" or "温度計"
    std::string id;           // its identifier
    std::string detail;       // hydrometer: "L50、15 ℃、目量 0.0005 g/cm³"; else ""
    std::string certificate;  // the certificate's number
    std::string validUntil;   // YYYY-MM-DD

    bool operator==(const ReportInstrument&) const = default;
};

// One determination as the page shows it.
struct ReportDetermination {
    int line = 0;                 // the input file's line (densimo-cli), 0 for none
    bool density15Given = false;  // typed as a density at 15 degC
    std::string reading;          // g/cm3 as read ("" when density15Given)
    std::string temperature;      // degC as read
    std::string instruments;      // "H-20, T-1" or ""
    std::string corrections;      // the corrections applied (AppliedText) or ""
    std::string density15;        // "0.8604" or "" when refused
    std::string note;             // a refusal, "15℃密度として記入", or a correction
                                  // beyond its certificate's points

    bool operator==(const ReportDetermination&) const = default;
};

struct SampleReport {
    std::string number;     // unique in the record (see ReportNumber); "" before it is kept
    std::string sample;     // the sample's identification
    std::string table;      // "1B"
    std::string tableText;  // "JIS K 2249 付表Ⅱ 表1B（ASTM D1250-80 ...）"
    bool opaque = false;
    std::string testDate;      // YYYY-MM-DD
    std::string operatorName;  // 試験者
    std::string labName, labAddress;
    std::string version;  // the program's, when the report was made
    std::string issued;   // 発行日, YYYY-MM-DD
    std::vector<ReportInstrument> instruments;
    std::vector<ReportDetermination> determinations;
    // The precision check (empty when no determination set was judged).
    bool judged = false;
    std::string decision;         // DecisionText in Japanese
    std::string decisionKey;      // DecisionText in English ("mean of two")
    std::string decisionReason;   // why, in one sentence
    std::string repeatability;    // r, g/cm3
    std::string reproducibility;  // R, g/cm3
    std::string spread;           // g/cm3: the two's difference or the four's range
    bool four = false;
    // The result ("" when two more are needed or none).
    std::string grams, kilograms;
    // Optional figures of the result: RD 60/60 degF, API, density at 20 degC.
    std::string relativeDensity, api, density20;
    std::string uncertainty;            // U, g/cm3, or "" when not stated
    std::string uncertaintyText;        // the sentence saying how U was obtained
    std::string limit;                  // "上限 0.8600 g/cm³" or ""
    std::string conformity;             // "適合" / "不適合" or ""
    std::string conformityKey;          // "conforms" / "does not conform" or ""
    std::string conformityText;         // the decision rule's sentence
    std::vector<std::string> problems;  // the sample's own refusals

    bool HasResult() const { return !grams.empty(); }
    bool operator==(const SampleReport&) const = default;
};

// What the lab and the user give beside the determinations.
struct ReportContext {
    std::string sample;
    std::string operatorName;
    std::string labName, labAddress;
    std::string issued;  // YYYY-MM-DD (today)
    std::optional<Limit> limit;
    enum class UncertaintyFrom {
        None,
        Precision,
        Own
    } uncertaintyFrom = UncertaintyFrom::Precision;
    std::optional<Uncertainty> ownUncertainty;  // for Own
    bool otherFigures = false;                  // RD 60/60, API, density at 20 degC
    std::vector<int> lines;                     // the determinations' input lines, if any
};

// The report of `input` as the core judged it (`outcome`).
SampleReport MakeReport(const SampleInput& input, const SampleOutcome& outcome,
                        const ReportContext& context);

// A report number unique in the record: the keeping's local date and time
// with the process and a counter ("20261213-093005-4821-1").
std::string ReportNumber();

// The rows the record keeps of a judged sample: a density row a
// determination (its sample name in `sample`, its instruments and their
// corrections in `corrections`, `refers_to` the sample row's id), then the
// sample row (type kSample: `sample`, `table`, `result` the density at
// 15 degC, `refers_to` the determinations' ids, `remarks` the page's
// facts). `report.number` is given to the sample row; ids, times and
// user are filled in as History::Append fills them.
std::vector<Record> SampleRecords(const SampleReport& report, const SampleOutcome& outcome);

// The facts of a sample row, or nothing when it is no sample row or its
// facts cannot be read.
std::optional<SampleReport> ReportFromRecord(const Record& record);

// Printable A4 portrait pages, one a report, "n / N" at the foot of each.
std::string ReportHtml(std::span<const SampleReport> reports);
// The same document in pieces, for pages written as each report is made:
// the head, page `page` of `pages` (1-based) appended to `out`, the end.
std::string_view ReportHtmlHead();
void AppendReportHtmlPage(std::string& out, const SampleReport& report, int page, int pages);
std::string_view ReportHtmlEnd();

// The page as text placed on A4 portrait, in 0.1 mm from the page's top
// left corner: what a front-end's printer and PDF draw.
struct PlacedText {
    int x, y, width, height;  // 0.1 mm
    std::string text;         // UTF-8, wrapped within the width
    int points10;             // the font's size in 0.1 point
    bool bold = false;
    enum class Align { Left, Centre, Right } align = Align::Left;
};
struct PlacedRule {
    int x1, y1, x2, y2;  // 0.1 mm, a hairline
};
struct ReportLayout {
    std::vector<PlacedText> texts;
    std::vector<PlacedRule> rules;
};
inline constexpr int kA4Width = 2100, kA4Height = 2970;  // 0.1 mm
ReportLayout LayoutReport(const SampleReport& report, int page, int pages);

// The result as 結果をコピー copies it: the headings and one row, tab-separated.
std::string ReportClipboard(const SampleReport& report);

}  // namespace densimo::history
