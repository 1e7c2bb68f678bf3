/*
 * Writes a product's conversion tables: densities at 15 degC down temperatures and across glass
 * hydrometer readings, volume correction factors across densities at 15 degC, or one row of other
 * figures for each density at 15 degC, as CSV or as printable A4 HTML pages. CheckTableRequest
 * must run first: it fills in any missing reading or temperature range from the product's limits,
 * which the writers then dereference, and it refuses ranges outside the table, too many cells, or
 * an unusable page date for HTML. WriteTable then picks one writer, and all output goes through a
 * single OutputBuffer. Every cell is computed by RunProcedure from the same reading and
 * temperature texts that the headings show, so a cell and its headings always agree.
 */
#include "Table.h"

#include "Csv.h"
#include "DensimoVersion.h"
#include "Messages.h"
#include "Procedure.h"
#include "Products.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace densimo::cli {

using files::OutputBuffer;

namespace {

// Default steps: readings every 0.0010 g/cm3, temperatures every 0.5 degC.
constexpr long long kDefaultReadingStep = 10;     // units of 1e-4
constexpr long long kDefaultTemperatureStep = 5;  // units of 1e-1
constexpr int kColumnsPerPage = 15;               // readings across one printed page

// Under a page whose cells include corrected readings left unconverted
// (grey italic, marked *): what those figures are.
constexpr std::string_view kUnconvertedNote =
    "<p class=\"note\">* 灰色の斜体の値は、ガラス補正後の読み値が換算範囲"
    "（0.6000～1.2000 g/cm³）を外れるため15℃に換算せず、補正後の読み値を"
    "そのまま示したものです（15℃の密度ではありません）。</p>\n";
// If the calculator's range changes, the build fails here until the note's printed range is
// changed to match it.
static_assert(CDensityCalc::kDensityMin == 0.6 && CDensityCalc::kDensityMax == 1.2,
              "the note states the calculator's range");

// The words and limits of each kind of table.
struct KindText {
    std::string_view corner;      // the CSV's first cell: what is down, across and in it
    std::string_view title;       // after the table's heading, in the title
    std::string_view caption;     // of the title row: what the cells are
    std::string_view across;      // heading over the columns
    std::string_view acrossName;  // in messages and the footer
};
// Its corner is just "temperature", since the density table's cells are what a CSV reader would
// expect anyway.
constexpr KindText kDensityText{"temperature", "15℃換算密度表", "15℃換算密度 (g/cm³)",
                                "ガラス製浮ひょう読み値 (g/cm³)", "読み値"};
// A VCF table's cells are no densities: its corner says so, so that it
// cannot be taken for a density table.
constexpr KindText kVcfText{"temperature \\ density15: vcf", "容量換算係数表", "容量換算係数",
                            "15℃密度 (g/cm³)", "15℃密度"};

// Any kind other than Vcf gets the density words, Gravity included; WriteGravity writes its own
// words and never calls this.
const KindText& TextOf(TableKind kind)
{
    return kind == TableKind::Vcf ? kVcfText : kDensityText;
}

// Dereferences FindProduct's result, so it expects a product that CheckTableRequest has already
// found.
std::string_view HeadingOf(const TableRequest& r)
{
    const ProductInfo* info = FindProduct(r.product);
    return r.kind == TableKind::Vcf ? info->vcfHeading : info->heading;
}

// VCF cells never have an unconverted state, so the flag is cleared here; density cells let
// TableCell set it.
std::string CellOf(const TableRequest& r, std::string_view across, std::string_view temperature,
                   bool* unconverted)
{
    if (r.kind == TableKind::Vcf) {
        *unconverted = false;
        return VcfCell(r.product, across, temperature);
    }
    return TableCell(r.product, across, temperature, unconverted);
}

// SOURCE_DATE_EPOCH, when set, fixes the date for reproducible output: a
// whole number of seconds since 1970 (UTC) for a date in the years 0000 to
// 9999. Nothing when it is not set; sets `error` when it is not such a number.
std::optional<long long> SourceDateEpoch(std::string* error)
{
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) {
        return std::nullopt;
    }
    // These bounds keep the year between 0000 and 9999, so DateText can always print it as four
    // digits.
    constexpr long long kYear0 = -62167219200;      // 0000-01-01T00:00:00Z
    constexpr long long kYear10000 = 253402300800;  // 10000-01-01T00:00:00Z
    long long seconds = 0;
    const std::string_view text(epoch);
    // The whole text must be the number: "12x", " 12" and an empty value are all refused, while a
    // leading minus is accepted for dates before 1970.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || seconds < kYear0 ||
        seconds >= kYear10000) {
        *error = Tr(Msg::SourceDateEpoch, {text});
        return std::nullopt;
    }
    return seconds;
}

