/*
 * UTF-8 and UTF-16 conversion through the Windows code-page calls, and dialog control text read
 * and written as UTF-8 through them.
 */
#include "Text.h"

#include <vector>

namespace win32 {

std::wstring Widen(std::string_view utf8)
{
    // Returns early because a zero-length input makes the conversion call fail.
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // The first call, with no buffer, returns the length needed; the second fills it. The size is
    // passed explicitly, so no terminator is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view utf16)
{
    if (utf16.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::string ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    const int length = GetWindowTextLengthW(control);
    // One more slot for the terminator GetWindowTextW writes.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(control, buffer.data(), length + 1);
    // A failed read returns 0, which gives an empty string.
    return Narrow({buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0)});
}

void SetControlText(HWND dialog, int id, std::string_view utf8)
{
    SetDlgItemTextW(dialog, id, Widen(utf8).c_str());
}

}  // namespace win32
