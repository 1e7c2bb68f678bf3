/*
 * Opens a CSV input for the file commands and makes sense of its header. OpenCsvInput works in a
 * fixed order: it refuses an input that is the output file, detects the encoding, builds a
 * LineReader from the decoder and the bytes detection already read, then reads the header line
 * into the CsvInput that the caller keeps. The caller reads records from `lines` and writes output
 * through `encoder`, then calls InputEnded to learn whether the input stopped early. NormalName
 * and NamesQuantity match headings loosely to quantities, and every message goes through Tell,
 * prefixed by the command and the input's name.
 */
#include "CsvInput.h"

#include "Io.h"
#include "Report.h"
#include "TextFold.h"
#include "Utf8.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace densimo::cli {
namespace {

// Bytes looked at to tell the encoding of a stream that cannot be read twice
// (a pipe); a regular file is looked at whole.
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;

// One line on `err`, prefixed by the command and the input's name as Say joins them.
void Tell(std::FILE* err, std::string_view command, std::string_view inputName,
          std::string_view text)
{
    Say(err, {command, inputName, text});
}

}  // namespace

std::string NormalName(std::string_view text)
{
    std::string name = LooseName(text);
    // Only a name ending in ')' loses its tail, cut at the last '(': "reading(g/cm3)" becomes
    // "reading" and "a(b)(c)" becomes "a(b)". With `at > 0`, a heading that is wholly in
    // parentheses, such as "(x)", is kept rather than emptied.
    if (name.size() > 1 && name.back() == ')') {
        const std::size_t at = name.rfind('(');
        if (at != std::string::npos && at > 0) {
            name.erase(at);
        }
    }
    return name;
}

bool NamesQuantity(std::string_view normal, Quantity q)
{
    const QuantityName& names = kQuantityNames[q];
    // Each built-in name is normalized the same way as the heading, so both sides compare alike;
    // the unused, empty `also` slots are skipped.
    for (std::string_view known :
         {names.key, names.japanese, names.mainLabel, names.label, names.also[0], names.also[1]}) {
        if (!known.empty() && normal == NormalName(known)) {
            return true;
        }
    }
    return false;
}

