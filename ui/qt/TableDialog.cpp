/*
 * Builds each window from a shared layout. The constructor sets caption and flags, lays out the
 * controls in dialog units, sizes the window and wires every control by id. Buttons reach
 * OnButtonClicked, and edits and list choices reach OnChanged unless m_bExchanging marks the
 * program's own writes. Key presses, whether on the dialog or filtered from a combo box, are
 * matched against the layout's menu table and end in OnMenuCommand, the same entry the context
 * menu uses. HasResult, read from the first result label, decides whether result-only menu items
 * appear or answer. The layout is held by reference.
 */
#include "TableDialog.h"

#include "AboutDlg.h"
#include "DialogEvents.h"
#include "HistoryDlg.h"
#include "ResultDisplay.h"
#include "Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace {

QKeySequence KeyOf(const dialogs::Shortcut& shortcut)
{
    if (shortcut.letter != 0) {
        // Letters map onto consecutive Qt key codes: 'C' gives Key_A + 2, that is Key_C, with
        // Ctrl. Function number n gives Key_F1 + n - 1, so 1 is F1. With neither set, the sequence
        // is empty and no key shows beside the item.
        return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (shortcut.letter - 'A')));
    }
    if (shortcut.function != 0) {
        return QKeySequence(static_cast<Qt::Key>(Qt::Key_F1 + (shortcut.function - 1)));
    }
    return {};
}

// The shared form of a key press: Ctrl plus a letter, or a function key.
dialogs::Shortcut ShortcutOf(const QKeyEvent* event)
{
    const int key = event->key();
    // The keypad flag is dropped so that a keypad key compares like its main-keyboard twin. Any
    // other modifier, such as Ctrl+Shift, matches nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Qt reports letter keys by their uppercase codes, so Ctrl+c gives letter 'C'. F1 to F12
        // become 1 to 12, and every other key gives the empty shortcut.
        return {true, 'A' + (key - Qt::Key_A), 0};
    }
    if (modifiers == Qt::NoModifier && key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return {false, 0, key - Qt::Key_F1 + 1};
    }
    return {};
}

}  // namespace

