// The application's shell on Windows: its title, the warning box, the beep,
// the clipboard, the user's manual and the desktop's high-contrast setting.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

// The application's title: the executable's file name without its
// extension ("Densimo" for Densimo.exe). It captions every warning box.
std::wstring Title();

// A modal warning box with the exclamation icon and one OK button,
// captioned with Title() and owned by `owner`.
void WarningBox(HWND owner, std::string_view message);

// The platform's beep for refused input.
void Beep();

// Puts UTF-8 `text` on the clipboard as Unicode text; false when the
// clipboard could not be had (another program holds it).
bool CopyToClipboard(HWND owner, std::string_view text);

// Opens the user's manual (manual-ja.html beside the program) in the
// desktop's browser; a warning box when it is missing.
void OpenManual(HWND owner);

// True while the desktop's high-contrast mode is on: the windows then keep
// the system's colours instead of their own.
bool HighContrast();

}  // namespace win32