// The error from SourceDateEpoch is dropped here, so an invalid SOURCE_DATE_EPOCH falls back to
// the clock; PageDateProblem is how callers learn about it.
std::string DateText()
{
    int year = 0;
    int month = 0;
    int day = 0;
    std::string error;
    if (const std::optional<long long> seconds = SourceDateEpoch(&error)) {
        // The proleptic Gregorian calendar in UTC, for any year 0000-9999
        // (gmtime on Windows stops at 1970 and 3000).
        using namespace std::chrono;
        // floor rounds towards earlier days, so -1 second gives 1969-12-31 rather than 1970-01-01.
        const year_month_day date{floor<days>(sys_seconds{std::chrono::seconds{*seconds}})};
        year = static_cast<int>(date.year());
        month = static_cast<int>(static_cast<unsigned>(date.month()));
        day = static_cast<int>(static_cast<unsigned>(date.day()));
    } else {
        const std::time_t now = std::time(nullptr);
        const std::tm* parts = std::localtime(&now);
        // With no local time, the result is an empty string: the page simply has no date.
        if (parts == nullptr) {
            return {};
        }
        year = parts->tm_year + 1900;
        month = parts->tm_mon + 1;
        day = parts->tm_mday;
    }
    // Only 10 of the 16 bytes are used; put fills each field from the right with zeros, so year 7
    // becomes "0007" and month 3 becomes "03".
    char text[16];
    // Integers only: locale-free.
    const auto put = [](char* at, int value, int width) {
        for (int k = width - 1; k >= 0; --k) {
            at[k] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    put(text, year, 4);
    text[4] = '-';
    put(text + 5, month, 2);
    text[7] = '-';
    put(text + 8, day, 2);
    return std::string(text, 10);
}

// The reading texts across the table, made once rather than for every cell.
// The table's limits keep them few (at most 9,561 at 0.0001 g/cm3 steps).
std::vector<std::string> ReadingTexts(const DecimalRange& readings)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(readings.Count()));
    for (long long i = 0; i < readings.Count(); ++i) {
        texts.push_back(readings.Text(i, kReadingPlaces));
    }
    return texts;
}

// `value` in units of 10^-from as units of 10^-to (to >= from).
long long Rescaled(long long value, int from, int to)
{
    // Widens only: for example 6000 at 4 places becomes 60000 at 5 places.
    return value * Pow10(to - from);
}