CTableDialog::CTableDialog(const dialogs::DialogLayout& layout, QWidget* parent, bool resizable)
    : QDialog(parent), m_layout(layout)
{
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QString::fromUtf8(layout.caption));
    // Caption, system menu and close box; the main window also minimizes.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // CustomizeWindowHint turns off the default title-bar buttons, so only the listed ones appear,
    // and no maximize box is ever asked for.
    if (layout.minimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    // The base units follow the dialog's font, and every pixel size after this depends on them, so
    // this runs before the controls are built and the size is computed.
    m_baseUnits = SetUpDialog(this, layout.fontPoints);
    BuildControls(this, layout.controls, m_baseUnits);
    // A list takes Ctrl+letter as a search for an item: the window's
    // shortcuts come first.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        // This runs after BuildControls, since findChildren sees only the lists that already
        // exist.
        list->installEventFilter(this);
    }
    const QSize size = m_baseUnits.ToPixels(layout.width, layout.height);
    if (resizable) {
        setMinimumSize(size);
        resize(size);
    } else {
        setFixedSize(size);
    }
    for (const int id : layout.results) {
        // The result of Control is used unchecked, so every result id must name a control of the
        // layout.
        Control(id)->setContextMenuPolicy(Qt::NoContextMenu);  // the window's menu instead
    }
    // OK and cancel buttons end the window as the dialog manager ends one;
    // the other buttons report a click, every input its changes, by id.
    constexpr int kIdOk = 1;
    constexpr int kIdCancel = 2;
    for (const dialogs::ControlRow& row : layout.controls) {
        QWidget* control = Control(row.id);
        // Ids 1 and 2 are tested before other buttons. Then line edits, multi-line areas and lists
        // are tried in turn; any other control, such as a label, gets no connection.
        if (auto* button = qobject_cast<QPushButton*>(control);
            button != nullptr && (row.id == kIdOk || row.id == kIdCancel)) {
            connect(button, &QPushButton::clicked, this,
                    row.id == kIdOk ? &QDialog::accept : &QDialog::reject);
        } else if (button != nullptr) {
            connect(button, &QPushButton::clicked, this,
                    [this, id = row.id] { OnButtonClicked(id); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            connect(edit, &QLineEdit::textChanged, this, [this, id = row.id] {
                // The flag is raised by SetText, FillList, ShowFigures and a subclass's UpdateData
                // around their writes, so filling a field neither empties the figures nor reaches
                // an override of OnChanged.
                if (!m_bExchanging) {
                    OnChanged(id);
                }
            });
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(control)) {
            connect(area, &QPlainTextEdit::textChanged, this, [this, id = row.id] {
                if (!m_bExchanging) {
                    OnChanged(id);
                }
            });
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            connect(list, &QComboBox::currentIndexChanged, this, [this, id = row.id] {
                if (!m_bExchanging) {
                    OnChanged(id);
                }
            });
        }
    }
}

CTableDialog::~CTableDialog() = default;

QWidget* CTableDialog::Control(int id) const
{
    // The result is null for an id not in the layout, or when no direct child has the row's name.
    // Widgets nested inside another widget are not searched.
    const dialogs::ControlRow* row = m_layout.Find(id);
    return row != nullptr
               ? findChild<QWidget*>(QLatin1String(row->name), Qt::FindDirectChildrenOnly)
               : nullptr;
}

bool CTableDialog::HasResult() const
{
    // Only the first result decides. No results in the layout, a first result that is not a
    // QLabel, or an empty text all mean no figures. OnChanged empties every result at once, so an
    // empty first result stands for all of them.
    const auto* first = m_layout.results.empty()
                            ? nullptr
                            : qobject_cast<const QLabel*>(Control(m_layout.results.front()));
    return first != nullptr && !first->text().isEmpty();
}

QString CTableDialog::ResultsText() const
{
    std::vector<std::string> figures;
    for (const int id : m_layout.results) {
        // Every result control is cast to QLabel and used unchecked, and the texts go to
        // CopiedFigures in layout order.
        figures.push_back(qobject_cast<const QLabel*>(Control(id))->text().toStdString());
    }
    return QString::fromStdString(dialogs::CopiedFigures(figures));
}

void CTableDialog::ShowFigures(std::span<const std::string> figures)
{
    m_bExchanging = true;
    // The loop stops at the shorter of figures and result ids, so any surplus on either side is
    // ignored. A result that is not a CResultDisplay is skipped.
    for (std::size_t i = 0; i < figures.size() && i < m_layout.results.size(); ++i) {
        if (auto* display = qobject_cast<CResultDisplay*>(Control(m_layout.results[i]))) {
            display->ShowFigure(QString::fromStdString(figures[i]));
        }
    }
    m_bExchanging = false;
}

void CTableDialog::OnChanged(int /*id*/)
{
    // Emptying the labels makes HasResult false, which hides result-only menu items and disables
    // their shortcuts. Overrides call this first to keep that.
    for (const int id : m_layout.results) {
        if (auto* display = qobject_cast<QLabel*>(Control(id))) {
            display->setText(QString());
        }
    }
}

void CTableDialog::Warn(const std::string& message)
{
    shell::WarningBox(this, QString::fromStdString(message));
}

void CTableDialog::KeepThenShow(densimo::history::Record record, const std::function<void()>& show)
{
    // The callback sends the shared procedure's problem text to this window's own warning box.
    dialogs::KeepThenShow(std::move(record), show,
                          [this](const std::string& problem) { Warn(problem); });
}

void CTableDialog::FillList(int id, std::span<const char* const> items, int selected)
{
    auto* list = Child<QComboBox>(id);
    // Items are appended after any already in the list. The flag keeps both the index change from
    // the first added item and setCurrentIndex away from OnChanged.
    m_bExchanging = true;
    for (const char* item : items) {
        list->addItem(QString::fromUtf8(item));
    }
    list->setCurrentIndex(selected);
    m_bExchanging = false;
}

std::string CTableDialog::Text(int id) const
{
    // Any id that is not a multi-line area is read as a single-line field.
    if (const auto* area = Child<QPlainTextEdit>(id)) {
        return area->toPlainText().toStdString();
    }
    return Child<QLineEdit>(id)->text().toStdString();
}

void CTableDialog::SetText(int id, const std::string& text)
{
    m_bExchanging = true;
    if (auto* area = Child<QPlainTextEdit>(id)) {
        area->setPlainText(QString::fromStdString(text));
    } else {
        Child<QLineEdit>(id)->setText(QString::fromStdString(text));
    }
    m_bExchanging = false;
}

void CTableDialog::OnMenuCommand(dialogs::Command command)
{
    switch (command) {
        case dialogs::Command::CopyResult:
            // With no figures shown the copy does nothing, and the clipboard keeps what it had.
            if (HasResult()) {
                QGuiApplication::clipboard()->setText(ResultsText());
            }
            break;
        case dialogs::Command::History: {
            // The history and About boxes are modal and live on the stack, so the call returns
            // only when they close.
            CHistoryDlg history(this);
            history.DoModal();
            break;
        }
        case dialogs::Command::Help:
            shell::OpenManual(this);
            break;
        case dialogs::Command::About: {
            CAboutDlg about(this);
            about.DoModal();
            break;
        }
        case dialogs::Command::Volume:
        case dialogs::Command::Gravity:
        case dialogs::Command::Hydrometer:
        case dialogs::Command::Sample:
        case dialogs::Command::Lab:
            break;  // the main window's own
    }
}

QMenu* CTableDialog::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    for (const dialogs::MenuItem& item : m_layout.menu) {
        // Items that need a result are left out rather than greyed, so the menu can end up empty.
        if (item.needsResult && !HasResult()) {
            continue;
        }
        QAction* action =
            menu->addAction(QString::fromUtf8(item.text), this,
                            [this, command = item.command] { OnMenuCommand(command); });
        action->setShortcut(KeyOf(item.shortcut));  // shown beside the text
        if (item.separatorAfter) {
            menu->addSeparator();
        }
    }
    return menu;
}

