// The Win32 window under Wine (or Windows), driven by messages as a user's
// actions arrive: the real main window runs its modal loop on the main
// thread, exactly as Densimo.exe runs it, while a driver thread selects
// products, sets texts, posts button clicks, finds the warning boxes and the
// About box as owned windows and closes them. Then the real Densimo.exe is
// started, refused once and closed, for its warning box's caption and its
// exit. The menus' shortcuts are pressed as real keys: each press is written
// to DENSIMO_TEST_KEYS (a folder), where windows_window_test.sh hands it to
// xdotool on the X display that Wine's desktop is on. Usage: win32_window_test DENSIMO_EXE, or
// --program DENSIMO_EXE for the second part alone (an installed program).
#include "DensimoApp.h"
#include "DialogEvents.h"
#include "Dialogs.h"
#include "GravityCases.h"
#include "HistoryDlg.h"
#include "HistoryViewCases.h"
#include "Printing.h"
#include "ProcedureCases.h"
#include "SampleCases.h"
#include "SampleForms.h"
#include "SampleReport.h"
#include "Settings.h"
#include "Shell.h"
#include "Text.h"

#include <windows.h>

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

using namespace dialogs;
using win32::Narrow;
using win32::Widen;

namespace {

// Count of failed checks for the whole run. The driver thread adds to it during Drive, and wmain
// reads it only after joining that thread, to print the summary and choose the exit code.
int g_failures = 0;

// Prints a progress marker. The flush makes sure that if the run hangs, the last marker names the
// check that was running.
void Step(const char* what)
{
    std::fprintf(stderr, "-- %s\n", what);
    std::fflush(stderr);
}

// Never stops the run. A failed check is counted and printed, and the caller goes on, so one
// broken feature does not hide the results of later checks.
void Check(bool ok, const std::string& what)
{
    if (!ok) {
        ++g_failures;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
}

// The message holds both strings, so a failure shows what appeared as well as what was wanted.
void CheckEq(const std::string& actual, const std::string& expected, const std::string& what)
{
    Check(actual == expected, what + ": got \"" + actual + "\", expected \"" + expected + "\"");
}

// Reads at most 1023 wide characters plus the terminator; longer texts come back cut. The UTF-16
// text is narrowed with win32::Narrow so it can be compared with the test's string literals.
std::string WindowText(HWND hwnd)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(hwnd, buffer, 1024);
    return Narrow(buffer);
}

// Dialogs, message boxes and the common dialogs all share the system dialog class "#32770". The
// class alone therefore cannot tell them apart, which is why WaitForDialog also filters by caption
// and owner.
std::string ClassOf(HWND hwnd)
{
    wchar_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return Narrow(buffer);
}

// A visible top-level dialog of `thread` captioned `caption` (any caption
// when empty) and, when `owner` is set, owned by it; tries `tries` times
// 10 ms apart (10 s by default).
HWND WaitForDialog(DWORD thread, const std::string& caption, HWND owner, int tries = 1000)
{
    // The search state travels through the LPARAM because EnumThreadWindows takes a plain function
    // pointer, so the lambda cannot capture anything.
    struct Search {
        std::string caption;
        HWND owner;
        HWND found = nullptr;
    } search{caption, owner};
    // Each round enumerates the thread's windows once. The loop ends at the first match or after
    // `tries` rounds, so WaitForDialog(..., 1000) waits about 10 s at most.
    for (int i = 0; i < tries && search.found == nullptr; ++i) {
        // Only top-level windows of the thread are listed. Owned dialogs and message boxes count,
        // but child controls never do.
        EnumThreadWindows(
            thread,
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                // A window must be visible, of the dialog class, and match the caption and owner
                // filters. An empty caption or a null owner lets any value pass that filter.
                if (IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32770" &&
                    (s->caption.empty() || WindowText(hwnd) == s->caption) &&
                    (s->owner == nullptr || GetWindow(hwnd, GW_OWNER) == s->owner)) {
                    s->found = hwnd;
                    // Returning FALSE stops the enumeration, so when several windows match, the
                    // first one the system lists is taken.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        // No sleep after the last try, so `tries` of 1 is a single look with no delay. Outcome
        // relies on this to poll the result field and the boxes in turn.
        if (search.found == nullptr && i + 1 < tries) {
            Sleep(10);
        }
    }
    return search.found;
}

// Waits up to 10 s for `condition`; true when it came.
bool WaitUntil(const std::function<bool()>& condition)
{
    // Polls about 10 s. The condition is evaluated once more after the loop, so the answer
    // reflects the state at return even when the last sleep brought the change.
    for (int i = 0; i < 1000 && !condition(); ++i) {
        Sleep(10);
    }
    return condition();
}

// A window counts as gone once it is destroyed or only hidden. A modal dialog ending with
// EndDialog is hidden before it is destroyed, so either state means the close was handled.
bool WaitGone(HWND hwnd)
{
    for (int i = 0; i < 1000 && IsWindow(hwnd) && IsWindowVisible(hwnd); ++i) {
        Sleep(10);
    }
    return !IsWindow(hwnd) || !IsWindowVisible(hwnd);
}

// The text of a message box (its static text control, id 0xFFFF).
std::string BoxText(HWND box)
{
    // For a dialog without that control, GetDlgItem returns null and the text comes back empty.
    // Callers use this to check that a common dialog shows no error text.
    return WindowText(GetDlgItem(box, 0xFFFF));
}

// CB_SETCURSEL alone sends no notification. The CBN_SELCHANGE is therefore sent by hand to the
// dialog, as a user's pick would deliver it. Both are sent, so the dialog has reacted by the time
// Select returns.
void Select(HWND dialog, int list, int index)
{
    SendDlgItemMessageW(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
}

// WM_SETTEXT on an edit control makes it notify its parent of the change, so the dialog reacts as
// if the text had been typed. Because the message is sent, the reaction (such as the result being
// emptied) is over when this returns. The widened temporary lives through the call.
void SetText(HWND dialog, int id, const std::string& text)
{
    SendDlgItemMessageW(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

// The text of control `id` in `dialog`.
std::string Text(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

// Clicks a button as a user would (posted, so that a box it opens cannot
// block the driver) and waits until the click has been handled or a box is up.
void Click(HWND dialog, int id)
{
    // Nothing here waits: the post returns at once. Callers follow it with Outcome, WaitForDialog
    // or WaitGone to see what the click did.
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// After a click: the result text `id` shows, or the warning box's text
// (closed here); waits for one of them.
std::string Outcome(DWORD thread, HWND dialog, int id, bool* warned)
{
    *warned = false;
    // The comma expression sleeps 10 ms after each round, for about 10 s in all. Each round reads
    // the result field first and only then looks once for an owned box. This relies on the field
    // having been emptied by the input changes made before the click, so a stale figure cannot
    // pass for a new one.
    for (int i = 0; i < 1000; ++i, Sleep(10)) {
        const std::string shown = Text(dialog, id);
        if (!shown.empty()) {
            return shown;
        }
        // One look only (tries = 1). Any visible dialog owned by `dialog` counts as the warning,
        // whatever its caption; the caption is checked separately just below.
        if (HWND box = WaitForDialog(thread, "", dialog, 1); box != nullptr) {
            *warned = true;
            const std::string text = BoxText(box);
            // Each warning box of the program is expected to carry the program's own title as its
            // caption.
            CheckEq(WindowText(box), Narrow(win32::Title()), "the warning box's caption");
            // Posting IDOK closes a message box as its OK button would, and returns control to the
            // dialog's modal loop.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            Check(WaitGone(box), "the warning box closes");
            return text;
        }
    }
    // Reached only after about 10 s with neither a figure nor a box. The caller's CheckEq then
    // fails with this text.
    return "(nothing)";
}

// The clipboard's Unicode text, as a paste would get it.
std::string ClipboardText()
{
    std::string text;
    // The clipboard is opened for no window. If another thread holds it open, the text stays
    // empty; awaitCopy loops around exactly that case.
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = Narrow(static_cast<const wchar_t*>(GlobalLock(data)));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

LOGFONTW FontOf(HWND dialog, int id)
{
    LOGFONTW font{};
    // WM_GETFONT gives the control's font handle. GetObjectW copies that font's LOGFONTW. If it
    // fails (for example with no font set), the zeroed structure is returned and the face and
    // height checks fail.
    auto handle = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

void CheckFonts(HWND main, int dpi)
{
    // The height and weight each control's font must have at `dpi`.
    struct Expected {
        int id;
        int height;
        int weight;
    };
    // Fixed pixel fonts are scaled with ScaledPixels. The point-sized text fonts use a negative
    // height, which in LOGFONT means character height without internal leading.
    const Expected fonts[] = {
        {IDC_TITLE, ScaledPixels(kTitleFont.pixels, dpi), kTitleFont.weight},
        {IDC_MAKER, ScaledPixels(kMakerFont.pixels, dpi), kMakerFont.weight},
        {IDC_RESULT, ScaledPixels(kResultFont.pixels, dpi), kResultFont.weight},
        {IDC_DESCRIPTION, -PointFontPixels(kTextFontDecipoints, dpi), FW_NORMAL},
        {IDC_BASIS, -PointFontPixels(kTextFontDecipoints, dpi), FW_NORMAL},
    };
    for (const Expected& e : fonts) {
        const LOGFONTW font = FontOf(main, e.id);
        // The layout's name for the control, used only in messages. The id is expected to be in
        // kMainDialog's layout.
        const std::string name = kMainDialog.Find(e.id)->name;
        CheckEq(Narrow(font.lfFaceName), kDialogFace, name + " face");
        Check(font.lfHeight == e.height, name + " height " + std::to_string(font.lfHeight) +
                                             " at " + std::to_string(dpi) + " dpi");
        Check(font.lfWeight == e.weight, name + " weight " + std::to_string(font.lfWeight));
    }
    // The dialog font of the fields: the template's 12-point face.
    CheckEq(Narrow(FontOf(main, IDC_READING).lfFaceName), kDialogFace, "the dialog font");
}

void CheckConversions(DWORD thread, HWND main)
{
    // For each case, the product, reading and temperature are set in that order, as a user would
    // fill them. Each of these changes empties the result field before the click.
    for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
        Select(main, IDC_PRODUCT, c.product);
        SetText(main, IDC_READING, c.reading);
        SetText(main, IDC_TEMPERATURE, c.temperature);
        // An empty field before the click guarantees that Outcome will read a figure made by this
        // click, not one left from the previous case.
        Check(Text(main, IDC_RESULT).empty(), "a change empties the result");
        Click(main, IDC_CONVERT);
        bool warned = false;
        // For a refused case, Outcome returns the warning box's text, so the case's expected
        // string must hold the warning text rather than a figure.
        const std::string shown = Outcome(thread, main, IDC_RESULT, &warned);
        const std::string what = std::string(c.reading) + " / " + c.temperature;
        CheckEq(shown, c.expected, what);
        // A warning box must appear exactly for the cases the table calls refused. A refused case
        // showing a figure, or an accepted one warning, both fail.
        Check(warned == c.Refused(), what + ": warning box or figure");
        // A figure that is no density at 15 degC is marked beside it.
        CheckEq(Text(main, IDC_CORRECTIONS),
                c.unconverted ? std::string(dialogs::kUnconvertedNote) : std::string(),
                what + ": the note");
        // Tests the control's own WS_VISIBLE bit rather than IsWindowVisible, so the note's show
        // state is checked independently of its parent.
        Check(((GetWindowLongW(GetDlgItem(main, IDC_CORRECTIONS), GWL_STYLE) & WS_VISIBLE) != 0) ==
                  c.unconverted,
              what + ": the note shown");
        // The texts stay as typed.
        CheckEq(Text(main, IDC_READING), c.reading, what + " reading kept");
    }
}

void CheckClearingAndEnter(DWORD thread, HWND main)
{
    // Product 0, reading 0.8500 at 20: this conversion and the one after the temperature change
    // are two of the records CheckHistory counts.
    Select(main, IDC_PRODUCT, 0);
    SetText(main, IDC_READING, "0.8500");
    SetText(main, IDC_TEMPERATURE, "20");
    Click(main, IDC_CONVERT);
    bool warned = false;
    const std::string figure = Outcome(thread, main, IDC_RESULT, &warned);
    // The expected figure comes from OnConvert, the same reaction the window uses. The window must
    // therefore show exactly the core's text for these inputs.
    CheckEq(figure, OnConvert(0, "0.8500", "20").text, "0.8500 at 20");
    // Moving the caret changes nothing.
    SendDlgItemMessageW(main, IDC_READING, EM_SETSEL, 0, 2);
    CheckEq(Text(main, IDC_RESULT), figure, "the caret keeps the result");
    // Enter in a field neither converts nor closes.
    PostMessageW(GetDlgItem(main, IDC_TEMPERATURE), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(GetDlgItem(main, IDC_TEMPERATURE), WM_KEYUP, VK_RETURN, 0);
    // The sent WM_NULL returns once the UI thread is pumping again. The sleep then gives the
    // posted keys time to be handled before the window is checked.
    SendMessageW(main, WM_NULL, 0, 0);
    Sleep(200);
    Check(IsWindowVisible(main) != FALSE, "Enter in a field does not close");
    // Twenty tries, about 0.2 s: any box with the program's caption owned by the main window
    // counts as a failure.
    Check(WaitForDialog(thread, Narrow(win32::Title()), main, 20) == nullptr, "Enter gives no box");
    CheckEq(Text(main, IDC_RESULT), figure, "Enter keeps the result");
    // Each input's change empties it.
    SetText(main, IDC_TEMPERATURE, "20");
    CheckEq(Text(main, IDC_RESULT), "", "a temperature change empties the result");
    // A new figure, so the product change below has something to empty. This conversion is the
    // second record of this function that CheckHistory counts.
    Click(main, IDC_CONVERT);
    Outcome(thread, main, IDC_RESULT, &warned);
    Select(main, IDC_PRODUCT, 1);
    CheckEq(Text(main, IDC_RESULT), "", "a product change empties the result");
}

// A long paste is cut to the field's length before the field measures it:
// an edit control that does not scroll measures the text again for every
// character it tries, and 100,000 characters kept the window busy for half
// an hour. Each field takes its first kNumberFieldLimit characters at most.
void CheckLongPaste(HWND main)
{
    const std::wstring pasted(100000, L'1');
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        // One extra character for the terminator. GMEM_MOVEABLE memory is what the clipboard
        // takes; after SetClipboardData the system owns it, so it is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
        std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), pasted.c_str(), pasted.size() + 1);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    // Each field is emptied first so the paste is its whole text, and emptied again after so later
    // checks start from empty fields.
    for (const int id : {IDC_READING, IDC_TEMPERATURE}) {
        SetText(main, id, "");
        // WM_PASTE is sent, so the length read below is the length after the field has taken the
        // paste.
        SendDlgItemMessageW(main, id, WM_PASTE, 0, 0);  // returns once the field has it
        const auto length = GetWindowTextLengthW(GetDlgItem(main, id));
        // A length above zero shows the paste arrived at all. A length of at most
        // kNumberFieldLimit shows it was cut.
        Check(length > 0 && length <= kNumberFieldLimit,
              "a long paste is cut to the field: " + std::to_string(length) + " characters");
        SetText(main, id, "");
    }
}

void CheckInputMethod(HWND main)
{
    // The list keeps the window's input context: the check below can see one.
    HIMC listContext = ImmGetContext(GetDlgItem(main, IDC_PRODUCT));
    // A context on the list shows that contexts exist in this window at all, so the null contexts
    // of the number fields below mean the fields have none, not that the system offers none.
    Check(listContext != nullptr, "the list has an input context");
    ImmReleaseContext(GetDlgItem(main, IDC_PRODUCT), listContext);
    for (const int id : {IDC_READING, IDC_TEMPERATURE}) {
        // A non-null context is released at once so the check itself leaks no context.
        HIMC context = ImmGetContext(GetDlgItem(main, id));
        Check(context == nullptr, "no input method in field " + std::to_string(id));
        if (context != nullptr) {
            ImmReleaseContext(GetDlgItem(main, id), context);
        }
    }
}

void CheckAbout(DWORD thread, HWND main)
{
    // FALSE returns the window's current system menu as it has been changed, not the default one.
    HMENU menu = GetSystemMenu(main, FALSE);
    const int count = GetMenuItemCount(menu);
    Check(count >= 2, "a system menu");
    // GetMenuItemID of the last position must be IDM_ABOUTBOX, and the item before it must be a
    // separator.
    Check(GetMenuItemID(menu, count - 1) == IDM_ABOUTBOX, "the About item ends the system menu");
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 128, MF_BYPOSITION);
    CheckEq(Narrow(text), kAboutItemText, "the About item's text");
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    // Only the item's type is asked for, which is enough to see the separator flag.
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &info);
    Check((info.fType & MFT_SEPARATOR) != 0, "a separator before it");

    // The reading before the About box, compared afterwards to show the box leaves the inputs
    // untouched.
    const std::string reading = Text(main, IDC_READING);
    // Each of these three system commands is expected to open the About box. The box is closed
    // after each one, so each command is tested from the same starting state.
    for (const unsigned id : {0x0010U, 0x0013U, 0x001FU}) {
        PostMessageW(main, WM_SYSCOMMAND, id, 0);
        // The About box must be owned by the main window and carry the layout's caption.
        HWND about = WaitForDialog(thread, kAboutDialog.caption, main);
        Check(about != nullptr, "system command " + std::to_string(id) + " opens the About box");
        if (about == nullptr) {
            continue;
        }
        // Texts of all direct children of the box, in z-order. Only their presence is checked, not
        // their order.
        std::vector<std::string> texts;
        for (HWND child = GetWindow(about, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            texts.push_back(WindowText(child));
        }
        // Only static texts and the default button are compared with the layout. Other kinds of
        // control in the About layout are not checked here.
        for (const ControlRow& c : kAboutDialog.controls) {
            if (c.kind == ControlKind::StaticNoPrefix || c.kind == ControlKind::Static ||
                c.kind == ControlKind::DefaultButton) {
                Check(std::find(texts.begin(), texts.end(), c.text) != texts.end(),
                      std::string("the About box shows ") + c.text);
            }
        }
        // A modal box disables its owner. A main window still enabled would mean the box was not
        // modal.
        Check(IsWindowEnabled(main) == FALSE, "the main window waits for the box");
        PostMessageW(about, WM_COMMAND, IDOK, 0);
        Check(WaitGone(about), "OK closes the About box");
    }
    CheckEq(Text(main, IDC_READING), reading, "the About box leaves the inputs");
    // The owner is enabled again once the last box is gone.
    Check(IsWindowEnabled(main) != FALSE, "the main window is back");
}

void CheckVolume(DWORD thread, HWND main)
{
    Select(main, IDC_PRODUCT, 0);
    SetText(main, IDC_READING, "0.8500");
    SetText(main, IDC_TEMPERATURE, "20");
    Click(main, IDC_CONVERT);
    bool warned = false;
    // The main window's figure, which the volume window must take over as its density at 15 degC.
    const std::string density = Outcome(thread, main, IDC_RESULT, &warned);
    // The menu's second command, as a click on 容量換算 sends it.
    PostMessageW(main, WM_COMMAND, 0x8000 + 1, 0);
    HWND volume = WaitForDialog(thread, kVolumeDialog.caption, main);
    Check(volume != nullptr, "the volume window opens");
    if (volume == nullptr) {
        return;
    }
    CheckEq(Text(volume, IDC_VOL_DENSITY15), density, "the volume window takes the result");
    SetText(volume, IDC_VOL_TEMPERATURE, "18");
    SetText(volume, IDC_VOL_VOLUME, "7");
    // List entry 1 is the unit the check below expects to read "kL" beside the converted volume.
    Select(volume, IDC_VOL_UNIT, 1);
    CheckEq(Text(volume, IDC_VOL_VOLUME15_UNIT), "kL", "the unit follows the list");
    Click(volume, IDC_VOL_CONVERT);
    // The outcome is awaited on the VCF field. Once it shows, every volume figure is read and
    // compared with the core's figures for the same inputs.
    Outcome(thread, volume, IDC_VOL_VCF, &warned);
    // The same inputs as typed: the main window's density, 18, 7 and unit 1. The window must show
    // the core's figures one for one, in kVolumeResultIds order.
    const VolumeReaction core = OnVolumeConvert(0, density, "18", "7", 1);
    for (std::size_t i = 0; i < kVolumeResultIds.size(); ++i) {
        CheckEq(Text(volume, kVolumeResultIds[i]), core.figures[i],
                "volume figure " + std::to_string(i));
    }
    // A refused volume: the warning, the figures emptied by the change.
    SetText(volume, IDC_VOL_VOLUME, "abc");
    Click(volume, IDC_VOL_CONVERT);
    const std::string refused = Outcome(thread, volume, IDC_VOL_VCF, &warned);
    Check(warned, "a refused volume gives a warning box: " + refused);
    // IDCANCEL is what Escape sends to a dialog. The window must close on it.
    PostMessageW(volume, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(volume), "Escape closes the volume window");
}

void CheckCopy(HWND main)
{
    // The main window's current figure, left there by CheckVolume's conversion.
    const std::string shown = Text(main, IDC_RESULT);
    // Item 0 of the main menu is posted as the context menu would send it.
    PostMessageW(main, WM_COMMAND, 0x8000 + 0, 0);  // 結果をコピー
    // The WM_NULL round trip waits until the UI thread is pumping again. The short sleep then lets
    // the copy complete before the clipboard is read.
    SendMessageW(main, WM_NULL, 0, 0);
    Sleep(100);
    const std::string copied = ClipboardText();
    CheckEq(copied, shown, "結果をコピー copies the result whole");
}

// The menu command of `command`, as the context menu sends it.
WPARAM MenuCommand(Command command)
{
    // Item i of the main menu has the id 0x8000 + i. For example, the third item is 0x8002.
    for (std::size_t i = 0; i < kMainDialog.menu.size(); ++i) {
        if (kMainDialog.menu[i].command == command) {
            return 0x8000 + i;
        }
    }
    // 0 when the main menu has no item for the command.
    return 0;
}

std::string Cell(HWND list, int row, int column)
{
    // At most 511 characters of a cell. Column -1 from an unknown key is passed on as it is.
    wchar_t buffer[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    // LVM_GETITEMTEXTW fills the caller's buffer for row `row` and subitem `column`.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return Narrow(buffer);
}

int Column(const char* key)
{
    // The position of `key` among the history's entry columns, which is also its list-view column
    // index. The result is -1 when no column has that key.
    const auto columns = densimo::history::EntryColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (std::string_view(columns[i].key) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CheckHistory(DWORD thread, HWND main)
{
    // The records written so far, read back from the session's history file and turned into the
    // rows the window lists.
    const std::size_t kept = densimo::history::Entries(SessionHistory().Load().records).size();
    std::size_t shown = 1 + 1;  // CheckClearingAndEnter's two, CheckVolume's two
    for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
        shown += c.Refused() ? 0U : 1U;
    }
    // Every conversion that showed a figure must be a record, and no refused one. With N accepted
    // procedure cases, that is N + 4 records: two from CheckClearingAndEnter and two from
    // CheckVolume.
    Check(kept == shown + 2, "every shown result is a record, no refused one: " +
                                 std::to_string(kept) + " of " + std::to_string(shown + 2));
    // The main window's last figure, which the list must show as the second newest row.
    const std::string last = Text(main, IDC_RESULT);
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::History), 0);
    HWND history = WaitForDialog(thread, kHistoryDialog.caption, main);
    Check(history != nullptr, "the history window opens");
    if (history == nullptr) {
        return;
    }
    HWND list = GetDlgItem(history, IDC_HISTORY_TABLE);
    Check(static_cast<std::size_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) == kept,
          "a row per record");
    // Row 0 is the newest record, so it must be the volume window's conversion. Row 1 must be the
    // main window's last figure.
    CheckEq(Cell(list, 0, Column("type")), "容量換算", "newest first: the volume window's");
    CheckEq(Cell(list, 1, Column("result")), last, "then the main window's last");

    // A row's remarks, typed into its editor, kept as an amendment.
    static NMITEMACTIVATE activate{};
    activate.hdr.hwndFrom = list;
    activate.hdr.idFrom = IDC_HISTORY_TABLE;
    activate.hdr.code = LVN_ITEMACTIVATE;
    // Row 1 is the main window's last conversion. Its sample name and remarks are amended below.
    activate.iItem = 1;
    PostMessageW(history, WM_NOTIFY, IDC_HISTORY_TABLE, reinterpret_cast<LPARAM>(&activate));
    HWND editor = WaitForDialog(thread, kAmendDialog.caption, history);
    Check(editor != nullptr, "the row's editor opens");
    if (editor != nullptr) {
        SetText(editor, IDC_AMEND_SAMPLE, "タンク 3");
        SetText(editor, IDC_AMEND_REMARKS, "再測定, \"2回目\"");
        PostMessageW(editor, WM_COMMAND, IDOK, 0);
        Check(WaitGone(editor), "OK closes the editor");
        // Lets the history window finish handling the editor's OK before the list is read.
        SendMessageW(history, WM_NULL, 0, 0);
        CheckEq(Cell(list, 1, Column("remarks")), "再測定, \"2回目\"", "the remark shows");
        const auto entries = densimo::history::Entries(SessionHistory().Load().records);
        // The list shows the newest first while Entries keeps the record's order, oldest first.
        // List row 1 is therefore the second-to-last entry.
        CheckEq(entries[entries.size() - 2].sample, "タンク 3", "the sample name is kept");
    }

    // 結果をコピー: the headings and every row (none chosen), as cells.
    Click(history, IDC_HISTORY_COPY);
    SendMessageW(history, WM_NULL, 0, 0);
    Sleep(100);
    const std::string copied = ClipboardText();
    // The copy must start with the heading row. It must have one line ending per row plus one for
    // the headings, since no row is selected and all rows are copied.
    Check(copied.rfind("日時\t表\t", 0) == 0, "the copy begins with the headings");
    Check(static_cast<std::size_t>(std::count(copied.begin(), copied.end(), '\n')) == kept + 1,
          "the copy holds every row");

    // 保存 opens the system's save dialog: comdlg32.dll, loaded on first use.
    Click(history, IDC_HISTORY_SAVE);
    // Any dialog owned by the history window counts as the save dialog. It fails if that dialog
    // shows the text for a missing common-dialog library.
    HWND saveAs = WaitForDialog(thread, "", history);
    Check(saveAs != nullptr && BoxText(saveAs).find(kCommonDialogMissing) == std::string::npos,
          "保存 opens the save dialog");
    if (saveAs != nullptr) {
        PostMessageW(saveAs, WM_COMMAND, IDCANCEL, 0);
        Check(WaitGone(saveAs), "the save dialog closes");
    }

    // 消去 asks, then moves the file aside.
    const std::filesystem::path file = SessionHistory().Path();
    Click(history, IDC_HISTORY_CLEAR);
    HWND question = WaitForDialog(thread, "", history);
    // The first box must ask for confirmation; IDYES answers it. A second box must then name the
    // moved file, whose name starts with "history-".
    Check(question != nullptr && BoxText(question).find("削除はされません") != std::string::npos,
          "消去 asks first");
    if (question != nullptr) {
        PostMessageW(question, WM_COMMAND, IDYES, 0);
        WaitGone(question);
        HWND told = WaitForDialog(thread, "", history);
        Check(told != nullptr && BoxText(told).find("history-") != std::string::npos,
              "where the old record went");
        if (told != nullptr) {
            PostMessageW(told, WM_COMMAND, IDOK, 0);
            WaitGone(told);
        }
    }
    // After the clear, the list must be empty, the record file gone, and exactly one "history-"
    // file beside it. This holds only because wmain starts the run with an empty folder.
    Check(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0, "an empty record after 消去");
    Check(!std::filesystem::exists(file), "the file is moved");
    std::size_t aside = 0;
    for (const auto& f : std::filesystem::directory_iterator(file.parent_path())) {
        aside += f.path().filename().string().rfind("history-", 0) == 0 ? 1U : 0U;
    }
    Check(aside == 1, "the old record kept beside it");
    PostMessageW(history, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(history), "the history window closes");
}

// The history window saves the committed bytes for the committed record,
// as the Qt window does (tests/HistoryViewCases.h): oldest first, whatever
// the list shows.
void CheckSavedBytes()
{
    // The session's record file is replaced by a fixture, so the saved bytes depend only on that
    // fixture.
    const std::filesystem::path record = SessionHistory().Path();
    std::filesystem::copy_file(
        std::filesystem::path(DENSIMO_TEST_DATA) / history_views::kRecordFile, record,
        std::filesystem::copy_options::overwrite_existing);
    // A history window object with no parent. It is reloaded from the record and saved directly,
    // without being shown.
    win32::CHistoryDlg history(nullptr);
    history.Reload();
    const std::filesystem::path saved = record.parent_path() / L"保存.csv";
    for (const history_views::SavedCase& c : history_views::kSavedCases) {
        // Saved on a thread of its own: a lossy save says so in a box, closed here.
        std::atomic<DWORD> saver{0};
        bool ok = false;
        std::thread save([&] {
            saver = GetCurrentThreadId();
            ok = history.SaveTo(saved.wstring(), c.cp932);
        });
        // Spins until the thread has started and stored its id. Only then can WaitForDialog name
        // the thread.
        while (saver == 0) {
            Sleep(1);
        }
        if (c.lossy) {
            // A null owner lets any owner match, since the box belongs to the saving thread, not
            // to a shown window.
            HWND box = WaitForDialog(saver, "", nullptr);
            Check(box != nullptr && BoxText(box).find(kCp932Lossy) != std::string::npos,
                  "a lossy save is said");
            if (box != nullptr) {
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
        }
        // The thread is joined before `ok` is read, so the value it wrote is complete and visible.
        save.join();
        Check(ok, "the history window saves");
        // The saved file must match the expected file byte for byte, whatever the encoding the
        // case asks for.
        Check(
            history_views::ReadBytes(saved) ==
                history_views::ReadBytes(std::filesystem::path(DENSIMO_TEST_DATA) / c.expectedFile),
            std::string("the saved file is ") + c.expectedFile);
    }
    // Both the save and the record are removed, so the session ends with no history file.
    std::filesystem::remove(saved);
    std::filesystem::remove(record);
}

// A key pressed as a user presses it, in xdotool's words ("ctrl+t", "F1"):
// written as the next numbered request into DENSIMO_TEST_KEYS, which the
// script passes to xdotool and answers with a .done file.
bool Press(const std::string& keys)
{
    // Numbers requests across the whole run. For example, the third call writes "3.part", renames
    // it to "3.keys", then waits for "3.done".
    static int count = 0;
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"DENSIMO_TEST_KEYS", folder, MAX_PATH) == 0) {
        Check(false, "DENSIMO_TEST_KEYS names no folder for the keys");
        return false;
    }
    const std::filesystem::path dir(folder);
    const std::string n = std::to_string(++count);
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the rename.
        std::ofstream(dir / (n + ".part"), std::ios::binary) << keys << "\n";
    }
    // The rename makes the .keys file appear whole, so the script never reads a request that is
    // only partly written.
    std::filesystem::rename(dir / (n + ".part"), dir / (n + ".keys"));
    // Polls about 10 s for the script's answer. The sleep after it allows for the key to travel to
    // the window's queue.
    for (int i = 0; i < 1000; ++i, Sleep(10)) {
        if (std::filesystem::exists(dir / (n + ".done"))) {
            Sleep(100);  // X to Wine to the window's queue
            return true;
        }
    }
    Check(false, "xdotool pressed no " + keys);
    return false;
}

std::string KeyName(const Shortcut& key)
{
    // A function key gives "F" and its number, for example function 5 gives "F5". Otherwise the
    // letter is lowercased and "ctrl+" is put in front when Ctrl is held; for example Ctrl with
    // 'T' gives "ctrl+t". The letter is expected to be an uppercase A to Z.
    if (key.function != 0) {
        std::string name = "F";
        name += std::to_string(key.function);
        return name;
    }
    std::string name = key.ctrl ? "ctrl+" : "";
    name.push_back(static_cast<char>(key.letter - 'A' + 'a'));
    return name;
}

// A visible window of class `className` of `thread`, or nullptr.
HWND FindClass(DWORD thread, const char* className, int tries)
{
    // Matches by class alone, with any owner or caption. It is used for the popup menu, whose
    // class "#32768" is the system's menu class.
    struct Search {
        const char* name;
        HWND found = nullptr;
    } search{className};
    // Unlike WaitForDialog, this sleeps after every try, including the last.
    for (int i = 0; i < tries && search.found == nullptr; ++i, Sleep(10)) {
        EnumThreadWindows(
            thread,
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                if (IsWindowVisible(hwnd) && ClassOf(hwnd) == s->name) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
}

// Puts up a figure in a window that shows figures, as a user gets one.
void ShowAFigure(DWORD thread, HWND dialog, const DialogLayout& layout)
{
    // Layouts are told apart by their address, so only these four layout objects can be given
    // figures. Any other layout fails the check.
    if (&layout == &kMainDialog) {
        Select(dialog, IDC_PRODUCT, 1);
        SetText(dialog, IDC_READING, "0.8500");
        SetText(dialog, IDC_TEMPERATURE, "30");
        Click(dialog, IDC_CONVERT);
    } else if (&layout == &kVolumeDialog) {
        SetText(dialog, IDC_VOL_DENSITY15, "0.8500");
        SetText(dialog, IDC_VOL_TEMPERATURE, "18");
        SetText(dialog, IDC_VOL_VOLUME, "7");
        Click(dialog, IDC_VOL_CONVERT);
    } else if (&layout == &kGravityDialog) {
        SetText(dialog, IDC_GRAV_DENSITY15, "0.8500");
        Click(dialog, IDC_GRAV_CONVERT);
    } else if (&layout == &kSampleDialog) {
        SetText(dialog, IDC_SMP_NAME, "S-1");
        // Both rows are given as densities at 15 degC (list choice 1), so no temperature or
        // instrument is needed.
        for (int row = 0; row < 2; ++row) {
            Select(dialog, SampleRowId(row, kSmpGiven), 1);  // densities at 15 degC
            SetText(dialog, SampleRowId(row, kSmpValue), row == 0 ? "0.8530" : "0.8534");
        }
        Click(dialog, IDC_SMP_EVALUATE);
    } else {
        Check(false, std::string(layout.name) + ": no way to show its figures");
        return;
    }
    bool warned = false;
    // Waits for the layout's first result field, or a box. A box here fails the check, since these
    // inputs should always give figures.
    Outcome(thread, dialog, layout.results.front(), &warned);
    Check(!warned, std::string(layout.name) + " shows a figure");
}

// No text selected in any field: Ctrl+C in a field with a selection copies
// that selection, not the figures.
void Deselect(HWND dialog, const DialogLayout& layout)
{
    // Only the edit kinds have a selection to clear. EM_SETSEL with a start of -1 removes any
    // selection and leaves the text as it is.
    for (const ControlRow& c : layout.controls) {
        if (c.kind == ControlKind::NumberEdit || c.kind == ControlKind::NumberEditFixed ||
            c.kind == ControlKind::TextEdit) {
            SendDlgItemMessageW(dialog, c.id, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        }
    }
}

// The window a menu command opens, or nullptr for those that open none.
const DialogLayout* OpenedBy(Command command)
{
    // Each menu command mapped to the layout of the window it opens.
    switch (command) {
        case Command::Volume:
            return &kVolumeDialog;
        case Command::Gravity:
            return &kGravityDialog;
        case Command::Hydrometer:
            return &kHydrometerDialog;
        case Command::History:
            return &kHistoryDialog;
        case Command::About:
            return &kAboutDialog;
        case Command::Sample:
            return &kSampleDialog;
        case Command::Lab:
            return &kLabDialog;
        case Command::CopyResult:
        case Command::Help:
            return nullptr;
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

// Every shortcut of `dialog`'s menu pressed on the keyboard does what its
// item names; Shift+F10 opens the menu with the items it offers now.
void CheckShortcuts(DWORD thread, HWND dialog, const DialogLayout& layout)
{
    // The layout's name, used to tell the windows apart in failure messages.
    const std::string name = layout.name;
    for (const MenuItem& item : layout.menu) {
        // Items without a shortcut are not pressed. They still count toward the menu checked with
        // Shift+F10 below.
        if (!item.shortcut.Any()) {
            continue;
        }
        const std::string what = name + " " + KeyName(item.shortcut) + " (" + item.text + ")";
        // Items that act on a figure get one first, so their shortcut has something to work on.
        if (item.needsResult) {
            ShowAFigure(thread, dialog, layout);
        }
        Deselect(dialog, layout);
        if (item.command == Command::CopyResult) {
            // A snapshot of every result field. CopiedFigures turns it into the text a copy must
            // put on the clipboard.
            std::vector<std::string> figures;
            for (const int id : layout.results) {
                figures.push_back(Text(dialog, id));
            }
            // Emptied before each copy, so awaitCopy can only see text put there after the empty.
            auto emptyClipboard = [] {
                if (OpenClipboard(nullptr)) {
                    EmptyClipboard();
                    CloseClipboard();
                }
            };
            // Polls the clipboard for about 2 s until some text appears.
            auto awaitCopy = [] {
                std::string copied;
                for (int i = 0; i < 200 && copied.empty(); ++i, Sleep(10)) {
                    copied = ClipboardText();
                }
                return copied;
            };
            // The sample window copies its report's result, as its button does.
            std::string expected = CopiedFigures(figures);
            // For the sample window, the text expected from the shortcut is whatever the window's
            // own copy button puts on the clipboard.
            if (&layout == &kSampleDialog) {
                emptyClipboard();
                Click(dialog, IDC_SMP_COPY);
                expected = awaitCopy();
                Check(!expected.empty(), what + ": the button copies");
            }
            emptyClipboard();
            Press(KeyName(item.shortcut));
            CheckEq(awaitCopy(), expected, what);
        } else if (item.command == Command::Help) {
            // Beside the test there is no manual: the program says so, once.
            Press(KeyName(item.shortcut));
            // The pause lets a second box appear if the press opened more than one. The loop first
            // waits up to about 3 s, then up to about 0.5 s for each further box, closing each one
            // it finds.
            Sleep(500);
            std::vector<HWND> boxes;
            for (HWND box = WaitForDialog(thread, Narrow(win32::Title()), dialog, 300);
                 box != nullptr; box = WaitForDialog(thread, Narrow(win32::Title()), dialog, 50)) {
                boxes.push_back(box);
                CheckEq(BoxText(box), kManualMissing, what);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                WaitGone(box);
            }
            // Exactly one box must say the manual is missing: none, or two from a single press,
            // both fail.
            Check(boxes.size() == 1, what + ": " + std::to_string(boxes.size()) +
                                         " boxes saying the manual cannot be opened");
        } else if (const DialogLayout* opened = OpenedBy(item.command)) {
            Press(KeyName(item.shortcut));
            // About 5 s for the opened window, which must be owned by the window whose key was
            // pressed.
            HWND window = WaitForDialog(thread, opened->caption, dialog, 500);
            Check(window != nullptr, what + " opens " + opened->caption);
            if (window != nullptr) {
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                Check(WaitGone(window), what + ": the window closes");
            }
        } else {
            Check(false, what + ": no check for this command");
        }
        // Whatever the command did, the window must be enabled again afterwards, with no modal box
        // left over.
        Check(IsWindowEnabled(dialog) != FALSE, what + ": the window is back");
    }

    // Shift+F10: the menu, with every item the window offers now.
    const bool shown = !layout.results.empty() && !Text(dialog, layout.results.front()).empty();
    std::size_t offered = 0;
    for (const MenuItem& item : layout.menu) {
        offered += !item.needsResult || shown ? 1U : 0U;
    }
    Press("shift+F10");
    HWND popup = FindClass(thread, "#32768", 300);
    Check(popup != nullptr, name + ": Shift+F10 opens the menu");
    if (popup != nullptr) {
        // MN_GETHMENU gets the menu that the popup window shows.
        auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        std::size_t items = 0;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // Separators are not counted, so `items` is the number of commands offered.
            items += (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0
                         ? 0U
                         : 1U;
        }
        Check(items == offered, name + ": the menu offers " + std::to_string(items) + " of " +
                                    std::to_string(offered));
        // The Escape key is sent through xdotool, since the popup takes keys from the keyboard.
        Press("Escape");
        Check(WaitGone(popup), name + ": Escape closes the menu");
    }
}

// Every window with a menu, opened from the main window's menu, its keys
// pressed in it.
void CheckEveryWindowsShortcuts(DWORD thread, HWND main)
{
    // The main window is brought to the foreground so the keys xdotool types reach this window.
    SetForegroundWindow(main);
    CheckShortcuts(thread, main, kMainDialog);
    for (const DialogLayout* layout : kAllDialogs) {
        // The main window was already checked above, and windows without a menu have no shortcuts
        // to press.
        if (layout == &kMainDialog || layout->menu.empty()) {
            continue;
        }
        const MenuItem* opener = nullptr;
        // The last main-menu item that opens this layout is taken. None means the window cannot be
        // reached from the main window.
        for (const MenuItem& item : kMainDialog.menu) {
            opener = OpenedBy(item.command) == layout ? &item : opener;
        }
        Check(opener != nullptr, std::string(layout->name) + " opens from the main window");
        if (opener == nullptr) {
            continue;
        }
        PostMessageW(main, WM_COMMAND, MenuCommand(opener->command), 0);
        HWND window = WaitForDialog(thread, layout->caption, main);
        Check(window != nullptr, std::string(layout->name) + " opens");
        if (window == nullptr) {
            continue;
        }
        // The window is left open while its keys are pressed, then closed with IDCANCEL.
        CheckShortcuts(thread, window, *layout);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        Check(WaitGone(window), std::string(layout->name) + " closes");
    }
}

// The other figures window: the figures densimo-cli gravity gives.
void CheckGravity(DWORD thread, HWND main)
{
    // The gravity window is opened through its main-menu command.
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Gravity), 0);
    HWND gravity = WaitForDialog(thread, kGravityDialog.caption, main);
    Check(gravity != nullptr, "the other figures window opens");
    if (gravity == nullptr) {
        return;
    }
    for (const densimo::test::GravityCase& c : densimo::test::kGravityCases) {
        // The case label: the table, "API" when the case starts from an API figure, and the typed
        // text.
        const std::string what = std::string(c.table) + (c.fromApi ? " API " : " ") + c.typed;
        Select(gravity, IDC_GRAV_PRODUCT, c.product);
        // The case's text goes into the API field or the density field. The matching button is
        // clicked below.
        SetText(gravity, c.fromApi ? IDC_GRAV_API_IN : IDC_GRAV_DENSITY15, c.typed);
        // The change must empty the figures at once, so Outcome will read the ones this click
        // makes.
        CheckEq(Text(gravity, IDC_GRAV_RD), "", what + ": the change empties the figures");
        Click(gravity, c.fromApi ? IDC_GRAV_FROM_API : IDC_GRAV_CONVERT);
        bool warned = false;
        CheckEq(Outcome(thread, gravity, IDC_GRAV_RD, &warned), c.rd, what);
        Check(warned == c.Refused(), what + ": warning box or figures");
        // A refused case shows only the box, so there are no further figures to compare.
        if (c.Refused()) {
            continue;
        }
        // From API, the window fills the density at 15 degC. From density, it fills the API and
        // the density at 20.
        if (c.fromApi) {
            CheckEq(Text(gravity, IDC_GRAV_DENSITY15), c.density15, what + " density15");
        } else {
            CheckEq(Text(gravity, IDC_GRAV_API), c.api, what + " API");
            CheckEq(Text(gravity, IDC_GRAV_DENSITY20), c.density20, what + " density20");
        }
    }
    PostMessageW(gravity, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(gravity), "the other figures window closes");
}

// The hydrometer's settings, changed in their window and put back: the
// calibration at 20 degC corrects the main window's conversions, says so
// in the corrections line and goes into the record.
bool SetCalibration(DWORD thread, HWND main, int calibration)
{
    // The settings are opened from the main menu, changed to list choice `calibration`, and set
    // with IDC_HYD_OK.
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Hydrometer), 0);
    HWND settings = WaitForDialog(thread, kHydrometerDialog.caption, main);
    Check(settings != nullptr, "the hydrometer's settings open");
    if (settings == nullptr) {
        return false;
    }
    Select(settings, IDC_HYD_CALIBRATION, calibration);
    Click(settings, IDC_HYD_OK);
    // The return value is true only when the window closed, meaning the calibration was taken.
    const bool closed = WaitGone(settings);
    Check(closed, "設定 closes the hydrometer's settings");
    return closed;
}

void CheckHydrometer(DWORD thread, HWND main)
{
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Hydrometer), 0);
    HWND settings = WaitForDialog(thread, kHydrometerDialog.caption, main);
    Check(settings != nullptr, "the hydrometer's settings open");
    if (settings == nullptr) {
        return;
    }
    // A field that is no value: its warning, and the window stays.
    SetText(settings, IDC_HYD_SCALE, "x");
    Click(settings, IDC_HYD_OK);
    HWND box = WaitForDialog(thread, Narrow(win32::Title()), settings);
    Check(box != nullptr, "a scale correction of x is refused");
    if (box != nullptr) {
        CheckEq(BoxText(box), "密度の補正は -0.0100 ～ 0.0100 g/cm3 の数値で入力してください",
                "the scale correction's warning");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
    }
    Check(IsWindowVisible(settings) != FALSE, "the settings stay open after the warning");
    // Cancelled, so the refused value never reaches the settings.
    PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
    WaitGone(settings);

    if (!SetCalibration(thread, main, 1)) {  // a 20 degC hydrometer
        return;
    }
    HWND line = GetDlgItem(main, IDC_CORRECTIONS);
    // The corrections line may update after the settings window is gone, so its visibility is
    // awaited.
    Check(WaitUntil([line] { return IsWindowVisible(line) != FALSE; }),
          "the corrections line shows");
    CheckEq(Text(main, IDC_CORRECTIONS), "補正: 検定温度 20 ℃", "the corrections line");
    // Product 1, reading 0.8500 at 30. With the 20 degC calibration the result is 0.8604; without
    // it, below, the same inputs give 0.8603.
    Select(main, IDC_PRODUCT, 1);
    SetText(main, IDC_READING, "0.8500");
    SetText(main, IDC_TEMPERATURE, "30");
    Click(main, IDC_CONVERT);
    bool warned = false;
    CheckEq(Outcome(thread, main, IDC_RESULT, &warned), "0.8604", "1B 0.8500 at 30, 20 degC");
    // The newest entry is the conversion just made. It must carry the calibration in its
    // corrections.
    const auto entries = densimo::history::Entries(SessionHistory().Load().records);
    Check(!entries.empty(), "the conversion is kept");
    if (!entries.empty()) {
        CheckEq(entries.back().record.corrections, "検定温度 20 ℃", "the record's corrections");
    }

    SetCalibration(thread, main, 0);  // back to none
    Check(WaitUntil([line] { return IsWindowVisible(line) == FALSE; }),
          "no corrections line without corrections");
    // Setting the temperature again, even to the same value, empties 0.8604. Outcome then waits
    // for the uncorrected figure instead of reading the old one.
    SetText(main, IDC_TEMPERATURE, "30");
    Click(main, IDC_CONVERT);
    CheckEq(Outcome(thread, main, IDC_RESULT, &warned), "0.8603", "1B 0.8500 at 30 again");
}

// A move to a screen of 144 dpi makes the fonts of the program's own again
// at that size; the way back as well.
void CheckDpiChange(DWORD thread, HWND main)
{
    // The window's current rectangle is passed as the suggested one, so only the DPI changes, not
    // the size.
    RECT rect{};
    GetWindowRect(main, &rect);
    for (const int dpi : {144, 96}) {
        // Both words of wParam carry the new DPI. Because the message is sent, the fonts are
        // rebuilt by the time they are checked.
        SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
        CheckFonts(main, dpi);
    }
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Volume), 0);
    HWND volume = WaitForDialog(thread, kVolumeDialog.caption, main);
    Check(volume != nullptr, "the volume window opens");
    if (volume == nullptr) {
        return;
    }
    // The volume window is switched to 144 dpi, and each result field's font must then be the
    // volume result font scaled to it.
    GetWindowRect(volume, &rect);
    SendMessageW(volume, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&rect));
    for (const int id : kVolumeResultIds) {
        const LOGFONTW font = FontOf(volume, id);
        Check(font.lfHeight == ScaledPixels(kVolumeResultFont.pixels, 144),
              std::string(kVolumeDialog.Find(id)->name) + " height at 144 dpi " +
                  std::to_string(font.lfHeight));
    }
    PostMessageW(volume, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(volume), "the volume window closes");
}

