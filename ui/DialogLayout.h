// The vocabulary of the program's window descriptions, free of any toolkit:
// a dialog is a table of controls in template order (which is also the tab
// order), each with its kind, text, and place and size in dialog units, the
// way a Windows dialog template describes it. The Qt front-end (ui/qt) builds
// widgets from these tables; the Win32 front-end (ui/win32) builds a dialog
// template in memory from the very same rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dialogs {

enum class ControlKind {
    Static,           // left-aligned text, wrapped at the control's width
    StaticNoPrefix,   // the same, with no access-key processing of '&'
    Picture,          // a bitmap; `text` is its resource name; sized to the bitmap
    Icon,             // a 32 x 32 icon; `text` is its resource name
    List,             // drop-down list; the height includes the open list
    NumberEdit,       // a number field: centred text, scrolls, no input method
    NumberEditFixed,  // the same without scrolling: takes only what fits its width
    Result,           // read-only figure, centred, sunken frame
    TextEdit,         // a text field (sample names, remarks): the input method allowed
    TextArea,  // a text field of several lines (the register), scrolling, the input method allowed
    Table,     // a list of rows in columns (a report list view)
    Button,    // push button, never the default button
    DefaultButton,  // the dialog's default push button
};

struct ControlRow {
    int id;            // control id, 0 for plain labels
    const char* name;  // the id's name ("IDC_RESULT"), or "" for plain labels
    ControlKind kind;
    const char* text;         // UTF-8 text, resource name or nullptr
    int x, y, width, height;  // dialog units
    int labelFor = 0;         // a label: the id of the control it names (its accessible name)
};

// Resource names of the pictures that controls show.
inline constexpr const char* kLogoResource = "IDB_LOGO";       // the maker's logo, 36 x 17 px
inline constexpr const char* kIconResource = "IDR_MAINFRAME";  // the program's icon

// Commands of the windows' context menus and keys.
enum class Command {
    CopyResult,  // the shown result, whole (every figure of the window)
    Volume,      // the volume window, with the product and the shown result
    Gravity,     // the other figures window
    Hydrometer,  // the hydrometer's settings
    History,     // the lab's record (履歴)
    Sample,      // the sample's test report (試料の報告)
    Lab,         // the lab's settings for the report: header, precision, register
    Help,        // the user's manual
    About,       // the About box
};

// A key: Ctrl plus a letter ('A'-'Z'), or a function key.
struct Shortcut {
    bool ctrl = false;
    int letter = 0;    // 'A'-'Z', or 0
    int function = 0;  // 1-12 for F1-F12, or 0

    bool Any() const noexcept { return letter != 0 || function != 0; }
};

struct MenuItem {
    Command command;
    const char* text;   // UTF-8, & marks the access key
    Shortcut shortcut;  // shown beside the text and accepted anywhere in the window
    bool needsResult;   // offered only while a result is shown
    bool separatorAfter;
};

// A whole dialog: its template, caption, size, font and its context menu,
// whose shortcuts work anywhere in the window.
struct DialogLayout {
    int templateId;       // the resource number of the template (102 for the main window)
    const char* name;     // its id name ("IDD_MAIN")
    const char* caption;  // UTF-8
    int width, height;    // dialog units
    int fontPoints;       // the dialog font's size; the face is kDialogFace
    bool minimizeBox;     // the main window has one; the secondary windows do not
    std::span<const ControlRow> controls;
    std::span<const MenuItem> menu = {};  // the context menu (Shift+F10, the menu key)
    // The figures the window shows, in order: what 結果をコピー copies (joined
    // by tabs), what any change of an input empties, and, while the first
    // is shown, what makes the menu offer copying.
    std::span<const int> results = {};

    // The row of control `id` (not 0), or nullptr.
    const ControlRow* Find(int id) const noexcept;
};

// Colours as a Win32 COLORREF gives them: 0-255 per channel.
struct Rgb {
    std::uint8_t r, g, b;
    constexpr bool operator==(const Rgb&) const = default;
};

// A font with a fixed cell height in pixels at 96 dots per inch.
struct PixelFontSize {
    int pixels;  // positive cell height, 1-100
    int weight;  // 100-900, 400 normal, 700 bold
};

// Pixels for `pixels96` (a size at 96 dots per inch) at `dpi` (48-960), as
// Win32 MulDiv rounds.
int ScaledPixels(int pixels96, int dpi) noexcept;

// The character height of a point size given in tenths (95 for 9.5 point) at
// `dpi`, in whole pixels as CreatePointFont computes it: 12 at 96 dpi.
int PointFontPixels(int decipoints, int dpi) noexcept;

// The order in which a front-end creates the controls: the template's order,
// except that each label (a row with labelFor) comes straight before the
// control it names, so that a screen reader that takes a field's name from
// the text before it finds the label. Tab stops keep their order. Fills
// `order` with indices into `controls` and returns how many were written.
std::size_t CreationOrder(std::span<const ControlRow> controls, std::span<std::size_t> order);

}  // namespace dialogs