bool IsJapaneseHeading(std::string_view heading)
{
    // In UTF-8 every character beyond ASCII is made only of bytes of 0x80 or more, so one such
    // byte is enough.
    return std::any_of(heading.begin(), heading.end(),
                       [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

std::size_t HeaderColumns(const files::CsvRecord& header)
{
    std::size_t count = header.count;
    // Only trailing columns are dropped: "a,b,," counts 2, while an empty heading between two
    // named ones still counts.
    while (count > 0 && NormalName(header.Field(count - 1)).empty()) {
        --count;  // Excel's trailing empty column
    }
    return count;
}

std::string HeadingsFound(const files::CsvRecord& header, std::size_t count)
{
    const bool japanese = TerminalLanguage() == Language::Japanese;
    // In Japanese the count carries no unit word; English uses "column" only for a count of 1.
    std::string seen = Tr(Msg::ColumnsFound, {std::to_string(count) + (japanese     ? ""
                                                                       : count == 1 ? " column"
                                                                                    : " columns")});
    for (std::size_t i = 0; i < count && i < 10; ++i) {
        std::string name = files::CleanText(header.Field(i));
        // The cut at 40 bytes can fall inside a UTF-8 character, so the cut text goes through
        // CleanText again before "..." is added.
        if (name.size() > 40) {
            name.resize(40);
            name = files::CleanText(name) + "...";
        }
        seen.append(i == 0 ? ": " : ", ").append(name);
    }
    // Past ten columns only the first ten are named, followed by ", ...".
    if (count > 10) {
        seen.append(", ...");
    }
    return seen;
}

std::string RowText(Language language, files::CsvProblem problem)
{
    switch (problem) {
        case files::CsvProblem::UnterminatedQuote:
            return Text(language, Msg::RowUnterminatedQuote);
        case files::CsvProblem::TextAfterQuote:
            return Text(language, Msg::RowTextAfterQuote);
        case files::CsvProblem::QuoteInside:
            return Text(language, Msg::RowQuoteInside);
        case files::CsvProblem::TooManyFields:
            return Text(language, Msg::RowTooManyFields);
        case files::CsvProblem::LineTooLong:
            return Text(language, Msg::RowLineTooLong);
        // No problem gives an empty text.
        case files::CsvProblem::None:
            break;
    }
    return {};
}

int OpenCsvInput(std::FILE* in, std::FILE* out, std::string_view command,
                 std::string_view inputName, std::optional<files::Encoding> requested,
                 std::string_view required, std::FILE* err, CsvInput* input)
{
    struct stat inInfo {};
    input->regular = files::IsRegularFile(in, &inInfo);
    // Reading one's own output never ends (batch f.csv >> f.csv).
    struct stat outInfo {};
    // The same device and inode number mean the same file; an inode of 0 is not taken as a match.
    if (input->regular && files::IsRegularFile(out, &outInfo) && inInfo.st_dev == outInfo.st_dev &&
        inInfo.st_ino == outInfo.st_ino && inInfo.st_ino != 0) {
        Tell(err, command, inputName, Tr(Msg::InputIsOutput));
        return kExitUsage;
    }
    files::DetectedInput detected;
    // On failure errno is left saying why, and it is read at once for the message.
    if (!files::DetectTextFormat(in, input->regular, requested, kSampleBytes, &detected)) {
        Tell(err, command, inputName, Tr(Msg::CannotRead, {ErrorText(errno)}));
        return kExitUsage;
    }
    if (detected.eucJp) {
        Tell(err, command, inputName, Tr(Msg::EucJp, {EncodingChoices("|", "|")}));
        return kExitUsage;
    }
    // This is a warning only: the encoding chosen from the bytes is kept and opening goes on, with
    // the other encoding named as the one to request.
    if (detected.unclear) {
        // The choice made from the bytes, said with where the bytes spoke against it.
        const bool utf8 = detected.format.encoding == files::Encoding::Utf8;
        Tell(err, command, inputName,
             Tr(Msg::UnclearEncoding,
                {files::EncodingName(detected.format.encoding),
                 std::to_string(detected.unclear->line), std::to_string(detected.unclear->offset),
                 utf8 ? "CP932" : "UTF-8", utf8 ? "cp932" : "utf-8"}));
    }
    input->format = detected.format;
    // The decoder is handed to the LineReader; the encoder stays in `input` for writing rows back
    // in the same encoding.
    std::unique_ptr<files::Converter> decoder = files::OpenDecoder(input->format.encoding);
    input->encoder = files::OpenEncoder(input->format.encoding);
    if (!decoder || !input->encoder) {
        Tell(err, command, inputName,
             Tr(Msg::CannotConvertEncoding, {files::EncodingName(input->format.encoding)}));
        return kExitUsage;
    }
    // The bytes read during detection are given to the reader, so the header starts with them and
    // nothing is read twice.
    input->lines =
        std::make_unique<files::LineReader>(in, std::move(decoder), std::move(detected.head));
    bool tooLong = false;
    std::string_view lineEnd;
    // A header longer than a line may be is not read to its end (/dev/zero).
    if (!input->lines->Next(input->header, lineEnd, tooLong, files::kMaxLineBytes)) {
        // Next failing has three causes, checked in this order: a read error, a first line over
        // kMaxLineBytes, and otherwise an input with no line at all.
        if (input->lines->Failed()) {
            Tell(err, command, inputName, Tr(Msg::CannotRead, {ErrorText(input->lines->Error())}));
        } else if (input->lines->GaveUp()) {
            Tell(err, command, inputName, Tr(Msg::FirstLineTooLong));
        } else {
            Tell(err, command, inputName, Tr(Msg::EmptyInput, {required}));
        }
        return kExitUsage;
    }
    // A header that ends the input without a line end leaves `lineEnd` empty, so the output falls
    // back to "\n".
    input->lineEnd = lineEnd.empty() ? std::string_view("\n") : lineEnd;
    // Detection has already removed any leading mark, so a mark here is a second one.
    if (std::string_view(input->header).starts_with(kByteOrderMark)) {
        Tell(err, command, inputName, Tr(Msg::SecondMarkInHeader));
        return kExitUsage;
    }
    return kExitOk;
}

int InputEnded(const CsvInput& input, const files::RecordReader& records, std::string_view command,
               std::string_view inputName, std::FILE* err)
{
    // A read error is reported before a line that was too long, so only one of them is said.
    if (input.lines->Failed()) {
        Tell(err, command, inputName, Tr(Msg::CannotRead, {ErrorText(input.lines->Error())}));
        return kExitUsage;
    }
    if (input.lines->GaveUp()) {
        Tell(err, command, inputName,
             Tr(Msg::LineTooLongStopped, {std::to_string(records.Lines() + 2)}));
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace densimo::cli