// ------------------------------------------------------------ the sample

namespace samples = densimo::test;

// The lab's name and address written to the settings. Later checks compare the report and the lab
// window against them.
inline constexpr const char* kLabName = "密度試験所";
inline constexpr const char* kLabAddress = "東京都千代田区 1-1";

// The settings file of the run: the register of SampleCases.h and the
// lab's header, written before the program first reads its settings.
bool WriteSettings()
{
    namespace settings = densimo::settings;
    // The variable is read only to see that it is set. The file's place comes from
    // settings::DefaultFile.
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"DENSIMO_SETTINGS_DIR", folder, MAX_PATH) == 0) {
        Check(false, "DENSIMO_SETTINGS_DIR names no folder for the test's settings");
        return false;
    }
    settings::Settings values;
    // Each Set runs even when an earlier one failed, because `&& ok` comes after the call. All
    // failures fold into one result.
    bool ok = values.Set(settings::kHydrometers, samples::RegisterText(true));
    ok = values.Set(settings::kThermometers, samples::RegisterText(false)) && ok;
    ok = values.Set(settings::kLabName, kLabName) && ok;
    ok = values.Set(settings::kLabAddress, kLabAddress) && ok;
    ok = values.Set(settings::kUncertainty, "precision") && ok;
    Check(ok, "the settings take the register");
    const std::filesystem::path file = settings::DefaultFile();
    // The folder may not exist yet in a fresh run, so it is created before the file is written.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << settings::Format(values);
    return ok;
}