// A limit in units of 10^-places as a user writes it: "0.6120" with
// `decimals` decimals, trailing zeros dropped when `trim` ("-18", "150").
std::string LimitText(long long value, int places, int decimals, bool trim)
{
    // A one-value range is used only to borrow its formatting.
    std::string text = DecimalRange{value, value, 1, places}.Text(0, decimals);
    // Zeros are trimmed only after a decimal point: -180 at 1 place gives "-18.0" and then "-18",
    // and 1500 gives "150.0" and then "150", never "15".
    if (trim && text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

// CSV layout: the corner cell, then one heading per reading; below that, one line per temperature,
// its text followed by one cell per reading.
void WriteCsv(const TableRequest& r, OutputBuffer& out)
{
    const std::vector<std::string> readings = ReadingTexts(*r.readings);
    const DecimalRange& temperatures = *r.temperatures;
    out.Raw(TextOf(r.kind).corner);
    for (const std::string& reading : readings) {
        out.Char(',');
        out.Raw(reading);
    }
    out.EndLine("\n");
    // Stops at the first failed write rather than computing the rest of the table.
    for (long long t = 0; t < temperatures.Count() && !out.Failed(); ++t) {
        // Temperatures keep their own places, so the text RunProcedure parses is exactly the text
        // shown in the row heading.
        const std::string temperature = temperatures.Text(t, temperatures.places);
        out.Raw(temperature);
        for (const std::string& reading : readings) {
            out.Char(',');
            bool unconverted = false;
            out.Raw(CellOf(r, reading, temperature, &unconverted));
            if (unconverted) {
                out.Char('*');  // the corrected reading, as the HTML marks it
            }
        }
        out.EndLine("\n");
    }
}

// The rest of the head after the title, to the body: the style sheet for A4
// landscape, one table a page, header and footer rows repeated on every page,
// unconverted cells in grey italic.
constexpr std::string_view kHtmlStyle =
    "</title>\n"
    "<style>\n"
    "@page { size: A4 landscape; margin: 12mm 10mm; }\n"
    "body { font-family: \"IPAPGothic\", \"MS PGothic\", sans-serif; font-size: 9pt;"
    " color: #000; background: #fff; margin: 0; }\n"
    "table { border-collapse: collapse; margin: 0 auto 6mm auto; }\n"
    ".page + .page { break-before: page; page-break-before: always; }\n"
    "thead { display: table-header-group; }\n"
    "tfoot { display: table-footer-group; }\n"
    "tr { break-inside: avoid; page-break-inside: avoid; }\n"
    "th, td { border: 0.5pt solid #888; padding: 0.4mm 1.6mm; text-align: right;"
    " font-variant-numeric: tabular-nums; white-space: nowrap; }\n"
    "thead th { background: #dde6ee; text-align: center; }\n"
    "thead tr.title th { background: #fff; border: none; text-align: left;"
    " font-size: 12pt; padding-bottom: 2mm; }\n"
    "tbody th { background: #eef2f6; }\n"
    "tbody tr:nth-child(even) td { background: #e8eef5; }\n"
    "tfoot td { border: none; text-align: left; font-size: 7.5pt; color: #333;"
    " padding-top: 2mm; }\n"
    "td.unconverted { color: #777; font-style: italic; }\n"
    "p.note { font-size: 7.5pt; color: #333; margin: 0 auto; width: fit-content; }\n"
    "</style>\n</head>\n<body>\n";

void WriteHtml(const TableRequest& r, OutputBuffer& out)
{
    const std::vector<std::string> readings = ReadingTexts(*r.readings);
    const DecimalRange& temperatures = *r.temperatures;
    const std::string_view heading = HeadingOf(r);
    const KindText& words = TextOf(r.kind);
    const auto columns = static_cast<long long>(readings.size());
    // Pages are rounded up: 40 readings give 3 pages of 15, 15 and 10 columns.
    const long long pages = (columns + kColumnsPerPage - 1) / kColumnsPerPage;
    const std::string date = DateText();

    out.Raw(
        "<!DOCTYPE html>\n"
        "<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>");
    out.Raw(heading);
    out.Raw(" ");
    out.Raw(words.title);
    out.Raw(kHtmlStyle);
    for (long long page = 0; page < pages && !out.Failed(); ++page) {
        const long long first = page * kColumnsPerPage;
        // The last column index is inclusive; for the third of those pages, first is 30 and last
        // is 39.
        const long long last = std::min(columns, first + kColumnsPerPage) - 1;
        // Columns on the page plus the temperature column: 11 on that third page. The title and
        // footer rows span all of them.
        const std::string span = std::to_string(last - first + 2);
        out.Raw("<div class=\"page\">\n<table>\n<thead>\n<tr class=\"title\"><th colspan=\"");
        out.Raw(span);
        out.Raw("\">JIS K 2249 ");
        out.Raw(heading);
        out.Raw("　");
        out.Raw(words.caption);
        // The temperature heading spans both heading rows, so the reading headings start under the
        // title in the second column.
        out.Raw("</th></tr>\n<tr><th rowspan=\"2\">測定温度<br/>(℃)</th>");
        out.Raw("<th colspan=\"");
        out.Raw(std::to_string(last - first + 1));
        out.Raw("\">");
        out.Raw(words.across);
        out.Raw("</th></tr>\n<tr>");
        for (long long i = first; i <= last; ++i) {
            out.Raw("<th>");
            out.Raw(readings[static_cast<std::size_t>(i)]);
            out.Raw("</th>");
        }
        out.Raw("</tr>\n</thead>\n<tbody>\n");
        // Tracked per page, so the note appears only under pages that actually contain an
        // unconverted cell.
        bool anyUnconverted = false;
        for (long long t = 0; t < temperatures.Count() && !out.Failed(); ++t) {
            const std::string temperature = temperatures.Text(t, temperatures.places);
            out.Raw("<tr><th>");
            out.Raw(temperature);
            out.Raw("</th>");
            for (long long i = first; i <= last; ++i) {
                bool unconverted = false;
                const std::string cell =
                    CellOf(r, readings[static_cast<std::size_t>(i)], temperature, &unconverted);
                out.Raw(unconverted ? "<td class=\"unconverted\">" : "<td>");
                out.Raw(cell);
                out.Raw(unconverted ? "*</td>" : "</td>");
                anyUnconverted = anyUnconverted || unconverted;
            }
            // Ending each row with EndLine lets the buffer write out what it has gathered, rather
            // than holding a whole page.
            out.EndLine("</tr>\n");
        }
        out.Raw("</tbody>\n<tfoot>\n<tr><td colspan=\"");
        out.Raw(span);
        // DENSIMO_VERSION is pasted in as adjacent string literals, so it has to expand to a
        // string literal.
        out.Raw("\">Densimo " DENSIMO_VERSION " · ");
        // The heading up to its first space, or the whole heading if it has none (find returns
        // npos).
        out.Raw(heading.substr(0, heading.find(' ')));
        out.Raw(" · ");
        out.Raw(words.acrossName);
        out.Raw(" ");
        out.Raw(readings[static_cast<std::size_t>(first)]);
        out.Raw("～");
        out.Raw(readings[static_cast<std::size_t>(last)]);
        out.Raw(" g/cm³ (");
        out.Raw(std::to_string(page + 1));
        out.Raw("/");
        out.Raw(std::to_string(pages));
        out.Raw(") · ");
        out.Raw(date);
        out.Raw("</td></tr>\n</tfoot>\n</table>\n");
        if (anyUnconverted) {
            out.Raw(kUnconvertedNote);
        }
        out.Raw("</div>\n");
    }
    out.Raw("</body>\n</html>\n");
}

// The other figures for densities at 15 degC, one row each: CSV, or one
// printable HTML table.
void WriteGravity(const TableRequest& r, OutputBuffer& out)
{
    const bool html = r.format == TableFormat::Html;
    const ProductInfo* info = FindProduct(r.product);
    // These are densities at 15 degC: CheckTableRequest filled the default range from the
    // product's density15 limits for any kind other than Density.
    const std::vector<std::string> densities = ReadingTexts(*r.readings);
    if (html) {
        out.Raw("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>");
        out.Raw(info->heading);
        out.Raw(" 比重・API度・20℃密度表");
        out.Raw(kHtmlStyle);
        out.Raw("<div class=\"page\">\n<table>\n<thead>\n<tr class=\"title\"><th colspan=\"4\">");
        out.Raw(info->heading);
        out.Raw(
            "　比重 60/60°F・API度・20℃密度</th></tr>\n<tr><th>15℃密度 (g/cm³)</th>"
            "<th>比重 60/60°F</th><th>API度</th><th>20℃密度 (g/cm³)</th></tr>\n"
            "</thead>\n<tbody>\n");
    } else {
        out.Raw("density15,rd60,api,density20");
        out.EndLine("\n");
    }
    for (const std::string& density : densities) {
        RowInput row;
        row.product = r.product;
        row.given = Given::Density15;
        row.value = density;
        // With kOutputOtherFigures, one call gives the relative density, API gravity and 20 degC
        // density.
        const RowFigures g = RunProcedure(row, kOutputOtherFigures);
        const std::string_view cells[] = {g.density15Text.view(), g.relativeDensityText.view(),
                                          g.apiText, g.density20Text.view()};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            // The density as walked; the figures where it converts (always,
            // within the table's checked range).
            const std::string_view text = i == 0          ? std::string_view(density)
                                          : g.Converted() ? cells[i]
                                                          : std::string_view();
            if (html) {
                out.Raw(i == 0 ? "<tr><th>" : "<td>");
                out.Raw(text);
                out.Raw(i == 0 ? "</th>" : "</td>");
            } else {
                out.Raw(i == 0 ? "" : ",");
                out.Raw(text);
            }
        }
        // One row per density, even when no figures could be computed; the density heading is
        // always written.
        out.EndLine(html ? "</tr>\n" : "\n");
    }
    if (html) {
        out.Raw("</tbody>\n</table>\n</div>\n</body>\n</html>\n");
    }
}

}  // namespace

