/*
 * Holds the program's English and Japanese message catalogue, together with the functions that
 * choose a language and fill in a message's placeholders. Text looks up a pattern by its Msg id,
 * picks the English or Japanese form and substitutes {1} to {9} from its arguments. Tr does the
 * same with the process-wide terminal language, which SetTerminalLanguage stores and
 * TerminalLanguage reads; UserLanguage offers a starting value taken from the user's environment.
 * ForTerminal re-encodes finished UTF-8 text for a POSIX terminal whose locale names a Shift_JIS
 * or EUC-JP charset. The catalogue must list its entries in the enumeration's order, and a
 * static_assert checks this at compile time.
 */
#include "Messages.h"

#include "Products.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace densimo::cli {
namespace {

// One catalogue entry: the id it answers to, which is checked against its position, and the two
// patterns whose {N} markers Text fills. The views refer to string literals, so they stay valid
// for the whole run.
struct MessageText {
    Msg id;
    std::string_view english;
    // The two languages use the same placeholder numbers but may place them in a different order:
    // in NeedColumns the Japanese puts {3} before {2}. Numbered placeholders let each language
    // reorder the arguments without changing any caller.
    std::string_view japanese;
};

// clang-format off
constexpr std::array<MessageText, static_cast<std::size_t>(Msg::Count)> kMessages{{
    {Msg::TryHelp, "Try 'densimo-cli {1}--help'.", "'densimo-cli {1}--help' で使い方を表示します。"},
    {Msg::MissingCommand, "missing command", "コマンドがありません"},
    {Msg::UnknownCommand, "unknown command '{1}'", "'{1}' というコマンドはありません"},
    {Msg::UnknownOption, "unknown option '{1}'", "'{1}' というオプションはありません"},
    {Msg::OptionNeedsValue, "option '{1}' needs a value", "オプション '{1}' には値が必要です"},
    {Msg::UnknownTable, "unknown table '{1}': use {2}", "'{1}' という表はありません: {2} を指定してください"},
    {Msg::Needs, "{1} needs {2}", "{1} には {2} が必要です"},
    {Msg::ConvertOperands, "TABLE READING TEMPERATURE", "表 読み値 温度"},
    {Msg::VcfOperands, "TABLE DENSITY15 TEMPERATURE", "表 15℃密度 温度"},
    {Msg::VolumeOperands, "TABLE DENSITY15 TEMPERATURE VOLUME", "表 15℃密度 温度 油量"},
    {Msg::UseValues, "{1} {2}: no such value; use {3}", "{1} {2}: その値はありません。{3} のいずれかを指定してください"},
    {Msg::UseDigits, "{1} {2}: use 0 to 9", "{1} {2}: 0 から 9 を指定してください"},
    {Msg::ColumnsSyntax, "--columns {1}: use KEY=HEADING[,KEY=HEADING...] with KEY one of {2}",
     "--columns {1}: キー=見出し[,キー=見出し...] の形で、キーは {2} のいずれかです"},
    {Msg::HeadingsValues, "--headings {1}: use en or ja", "--headings {1}: en か ja を指定してください"},
    {Msg::OneFile, "{1} takes at most one FILE", "{1} に指定できるファイルは一つまでです"},
    {Msg::TableNeedsOne, "table needs one TABLE ({1})", "table には表を一つ指定してください（{1}）"},
    {Msg::FileNotEmpty, "FILE must not be empty", "ファイル名が空です"},
    {Msg::OutOfMemory, "out of memory", "メモリが足りません"},
    {Msg::ThermometerRange, "{1} {2}: use a number of degC from -5 to 5",
     "{1} {2}: -5 ～ 5 ℃ の数値を指定してください"},
    {Msg::DensityCorrectionRange, "{1} {2}: use a number of g/cm3 from -0.0100 to 0.0100",
     "{1} {2}: -0.0100 ～ 0.0100 g/cm3 の数値を指定してください"},
    {Msg::MeniscusIntervals, "{1} {2}: use 0.0002, 0.0005 or 0.001",
     "{1} {2}: 0.0002、0.0005、0.001 のいずれかを指定してください"},
    {Msg::CalibrationValues, "{1} {2}: use 15 or 20", "{1} {2}: 15 か 20 を指定してください"},
    {Msg::MeniscusTwice, "give --meniscus or --meniscus-interval, not both",
     "--meniscus と --meniscus-interval はどちらか一方にしてください"},
    {Msg::CorrectionsUsed, "corrections: {1}", "補正: {1}"},
    {Msg::ConvertUnconverted,
     "not converted: the glass-corrected reading is outside the conversion range 0.6000 to 1.2000 g/cm3; the figure is that corrected reading, not a density at 15 degC",
     "換算していません: ガラス補正後の読み値が換算範囲 0.6000～1.2000 g/cm3 の外にあるため、表示は補正後の読み値そのもので、15℃密度ではありません"},
    {Msg::GravityOperands, "TABLE DENSITY15, or TABLE --api API", "表 15℃密度、または 表 --api API度"},
    {Msg::NotADate, "{1} {2}: give a date as YYYY-MM-DD", "{1} {2}: 日付は YYYY-MM-DD で指定してください"},
    {Msg::HistoryOperands, "no operands", "引数はありません"},
    {Msg::HistoryUnusable, "{1}: {2}; left as it is, not shown",
     "{1}: {2}。そのままにしてあり、表示しません"},
    {Msg::HistoryBadRow, "{1}:{2}: a row that cannot be read; left as it is, not shown",
     "{1}:{2}: 読めない行です。そのままにしてあり、表示しません"},
    {Msg::HistoryBadRows, "{1} more rows that cannot be read", "ほかに読めない行が {1} 行あります"},
    {Msg::HistoryFolder, "{1}: the record's folder cannot be read: {2}",
     "{1}: 記録のフォルダーを読めません: {2}"},
    {Msg::LimitSyntax, "--limit {1}: use max=X or min=X, X in g/cm3 above 0 and at most 2",
     "--limit {1}: max=X か min=X の形で、X は 0 より大きく 2 以下の g/cm3 の数値を指定してください"},
    {Msg::LimitTwice, "--limit {1}: a report judges one limit, and --limit {2} is given already",
     "--limit {1}: 判定する規格値は 1 つです（--limit {2} が指定済みです）"},
    {Msg::CannotOpen, "cannot open: {1}", "開けません: {1}"},
    {Msg::CannotRead, "cannot read: {1}", "読み込めません: {1}"},
    {Msg::CannotWrite, "cannot write: {1}", "書き込めません: {1}"},
    {Msg::CannotResolve, "cannot resolve: {1}", "場所を確かめられません: {1}"},
    {Msg::CannotCreateBeside, "cannot create a file beside it: {1}", "同じフォルダーにファイルを作れません: {1}"},
    {Msg::NamesDirectory, "names a directory; give the name of a file",
     "フォルダーの名前です。ファイル名を指定してください"},
    {Msg::IsDirectory, "is a directory", "フォルダーです"},
    {Msg::WriteProtected, "is write-protected; not replaced", "書き込み禁止のため置き換えません"},
    {Msg::FolderNotWritable,
     "its folder cannot be written, so it cannot be replaced (only written into); not replaced",
     "フォルダーに書き込めないため置き換えられません（上書きのみ可能）。置き換えません"},
    {Msg::StickyFolder,
     "belongs to another user in a folder whose sticky bit lets only its owner replace it; not replaced",
     "ほかのユーザーのファイルで、フォルダーのスティッキービットにより所有者しか置き換えられません。置き換えません"},
    {Msg::StandardInput, "standard input", "標準入力"},
    {Msg::OutputIsInput, "this is standard input, open here for reading only: give --output another file",
     "標準入力として読み取り専用で開かれているファイルです。--output には別のファイルを指定してください"},
    {Msg::StandardOutput, "standard output", "標準出力"},
    {Msg::InputIsOutput, "input file is output file", "入力ファイルと出力ファイルが同じです"},
    {Msg::EucJp,
     "the file looks like EUC-JP, which is not read: save it as UTF-8 or CP932 (Shift_JIS), or give --encoding {1}",
     "EUC-JP のファイルのようですが、EUC-JP は読めません。UTF-8 か CP932（Shift_JIS）で保存するか、--encoding {1} を指定してください"},
    {Msg::CannotConvertEncoding, "this system cannot convert {1}", "このシステムでは {1} を変換できません"},
    {Msg::FirstLineTooLong, "the first line is longer than 1 MiB: not a CSV header",
     "1 行目が 1 MiB を超えています。CSV の見出し行ではありません"},
    {Msg::EmptyInput, "empty input; the first line must be a header naming the columns {1}",
     "入力が空です。1 行目は列 {1} を示す見出し行にしてください"},
    {Msg::SecondMarkInHeader, "the header begins with a second byte-order mark",
     "見出し行が二つ目のバイト順マークで始まっています"},
    {Msg::CannotReadHeader, "cannot read the header: {1}", "見出し行を読めません: {1}"},
    {Msg::LineTooLongStopped, "line {1} is longer than 64 MiB; stopped there (is this a text file?)",
     "{1} 行目が 64 MiB を超えているため、そこで止めました（テキストファイルですか）"},
    {Msg::UnclearEncoding,
     "read as {1}, though line {2} (byte {3}) is the first of bytes that are not UTF-8; if the file is {4}, give --encoding {5}",
     "{1} として読みました。ただし {2} 行目（{3} バイト目）から UTF-8 でないバイトがあります。{4} のファイルなら --encoding {5} を指定してください"},
    {Msg::ColumnsFound, "{1} found", "{1} 列あります"},
    {Msg::NeedColumns, "need {1}, or {2} in place of {3}", "{1} が必要です（{3} の代わりに {2} も使えます）"},
    {Msg::ColumnNotFound, "--columns {1}={2}: no column {2} in the header", "--columns {1}={2}: 見出しに {2} の列がありません"},
    {Msg::ColumnsKeyTwice, "--columns: {1} is given twice", "--columns: {1} が二度指定されています"},
    {Msg::ColumnsHeadingTwice, "--columns: the heading {1} is given for both {2} and {3}",
     "--columns: 見出し {1} が {2} と {3} の両方に指定されています"},
    {Msg::ColumnTwice, "the column {1} is named twice (columns {2} and {3})",
     "列 {1} が二度あります（{2} 列目と {3} 列目）"},
    {Msg::ReadingAndDensity15,
     "both reading and density15 are given: keep one (reading converts the density; density15 is used as it is)",
     "reading と density15 の両方があります。どちらか一つにしてください（reading は密度を換算し、density15 はそのまま使います）"},
    {Msg::InTheHeader, "{1} in the header", "見出し行に{1}"},
    {Msg::RowUnconverted,
     "not converted: the glass-corrected reading is outside the conversion range 0.6000 to 1.2000 g/cm3; density15 shows the corrected reading itself",
     "換算していません: ガラス補正後の読み値が換算範囲 0.6000～1.2000 g/cm3 の外にあるため、15℃密度の欄は補正後の読み値そのものです"},
    {Msg::RowSecondMark, "malformed row: a second byte-order mark at its start (two files joined together?)",
     "不正な行: 行頭に二つ目のバイト順マークがあります（ファイルをつなげましたか）"},
    {Msg::RowFewerFields, "malformed row: fewer than {1} fields", "不正な行: 列が {1} より少ない"},
    {Msg::RowMoreFields,
     "malformed row: {2} fields where the header has {1} (an unquoted comma, as in 10,000?); the fields beyond {1} follow the added columns",
     "不正な行: 見出しは {1} 列ですが {2} 列あります（引用符のないカンマ、例えば 10,000 ではありませんか）。{1} 列を超えた分は追加した列の後ろにあります"},
    {Msg::RowNotText, "malformed row: not {1} text (bad bytes shown as U+FFFD)",
     "不正な行: {1} の文字ではないバイトがあります（U+FFFD で示します）"},
    {Msg::RowUnknownTable, "unknown table: expected {1}", "表が不明です: {1} のいずれかを指定してください"},
    {Msg::RowLineTooLong, "malformed row: line longer than 1 MiB", "不正な行: 1 MiB を超える行"},
    {Msg::RowUnterminatedQuote, "malformed row: unterminated quoted field", "不正な行: 引用符が閉じていません"},
    {Msg::RowTextAfterQuote, "malformed row: text after a closing quote", "不正な行: 閉じ引用符の後に文字があります"},
    {Msg::RowQuoteInside, "malformed row: quote inside an unquoted field", "不正な行: 引用符で囲まない欄に引用符があります"},
    {Msg::RowTooManyFields, "malformed row: more than 1,000 fields", "不正な行: 列が 1,000 を超えています"},
    {Msg::ResultSuffix, "_result", "_結果"},
    {Msg::ReportColumns, "{1}, {2}, {3} and {4}, or {5} in place of the last two",
     "{1}・{2}・{3}・{4}（最後の二つの代わりに {5} も使えます）"},
    {Msg::ReportNeedColumns, "need {1}", "{1} の列が必要です"},
    {Msg::RowLine, "line {1}: {2}", "{1} 行目: {2}"},
    {Msg::RowMoreFieldsThan, "malformed row: {2} fields where the header has {1} (an unquoted comma, as in 10,000?)",
     "不正な行: 見出しは {1} 列ですが {2} 列あります（引用符のないカンマ、例えば 10,000 ではありませんか）"},
    {Msg::RowOpaqueValue, "opaque {1}: use yes or no", "不透明 {1}: yes か no（はい、いいえ）を指定してください"},
    {Msg::RowReadingAndDensity15, "both a reading and a density at 15 degC: give one",
     "読み値と15℃密度の両方があります。どちらか一つにしてください"},
    {Msg::RowNoRegister,
     "{1} {2} is named, but no register of instruments is set up in the settings: its certificate's corrections cannot be applied",
     "{1} {2} が指定されていますが、設定に器具の登録がないため、校正証明書の補正を適用できません"},
    {Msg::RowDate, "date {1}: use YYYY-MM-DD, e.g. 2026-03-31", "試験日 {1}: 2026-03-31 のように年-月-日で指定してください"},
    {Msg::RegisterUnreadable, "the register of instruments cannot be read past {1}; instruments not read are not registered",
     "器具の登録を読めません（{1}）。読めなかった器具は登録されていないものとします"},
    {Msg::SampleTables, "its rows give different tables: {1}", "行によって表が違います: {1}"},
    {Msg::SampleOpaque, "its rows disagree on whether it is opaque", "不透明かどうかが行によって違います"},
    {Msg::SampleNoName, "rows without a sample name", "試料名のない行です"},
    {Msg::RangeSyntax, "expected FROM:TO:STEP", "開始:終了:刻み の形で指定してください"},
    {Msg::RangeEmptyPart, "FROM, TO and STEP must not be empty", "開始・終了・刻みのどれも空にはできません"},
    {Msg::RangeNotDecimal, "{1} is not a decimal number with at most {2} decimals",
     "{1} は小数点以下 {2} 桁までの数ではありません"},
    {Msg::RangeStep, "STEP must be greater than zero", "刻みは 0 より大きくしてください"},
    {Msg::RangeReversed, "FROM is greater than TO", "開始が終了より大きくなっています"},
    {Msg::ReadingsLeaveTable, "readings {1} to {2} leave table {3}'s range {4} to {5} g/cm3",
     "読み値 {1}～{2} は表{3}の範囲 {4}～{5} g/cm3 を外れています"},
    {Msg::DensitiesLeaveTable, "densities at 15 degC {1} to {2} leave table {3}'s range {4} to {5} g/cm3",
     "15℃密度 {1}～{2} は表{3}の範囲 {4}～{5} g/cm3 を外れています"},
    {Msg::TemperaturesLeaveTable, "temperatures {1} to {2} leave table {3}'s range {4} to {5} degC",
     "温度 {1}～{2} は表{3}の範囲 {4}～{5} ℃ を外れています"},
    {Msg::TooManyCells, "the table would have more than 5,000,000 cells", "表が 5,000,000 セルを超えます"},
    {Msg::GravityTemperatures, "--temperatures: a gravity table has no temperatures (its rows are the densities at 15 degC of --readings)",
     "--temperatures: 比重・API度の表に温度はありません（行は --readings の 15℃密度です）"},
    {Msg::SourceDateEpoch,
     "SOURCE_DATE_EPOCH={1}: need a whole number of seconds since 1970 for a date in the years 0000 to 9999",
     "SOURCE_DATE_EPOCH={1}: 0000 年から 9999 年までの日付を 1970 年からの秒数（整数）で指定してください"},
    {Msg::MainHelp,
     "Usage: densimo-cli COMMAND [ARGUMENTS]\n"
     "Converts glass-hydrometer readings to the density at 15 degC by JIS K 2249\n"
     "tables {1}.\n"
     "\n"
     "Commands:\n"
     "  convert TABLE READING TEMPERATURE   convert one reading\n"
     "  batch [FILE]                        convert every row of a CSV file\n"
     "  table TABLE [OPTIONS]               write a printable conversion table\n"
     "  vcf TABLE DENSITY15 TEMPERATURE     the volume correction factor to 15 degC\n"
     "  volume TABLE DENSITY15 TEMPERATURE VOLUME [OPTIONS]\n"
     "                                      volume at 15 degC, mass and weight\n"
     "  gravity TABLE DENSITY15             relative density 60/60 degF, API gravity\n"
     "                                      and density at 20 degC\n"
     "  history [OPTIONS]                   the record of the windows' conversions\n"
     "  report [FILE]                       a sample's result from its determinations\n"
     "\n"
     "Options:\n"
     "  --help      show this help (also after a command)\n"
     "  --version   show the version\n"
     "\n"
     "Exit status: 0 converted, 1 a value was refused or a row was malformed,\n"
     "2 usage, input or output error.\n",
     "使い方: densimo-cli コマンド [引数]\n"
     "ガラス製浮ひょうの読み値を JIS K 2249 の表により15℃の密度に換算します。\n"
     "表: {1}\n"
     "\n"
     "コマンド:\n"
     "  convert 表 読み値 温度               読み値を一つ換算する\n"
     "  batch [ファイル]                     CSV ファイルの全行を換算する\n"
     "  table 表 [オプション]                印刷用の換算表を書き出す\n"
     "  vcf 表 15℃密度 温度                 15℃への容量換算係数\n"
     "  volume 表 15℃密度 温度 油量 [オプション]\n"
     "                                       15℃油量・質量・重量\n"
     "  gravity 表 15℃密度                  比重 60/60°F・API度・20℃密度\n"
     "  history [オプション]                 ウィンドウの換算の記録\n"
     "  report [ファイル]                    試料ごとの結果（試験成績書）\n"
     "\n"
     "オプション:\n"
     "  --help      この説明を表示する（コマンドの後にも使えます）\n"
     "  --version   版を表示する\n"
     "\n"
     "終了ステータス: 0 換算した、1 値を受け付けなかった行や不正な行があった、\n"
     "2 使い方・入力・出力の誤り。\n"},
    {Msg::ConvertHelp,
     "Usage: densimo-cli convert TABLE READING TEMPERATURE\n"
     "  TABLE        {1}\n"
     "  READING      glass-hydrometer reading in g/cm3, e.g. 0.8500\n"
     "  TEMPERATURE  sample temperature in degC, e.g. 20 or -5.5\n"
     "Prints the density at 15 degC with four decimals. A value outside the\n"
     "table's range prints its warning on standard error and exits with 1.\n"
     "Numbers are read as the window reads them: the longest leading decimal\n"
     "number counts and the rest is ignored; a reading without one counts as 0\n"
     "and a temperature without one is refused with the temperature warning.\n"
     "Full-width digits, signs and spaces are read as their ASCII forms.\n",
     "使い方: densimo-cli convert 表 読み値 温度\n"
     "  表      {1}\n"
     "  読み値  ガラス製浮ひょうの読み値（g/cm3）。例: 0.8500\n"
     "  温度    試料の温度（℃）。例: 20、-5.5\n"
     "15℃の密度を小数点以下 4 桁で表示します。表の範囲を外れた値は、その警告を\n"
     "標準エラー出力に表示して終了ステータス 1 で終わります。\n"
     "数値は画面と同じく、先頭から読める最も長い数を使い、残りは無視します。\n"
     "数のない読み値は 0 として扱い、数のない温度は温度の警告で受け付けません。\n"
     "全角の数字・符号・空白は半角と同じに読みます。\n"},
    {Msg::BatchHelp,
     "Usage: densimo-cli batch [--encoding {1}]\n"
     "                         [--columns KEY=HEADING,...] [--headings en|ja] [FILE]\n"
     "Converts every row of a CSV file (FILE, or standard input when FILE is absent\n"
     "or -) as Excel writes it, and writes it back in kind (encoding, separator,\n"
     "line ends) with density15 and message appended; with a volume column also\n"
     "vcf, volume15, mass_vacuum and weight_air.\n"
     "  --encoding  the file's encoding when no byte-order mark gives it:\n"
     "              {2} (default: from the bytes)\n"
     "  --columns   your own headings, KEY=HEADING for any of the keys\n"
     "{3}\n"
     "              e.g. reading=密度,temperature=試料温度\n"
     "  --headings  the language of the headings and row messages added to the\n"
     "              file (default: the file's own, Japanese when its headings are)\n"
     "The header names the columns table (油種, 表, 表番号), reading (読み値,\n"
     "浮ひょう読み値) and temperature (温度, 測定温度, 試料温度) in any order, without\n"
     "regard to case and blanks; other columns are kept. A number cell holds the\n"
     "number alone (blanks and a unit mark such as ℃ or g/cm3 around it). A quoted\n"
     "cell may hold line breaks (Excel's Alt+Enter). Refused and malformed rows say\n"
     "why in message; every input row gives one output row. See densimo-cli(1).\n"
     "Exit status 0 when every row converted, 1 when any did not, 2 for\n"
     "usage, input or output errors.\n",
     "使い方: densimo-cli batch [--encoding {1}]\n"
     "                          [--columns キー=見出し,...] [--headings en|ja]\n"
     "                          [ファイル]\n"
     "CSV ファイル（ファイルを省略するか - のときは標準入力）の全行を、Excel が保存\n"
     "したとおりに読んで換算し、同じ形（文字コード・区切り・改行）で書き出します。\n"
     "各行の後に 15℃密度と備考の列を加え、油量の列があれば容量換算係数・15℃油量・\n"
     "真空中質量・空気中重量の列も加えます。\n"
     "  --encoding  バイト順マークのないファイルの文字コード: {2}\n"
     "              （省略時はバイトから判断）\n"
     "  --columns   次の列の見出しを キー=見出し で指定する:\n"
     "{3}\n"
     "              例: reading=密度,temperature=試料温度\n"
     "  --headings  加える見出しと行のメッセージの言語（省略時はファイルの見出しに\n"
     "              合わせ、見出しが日本語なら日本語）\n"
     "見出し行で列 油種（表、表番号）・読み値（浮ひょう読み値）・温度（測定温度、\n"
     "試料温度）を順不同で示します（英語の table・reading・temperature も可。大文字と\n"
     "小文字、空白は区別しません）。ほかの列はそのまま残します。数値の欄は数だけを\n"
     "書きます（前後の空白と ℃ や g/cm3 などの単位は可）。引用符で囲んだ欄は改行\n"
     "（Excel の Alt+Enter）を含めます。受け付けなかった行と不正な行は理由を備考に\n"
     "書きます。入力の 1 行は必ず出力の 1 行になります。詳しくは densimo-cli(1)。\n"
     "終了ステータス: 全行を換算したとき 0、換算しなかった行があるとき 1、\n"
     "使い方・入力・出力の誤りは 2。\n"},
    {Msg::TableHelp,
     "Usage: densimo-cli table TABLE [--readings FROM:TO:STEP]\n"
     "                         [--temperatures FROM:TO:STEP] [--format {1}]\n"
     "                         [--kind {2}] [--output FILE]\n"
     "Writes a conversion table: readings across, temperatures down, every cell the\n"
     "density at 15 degC that the window shows for that reading at that temperature;\n"
     "with --kind vcf, densities at 15 degC across and every cell the volume\n"
     "correction factor (tables 2A, 2B, 2D).\n"
     "  TABLE           {3}\n"
     "  --readings      g/cm3 (densities at 15 degC for --kind vcf), at most four\n"
     "                  decimals (default: the table's whole range, step 0.0010)\n"
     "  --temperatures  degC, at most two decimals (default: the whole range,\n"
     "                  step 0.5)\n"
     "  --format        csv (default) or html, a printable A4 landscape page\n"
     "  --output        write to FILE (- for standard output): a regular file is\n"
     "                  replaced only once the table is complete, keeping its mode,\n"
     "                  a symbolic link's target is replaced, a write-protected file\n"
     "                  is refused, a device or FIFO is written into\n"
     "In 1D tables a cell whose glass-corrected reading falls below 0.6 g/cm3 shows\n"
     "that corrected reading, unconverted, as the window does; the HTML sets such\n"
     "cells apart in grey italic with a note, the CSV keeps the figure.\n"
     "Values are walked in exact decimal steps. Ranges outside the table, reversed\n"
     "or with a zero step, and tables of more than 5,000,000 cells are refused\n"
     "(exit status 2).\n",
     "使い方: densimo-cli table 表 [--readings 開始:終了:刻み]\n"
     "                          [--temperatures 開始:終了:刻み] [--format {1}]\n"
     "                          [--kind {2}] [--output ファイル]\n"
     "換算表を書き出します。横に読み値、縦に温度をとり、各セルはその読み値とその温度で\n"
     "画面に表示される15℃密度です。--kind vcf では横に15℃密度をとり、各セルは容量\n"
     "換算係数です（表2A・2B・2D）。\n"
     "  表              {3}\n"
     "  --readings      g/cm3（--kind vcf では15℃密度）、小数点以下 4 桁まで\n"
     "                  （省略時は表の全範囲、刻み 0.0010）\n"
     "  --temperatures  ℃、小数点以下 2 桁まで（省略時は全範囲、刻み 0.5）\n"
     "  --format        csv（省略時）か html（A4 横の印刷用ページ）\n"
     "  --output        ファイルに書き出す（- は標準出力）。通常のファイルは表が\n"
     "                  できあがってから置き換え、モードを保ちます。シンボリックリンク\n"
     "                  はその先を置き換え、書き込み禁止のファイルは置き換えず、\n"
     "                  デバイスや FIFO にはそのまま書き込みます\n"
     "表1D でガラス補正後の読み値が 0.6 g/cm3 を下回るセルは、画面と同じく補正後の\n"
     "読み値を換算せずに示します。HTML では灰色の斜体にして注を付け、CSV では値を\n"
     "そのまま書きます。\n"
     "値は正確な十進の刻みでたどります。表の範囲外、逆向き、刻み 0 の範囲と、\n"
     "5,000,000 セルを超える表は受け付けません（終了ステータス 2）。\n"},
    {Msg::VcfHelp,
     "Usage: densimo-cli vcf TABLE DENSITY15 TEMPERATURE\n"
     "  TABLE        {1}\n"
     "  DENSITY15    density at 15 degC in g/cm3, e.g. 0.8535\n"
     "  TEMPERATURE  the oil's temperature in degC\n"
     "Prints the volume correction factor to 15 degC with four decimals (the 1980\n"
     "tables 54A, 54B, 54D on the calculator's model). A value outside the\n"
     "product's range prints its warning on standard error and exits with 1.\n",
     "使い方: densimo-cli vcf 表 15℃密度 温度\n"
     "  表        {1}\n"
     "  15℃密度  15℃の密度（g/cm3）。例: 0.8535\n"
     "  温度      油温（℃）\n"
     "15℃への容量換算係数を小数点以下 4 桁で表示します（1980 年の表 54A・54B・54D を\n"
     "換算と同じモデルで計算）。範囲を外れた値は、その警告を標準エラー出力に表示して\n"
     "終了ステータス 1 で終わります。\n"},
    {Msg::VolumeHelp,
     "Usage: densimo-cli volume TABLE DENSITY15 TEMPERATURE VOLUME\n"
     "                          [--unit {1}] [--decimals N] [--csv]\n"
     "Prints the volume correction factor, the volume at 15 degC (VOLUME x VCF,\n"
     "in VOLUME's unit), the mass in vacuum (volume15 x density15) and the weight\n"
     "in air (volume15 x (density15 - 0.0011 g/cm3)): kg for litres, t for kL or\n"
     "m3. VOLUME is a plain number >= 0 (no thousands separators). --decimals sets\n"
     "the decimals of volume and mass (default 0 for L, 3 for kL and m3); --csv\n"
     "prints a header line and one CSV line instead of labelled lines.\n",
     "使い方: densimo-cli volume 表 15℃密度 温度 油量\n"
     "                           [--unit {1}] [--decimals N] [--csv]\n"
     "容量換算係数、15℃油量（油量 × 係数、油量の単位）、真空中質量（15℃油量 ×\n"
     "15℃密度）、空気中重量（15℃油量 ×（15℃密度 - 0.0011 g/cm3））を表示します。\n"
     "質量はリットルなら kg、kL や m3 なら t です。油量は 0 以上の数だけを書きます\n"
     "（桁区切りのカンマは不可）。--decimals は油量と質量の小数点以下の桁数（省略時は\n"
     "L で 0、kL と m3 で 3）、--csv は見出し行と CSV の 1 行で表示します。\n"},
    {Msg::GravityHelp,
     "Usage: densimo-cli gravity TABLE DENSITY15 [--csv]\n"
     "       densimo-cli gravity TABLE --api API [--csv]\n"
     "  TABLE      {1}\n"
     "  DENSITY15  density at 15 degC in g/cm3, e.g. 0.8500\n"
     "Prints the relative density 60/60 degF (four decimals), the API gravity (two\n"
     "decimals) and the density at 20 degC (four decimals), one per line, by the\n"
     "1980 tables' formulas (Table 54B at 60 degF, the product's table at 20 degC).\n"
     "With --api, from an API gravity: the relative density and the density at\n"
     "15 degC. --csv prints a header line and one CSV line.\n",
     "使い方: densimo-cli gravity 表 15℃密度 [--csv]\n"
     "        densimo-cli gravity 表 --api API度 [--csv]\n"
     "  表        {1}\n"
     "  15℃密度  15℃の密度（g/cm3）。例: 0.8500\n"
     "比重 60/60°F（小数点以下 4 桁）、API度（2 桁）、20℃の密度（4 桁）を 1 行に一つ\n"
     "ずつ表示します（1980 年の表の式。60°F では表 54B、20℃ では製品の表）。\n"
     "--api では API度から比重と15℃の密度を求めます。--csv は見出し行と CSV の\n"
     "1 行で表示します。\n"},
    {Msg::HistoryHelp,
     "Usage: densimo-cli history [--since DATE] [--format csv|html] [--encoding ENC]\n"
     "                           [--bom|--no-bom] [--headings en|ja]\n"
     "Prints the record the windows keep of every conversion they showed, oldest\n"
     "first, with the sample names and remarks typed in the history window:\n"
     "  --since DATE      only conversions made on DATE (YYYY-MM-DD, in this\n"
     "                    computer's time zone) or later\n"
     "  --format FORMAT   csv (the default: a header row, one row per conversion)\n"
     "                    or html (a page with the window's headings)\n"
     "  --encoding ENC    {2} (default utf-8)\n"
     "  --bom, --no-bom   a byte-order mark before UTF-8, as Excel wants it; the\n"
     "                    default on Windows when the output is a file\n"
     "  --headings en|ja  the CSV header: the column keys (en, the default) or the\n"
     "                    windows' Japanese headings (ja)\n"
     "The record is every user's file in the folder\n"
     "{1}\n"
     "(DENSIMO_HISTORY_DIR names another), merged in time order. A missing\n"
     "record prints the header alone. Rows that cannot be read are named and the\n"
     "status is 1.\n",
     "使い方: densimo-cli history [--since 日付] [--format csv|html]\n"
     "                           [--encoding 符号化] [--bom|--no-bom]\n"
     "                           [--headings en|ja]\n"
     "ウィンドウが表示したすべての換算の記録を、古い順に、履歴ウィンドウで入力した\n"
     "試料名と備考とともに表示します。\n"
     "  --since 日付      その日（YYYY-MM-DD、このコンピューターの時間帯）以降の\n"
     "                    換算だけ\n"
     "  --format 形式     csv（省略時。見出し行と換算ごとの 1 行）または\n"
     "                    html（ウィンドウの見出しの表）\n"
     "  --encoding 符号化 {2}（省略時 utf-8）\n"
     "  --bom, --no-bom   UTF-8 の前にバイト順マークを付ける（Excel 向け）かどうか。\n"
     "                    Windows でファイルに出力するときは付けるのが既定\n"
     "  --headings en|ja  CSV の見出し: 列名（en、省略時）またはウィンドウの日本語の\n"
     "                    見出し（ja）\n"
     "記録: 次のフォルダーにある利用者ごとのファイルを時刻順にまとめたもの\n"
     "{1}\n"
     "（DENSIMO_HISTORY_DIR で別のフォルダーを指定できます）。記録がなければ見出し\n"
     "だけを表示します。読めない行があれば、その場所を示し、終了状態は 1 です。\n"},
    {Msg::ReportHelp,
     "Usage: densimo-cli report [--format csv|html] [--limit max=X|min=X] [--opaque]\n"
     "                          [--headings en|ja] [--encoding {1}]\n"
     "                          [FILE]\n"
     "Gives each sample's density at 15 degC from its determinations, as a test\n"
     "report states it. FILE (or standard input) is a CSV file with the columns\n"
     "sample, table, and reading with temperature or density15 (or 試料, 油種,\n"
     "読み値, 温度, 15℃密度), optionally opaque (yes or no), hydrometer and\n"
     "thermometer (identifiers in the register of instruments of the user's\n"
     "settings) and date (the test date, YYYY-MM-DD, default today; an instrument\n"
     "past its certificate's valid-until date is refused). Rows are grouped by\n"
     "sample in the order they first appear; each determination is converted as\n"
     "convert does. Two within the repeatability r give their mean, else two more\n"
     "are needed; four give their mean when their range is within 3.6 r / 2.8,\n"
     "else their median (ISO 5725-6 5.2; r and R of ISO 3675, which JIS K 2249-2\n"
     "adopts, or the lab's own in the settings). One row per sample: sample,\n"
     "table, determinations, range, r, decision, density15, density15_kgm3,\n"
     "uncertainty (U, k = 2, from R or the lab's own), conformity (with --limit)\n"
     "and message. The pages state U when the settings say so.\n"
     "  --format    csv (default; the file's encoding, separator and language) or\n"
     "              html (printable A4 pages in Japanese, one per sample)\n"
     "  --limit     a maximum or a minimum in g/cm3, e.g. max=0.8600: the sample\n"
     "              does not conform only beyond it by more than 0.59 R (ISO 4259)\n"
     "  --opaque    rows without their own opaque cell are opaque samples\n"
     "  --headings  the language of the headings and texts written into the file\n"
     "              (default: the file's own, Japanese when its headings are)\n"
     "  --encoding  the file's encoding when no byte-order mark gives it:\n"
     "              {2} (default: from the bytes)\n"
     "A row naming a hydrometer or a thermometer is refused while no register of\n"
     "instruments is set up in the settings (the window's 試験所の設定). Exit\n"
     "status 0 when every sample has a result, 1 when any is refused or needs two\n"
     "more determinations, 2 for usage, input or output errors.\n",
     "使い方: densimo-cli report [--format csv|html] [--limit max=X|min=X]\n"
     "                           [--opaque] [--headings en|ja]\n"
     "                           [--encoding {1}] [ファイル]\n"
     "試料ごとの15℃密度を、試験成績書の規則に従って測定値から求めます。ファイル\n"
     "（省略時は標準入力）は列 試料・油種・読み値・温度（または 15℃密度）と、\n"
     "必要なら 不透明（yes か no）、浮ひょう・温度計（設定の器具の登録の識別\n"
     "番号）、試験日（年-月-日、省略時は今日。校正の有効期限を過ぎた器具は\n"
     "受け付けません）を持つ CSV です（英語の見出しも可）。行は試料\n"
     "ごとに最初に現れた順にまとめ、各測定は convert と同じに換算します。2 回の\n"
     "差が繰返し精度 r 以内ならその平均、超えればさらに 2 回の測定が必要です。\n"
     "4 回の範囲が 3.6 r / 2.8 以内なら 4 回の平均、超えれば中央値です\n"
     "（ISO 5725-6 5.2。r と R は JIS K 2249-2 が採用する ISO 3675 の値か、\n"
     "設定の試験所の値）。試料ごとに 1 行: 試料・油種・測定回数・範囲・r・判定・\n"
     "15℃密度・kg/m3 の15℃密度・拡張不確かさ（U、k = 2、R または試験所の値\n"
     "から）・適合性（--limit のとき）・備考。ページには設定に従って U を書きます。\n"
     "  --format    csv（省略時。ファイルの文字コード・区切り・言語のまま）か\n"
     "              html（印刷用の A4 のページ、試料ごとに 1 ページ、日本語）\n"
     "  --limit     上限値か下限値（g/cm3）。例: max=0.8600。限界値を 0.59 R より\n"
     "              大きく超えるときに限り不適合とします（ISO 4259）\n"
     "  --opaque    不透明の欄のない行を不透明な試料とする\n"
     "  --headings  ファイルに書く見出しと文の言語（省略時はファイルの見出しに\n"
     "              合わせ、見出しが日本語なら日本語）\n"
     "  --encoding  バイト順マークのないファイルの文字コード: {2}\n"
     "              （省略時はバイトから判断）\n"
     "浮ひょうや温度計を指定した行は、設定に器具の登録（画面の試験所の設定）が\n"
     "あるまで受け付けません。\n"
     "終了ステータス: すべての試料に結果があれば 0、受け付けなかった試料や\n"
     "さらに 2 回の測定が必要な試料があれば 1、使い方・入力・出力の誤りは 2。\n"},
    {Msg::CorrectionOptionsHelp,
     "Corrections before the table (ISO 3675, JIS K 2249-2, ASTM D1298):\n"
     "  --thermometer-correction C  degC from the thermometer's certificate, added\n"
     "                              to the temperature (-5 to 5)\n"
     "  --meniscus M                g/cm3 added to a reading taken at the top of the\n"
     "                              meniscus (opaque samples)\n"
     "  --meniscus-interval I       the same from the scale interval:\n"
     "                              0.0002 -> 0.0003, 0.0005 -> 0.0007,\n"
     "                              0.001 -> 0.0014\n"
     "  --scale-correction S        g/cm3 from the hydrometer's certificate\n"
     "  --hydrometer-temperature T  the hydrometer's calibration temperature:\n"
     "                              15 (default) or 20 degC\n",
     "表の前の補正（ISO 3675、JIS K 2249-2、ASTM D1298）:\n"
     "  --thermometer-correction C  温度計の証明書の補正（℃）。温度に加える\n"
     "                              （-5 ～ 5）\n"
     "  --meniscus M                メニスカスの上端で読んだとき（不透明な試料）に\n"
     "                              読み値に加える補正（g/cm3）\n"
     "  --meniscus-interval I       目盛の間隔から同じ補正: 0.0002 → 0.0003、\n"
     "                              0.0005 → 0.0007、0.001 → 0.0014\n"
     "  --scale-correction S        浮ひょうの証明書の目盛の補正（g/cm3）\n"
     "  --hydrometer-temperature T  浮ひょうの検定温度: 15（省略時）か 20 ℃\n"},
    {Msg::VerboseOptionHelp,
     "  --verbose                   say the corrections used on standard error\n",
     "  --verbose                   使った補正を標準エラー出力に書く\n"},
    {Msg::AlsoOptionHelp,
     "  --also rd,api,density20     add columns: the relative density 60/60 degF,\n"
     "                              API gravity and density at 20 degC\n",
     "  --also rd,api,density20     比重 60/60°F・API度・20℃密度の列も加える\n"},
}};
// clang-format on

constexpr bool InOrder()
{
    // Text and English index kMessages by the id's numeric value, so entry i must carry id i. The
    // array's size is Msg::Count. If an entry is left out, the entries after it shift position and
    // the trailing elements are value-initialized with id 0, so the check fails. An entry placed
    // out of order fails it as well.
    for (std::size_t i = 0; i < kMessages.size(); ++i) {
        if (static_cast<std::size_t>(kMessages[i].id) != i) {
            return false;
        }
    }
    return true;
}
// Because InOrder runs during constant evaluation, a misordered catalogue stops the build instead
// of showing the wrong message at run time.
static_assert(InOrder(), "the catalogue follows Msg's order");

// The language Tr and ErrorText use. It is English until SetTerminalLanguage changes it, and it is
// shared by every caller in the process.
Language g_terminal = Language::English;

}  // namespace