// The sample window is opened through the main menu and must be owned by the main window. It
// returns null after a failed check when the window does not appear.
HWND OpenSample(DWORD thread, HWND main)
{
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Sample), 0);
    HWND sample = WaitForDialog(thread, kSampleDialog.caption, main);
    Check(sample != nullptr, "the sample window opens");
    return sample;
}

bool Enabled(HWND dialog, int id)
{
    // Whether control `id` is enabled, which is how the window offers or withholds a field or
    // button.
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

void FillRow(HWND sample, int row, const samples::DeterminationTexts& t)
{
    // A case with a temperature is a reading (list choice 0). One without a temperature is a
    // density at 15 degC as given (choice 1), and its temperature field is emptied.
    const bool reading = t.temperature != nullptr;
    Select(sample, SampleRowId(row, kSmpGiven), reading ? 0 : 1);
    SetText(sample, SampleRowId(row, kSmpValue), t.value);
    SetText(sample, SampleRowId(row, kSmpTemperature), reading ? t.temperature : "");
    // The instruments are chosen even for a given density. The check below shows that the window
    // then disables those fields.
    Select(sample, SampleRowId(row, kSmpHydrometer), samples::InstrumentChoice(t.hydrometer, true));
    Select(sample, SampleRowId(row, kSmpThermometer),
           samples::InstrumentChoice(t.thermometer, false));
    const std::string what = "row " + std::to_string(row + 1);
    // A density at 15 degC as given takes no temperature and no instruments.
    for (const int column : {kSmpTemperature, kSmpHydrometer, kSmpThermometer}) {
        // The temperature and both instrument fields are enabled exactly when the row is a
        // reading.
        Check(Enabled(sample, SampleRowId(row, column)) == reading,
              what + ": " + SampleCellName(row, column) + (reading ? " offered" : " not offered"));
    }
}

std::string_view DecisionShown(const char* english)
{
    using densimo::Decision;
    // The four decisions are tried in turn. The one whose English text matches gives the text the
    // window shows.
    for (const Decision d : {Decision::MeanOfTwo, Decision::TwoMoreNeeded, Decision::MeanOfFour,
                             Decision::MedianOfFour}) {
        if (densimo::DecisionText(d, false) == english) {
            return densimo::DecisionText(d, true);
        }
    }
    // An unknown English text gives a placeholder, which the caller's search then fails to find.
    return "(no such decision)";
}

bool ReportButtonsEnabled(HWND sample)
{
    // True only when all four report buttons are enabled. ReportButtonsDisabled needs all four
    // disabled, so a mix of states fails both.
    return Enabled(sample, IDC_SMP_KEEP) && Enabled(sample, IDC_SMP_PRINT) &&
           Enabled(sample, IDC_SMP_PDF) && Enabled(sample, IDC_SMP_COPY);
}

bool ReportButtonsDisabled(HWND sample)
{
    return !Enabled(sample, IDC_SMP_KEEP) && !Enabled(sample, IDC_SMP_PRINT) &&
           !Enabled(sample, IDC_SMP_PDF) && !Enabled(sample, IDC_SMP_COPY);
}

// One case through an open sample window, as a lab fills it in: two rows,
// 判定, and two more when the rule asks for them. True when it shows a result.
bool JudgeCase(DWORD thread, HWND sample, const samples::SampleCase& c)
{
    const std::string what = c.name;
    SetText(sample, IDC_SMP_NAME, c.name);
    Select(sample, IDC_SMP_PRODUCT, c.product);
    Select(sample, IDC_SMP_KIND, c.opaque ? kOpaqueSample : 0);
    SetText(sample, IDC_SMP_DATE, c.testDate);
    // A four-determination case fills two rows first and judges them, since the window offers rows
    // 3 and 4 only after that. Other counts fill every row at once.
    const std::size_t first = c.count == 4 ? 2 : c.count;
    for (std::size_t i = 0; i < first; ++i) {
        FillRow(sample, static_cast<int>(i), c.determinations[i]);
    }
    bool warned = false;
    // The first judgement must ask for two more, offer rows 3 and 4, show the two-more text as the
    // result, and give nothing to report.
    if (c.count == 4) {
        Click(sample, IDC_SMP_EVALUATE);
        const std::string decision = Outcome(thread, sample, IDC_SMP_DECISION, &warned);
        Check(!warned && decision.find(DecisionShown("two more needed")) != std::string::npos,
              what + ": the first two ask for two more: " + decision);
        CheckEq(Text(sample, IDC_SMP_RESULT), kTwoMoreNeededText,
                what + ": no result from the first two");
        Check(Enabled(sample, SampleRowId(2, kSmpValue)) &&
                  Enabled(sample, SampleRowId(3, kSmpValue)),
              what + ": rows 3 and 4 offered");
        Check(ReportButtonsDisabled(sample), what + ": nothing to report from two");
        for (std::size_t i = 2; i < 4; ++i) {
            FillRow(sample, static_cast<int>(i), c.determinations[i]);
        }
        // Filling rows 3 and 4 changes the inputs, which must empty the earlier decision.
        CheckEq(Text(sample, IDC_SMP_DECISION), "", what + ": two more rows empty the decision");
    }
    Click(sample, IDC_SMP_EVALUATE);
    const std::string decision = Outcome(thread, sample, IDC_SMP_DECISION, &warned);
    // A case without a decision must be refused with a box containing its message. The focus must
    // then be on one of the window's fields, and the report buttons must stay off.
    if (c.decision == nullptr) {
        Check(warned && decision.find(c.message) != std::string::npos,
              what + ": warns \"" + c.message + "\", got \"" + decision + "\"");
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        std::string focused;
        // The focus is read from the UI thread's GUI state. It is polled because focus returns to
        // a field only after the box is gone.
        WaitUntil([&] {
            GetGUIThreadInfo(thread, &gui);
            focused = gui.hwndFocus != nullptr ? ClassOf(gui.hwndFocus) : "";
            return focused == "Edit" || focused == "ComboBox";
        });
        Check(gui.hwndFocus != nullptr && IsChild(sample, gui.hwndFocus) != FALSE &&
                  (focused == "Edit" || focused == "ComboBox"),
              what + ": the focus on a field after the warning (" + focused + ")");
        Check(ReportButtonsDisabled(sample), what + ": nothing to report after a warning");
        return false;
    }
    Check(!warned, what + ": judged without a warning: " + decision);
    Check(decision.find(DecisionShown(c.decision)) != std::string::npos,
          what + ": the decision \"" + decision + "\" says " +
              std::string(DecisionShown(c.decision)));
    const std::string result = Text(sample, IDC_SMP_RESULT);
    // A case without grams is one whose two determinations differ by more than r. It must ask for
    // two more and report nothing.
    if (std::string_view(c.grams).empty()) {
        // Two that differ by more than r: two more, and nothing to report yet.
        CheckEq(result, kTwoMoreNeededText, what + ": the result");
        Check(Enabled(sample, SampleRowId(2, kSmpValue)) &&
                  Enabled(sample, SampleRowId(3, kSmpValue)),
              what + ": rows 3 and 4 offered");
        Check(ReportButtonsDisabled(sample), what + ": nothing to report from two");
        return false;
    }
    Check(
        result.find(c.grams) != std::string::npos && result.find(c.kilograms) != std::string::npos,
        what + ": the result \"" + result + "\" holds " + c.grams + " and " + c.kilograms);
    // Each used row must show its density at 15 degC, and each unused row must leave it empty.
    for (int row = 0; row < kSampleRows; ++row) {
        const bool used = static_cast<std::size_t>(row) < c.count;
        Check(Text(sample, SampleRowId(row, kSmpDensity15)).empty() != used,
              what + ": " + SampleCellName(row, kSmpDensity15) + (used ? " shown" : " empty"));
    }
    Check(ReportButtonsEnabled(sample), what + ": 記録, 印刷, PDF and 結果をコピー offered");
    return true;
}

// Every case of SampleCases.h the window can be given, each in a window of
// its own as a lab opens one per sample.
void CheckSampleCases(DWORD thread, HWND main)
{
    int judged = 0;
    int left = 0;
    for (const samples::SampleCase& c : samples::kSampleCases) {
        // Cases the window cannot take are counted, not opened. Exactly two are expected.
        if (!samples::WindowCanTake(c)) {
            ++left;  // an instrument the register lacks, three rows: no such form
            continue;
        }
        // Each case gets a fresh window, so no state is carried from one case to the next. The
        // window is closed with IDCANCEL afterwards.
        HWND sample = OpenSample(thread, main);
        if (sample == nullptr) {
            return;
        }
        judged += JudgeCase(thread, sample, c) ? 1 : 0;
        PostMessageW(sample, WM_COMMAND, IDCANCEL, 0);
        Check(WaitGone(sample), std::string(c.name) + ": 閉じる closes the window");
    }
    Check(left == 2, "two cases the window cannot be given: " + std::to_string(left));
    // More than ten cases must reach a result for the run to pass.
    Check(judged > 10, "the cases judged: " + std::to_string(judged));
}

const samples::SampleCase& CaseNamed(std::string_view name)
{
    // Matched by exact name. An unknown name fails the check and falls back to the first case, so
    // the caller can still go on.
    for (const samples::SampleCase& c : samples::kSampleCases) {
        if (c.name == name) {
            return c;
        }
    }
    Check(false, std::string("no case ") + std::string(name));
    return samples::kSampleCases[0];
}

// The kept report, read back from the record: its sample row by number.
std::optional<densimo::history::SampleReport> KeptReport(const std::string& number)
{
    // Every sample record is turned back into a report. The first one with that number is
    // returned, or nothing.
    for (const densimo::history::Record& r : SessionHistory().Load().records) {
        if (r.type == densimo::history::kSample) {
            if (auto report = densimo::history::ReportFromRecord(r);
                report && report->number == number) {
                return report;
            }
        }
    }
    return std::nullopt;
}

void SelectRow(HWND list, int row)
{
    // Selection and focus are cleared on every row (index -1), then set on `row` alone, so exactly
    // one row is chosen.
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Declared here because CheckSampleWindow uses it before its definition further down.
void CheckReportPage(const densimo::history::SampleReport& report);

// The window's start: the main window's product, rows 3 and 4 not offered,
// nothing to report; a change of an input takes the figures away.
void CheckSampleWindow(DWORD thread, HWND main)
{
    // Product 2 is chosen on the main window. The sample window must open with the same product.
    Select(main, IDC_PRODUCT, 2);
    HWND sample = OpenSample(thread, main);
    if (sample == nullptr) {
        return;
    }
    CheckEq(Text(sample, IDC_SMP_PRODUCT), Text(main, IDC_PRODUCT), "the main window's product");
    // At first, rows 3 and 4 must be disabled and all four report buttons off.
    Check(
        !Enabled(sample, SampleRowId(2, kSmpValue)) && !Enabled(sample, SampleRowId(3, kSmpGiven)),
        "rows 3 and 4 not offered at first");
    Check(ReportButtonsDisabled(sample), "nothing to report at first");
    CheckEq(Narrow(FontOf(sample, IDC_SMP_NAME).lfFaceName), kDialogFace, "the dialog face");
    // The register's instruments, as the lists offer them.
    HWND hydrometers = GetDlgItem(sample, SampleRowId(0, kSmpHydrometer));
    // One entry per hydrometer of the register, plus one for none at index 0.
    Check(SendMessageW(hydrometers, CB_GETCOUNT, 0, 0) ==
              static_cast<LRESULT>(std::size(samples::kHydrometers) + 1),
          "none and each hydrometer of the register");
    wchar_t item[256] = {};
    // Entry 1 is the register's first hydrometer; its text must begin with that instrument's id.
    SendMessageW(hydrometers, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    Check(Narrow(item).rfind(samples::kHydrometers[0].id, 0) == 0,
          "the first hydrometer's item: " + Narrow(item));
    // The open list shows the item whole, wider than the closed list.
    {
        // The item's width is measured in the list's own font. The old font is selected back
        // before the DC is released.
        HDC dc = GetDC(hydrometers);
        HGDIOBJ font = SelectObject(
            dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hydrometers, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, item, static_cast<int>(std::wcslen(item)), &size);
        SelectObject(dc, font);
        ReleaseDC(hydrometers, dc);
        RECT closed{};
        GetWindowRect(hydrometers, &closed);
        const auto open = SendMessageW(hydrometers, CB_GETDROPPEDWIDTH, 0, 0);
        // The open list must be wider than the text, and the text wider than the closed list. Only
        // then is the open list's width actually needed and enough.
        Check(open > size.cx && size.cx > closed.right - closed.left,
              "the open list shows the instrument whole: " + std::to_string(open) + " px for " +
                  std::to_string(size.cx));
    }

    const samples::SampleCase& c = CaseNamed("readings with the certificates' corrections");
    if (!JudgeCase(thread, sample, c)) {
        return;
    }
    // Any change of an input takes the figures and the report away.
    SetText(sample, SampleRowId(1, kSmpTemperature), "29.5");
    CheckEq(Text(sample, IDC_SMP_RESULT) + Text(sample, IDC_SMP_DECISION) +
                Text(sample, SampleRowId(0, kSmpDensity15)),
            "", "a change empties the figures");
    Check(ReportButtonsDisabled(sample), "a change takes the report away");
    // The case is judged again, so there is a report to keep. The new result is what must stay
    // after saving it.
    Click(sample, IDC_SMP_EVALUATE);
    bool warned = false;
    Outcome(thread, sample, IDC_SMP_RESULT, &warned);
    const std::string shown = Text(sample, IDC_SMP_RESULT);

    // 記録: the number said, 記録 no longer offered.
    Click(sample, IDC_SMP_KEEP);
    HWND box = WaitForDialog(thread, Narrow(win32::Title()), sample);
    Check(box != nullptr, "記録 says the report's number");
    std::string number;
    if (box != nullptr) {
        const std::string said = BoxText(box);
        Check(said.rfind(kReportKept, 0) == 0, "記録 says: " + said);
        // The number is the box's text after the kReportKept prefix. std::min keeps substr in
        // range when the text is shorter than the prefix.
        number = said.substr(std::min(said.size(), std::string_view(kReportKept).size()));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
    }
    Check(!number.empty(), "the report has a number");
    // Saving is offered once: after it, the keep button must turn off.
    Check(WaitUntil([sample] { return !Enabled(sample, IDC_SMP_KEEP); }), "kept once");
    CheckEq(Text(sample, IDC_SMP_RESULT), shown, "the result stays after 記録");

    // Read back from the record: the page printed again is the page kept.
    const std::optional<densimo::history::SampleReport> kept = KeptReport(number);
    Check(kept.has_value(), "the record holds report " + number);
    if (kept) {
        CheckEq(kept->sample, c.name, "the kept sample");
        CheckEq(kept->grams, c.grams, "the kept result");
        CheckEq(kept->labName, kLabName, "the lab's name on the report");
        // The kept report's page is drawn and checked pixel by pixel, the same page a reprint from
        // the record would give.
        CheckReportPage(*kept);
        // The clipboard is emptied so the loop below waits for the button's own copy.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        Click(sample, IDC_SMP_COPY);
        std::string copied;
        // About 2 s for the copy to arrive. It must equal the clipboard text built from the kept
        // report.
        for (int i = 0; i < 200 && copied.empty(); ++i, Sleep(10)) {
            copied = ClipboardText();
        }
        CheckEq(copied, densimo::history::ReportClipboard(*kept),
                "結果をコピー copies the kept report's result");
    }
    PostMessageW(sample, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(sample), "閉じる closes the sample window");

    // 成績書 in the record: the newest row is the sample's; the oldest
    // (a conversion of the main window) belongs to none.
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::History), 0);
    HWND history = WaitForDialog(thread, kHistoryDialog.caption, main);
    Check(history != nullptr, "the history window opens");
    if (history == nullptr) {
        return;
    }
    HWND list = GetDlgItem(history, IDC_HISTORY_TABLE);
    // The history now holds the sample's row and its determinations (newest first), and older
    // conversions after them.
    const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    Check(rows >= 3, "the sample's rows are listed: " + std::to_string(rows));
    // The last row is the oldest record, a plain conversion. Asking for its report must give the
    // not-in-record box.
    SelectRow(list, rows - 1);
    Click(history, IDC_HISTORY_REPORT);
    box = WaitForDialog(thread, Narrow(win32::Title()), history);
    Check(box != nullptr && BoxText(box) == kReportNotInRecord,
          "成績書 on a plain conversion says it belongs to no sample");
    if (box != nullptr) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
    }
    SelectRow(list, 0);
    Click(history, IDC_HISTORY_REPORT);
    // The system's print dialog (Wine gives it an owner of its own).
    struct Other {
        HWND main, history, found = nullptr;
    } other{main, history};
    WaitUntil([&] {
        EnumThreadWindows(
            thread,
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto* o = reinterpret_cast<Other*>(data);
                if (IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32770" && hwnd != o->main &&
                    hwnd != o->history) {
                    o->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&other));
        return other.found != nullptr;
    });
    HWND print = other.found;
    const std::string said = print != nullptr ? BoxText(print) : std::string();
    // The dialog found must be neither the not-in-record box nor a box saying the common dialogs
    // are missing.
    Check(print != nullptr && said != kReportNotInRecord &&
              said.find(kCommonDialogMissing) == std::string::npos,
          "成績書 on the sample's row opens the print dialog: \"" +
              (print != nullptr ? WindowText(print) + "\" " + said : std::string()));
    if (print != nullptr) {
        PostMessageW(print, WM_COMMAND, IDCANCEL, 0);
        Check(WaitGone(print), "the print dialog closes");
    }
    PostMessageW(history, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(history), "the history window closes");

    // Each row of the sample (its row, then its determinations, newest
    // first) gives the report kept; the oldest row none.
    win32::CHistoryDlg loaded(nullptr);
    loaded.Reload();
    // The sample's own row and its two determinations, rows 0 to 2, must each give a report equal
    // to the kept one. The loop is skipped when nothing was kept.
    for (int row = 0; row < 3 && kept; ++row) {
        const auto report = loaded.ReportOfRow(row);
        Check(report && *report == *kept,
              "成績書 of row " + std::to_string(row) + " is report " + number);
    }
    // The oldest row, a plain conversion, must give no report.
    Check(!loaded.ReportOfRow(rows - 1), "成績書 of a plain conversion: none");
}