std::string PageDate()
{
    return DateText();
}

// Empty both when SOURCE_DATE_EPOCH is not set and when it is valid.
std::string PageDateProblem()
{
    std::string error;
    SourceDateEpoch(&error);
    return error;
}

std::optional<DecimalRange> ParseRange(std::string_view text, int maxPlaces, std::string* error)
{
    const std::size_t first = text.find(':');
    // Exactly two colons are required: "a:b" and "a:b:c:d" both give the syntax message.
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
        *error = Tr(Msg::RangeSyntax);
        return std::nullopt;
    }
    const std::string_view parts[] = {
        text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
    long long values[3] = {};
    int places[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (parts[k].empty()) {
            *error = Tr(Msg::RangeEmptyPart);
            return std::nullopt;
        }
        if (!ParseFixedDecimal(parts[k], maxPlaces, &values[k], &places[k])) {
            *error = Tr(Msg::RangeNotDecimal, {parts[k], std::to_string(maxPlaces)});
            return std::nullopt;
        }
    }
    DecimalRange range;
    // All three parts are brought to the finest places given: "0.80:0.9:0.005" becomes places 3,
    // from 800, to 900, step 5.
    range.places = std::max({places[0], places[1], places[2]});
    range.from = values[0] * Pow10(range.places - places[0]);
    range.to = values[1] * Pow10(range.places - places[1]);
    range.step = values[2] * Pow10(range.places - places[2]);
    // A zero step would never advance along the range, so it is refused.
    if (range.step <= 0) {
        *error = Tr(Msg::RangeStep);
        return std::nullopt;
    }
    // from equal to to is allowed and gives a single value.
    if (range.from > range.to) {
        *error = Tr(Msg::RangeReversed);
        return std::nullopt;
    }
    return range;
}

