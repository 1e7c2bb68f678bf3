// What densimo-cli tells its caller: the exit statuses every command returns
// and the lines it writes on standard error.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace densimo::cli {

inline constexpr int kExitOk = 0;       // everything converted
inline constexpr int kExitRefused = 1;  // a value refused or a row malformed
inline constexpr int kExitUsage = 2;    // usage, input or output error

// One line on `err`: "densimo-cli: " and the parts joined by ": ".
void Say(std::FILE* err, std::initializer_list<std::string_view> parts);

// A write that failed with `error` (an errno) while writing to `where`
// ("standard output" or a file name, after `command`, either may be empty):
// said on `err` unless the reader has gone (EPIPE, as in | head). Returns
// kExitUsage.
int WriteFailed(std::FILE* err, std::string_view command, std::string_view where, int error);

// Writes `text` to `out` and flushes it; kExitOk, or WriteFailed's status.
int WriteAll(std::FILE* out, std::FILE* err, std::string_view text, std::string_view command = {});

// Words of a list as messages and help give them: "a, b or c" (`join` ", ",
// `lastJoin` " or ") or "a|b|c" (both "|").
std::string JoinWords(const std::vector<std::string_view>& words, std::string_view join,
                      std::string_view lastJoin);

// The encoding names help shows, joined: "utf-8|cp932|utf-16" with "|", or
// "utf-8, cp932 or utf-16" with `lastJoin` " or ".
std::string EncodingChoices(std::string_view join, std::string_view lastJoin);

}  // namespace densimo::cli