void CTableDialog::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // popup returns at once, so WA_DeleteOnClose frees the menu after it closes. An empty menu
    // never opens, so it is deleted here instead.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

bool CTableDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on lists are intercepted. A Ctrl+letter naming a menu item goes to
    // keyPressEvent and is swallowed; every other key, including Ctrl+letters without an item,
    // reaches the list as usual.
    if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(watched) != nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        const dialogs::Shortcut shortcut = ShortcutOf(key);
        if (shortcut.ctrl && dialogs::FindShortcut(m_layout.menu, shortcut) != nullptr) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CTableDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        // Enter presses a focused button, else the window's default button
        // where the template has one (判定), and nothing else.
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button == nullptr) {
            // Of the direct-child buttons, the last one marked default wins.
            for (QPushButton* candidate : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
                if (candidate->isDefault()) {
                    button = candidate;
                }
            }
        }
        // A disabled button does nothing, yet Enter is accepted either way, so QDialog's own Enter
        // handling never runs.
        if (button != nullptr && button->isEnabled()) {
            button->click();
        }
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) ||
        event->key() == Qt::Key_Menu) {
        QWidget* at = focusWidget() != nullptr ? focusWidget() : this;
        // A keyboard context-menu event at the focused control's centre sends Shift+F10 and the
        // Menu key through the same path as a right click.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at->rect().center(),
                                    at->mapToGlobal(at->rect().center()));
        contextMenuEvent(&menuEvent);
        return;
    }
    const dialogs::Shortcut key = ShortcutOf(event);
    if (key.Any()) {
        const dialogs::MenuItem* item = dialogs::FindShortcut(m_layout.menu, key);
        // A shortcut whose item needs a result does nothing while none is shown. It then falls to
        // the F1 test or to QDialog.
        if (item != nullptr && (!item->needsResult || HasResult())) {
            event->accept();
            OnMenuCommand(item->command);
            return;
        }
        // F1 reaches this test only when no menu item claimed it.
        if (key.function == 1) {
            event->accept();
            shell::OpenManual(this);  // F1 in a window whose menu has no help
            return;
        }
    }
    QDialog::keyPressEvent(event);  // Escape closes through reject()
}

void CTableDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The desktop switched between light and dark while the window is open.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        // The override reapplies its colours over the new palette.
        OnCtlColor();
    }
}
