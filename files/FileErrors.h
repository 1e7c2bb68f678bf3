// What went wrong with a file, in words for the user: one table of the
// system's error numbers (errno) with a Japanese and an English text each,
// for the windows' boxes, the record's messages and densimo-cli alike. An
// error outside the table is never given in the C library's English inside
// a Japanese sentence.
#pragma once

#include <string>
#include <string_view>

namespace densimo::files {

enum class Language { English, Japanese };

// `error` (an errno) said in `language`: the table's text; for an error not
// in it, in Japanese a general text with the number, in English the C
// library's.
std::string ErrorText(int error, Language language);

#ifdef _WIN32
// The errno that says what a Windows error code (GetLastError) means: a full
// disk, a file in use by another program (a sharing violation) ...; EIO for
// the rest.
int ErrnoFromWindows(unsigned long error);
#endif

}  // namespace densimo::files
