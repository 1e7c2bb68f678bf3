/*
 * Turns an errno value into words for the user. A fixed table pairs seventeen errno values with a
 * Japanese and an English text. ErrorText takes the table's text when the value is there;
 * otherwise English falls back to the C library's strerror and Japanese to a general sentence that
 * carries the number. On Windows, ErrnoFromWindows first maps system error codes onto errno
 * values, so the same table words them too.
 */
#include "FileErrors.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace densimo::files {
namespace {

struct FileErrorText {
    int error;  // an errno value
    std::string_view japanese;
    std::string_view english;
};

// The English texts are the ones glibc gives, so that a message reads the
// same on Linux and on Windows.
// clang-format off
constexpr std::array<FileErrorText, 17> kTexts{{
    {ENOENT, "ファイルまたはフォルダーがありません", "No such file or directory"},
    {EACCES, "アクセスが許可されていません", "Permission denied"},
    {EPERM, "操作が許可されていません", "Operation not permitted"},
    {ENOSPC, "ディスクに空きがありません", "No space left on device"},
    {EROFS, "読み取り専用のドライブです", "Read-only file system"},
    {EISDIR, "フォルダーです", "Is a directory"},
    {ENOTDIR, "途中がフォルダーではありません", "Not a directory"},
    {EEXIST, "すでにあります", "File exists"},
    {EFBIG, "ファイルが大きすぎます", "File too large"},
    {EIO, "読み書きの途中でエラーが起きました", "Input/output error"},
    {ENAMETOOLONG, "名前が長すぎます", "File name too long"},
    {EBUSY, "ほかのプログラムが使用中です", "Device or resource busy"},
    {ELOOP, "シンボリックリンクが循環しています", "Too many levels of symbolic links"},
    {EMFILE, "開いているファイルが多すぎます", "Too many open files"},
    {EBADF, "書き込める状態で開かれていません", "Bad file descriptor"},
    {ENOMEM, "メモリが足りません", "Cannot allocate memory"},
    {EINVAL, "名前または操作が正しくありません", "Invalid argument"},
}};
// clang-format on

const FileErrorText* Find(int error)
{
    // A linear scan in table order; the first entry with a matching errno wins.
    for (const FileErrorText& text : kTexts) {
        if (text.error == error) {
            return &text;
        }
    }
    // An errno outside the table, such as EPIPE, ends up here, and ErrorText then builds its
    // fallback text.
    return nullptr;
}

}  // namespace

std::string ErrorText(int error, Language language)
{
    if (const FileErrorText* text = Find(error)) {
        return std::string(language == Language::Japanese ? text->japanese : text->english);
    }
    if (language == Language::English) {
        return std::strerror(error);
    }
    // Sixteen chars hold any int in decimal (at most eleven with the sign), so to_chars cannot run
    // out of room and its error code is ignored.
    char number[16] = {};
    const auto [end, ec] = std::to_chars(number, number + sizeof number, error);
    (void)ec;
    // Only the chars up to `end` are used, so the buffer's zeros never reach the text; error 122
    // gives "122" inside the sentence.
    return "ファイルを扱えませんでした（エラー番号 " + std::string(number, end) + "）";
}

#ifdef _WIN32
int ErrnoFromWindows(unsigned long error)
{
    // Several Windows codes share one errno where they mean the same to the user, e.g. a missing
    // file, path, drive or network path all become ENOENT.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_INVALID_NAME:
            return EINVAL;
        default:
            // Any code not listed becomes EIO, which the table words as an input/output error.
            return EIO;
    }
}
#endif

}  // namespace densimo::files
