/*
 * Small desktop services built around the running program's path. ModulePath reads that path, and
 * Title and OpenManual derive the caption and the manual's location from it. WarningBox captions
 * every box with Title, and OpenManual reports a missing or unopenable manual through it. The
 * clipboard, beep and high-contrast helpers each stand alone.
 */
#include "Shell.h"

#include "Dialogs.h"
#include "Text.h"

#include <shellapi.h>

#include <cstring>
#include <vector>

namespace win32 {

namespace {

std::wstring ModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A path cut short comes back as the buffer's full size, so only a shorter length is
        // whole; a 300-character path in 260 slots gives 260, and the buffer grows to 520 and the
        // call is tried again.
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // Zero is failure: an empty path, for which Title falls back to its fixed name.
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return {buffer.data(), length};
        }
        buffer.resize(buffer.size() * 2);  // a long path: try again with room
    }
}

}  // namespace

std::wstring Title()
{
    std::wstring name = ModulePath();
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    const std::size_t dot = name.rfind(L'.');
    // dot > 0 leaves a name that starts with its only dot, such as ".exe", whole.
    if (dot != std::wstring::npos && dot > 0) {
        name.erase(dot);
    }
    return name.empty() ? L"Densimo" : name;
}

void WarningBox(HWND owner, std::string_view message)
{
    MessageBoxW(owner, Widen(message).c_str(), Title().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void Beep()
{
    MessageBeep(MB_OK);
}

bool CopyToClipboard(HWND owner, std::string_view text)
{
    const std::wstring wide = Widen(text);
    if (!OpenClipboard(owner)) {
        return false;
    }
    EmptyClipboard();
    // Counts the terminator, which Unicode clipboard text must end with.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    // The clipboard takes only movable global memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool done = false;
    if (memory != nullptr) {
        if (void* data = GlobalLock(memory)) {
            std::memcpy(data, wide.c_str(), bytes);
            GlobalUnlock(memory);
            done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!done) {
            GlobalFree(memory);  // the clipboard owns it only once it took it
        }
    }
    CloseClipboard();
    return done;
}

void OpenManual(HWND owner)
{
    std::wstring path = ModulePath();
    const std::size_t slash = path.find_last_of(L"\\/");
    // The folder keeps its trailing slash; with no slash at all the manual's bare file name is
    // used.
    path = (slash != std::wstring::npos ? path.substr(0, slash + 1) : std::wstring()) +
           Widen(dialogs::kManualFile);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        WarningBox(owner, dialogs::kManualMissing);
        return;
    }
    // ShellExecuteW gives a value above 32 on success; no browser, a
    // policy or a damaged association leaves the user with nothing else.
    const auto opened = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32) {
        WarningBox(owner, std::string(dialogs::kManualNotOpened) + Narrow(path));
    }
}

bool HighContrast()
{
    HIGHCONTRASTW contrast{};
    // SystemParametersInfoW needs cbSize filled in before it writes the structure.
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace win32
