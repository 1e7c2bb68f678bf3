// Every text densimo-cli says, in English and in Japanese, in one catalogue:
// the terminal's messages follow the user's language, what batch writes into
// a file follows the file. A text's parameters are written {1}, {2} ... and
// filled in by Text(); numbers in them are the caller's, never localised.
#pragma once

#include "FileErrors.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace densimo::cli {

using files::Language;

// The user's language for the terminal: Japanese when the first of LC_ALL,
// LC_MESSAGES and LANG that is set begins with "ja" (on Windows, when the
// user's interface language is Japanese), English otherwise.
Language UserLanguage();

// `utf8` in the terminal's character set: on Linux a Shift_JIS or EUC-JP
// locale (the first of LC_ALL, LC_CTYPE and LANG that is set, e.g.
// ja_JP.SJIS, ja_JP.eucJP) gets CP932 or EUC-JP bytes, a character it cannot
// hold as '?'; every other locale, and Windows (whose console is switched to
// UTF-8), gets the UTF-8 text as it is.
std::string ForTerminal(std::string_view utf8);

// The language of this run's terminal messages (set by RunCli).
Language TerminalLanguage();
void SetTerminalLanguage(Language language);

enum class Msg {
    // Usage
    TryHelp,
    MissingCommand,
    UnknownCommand,
    UnknownOption,
    OptionNeedsValue,
    UnknownTable,
    Needs,
    ConvertOperands,
    VcfOperands,
    VolumeOperands,
    UseValues,
    UseDigits,
    ColumnsSyntax,
    HeadingsValues,
    OneFile,
    TableNeedsOne,
    FileNotEmpty,
    OutOfMemory,
    ThermometerRange,
    DensityCorrectionRange,
    MeniscusIntervals,
    CalibrationValues,
    MeniscusTwice,
    CorrectionsUsed,
    ConvertUnconverted,
    GravityOperands,
    NotADate,
    HistoryOperands,
    HistoryUnusable,
    HistoryBadRow,
    HistoryBadRows,
    HistoryFolder,
    LimitSyntax,
    LimitTwice,
    // Input and output
    CannotOpen,
    CannotRead,
    CannotWrite,
    CannotResolve,
    CannotCreateBeside,
    NamesDirectory,
    IsDirectory,
    WriteProtected,
    FolderNotWritable,
    StickyFolder,
    StandardInput,
    OutputIsInput,
    StandardOutput,
    // Batch: the run
    InputIsOutput,
    EucJp,
    CannotConvertEncoding,
    FirstLineTooLong,
    EmptyInput,
    SecondMarkInHeader,
    CannotReadHeader,
    LineTooLongStopped,
    UnclearEncoding,
    ColumnsFound,
    NeedColumns,
    ColumnNotFound,
    ColumnsKeyTwice,
    ColumnsHeadingTwice,
    ColumnTwice,
    ReadingAndDensity15,
    InTheHeader,
    // Batch: texts written into the file
    RowUnconverted,
    RowSecondMark,
    RowFewerFields,
    RowMoreFields,
    RowNotText,
    RowUnknownTable,
    RowLineTooLong,
    RowUnterminatedQuote,
    RowTextAfterQuote,
    RowQuoteInside,
    RowTooManyFields,
    ResultSuffix,
    // Report: the run, and texts written into the file
    ReportColumns,
    ReportNeedColumns,
    RowLine,
    RowMoreFieldsThan,
    RowOpaqueValue,
    RowReadingAndDensity15,
    RowNoRegister,
    RowDate,
    RegisterUnreadable,
    SampleTables,
    SampleOpaque,
    SampleNoName,
    // Tables
    RangeSyntax,
    RangeEmptyPart,
    RangeNotDecimal,
    RangeStep,
    RangeReversed,
    ReadingsLeaveTable,
    DensitiesLeaveTable,
    TemperaturesLeaveTable,
    TooManyCells,
    GravityTemperatures,
    SourceDateEpoch,
    // Help
    MainHelp,
    ConvertHelp,
    BatchHelp,
    TableHelp,
    VcfHelp,
    VolumeHelp,
    GravityHelp,
    HistoryHelp,
    ReportHelp,
    CorrectionOptionsHelp,
    VerboseOptionHelp,
    AlsoOptionHelp,
    Count
};

// The text of `id` in `language` with {1}, {2} ... replaced by `args`.
std::string Text(Language language, Msg id, std::initializer_list<std::string_view> args = {});

// The English text of a message without parameters, as a lasting view
// (for texts that name a problem before its language is known).
std::string_view English(Msg id);

// The same in the terminal's language.
std::string Tr(Msg id, std::initializer_list<std::string_view> args = {});

// The table names for messages in `language`: "1A, 1B or 1D" (with
// `described` "1A (crude oils), 1B (fuel oils) or 1D (lubricating oils)"), in
// Japanese "1A、1B、1D" (with `described` the window's list labels).
std::string TableNames(Language language, std::string_view lastJoin, bool described);

// An errno's text in the terminal's language (the files library's table).
std::string ErrorText(int error);

}  // namespace densimo::cli
