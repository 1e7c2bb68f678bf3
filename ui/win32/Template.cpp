/*
 * Serialises a DialogLayout into an extended dialog template in memory. Writer appends fixed-size
 * fields and strings to a byte vector, and StyleOf maps each control kind to its window class and
 * styles. BuildTemplate writes the header and font, then one item per control in CreationOrder,
 * each item starting on a DWORD boundary. Take pads the end and returns the bytes as DWORDs.
 */
#include "Template.h"

#include "Dialogs.h"
#include "Text.h"

#include <commctrl.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace win32 {

namespace {

// Writes the template field by field; items start on DWORD boundaries.
class Writer {
public:
    // Each field is copied in the machine's byte order, the order the dialog manager reads on
    // Windows.
    void Word(std::uint16_t value) { Append(&value, sizeof value); }
    void Dword(std::uint32_t value) { Append(&value, sizeof value); }
    void Short(std::int16_t value) { Append(&value, sizeof value); }
    void Byte(std::uint8_t value) { Append(&value, sizeof value); }
    // Writes the terminating zero too, as every template string needs.
    void String(const std::wstring& text)
    {
        Append(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    // 0xFFFF followed by a number names a class or resource by ordinal instead of by string.
    void Ordinal(std::uint16_t value)
    {
        Word(0xFFFF);
        Word(value);
    }
    void AlignDword()
    {
        while (m_bytes.size() % 4 != 0) {
            m_bytes.push_back(0);
        }
    }
    std::vector<std::uint32_t> Take()
    {
        AlignDword();
        // After AlignDword the size is a multiple of 4, so the copy fills the words exactly.
        std::vector<std::uint32_t> words(m_bytes.size() / 4);
        std::memcpy(words.data(), m_bytes.data(), m_bytes.size());
        return words;
    }

private:
    void Append(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }

    std::vector<std::uint8_t> m_bytes;
};

// Predefined window classes of a template, by ordinal.
constexpr std::uint16_t kButton = 0x0080;
constexpr std::uint16_t kEdit = 0x0081;
constexpr std::uint16_t kStatic = 0x0082;
constexpr std::uint16_t kComboBox = 0x0085;

struct ItemStyle {
    // Zero here with a non-null className makes the item name its class by string.
    std::uint16_t windowClass;  // a predefined class, or 0 for `className`
    DWORD style;
    DWORD exStyle;
    const wchar_t* className = nullptr;
};

ItemStyle StyleOf(dialogs::ControlKind kind)
{
    using dialogs::ControlKind;
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case ControlKind::Static:
            return {kStatic, child | SS_LEFT, 0};
        case ControlKind::StaticNoPrefix:
            return {kStatic, child | SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::Picture:
            return {kStatic, child | SS_BITMAP, 0};
        case ControlKind::Icon:
            return {kStatic, child | SS_ICON, 0};
        case ControlKind::List:
            return {kComboBox, child | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::NumberEdit:
            return {kEdit, child | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0};
        case ControlKind::NumberEditFixed:
            // Without auto-scroll the field takes only what fits its width.
            return {kEdit, child | ES_CENTER | WS_BORDER | WS_TABSTOP, 0};
        case ControlKind::Result:
            return {kStatic, child | SS_CENTER | SS_NOPREFIX | WS_BORDER, WS_EX_CLIENTEDGE};
        case ControlKind::TextEdit:
            return {kEdit, child | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0};
        case ControlKind::TextArea:
            // Enter starts a line (the register: an instrument a line); Tab
            // still leaves the field, as in any dialog.
            return {kEdit,
                    child | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER |
                        WS_TABSTOP,
                    0};
        case ControlKind::Table:
            // Rows given on demand (LVS_OWNERDATA): quick with many records.
            return {0,
                    child | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP,
                    WS_EX_CLIENTEDGE, WC_LISTVIEWW};
        case ControlKind::Button:
            return {kButton, child | BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::DefaultButton:
            return {kButton, child | BS_DEFPUSHBUTTON | WS_TABSTOP, 0};
    }
    // A kind not listed above becomes a plain visible static.
    return {kStatic, child, 0};
}

std::uint16_t ResourceOrdinal(const char* name)
{
    // Any name other than kLogoResource, null included, gives IDR_MAINFRAME.
    const std::string_view resource = name != nullptr ? name : "";
    return static_cast<std::uint16_t>(resource == dialogs::kLogoResource ? dialogs::IDB_LOGO
                                                                         : dialogs::IDR_MAINFRAME);
}

}  // namespace

std::vector<std::uint32_t> BuildTemplate(const dialogs::DialogLayout& layout)
{
    // minimizeBox is what marks the main window.
    const bool main = layout.minimizeBox;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    if (main) {
        style |= WS_MINIMIZEBOX | WS_VISIBLE;
    }
    Writer w;
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: DLGTEMPLATEEX
    w.Dword(0);      // helpID
    // WS_EX_APPWINDOW gives the main window its taskbar button.
    w.Dword(main ? WS_EX_APPWINDOW : 0);
    w.Dword(style);
    w.Word(static_cast<std::uint16_t>(layout.controls.size()));
    w.Short(0);  // x, y: the window centres itself
    w.Short(0);
    w.Short(static_cast<std::int16_t>(layout.width));
    w.Short(static_cast<std::int16_t>(layout.height));
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.String(Widen(layout.caption));
    // DS_SETFONT makes the point size, weight, italic flag, charset and face follow the caption.
    w.Word(static_cast<std::uint16_t>(layout.fontPoints));
    w.Word(FW_NORMAL);
    w.Byte(FALSE);             // italic
    w.Byte(SHIFTJIS_CHARSET);  // a Japanese face
    w.String(Widen(dialogs::kDialogFace));

    std::vector<std::size_t> order(layout.controls.size());
    // CreationOrder fills `order` with control indexes and returns how many it used; the dialog
    // manager creates items in template order, which sets the tab order.
    order.resize(dialogs::CreationOrder(layout.controls, order));
    for (const std::size_t index : order) {
        const dialogs::ControlRow& c = layout.controls[index];
        const ItemStyle item = StyleOf(c.kind);
        // Every item must start on a DWORD boundary; the strings before it can leave the size at
        // any even count.
        w.AlignDword();
        w.Dword(0);  // helpID
        w.Dword(item.exStyle);
        w.Dword(item.style);
        w.Short(static_cast<std::int16_t>(c.x));
        w.Short(static_cast<std::int16_t>(c.y));
        w.Short(static_cast<std::int16_t>(c.width));
        w.Short(static_cast<std::int16_t>(c.height));
        // Plain labels and pictures have no id of their own: IDC_STATIC.
        const bool ownId = c.id != 0 && c.kind != dialogs::ControlKind::Picture;
        // -1 is IDC_STATIC, the id shared by controls the code never looks up.
        w.Dword(ownId ? static_cast<DWORD>(c.id) : static_cast<DWORD>(-1));
        if (item.className != nullptr) {
            w.String(item.className);
        } else {
            w.Ordinal(item.windowClass);
        }
        if (c.kind == dialogs::ControlKind::Table) {
            w.String(L"");  // its name is its label's: the window's caption
        } else if (c.kind == dialogs::ControlKind::Picture ||
                   c.kind == dialogs::ControlKind::Icon) {
            // Pictures and icons name their image resource by ordinal rather than by text.
            w.Ordinal(ResourceOrdinal(c.text));
        } else {
            w.String(Widen(c.text != nullptr ? c.text : ""));
        }
        // A count of zero: the item has no extra creation data.
        w.Word(0);  // no creation data
    }
    return w.Take();
}

}  // namespace win32