// The lab's settings: the register shown a line an instrument, Enter in it
// a new line, a refused field named with the focus on it, and a kept name.
void CheckLab(DWORD thread, HWND main)
{
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Lab), 0);
    HWND lab = WaitForDialog(thread, kLabDialog.caption, main);
    Check(lab != nullptr, "the lab window opens");
    if (lab == nullptr) {
        return;
    }
    // The register a line an instrument: two of each, on two lines.
    const LabForm kept = LabFormFromSettings(SessionSettings());
    const std::string thermometers = Text(lab, IDC_LAB_THERMOMETERS);
    CheckEq(Text(lab, IDC_LAB_HYDROMETERS), kept.hydrometers, "the hydrometers' lines");
    CheckEq(thermometers, kept.thermometers, "the thermometers' lines");
    // Each register must show exactly one line break, so two instruments on two lines, and no '|'
    // left from the stored form.
    for (const std::string& lines : {Text(lab, IDC_LAB_HYDROMETERS), thermometers}) {
        const std::size_t breakAt = lines.find("\r\n");
        Check(breakAt != std::string::npos &&
                  lines.find("\r\n", breakAt + 2) == std::string::npos &&
                  lines.find('|') == std::string::npos,
              "two instruments on two lines: " + lines);
    }
    CheckEq(Text(lab, IDC_LAB_NAME), kLabName, "the lab's name");
    HWND area = GetDlgItem(lab, IDC_LAB_THERMOMETERS);
    const auto style = GetWindowLongW(area, GWL_STYLE);
    // The register field must be multiline with a vertical scroll bar.
    Check((style & ES_MULTILINE) != 0 && (style & WS_VSCROLL) != 0,
          "the register's field has lines");
    // Unlike the number fields, the register field must take the input method.
    HIMC context = ImmGetContext(area);
    Check(context != nullptr, "the register's field takes the input method");
    if (context != nullptr) {
        ImmReleaseContext(area, context);
    }
    // Enter in the register starts a line: it neither closes nor sets. The
    // focus is moved by a sent message: a posted one could arrive after the
    // caret is put at the end, select the whole text, and Enter replace it.
    SetForegroundWindow(lab);
    SendMessageW(lab, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(area), TRUE);
    // The caret is put at the end, so the pressed Return can only add a line and not replace
    // anything.
    SendMessageW(area, EM_SETSEL, static_cast<WPARAM>(GetWindowTextLengthW(area)),
                 GetWindowTextLengthW(area));
    Press("Return");
    // Return must append exactly one line break, and the window must stay open.
    Check(WaitUntil([&] { return Text(lab, IDC_LAB_THERMOMETERS) == thermometers + "\r\n"; }),
          "Enter starts a line in the register: \"" + Text(lab, IDC_LAB_THERMOMETERS) + "\"");
    Check(IsWindowVisible(lab) != FALSE, "Enter in the register leaves the window open");

    // The current repeatability for transparent samples, which cancelling must keep.
    const std::string repeatability = Text(lab, IDC_LAB_R_TRANSPARENT);
    SetText(lab, IDC_LAB_R_TRANSPARENT, "x");
    Click(lab, IDC_LAB_OK);
    HWND box = WaitForDialog(thread, Narrow(win32::Title()), lab);
    Check(box != nullptr, "r of x is refused");
    if (box != nullptr) {
        CheckEq(BoxText(box), std::string(densimo::kRepeatabilityMessage), "r's warning");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
    }
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    // The focus is polled until it reaches the refused field, since it moves only after the box
    // closes.
    WaitUntil([&] {
        GetGUIThreadInfo(thread, &gui);
        return gui.hwndFocus == GetDlgItem(lab, IDC_LAB_R_TRANSPARENT);
    });
    Check(gui.hwndFocus == GetDlgItem(lab, IDC_LAB_R_TRANSPARENT), "the focus on r");
    PostMessageW(lab, WM_COMMAND, IDCANCEL, 0);
    Check(WaitGone(lab), "キャンセル closes the lab window");
    // Cancel after the refused value must leave the setting as it was.
    CheckEq(std::string(SessionSettings().Get(densimo::settings::kRepeatabilityTransparent)),
            repeatability, "キャンセル keeps r");

    // Reopened, so the window must show r as it was. A changed address set with OK must then reach
    // the settings.
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Lab), 0);
    lab = WaitForDialog(thread, kLabDialog.caption, main);
    if (lab == nullptr) {
        return;
    }
    CheckEq(Text(lab, IDC_LAB_R_TRANSPARENT), repeatability, "r as it was");
    SetText(lab, IDC_LAB_ADDRESS, "大阪府大阪市 2-2");
    Click(lab, IDC_LAB_OK);
    Check(WaitGone(lab), "設定 closes the lab window");
    CheckEq(std::string(SessionSettings().Get(densimo::settings::kLabAddress)), "大阪府大阪市 2-2",
            "設定 keeps the address");
    // Back as the other checks expect it.
    PostMessageW(main, WM_COMMAND, MenuCommand(Command::Lab), 0);
    lab = WaitForDialog(thread, kLabDialog.caption, main);
    if (lab != nullptr) {
        SetText(lab, IDC_LAB_ADDRESS, kLabAddress);
        Click(lab, IDC_LAB_OK);
        WaitGone(lab);
    }
}

