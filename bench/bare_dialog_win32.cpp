// The yardstick of the Windows window's start-up (make startup-time): the
// least a Win32 program does to show a dialog, DialogBoxIndirectParamW with
// one static control, cross-built and linked as Densimo.exe is (MinGW-w64,
// static runtime, the same manifest: common controls 6, per-monitor DPI
// awareness, UTF-8). Its template has the main window's size (272 x 213
// dialog units), face and point size (12) and a Japanese line, so that both
// pay for the same font; it is titled "Densimo bare" so that it is told apart.
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// A DLGTEMPLATE with one item, word by word; the item starts on a DWORD.
class TemplateWords {
public:
    void Word(std::uint16_t value) { m_words.push_back(value); }
    void Dword(DWORD value)
    {
        Word(static_cast<std::uint16_t>(value & 0xFFFFU));
        Word(static_cast<std::uint16_t>(value >> 16U));
    }
    void Text(std::wstring_view text)
    {
        for (const wchar_t c : text) {
            Word(static_cast<std::uint16_t>(c));
        }
        Word(0);
    }
    void AlignDword()
    {
        if (m_words.size() % 2 != 0) {
            Word(0);
        }
    }
    const DLGTEMPLATE* Template() const
    {
        return reinterpret_cast<const DLGTEMPLATE*>(m_words.data());
    }

private:
    std::vector<std::uint16_t> m_words;
};

INT_PTR CALLBACK BareProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);  // the close box, Escape
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/)
{
    constexpr std::uint16_t kStaticClass = 0x0082;
    TemplateWords t;
    t.Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT |
            DS_CENTER);
    t.Dword(WS_EX_APPWINDOW);
    t.Word(1);  // one control
    t.Word(0);  // x, y: centred
    t.Word(0);
    t.Word(272);  // dialog units
    t.Word(213);
    t.Word(0);  // no menu
    t.Word(0);  // the dialog class
    t.Text(L"Densimo bare");
    t.Word(12);  // point size
    t.Text(L"ＭＳ Ｐゴシック");
    t.AlignDword();
    t.Dword(WS_CHILD | WS_VISIBLE | SS_LEFT);
    t.Dword(0);
    t.Word(8);  // x, y, width, height
    t.Word(8);
    t.Word(256);
    t.Word(16);
    t.Word(0xFFFF);  // IDC_STATIC
    t.Word(0xFFFF);  // a predefined class by ordinal
    t.Word(kStaticClass);
    t.Text(L"浮ひょうの読み値を15℃の密度に換算します");
    t.Word(0);  // no creation data
    DialogBoxIndirectParamW(instance, t.Template(), nullptr, &BareProc, 0);
    return 0;
}
