// UTF-8 (the shared descriptions and the core) to UTF-16 (the W functions)
// and back, and the texts of controls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The text of a control as UTF-8 (GetWindowTextW).
std::string ControlText(HWND dialog, int id);
// Sets the text of a control from UTF-8.
void SetControlText(HWND dialog, int id, std::string_view utf8);

}  // namespace win32