// The report's page drawn by the printers' one drawing, on a bitmap of
// the page at `dpi`: white A4 with the page's texts and rules.
struct PageBitmap {
    // The page's size in pixels, with its pixels in row order from the top.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // top-down, 0x00RRGGBB

    bool Dark(int x, int y) const
    {
        // Points outside the page never count as dark, so probes at box edges need no clipping.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const std::uint32_t p =
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
        // A pixel is dark when any one channel is below 128. Grey and colour ink count as drawn,
        // and only near-white counts as empty.
        return ((p >> 16) & 0xFF) < 128 || ((p >> 8) & 0xFF) < 128 || (p & 0xFF) < 128;
    }
};

PageBitmap DrawPage(const densimo::history::ReportLayout& layout, int dpi)
{
    PageBitmap page;
    // 254 tenths of a millimetre make an inch. A place in tenths becomes tenths × dpi / 254
    // pixels, rounded: for example, 1000 tenths at 150 dpi give 591 pixels.
    page.width = MulDiv(densimo::history::kA4Width, dpi, 254);
    page.height = MulDiv(densimo::history::kA4Height, dpi, 254);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = page.width;
    info.bmiHeader.biHeight = -page.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    // A 32-bit DIB section gives the drawing direct access to the pixels through `bits`.
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The page starts white, so only what DrawReportPage draws can be dark.
    PatBlt(dc, 0, 0, page.width, page.height, WHITENESS);
    win32::DrawReportPage(dc, layout, dpi, dpi, POINT{0, 0});
    // GDI may batch drawing, so it is flushed before the bits are read.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // The pixels are copied out before the bitmap is deleted, since `bits` belongs to the DIB
    // section.
    page.pixels.assign(first, first + static_cast<std::size_t>(page.width) *
                                          static_cast<std::size_t>(page.height));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return page;
}