std::string CheckTableRequest(TableRequest& request)
{
    const ProductInfo* info = FindProduct(request.product);
    if (info == nullptr) {
        return Tr(Msg::RowUnknownTable, {TableNames(TerminalLanguage(), " or ", false)});
    }
    // True for Gravity as well as Vcf: both have densities at 15 degC across, so both use the
    // density15 limits.
    const bool vcf = request.kind != TableKind::Density;  // across: densities at 15 degC
    const long long acrossLow = vcf ? info->density15Low : info->readingLow;
    const long long acrossHigh = vcf ? info->density15High : info->readingHigh;
    if (!request.readings) {
        request.readings = DecimalRange{acrossLow, acrossHigh, kDefaultReadingStep, kReadingPlaces};
    }
    if (!request.temperatures) {
        request.temperatures = DecimalRange{info->temperatureLow, info->temperatureHigh,
                                            kDefaultTemperatureStep, kTemperaturePlaces};
    }
    const DecimalRange& readings = *request.readings;
    const DecimalRange& temperatures = *request.temperatures;
    const std::string table(info->name);
    // Ranges and limits compared exactly, in units of the finer of the two.
    const long long lastReading = readings.Value(readings.Count() - 1);
    // Both sides are compared at the finer of the two scales, so no precision is lost: a from of
    // 0.60000 at 5 places and a table limit of 6000 at 4 places both become 60000.
    const int readingPlaces = std::max(readings.places, kReadingPlaces);
    if (Rescaled(readings.from, readings.places, readingPlaces) <
            Rescaled(acrossLow, kReadingPlaces, readingPlaces) ||
        Rescaled(lastReading, readings.places, readingPlaces) >
            Rescaled(acrossHigh, kReadingPlaces, readingPlaces)) {
        return Tr(vcf ? Msg::DensitiesLeaveTable : Msg::ReadingsLeaveTable,
                  {readings.Text(0, readings.places),
                   readings.Text(readings.Count() - 1, readings.places), table,
                   LimitText(acrossLow, kReadingPlaces, 4, false),
                   LimitText(acrossHigh, kReadingPlaces, 4, false)});
    }
    const long long lastTemperature = temperatures.Value(temperatures.Count() - 1);
    const int temperaturePlaces = std::max(temperatures.places, kTemperaturePlaces);
    if (Rescaled(temperatures.from, temperatures.places, temperaturePlaces) <
            Rescaled(info->temperatureLow, kTemperaturePlaces, temperaturePlaces) ||
        Rescaled(lastTemperature, temperatures.places, temperaturePlaces) >
            Rescaled(info->temperatureHigh, kTemperaturePlaces, temperaturePlaces)) {
        return Tr(Msg::TemperaturesLeaveTable,
                  {temperatures.Text(0, temperatures.places),
                   temperatures.Text(temperatures.Count() - 1, temperatures.places), table,
                   LimitText(info->temperatureLow, kTemperaturePlaces, 1, true),
                   LimitText(info->temperatureHigh, kTemperaturePlaces, 1, true)});
    }
    // Checked by division so that multiplying the two counts cannot overflow.
    if (readings.Count() > kMaxTableCells / temperatures.Count()) {
        return Tr(Msg::TooManyCells);
    }
    // Only HTML pages print a date, so only HTML requests are refused over a bad
    // SOURCE_DATE_EPOCH; the check runs for every kind with an HTML format.
    if (request.format == TableFormat::Html) {
        return PageDateProblem();
    }
    return {};
}

