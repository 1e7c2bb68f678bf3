// libFuzzer target: the batch command on arbitrary input read as UTF-8. It
// must return; refuse the whole input with nothing written, or write valid
// UTF-8 with exactly one row per input record (a line, unless quotes hold
// line breaks), each with the header's columns plus density15 and message, a
// message on every row that did not convert, and exit status 0 only when
// every row converted.
#include "Batch.h"
#include "Check.h"
#include "Csv.h"
#include "Utf8.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    densimo::cli::BatchOptions options;
    options.encoding = densimo::files::Encoding::Utf8;
    // English additions whatever the headings are, for the checks below.
    options.headings = densimo::cli::Language::English;
    const int status = densimo::cli::RunBatch(in, "fuzz", out, err, options);
    Check(status >= 0 && status <= 2);

    std::rewind(out);
    std::string output;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) {
        output.append(chunk, n);
    }
    if (status == densimo::cli::kExitUsage) {
        Check(output.empty());
    } else {
        // Input lines: every LF, CR LF or lone CR ends one; a last line
        // without an end counts.
        std::size_t lines = 0;
        for (std::size_t i = 0; i < input.size(); ++i) {
            if (input[i] == '\n' ||
                (input[i] == '\r' && (i + 1 == input.size() || input[i + 1] != '\n'))) {
                ++lines;
            }
        }
        lines += !input.empty() && input.back() != '\n' && input.back() != '\r' ? 1 : 0;

        Check(densimo::files::IsCleanText(output));
        std::rewind(out);
        // The separator is the one after the appended density15 column.
        const std::size_t headerEnd = output.find_first_of("\r\n");
        const std::string_view header = std::string_view(output).substr(0, headerEnd);
        const std::size_t appended = header.rfind("density15");
        Check(appended != std::string_view::npos && appended + 9 < header.size());
        const char separator = header[appended + 9];
        densimo::files::CsvReader reader(out, separator);
        densimo::files::CsvRecord record;
        std::size_t rows = 0;
        std::size_t fields = 0;
        std::size_t message = 0;  // index of the message column
        bool allConverted = true;
        while (reader.Next(record)) {
            Check(record.problem == densimo::files::CsvProblem::None);
            if (rows == 0) {
                fields = record.count;
                for (message = fields; message > 0 && record.Field(message - 1) != "message";) {
                    --message;
                }
                Check(message >= 2 && record.Field(message - 2) == "density15");
                --message;
            } else {
                // A row with more fields than its header keeps them after the
                // added columns, and is refused with a message.
                Check(record.count >= fields);
                Check(record.count == fields || !record.Field(message).empty());
                // A row without a message has its result.
                Check(!record.Field(message).empty() || !record.Field(message - 1).empty());
                allConverted = allConverted && record.Field(message).empty();
            }
            ++rows;
        }
        // One row per record: a record is a line unless a quoted field
        // holds line breaks, which only quotes can make.
        if (input.find('"') == std::string::npos) {
            Check(rows == lines);
        } else {
            Check(rows >= 1 && rows <= lines);
        }
        Check((status == densimo::cli::kExitOk) == allConverted);
    }
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return 0;
}