// Each text inks its box, each rule its line, and nothing is drawn
// anywhere else: the 0.1 mm places scaled to the device as laid out.
void CheckReportPage(const densimo::history::SampleReport& report)
{
    // The same layout the printers draw. It must have at least one text and one rule for the
    // checks to mean anything.
    const densimo::history::ReportLayout layout = densimo::history::LayoutReport(report, 1, 1);
    Check(!layout.texts.empty() && !layout.rules.empty(), "the page has texts and rules");
    constexpr int dpi = 150;
    const PageBitmap page = DrawPage(layout, dpi);
    // The same tenths-to-pixels conversion DrawPage uses, so boxes and drawn pixels line up.
    auto px = [](int tenths) { return MulDiv(tenths, dpi, 254); };
    // Marks each pixel where ink is allowed. Every dark pixel left unmarked counts as stray.
    std::vector<bool> placed(page.pixels.size(), false);
    auto allow = [&](int left, int top, int right, int bottom) {
        for (int y = std::max(0, top); y <= std::min(page.height - 1, bottom); ++y) {
            for (int x = std::max(0, left); x <= std::min(page.width - 1, right); ++x) {
                placed[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                       static_cast<std::size_t>(x)] = true;
            }
        }
    };
    for (const densimo::history::PlacedText& t : layout.texts) {
        // Empty texts are neither checked nor allowed any ink.
        if (t.text.empty()) {
            continue;
        }
        const int left = px(t.x), top = px(t.y), right = px(t.x + t.width),
                  bottom = px(t.y + t.height);
        bool inked = false;
        // A text passes when any pixel inside its box is dark. Its box, widened by 2 pixels on
        // each side, is then allowed.
        for (int y = top; y < bottom && !inked; ++y) {
            for (int x = left; x < right && !inked; ++x) {
                inked = page.Dark(x, y);
            }
        }
        Check(inked, "the page shows \"" + t.text + "\" in its box");
        allow(left - 2, top - 2, right + 2, bottom + 2);
    }
    for (const densimo::history::PlacedRule& r : layout.rules) {
        // A rule must ink the pixel at its midpoint. Its bounding box, widened by 2 pixels, is
        // then allowed.
        Check(page.Dark(px((r.x1 + r.x2) / 2), px((r.y1 + r.y2) / 2)),
              "a rule at " + std::to_string(r.x1) + "," + std::to_string(r.y1));
        allow(std::min(px(r.x1), px(r.x2)) - 2, std::min(px(r.y1), px(r.y2)) - 2,
              std::max(px(r.x1), px(r.x2)) + 2, std::max(px(r.y1), px(r.y2)) + 2);
    }
    std::size_t stray = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            stray +=
                page.Dark(x, y) &&
                        !placed[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                                static_cast<std::size_t>(x)]
                    ? 1U
                    : 0U;
        }
    }
    // Any dark pixel outside every allowed area fails the page, with the count in the message.
    Check(stray == 0, "nothing drawn outside the texts' boxes and the rules: " +
                          std::to_string(stray) + " pixels");
}

