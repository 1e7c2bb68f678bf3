// CTableDialog: the one base of every window of the Qt front-end, as CDialog
// is of the Win32 one: built from a shared control table in dialog units
// with the dialog font and colours, controls found by id, Enter pressing a
// focused button or else the template's default button (none in most
// windows: then nothing); the window's context
// menu and every shortcut of it from the shared menu table (Ctrl+C/T/G/H/R,
// F1, Shift+F10); a change of any field or list empties the figures the old
// input gave; "keep the record, show the figure, then warn" as one step;
// and the window's colours made again when the desktop's palette changes.
#pragma once

#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "Dialogs.h"
#include "History.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <span>
#include <string>

class QMenu;

class CTableDialog : public QDialog {
    Q_OBJECT

public:
    // `layout` (caption, size, font, controls, menu) must outlive the dialog.
    // A fixed-size window, as the template says, unless `resizable` (the
    // record's list, which grows with the window: the template's size is
    // then its smallest).
    CTableDialog(const dialogs::DialogLayout& layout, QWidget* parent, bool resizable = false);
    ~CTableDialog() override;

    int DoModal() { return exec(); }
    // The control with the given id (for the dialog and for tests).
    QWidget* Control(int id) const;
    template <class T>
    T* Child(int id) const
    {
        return qobject_cast<T*>(Control(id));
    }
    const DialogBaseUnits& BaseUnits() const { return m_baseUnits; }
    // The window's context menu as it would open now (the caller owns it).
    QMenu* CreateContextMenu();
    // True while the window shows its figures (the menu then offers copying).
    bool HasResult() const;
    // The figures shown, joined by tabs, as 結果をコピー copies them.
    QString ResultsText() const;

protected:
    // A push button pressed (not OK or cancel, which end the window).
    virtual void OnButtonClicked(int /*id*/) {}
    // A command of the window's menu, from the menu or its shortcut. The
    // base copies the figures, opens the record, the manual and the About box.
    virtual void OnMenuCommand(dialogs::Command command);
    // A field's text or a list's choice changed by the user (not while
    // m_bExchanging): the base empties the figures the old input gave.
    virtual void OnChanged(int id);
    // The window's colours; called again on a palette change.
    virtual void OnCtlColor() {}
    // Puts `figures` (the layout's results, in order) up.
    void ShowFigures(std::span<const std::string> figures);
    // A warning box owned by this window.
    void Warn(const std::string& message);
    // A conversion shown: kept in the record, then `show`, then a warning if
    // the record failed.
    void KeepThenShow(densimo::history::Record record, const std::function<void()>& show);
    // Fills list `id` with `items` and selects `selected`.
    void FillList(int id, std::span<const char* const> items, int selected);
    // The text of field `id` (a line or several) as UTF-8, and set as the
    // program sets it (no change reported).
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

    bool m_bExchanging = false;  // true while the program writes the controls

private:
    const dialogs::DialogLayout& m_layout;
    DialogBaseUnits m_baseUnits;
};