// An unconverted value is returned as an empty text. The flag is set only for a converted cell
// whose figure is the corrected reading, and it is not touched at all when no flag pointer is
// passed.
std::string TableCell(int product, std::string_view reading, std::string_view temperature,
                      bool* unconverted)
{
    RowInput row;
    row.product = product;
    row.value = reading;
    row.temperature = temperature;
    // Option 0 asks for no extra figures: only the density at 15 degC is used.
    const RowFigures figures = RunProcedure(row, 0);
    if (unconverted != nullptr) {
        *unconverted = figures.Converted() && figures.unconverted;
    }
    return figures.Converted() ? std::string(figures.density15Text.view()) : std::string();
}

std::string VcfCell(int product, std::string_view density15, std::string_view temperature)
{
    RowInput row;
    row.product = product;
    row.given = Given::Density15;
    row.value = density15;
    row.temperature = temperature;
    // kOutputVcf adds the VCF to the figures; an empty text is returned when the value does not
    // convert.
    const RowFigures figures = RunProcedure(row, kOutputVcf);
    return figures.Converted() ? std::string(figures.vcfText.view()) : std::string();
}

// Returns 0 once everything is flushed, otherwise the buffer's error. Gravity tables pick their
// CSV or HTML format inside WriteGravity.
int WriteTable(const TableRequest& request, std::FILE* out)
{
    OutputBuffer buffer(out);
    if (request.kind == TableKind::Gravity) {
        WriteGravity(request, buffer);
    } else if (request.format == TableFormat::Csv) {
        WriteCsv(request, buffer);
    } else {
        WriteHtml(request, buffer);
    }
    return buffer.Flush() ? 0 : buffer.Error();
}

}  // namespace densimo::cli
