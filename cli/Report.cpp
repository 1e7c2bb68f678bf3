/*
 * Builds the lines densimo-cli writes on standard error and joins word lists for messages and
 * help. Say formats every error line, and WriteFailed and WriteAll send write errors through it,
 * staying silent when the reader has gone (EPIPE).
 */
#include "Report.h"

#include "Encoding.h"
#include "Messages.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace densimo::cli {

void Say(std::FILE* err, std::initializer_list<std::string_view> parts)
{
    std::string line = "densimo-cli";
    for (std::string_view part : parts) {
        // Empty parts are dropped with their separator: {"", "out.csv", "x"} gives "densimo-cli:
        // out.csv: x".
        if (!part.empty()) {
            line.append(": ").append(part);
        }
    }
    line.push_back('\n');
    // The whole line, newline included, is converted at once for the terminal's character set.
    const std::string shown = ForTerminal(line);
    std::fwrite(shown.data(), 1, shown.size(), err);
}

int WriteFailed(std::FILE* err, std::string_view command, std::string_view where, int error)
{
    if (error != EPIPE) {
        const std::string what = Tr(Msg::CannotWrite, {ErrorText(error)});
        Say(err, {command, where, what});
    }
    return kExitUsage;
}

int WriteAll(std::FILE* out, std::FILE* err, std::string_view text, std::string_view command)
{
    std::fwrite(text.data(), 1, text.size(), out);
    // ferror also catches a failure fwrite recorded even when the flush itself succeeds.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        return WriteFailed(err, command, {}, errno);
    }
    return kExitOk;
}

std::string JoinWords(const std::vector<std::string_view>& words, std::string_view join,
                      std::string_view lastJoin)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            // For {a, b, c} with ", " and " or ": "a, b or c"; one word stands alone, none gives
            // "".
            text.append(i + 1 == words.size() ? lastJoin : join);
        }
        text.append(words[i]);
    }
    return text;
}

std::string EncodingChoices(std::string_view join, std::string_view lastJoin)
{
    std::vector<std::string_view> names;
    names.reserve(files::kEncodings.size());
    for (const files::EncodingInfo& info : files::kEncodings) {
        if (info.offered) {
            // Only offered encodings appear, each under its first option name.
            names.push_back(info.optionNames[0]);
        }
    }
    return JoinWords(names, join, lastJoin);
}

}  // namespace densimo::cli