// The page as a picture (tools/windows-screenshots.sh): a BMP of the page
// at `dpi`, drawn as the printer draws it.
bool SavePage(const densimo::history::SampleReport& report, int dpi, const std::wstring& file)
{
    // The same drawing as the check above, at the requested dpi.
    PageBitmap page = DrawPage(densimo::history::LayoutReport(report, 1, 1), dpi);
    for (std::uint32_t& pixel : page.pixels) {
        pixel |= 0xFF000000U;  // opaque: GDI leaves the alpha byte 0
    }
    // The file is a 14-byte file header, a 40-byte info header, then the pixels. So the pixels
    // start at byte 54.
    BITMAPFILEHEADER header{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = page.width;
    // A negative height stores the rows top-down, in the order they sit in `pixels`.
    info.biHeight = -page.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    const auto bytes = static_cast<DWORD>(page.pixels.size() * sizeof(std::uint32_t));
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + bytes;
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(page.pixels.data()), bytes);
    // False when any write failed, including a file that could not be opened.
    return static_cast<bool>(out);
}

// A case's report as the sample window makes it, from this run's settings.
std::optional<densimo::history::SampleReport> CaseReport(const samples::SampleCase& c,
                                                         int limitKind = 0, const char* limit = "")
{
    // The case's form with the given limit, judged by the same reaction the sample window uses,
    // with this run's settings.
    SampleForm form = samples::SampleFormOf(c, c.name);
    form.limitKind = limitKind;
    form.limit = limit;
    const SampleReaction r = OnSampleEvaluate(form, SessionSettings());
    // A case that gives no report yields nothing, so the caller can tell.
    if (!r.reportable) {
        return std::nullopt;
    }
    return r.report;
}