// Picks Japanese only when the user's settings say Japanese. Anything else, including an
// environment with no locale variables, gives English.
Language UserLanguage()
{
#ifdef _WIN32
    // Only the primary language of the user's default UI language is compared, so any Japanese
    // sublanguage counts as Japanese.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                      : Language::English;
#else
    // LC_ALL overrides LC_MESSAGES, which overrides LANG, following the POSIX precedence for the
    // messages category. The first variable with a value decides even when it is not Japanese:
    // LC_ALL=C with LANG=ja_JP.UTF-8 gives English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty value counts as unset, so LC_ALL="" falls through to LC_MESSAGES.
        if (value != nullptr && *value != '\0') {
            // Only the prefix is tested: "ja_JP.UTF-8" and "ja" give Japanese, while "C", "POSIX"
            // and "en_US.UTF-8" give English.
            return std::string_view(value).starts_with("ja") ? Language::Japanese
                                                             : Language::English;
        }
    }
    // No variable has a value, so the default is English.
    return Language::English;
#endif
}

// Returns the text in the byte encoding that the terminal's locale names. It falls back to the
// UTF-8 unchanged when the locale names no Japanese legacy charset, when the text is plain ASCII,
// or when the converter cannot be opened.
std::string ForTerminal(std::string_view utf8)
{
#ifdef _WIN32
    // On Windows the text passes through unchanged.
    return std::string(utf8);
#else
    const char* locale = nullptr;
    // LC_CTYPE rather than LC_MESSAGES is consulted, because the character set belongs to the
    // ctype category. The precedence matches UserLanguage's, and empty values are skipped the same
    // way.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        locale = std::getenv(name);
        // The loop stops at the first non-empty value. If every variable is unset or empty, locale
        // ends as null or as an empty string, and both give an empty charset.
        if (locale != nullptr && *locale != '\0') {
            break;
        }
    }
    // The charset is normalized so that spellings that differ only in case, '-' or '_' compare
    // equal.
    std::string charset;
    if (locale != nullptr) {
        const std::string_view value(locale);
        // The charset is whatever follows the first dot, cut before any '@' modifier. A locale
        // with no dot, such as "ja_JP" or "C", gives an empty charset and so no conversion.
        const std::size_t dot = value.find('.');
        const std::string_view named =
            dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
        // For example, "ja_JP.Shift_JIS@mod" keeps "Shift_JIS" and becomes "shiftjis", which
        // selects CP932; "ja_JP.eucJP" becomes "eucjp", which selects EUC-JP; "ja_JP.UTF-8"
        // becomes "utf8", which selects nothing.
        for (const char c : named.substr(0, named.find('@'))) {
            if (c != '-' && c != '_') {
                // Only the ASCII capitals are lowered, by adding 32 ('A' is 65, 'a' is 97); every
                // other byte is kept as it is.
                charset.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
            }
        }
    }
    // Shift_JIS terminals show what Windows writes (CP932 has ～ as U+FF5E).
    const char* target = charset == "sjis" || charset == "shiftjis" || charset == "cp932" ||
                                 charset == "pck" || charset == "windows31j"
                             ? "CP932"
                         : charset == "eucjp" || charset == "ujis" ? "EUC-JP"
                                                                   : nullptr;
    // A byte below 0x80 can only be an ASCII character in UTF-8, so this test finds text made
    // entirely of single-byte characters.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Only the listed spellings choose a converter; UTF-8 and every other charset leave target
    // null. Pure ASCII text also skips opening a converter.
    if (target == nullptr || ascii) {
        return std::string(utf8);
    }
    // iconv_open takes the target first and the source second. It returns (iconv_t)-1 when the
    // system has no such conversion, and the text then goes out as UTF-8.
    iconv_t cd = iconv_open(target, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return std::string(utf8);
    }
    std::string out;
    // POSIX iconv takes its input as char**. It moves that pointer forward while reading but does
    // not write through it, so the const_cast only satisfies the signature.
    char* from = const_cast<char*>(utf8.data());
    std::size_t fromLeft = utf8.size();
    // Output is produced in chunks of at most 256 bytes. Each pass converts what fits into the
    // buffer, appends it, and the loop runs until every input byte has been consumed or skipped.
    char buffer[256];
    while (fromLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        // iconv moves from, fromLeft, to and toLeft past everything it handled, so to - buffer
        // counts the bytes produced even when the call stops with an error.
        const std::size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
        // The partial output is appended before the error is examined, so text converted ahead of
        // an unconvertible character is kept.
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        // E2BIG only means the buffer filled up, and the next pass continues with an empty buffer.
        // Any other failure stops at a character that cannot be converted and is handled by
        // substitution.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the terminal cannot show: '?' for the whole of it.
            out.push_back('?');
            // The skip covers the lead byte plus the continuation bytes (10xxxxxx) that follow it.
            // A three-byte UTF-8 character therefore gives skip 3 and a single '?', not three.
            std::size_t skip = 1;
            // Checking against fromLeft keeps the scan inside the remaining input when a character
            // is cut off at its end.
            while (skip < fromLeft && (static_cast<unsigned char>(from[skip]) & 0xC0) == 0x80) {
                ++skip;
            }
            // The pointer and the count move together, so the next iconv call starts at the
            // character after the replaced one.
            from += skip;
            fromLeft -= skip;
        }
    }
    // The descriptor is closed only on the path that opened it; both early returns come before
    // iconv_open or after its failure.
    iconv_close(cd);
    return out;
#endif
}

Language TerminalLanguage()
{
    // Messages built before SetTerminalLanguage runs keep the language in force at the time they
    // were built, because Tr reads this value on each call.
    return g_terminal;
}

void SetTerminalLanguage(Language language)
{
    // Changes the language for every later Tr and ErrorText in the process; already built strings
    // stay as they are.
    g_terminal = language;
}

// Copies the pattern byte by byte and replaces each {N} with the Nth argument, counting from 1.
std::string Text(Language language, Msg id, std::initializer_list<std::string_view> args)
{
    // The id indexes the catalogue directly, so it must name a real message and not Msg::Count;
    // InOrder guarantees that the entry found belongs to that id.
    const MessageText& message = kMessages[static_cast<std::size_t>(id)];
    const std::string_view pattern =
        language == Language::Japanese ? message.japanese : message.english;
    std::string text;
    // The pattern's length is only a lower bound, because arguments can make the result longer.
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder is exactly three bytes: a brace, a digit from 1 to 9 and a brace. Forms
        // such as {0}, {10} and { 1} are copied literally. Bytes of multibyte UTF-8 characters are
        // all 0x80 or above and never equal a brace or a digit, so Japanese text is copied through
        // unchanged.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // The digit becomes a zero-based index, so '1' gives 0 and '3' gives 2.
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder with no matching argument disappears: Needs, "{1} needs {2}", filled
            // with the single argument "convert" gives "convert needs ".
            if (index < args.size()) {
                // A placeholder may appear more than once, and each use inserts the argument
                // again; ColumnNotFound uses {2} twice.
                text.append(*(args.begin() + index));
            }
            // Adding 2 here and 1 from the loop moves past the closing brace.
            i += 2;
            continue;
        }
        // Everything else, including a lone brace, is copied as it is.
        text.push_back(pattern[i]);
    }
    return text;
}

std::string_view English(Msg id)
{
    // Returns the raw English pattern whatever the terminal language is; its {N} markers are left
    // unfilled.
    return kMessages[static_cast<std::size_t>(id)].english;
}

std::string Tr(Msg id, std::initializer_list<std::string_view> args)
{
    // Equivalent to Text with the terminal language of the moment.
    return Text(g_terminal, id, args);
}

// The English form is whatever ProductNames builds from lastJoin and described. The Japanese form
// ignores lastJoin and joins every product with the ideographic comma, so three products A, B and
// C give "A、B、C".
std::string TableNames(Language language, std::string_view lastJoin, bool described)
{
    if (language == Language::English) {
        return ProductNames(lastJoin, described);
    }
    std::string names;
    for (const ProductInfo& product : kProducts) {
        // The separator goes before every name except the first; described chooses listLabel over
        // name.
        names.append(names.empty() ? "" : "、")
            .append(described ? product.listLabel : product.name);
    }
    return names;
}

std::string ErrorText(int error)
{
    // Returns the system error's text in the terminal language, through the same files::ErrorText
    // the file code uses.
    return files::ErrorText(error, g_terminal);
}

}  // namespace densimo::cli