void Drive(DWORD thread)
{
    // Runs on the driver thread while the UI thread sits in the main window's modal loop.
    Step("waiting for the main window");
    // The main window has no owner, so a null owner matches it.
    HWND main = WaitForDialog(thread, kMainDialog.caption, nullptr);
    Check(main != nullptr, "the main window opens");
    if (main == nullptr) {
        return;
    }
    HWND list = GetDlgItem(main, IDC_PRODUCT);
    // The window must start with three products and the first one selected, the focus on the list,
    // and every field empty.
    Check(SendMessageW(list, CB_GETCOUNT, 0, 0) == 3, "three products");
    CheckEq(Text(main, IDC_PRODUCT), "1A (原油)", "item 0 selected");
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(thread, &gui);
    Check(gui.hwndFocus == list, "the list has the focus");
    CheckEq(Text(main, IDC_READING) + Text(main, IDC_TEMPERATURE) + Text(main, IDC_RESULT), "",
            "fields and result empty");
    // No default button: no push button carries BS_DEFPUSHBUTTON.
    for (const int id : {IDC_CONVERT, IDC_EXIT}) {
        const auto style = GetWindowLongW(GetDlgItem(main, id), GWL_STYLE);
        Check((style & BS_TYPEMASK) == BS_PUSHBUTTON, "no default button");
    }
    // The checks run in this order on purpose. CheckHistory counts the conversions made before it
    // and clears the record; CheckSampleWindow relies on that emptied record; CheckLab puts its
    // settings back; CheckSavedBytes replaces and then removes the record, so it runs last.
    Step("CheckFonts");
    CheckFonts(main, static_cast<int>(GetDpiForWindow(main)));
    Step("CheckInputMethod");
    CheckInputMethod(main);
    Step("CheckLongPaste");
    CheckLongPaste(main);
    Step("CheckConversions");
    CheckConversions(thread, main);
    Step("CheckClearingAndEnter");
    CheckClearingAndEnter(thread, main);
    Step("CheckAbout");
    CheckAbout(thread, main);
    Step("CheckVolume");
    CheckVolume(thread, main);
    Step("CheckCopy");
    CheckCopy(main);
    Step("CheckHistory");
    CheckHistory(thread, main);
    Step("CheckGravity");
    CheckGravity(thread, main);
    Step("CheckHydrometer");
    CheckHydrometer(thread, main);
    Step("CheckSampleWindow");
    CheckSampleWindow(thread, main);
    Step("CheckSampleCases");
    CheckSampleCases(thread, main);
    Step("CheckLab");
    CheckLab(thread, main);
    Step("CheckDpiChange");
    CheckDpiChange(thread, main);
    Step("CheckEveryWindowsShortcuts");
    CheckEveryWindowsShortcuts(thread, main);
    Step("CheckSavedBytes");
    CheckSavedBytes();
    // Escape closes the window and ends the run.
    PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
    Check(WaitGone(main), "Escape closes the window");
}

std::string VersionString(const std::wstring& exe, const wchar_t* name)
{
    DWORD handle = 0;
    // Size 0 means the file has no version resource.
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoW(exe.c_str(), 0, size, data.data())) {
        return "(no version resource)";
    }
    void* value = nullptr;
    UINT length = 0;
    // The string is looked up in one fixed language and code page block of StringFileInfo. A
    // missing or empty value gives "(missing)".
    const std::wstring key = std::wstring(L"\\StringFileInfo\\041104b0\\") + name;
    if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) {
        return "(missing)";
    }
    return Narrow(static_cast<const wchar_t*>(value));
}

void CheckProgram(const std::wstring& exe)
{
    // The four version strings of the program's resource must be exactly these.
    CheckEq(VersionString(exe, L"FileVersion"), "1,00", "FileVersion");
    CheckEq(VersionString(exe, L"ProductVersion"), "1, 0, 0, 1", "ProductVersion");
    CheckEq(VersionString(exe, L"ProductName"), "Densimo換算 ｱﾌﾟﾘｹｰｼｮﾝ", "ProductName");
    CheckEq(VersionString(exe, L"OriginalFilename"), "Densimo.EXE", "OriginalFilename");

    // The real program: one refused conversion, then the close box.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The module path is also passed quoted as the command line. It goes in a writable
    // std::wstring because CreateProcessW may write into the command buffer.
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Check(false, "Densimo.exe starts");
        return;
    }
    // Up to 10 s for the program to start reading input, before its window is searched for.
    WaitForInputIdle(process.hProcess, 10000);
    HWND main = nullptr;
    for (int i = 0; i < 1000 && main == nullptr; ++i) {
        // A dialog of that caption counts only when it belongs to the started process. An older
        // instance of the program is never taken for it.
        HWND candidate = FindWindowW(L"#32770", L"Densimo");
        DWORD pid = 0;
        GetWindowThreadProcessId(candidate, &pid);
        main = pid == process.dwProcessId ? candidate : nullptr;
        Sleep(10);
    }
    Check(main != nullptr, "Densimo.exe shows its window");
    if (main != nullptr) {
        const DWORD thread = GetWindowThreadProcessId(main, nullptr);
        // A reading of 2 at 20 on the default first product must be refused, with the kDensity1A
        // message in a box captioned "Densimo".
        SetText(main, IDC_READING, "2");
        SetText(main, IDC_TEMPERATURE, "20");
        Click(main, IDC_CONVERT);
        HWND box = WaitForDialog(thread, "Densimo", main);
        Check(box != nullptr, "Densimo.exe warns, captioned Densimo");
        if (box != nullptr) {
            CheckEq(BoxText(box), densimo::test::kDensity1A, "its warning");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            WaitGone(box);
        }
        // The window is closed as its close box would close it. The process must then end within
        // 10 s.
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    Check(WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0, "Densimo.exe ends");
    // Starts at 1, so a failed GetExitCodeProcess also counts as a failure.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    Check(code == 0, "Densimo.exe exits with 0");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // With --program, only the installed program is checked. The window checks are skipped.
    if (argc == 3 && std::wstring(argv[1]) == L"--program") {
        CheckProgram(argv[2]);  // an installed program, on its own
        std::fprintf(stderr, "%s: %d failure(s)\n", g_failures == 0 ? "PASSED" : "FAILED",
                     g_failures);
        return g_failures == 0 ? 0 : 1;
    }
    // With --report-page FILE DPI, only the page picture is written. The settings are written
    // first because the report takes the lab's header from them.
    if (argc == 4 && std::wstring(argv[1]) == L"--report-page") {
        // The picture of a printed page: a judged case's report at a dpi.
        if (!WriteSettings()) {
            return 1;
        }
        // The judged case with limit kind 1 and a limit of 0.8650 gives the report drawn into the
        // picture.
        const auto report =
            CaseReport(CaseNamed("readings with the certificates' corrections"), 1, "0.8650");
        Check(report.has_value(), "the case gives a report");
        Check(report && SavePage(*report, std::stoi(argv[3]), argv[2]), "the page is written");
        return g_failures == 0 ? 0 : 1;
    }
    // The record in a folder of the test's own, empty at the start.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // A folder named after the process id. It is removed before the run so the history starts
    // empty, and removed again after.
    const std::filesystem::path records =
        std::filesystem::path(temp) /
        ("densimo-window-test-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(records);
    // The variable is set before anything reads the history, so every record of the run goes into
    // this folder.
    SetEnvironmentVariableW(L"DENSIMO_HISTORY_DIR", records.c_str());
    if (!WriteSettings()) {
        return 1;
    }
    // The driver is given this thread's id, since the UI runs here and the driver searches the
    // UI's windows by thread.
    const DWORD ui = GetCurrentThreadId();
    std::thread driver([ui] { Drive(ui); });
    // Runs the real main window's modal loop on this thread until the driver closes it with
    // Escape.
    const bool keepsRunning = win32::CDensimoApp::InitInstance();
    driver.join();
    // InitInstance must report that the program should end after its dialog.
    Check(!keepsRunning, "InitInstance ends the program");
    std::filesystem::remove_all(records);
    // Given a program path, the real program is also started and checked after the window checks.
    if (argc > 1) {
        CheckProgram(argv[1]);
    }
    std::fprintf(stderr, "%s: %d failure(s)\n", g_failures == 0 ? "PASSED" : "FAILED", g_failures);
    return g_failures == 0 ? 0 : 1;
}
