// Widget tests of the main window and the About box, driven through the real
// widgets on the offscreen platform. A watchdog fails a test on any modal box
// it did not expect, instead of letting the box block the run.
#include "AboutDlg.h"
#include "DensimoApp.h"
#include "DensimoDlg.h"
#include "DensimoVersion.h"
#include "DialogEvents.h"
#include "DialogUnits.h"
#include "GravityCases.h"
#include "GravityDlg.h"
#include "HistoryDlg.h"
#include "HistoryViewCases.h"
#include "HydrometerDlg.h"
#include "LabDlg.h"
#include "Look.h"
#include "ProcedureCalls.h"
#include "ProcedureCases.h"
#include "ReportPrint.h"
#include "ResultDisplay.h"
#include "SampleCases.h"
#include "SampleDlg.h"
#include "SampleForms.h"
#include "SampleRules.h"
#include "Settings.h"
#include "Shell.h"
#include "TemperatureTexts.h"
#include "VolumeDlg.h"
#include "WidthTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>

using namespace dialogs;

namespace {

// Polls for modal windows. The next expected one goes to the handler set by
// Expect (which must close it); any other is recorded and closed.
class ModalWatchdog : public QObject {
public:
    ModalWatchdog()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalWatchdog::Check);
        // Polling starts as soon as the object exists. The timer is owned by the object, so it
        // stops with it. Timers also fire inside the loop a modal box runs in exec(), so Check
        // still runs while a test is blocked in the call that raised the box. With 10 ms ticks, a
        // box is handled about one tick after it becomes the active modal widget.
        m_timer.start(10);
    }

    // Only one handler is held at a time, so a second Expect before the first box arrives replaces
    // the first. Passing nullptr drops it; tests do this when the box they allowed for did not
    // come and that is acceptable.
    void Expect(std::function<void(QWidget*)> handler) { m_handler = std::move(handler); }
    // True while a handler still waits for its box. cleanup fails the test if one is left. The
    // report test polls it to wait until a chain of handlers has run to its end.
    bool Pending() const { return static_cast<bool>(m_handler); }
    // Returns the boxes closed uninvited and empties the list, so a box that a test has already
    // taken is not reported again by cleanup.
    QStringList TakeUnexpected() { return std::exchange(m_unexpected, {}); }

private:
    // Called on each tick. m_busy marks the box being handled. If a tick fires inside a handler
    // that spins a nested loop, a box already in hand is skipped, while a newly opened one (such
    // as a file dialog opened by a button the handler clicked) is still handled.
    void Check()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            m_busy = nullptr;  // a later box may have the same address
            return;
        }
        // The same box, seen again by a nested tick while its handler still runs: it stays with
        // that handler.
        if (modal == m_busy) {
            return;
        }
        m_busy = modal;
        // The handler is moved out and cleared before it is called. That lets a handler call
        // Expect for the next box, as the report-saving chain does, without the new handler being
        // erased when the old one returns.
        if (m_handler) {
            auto handler = std::move(m_handler);
            m_handler = nullptr;
            handler(modal);
        } else {
            // An uninvited box is recorded by its class name, plus its text for a message box.
            // cleanup's failure message then says which warning appeared.
            QString what = QString::fromLatin1(modal->metaObject()->className());
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                what += QStringLiteral(": ") + box->text();
            }
            m_unexpected << what;
            // Closing the box ends its exec(), so the test's blocked call returns instead of
            // hanging the run.
            modal->close();
        }
        // Reset once the handler or the close has returned. If the same box is still active on a
        // later tick, it counts as a new arrival: it goes to whatever handler is set by then, or
        // it is recorded as unexpected and closed.
        m_busy = nullptr;
    }

    QTimer m_timer;
    // Empty when no box is expected. While a handler is set, any box that appears goes to it,
    // whatever its class.
    std::function<void(QWidget*)> m_handler;
    QStringList m_unexpected;
    // Not owned, and only ever compared by address, never dereferenced.
    QWidget* m_busy = nullptr;
};

// Text typed as a user types it; other text (Japanese, control characters)
// arrives as an input-method commit, the way an input method delivers it.
// As GNOME's dark theme hands it to Qt: near-white text on dark grounds.
QPalette DarkPalette()
{
    // The two-colour constructor takes the button colour and the window colour and derives the
    // other roles from them. The roles set after it replace some of those derived colours with
    // fixed ones.
    QPalette palette(QColor(53, 53, 53), QColor(40, 40, 40));
    palette.setColor(QPalette::Text, QColor(238, 238, 236));
    palette.setColor(QPalette::WindowText, QColor(238, 238, 236));
    palette.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    palette.setColor(QPalette::Base, QColor(45, 45, 45));
    palette.setColor(QPalette::Highlight, QColor(53, 132, 228));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// The ground drawn in `area` of `image`: the colour most of it has.
QColor DrawnGround(const QImage& image, const QRect& area)
{
    // Each pixel colour in the area is counted. The area is first clipped to the image, so pixel()
    // is never asked for a point outside it.
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    // most starts below any real count, so the first colour met wins at once. On a tie, the colour
    // the hash iteration meets first is kept, and that order is not defined. With nothing inside
    // the image, nothing is counted and QColor(0) is returned.
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    return QColor(ground);
}

void Type(QWidget* widget, const QString& text)
{
    bool printableLatin1 = true;
    for (QChar c : text) {
        printableLatin1 =
            printableLatin1 && c.unicode() >= 0x20 && c.unicode() < 0x100 && c.unicode() != 0x7F;
    }
    if (printableLatin1) {
        QTest::keyClicks(widget, text);
        return;
    }
    // Sent straight to the widget rather than through the platform's input context, so the text
    // arrives as one edit, however many characters it holds.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// What ExpectWarning saw of a message box. It stays at its defaults (empty text, NoIcon, no
// buttons) when no box came, and tests use the empty text to tell a figure from a warning.
struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The standard-buttons flags are stored as an int so that QCOMPARE can match them against
    // QMessageBox::Ok.
    int buttons = 0;
};

// A report's main facts in one line, to say how two reports differ.
QString ReportFacts(const densimo::history::SampleReport& r)
{
    // The field order is fixed so that two reports printed side by side in a failure message line
    // up. The function checks nothing itself.
    QStringList facts{QString::fromStdString(r.number),       QString::fromStdString(r.sample),
                      QString::fromStdString(r.table),        QString::fromStdString(r.testDate),
                      QString::fromStdString(r.operatorName), QString::fromStdString(r.decisionKey),
                      QString::fromStdString(r.grams),        QString::fromStdString(r.kilograms),
                      QString::fromStdString(r.uncertainty),  QString::fromStdString(r.conformity)};
    // Each determination adds one item, its texts joined by spaces, so a difference in one row
    // shows where it is.
    for (const densimo::history::ReportDetermination& d : r.determinations) {
        facts << QString::fromStdString(d.reading + " " + d.temperature + " " + d.instruments +
                                        " " + d.corrections + " " + d.density15);
    }
    for (const densimo::history::ReportInstrument& i : r.instruments) {
        facts << QString::fromStdString(i.id + " " + i.certificate + " " + i.validUntil);
    }
    // Everything is joined with '|' into the single line that QVERIFY2 prints.
    return facts.join(QLatin1Char('|'));
}

// The register of SampleCases.h in a settings file of its own and the
// record in a folder of its own, for as long as it lives; then the
// test session's own again.
class ReportSession {
public:
    ReportSession()
    {
        // The settings file and the record folder both sit inside the temporary folder, so nothing
        // this session writes survives it.
        const std::filesystem::path root(m_dir.path().toStdU16String());
        m_settings = root / "settings.ini";
        densimo::settings::Settings settings;
        // m_registered becomes false if either register text is refused by Set, and it stays false
        // if saving fails. Tests check Registered() first, so a bad register fails at once instead
        // of surfacing later as odd dialog behaviour.
        m_registered =
            settings.Set(densimo::settings::kHydrometers, densimo::test::RegisterText(true)) &&
            settings.Set(densimo::settings::kThermometers, densimo::test::RegisterText(false));
        std::string problem;
        m_registered =
            m_registered && densimo::settings::Save(m_settings, settings, false, &problem);
        // From here until destruction, every dialog reads its settings from this file and keeps
        // its records under root/record.
        dialogs::UseFolders(root / "record", m_settings);
    }
    // Restores an empty record folder and the default settings file, as initTestCase set them.
    // This runs before m_dir is destroyed and deletes the folder.
    ~ReportSession() { dialogs::UseFolders({}, densimo::settings::DefaultFile()); }
    // Copying is off because the folders must be restored exactly once, by the one object that set
    // them.
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    bool Registered() const { return m_registered; }
    const std::filesystem::path& SettingsFile() const { return m_settings; }

private:
    // Declared before the path members so that it exists before the constructor body uses its
    // path. As a member, it is destroyed only after the destructor body has switched the folders
    // back.
    QTemporaryDir m_dir;
    std::filesystem::path m_settings;
    bool m_registered = false;
};

}  // namespace

// Stands in for the desktop's browser: the URLs the program asks to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // initTestCase registers this object as the handler for file URLs. Opening the manual
    // therefore appends here instead of starting anything. The list is never cleared between
    // tests, so tests either clear it or compare its size.
    QList<QUrl> opened;

public slots:
    // Must be a slot, because the handler is found at call time by the name "Open".
    void Open(const QUrl& url) { opened << url; }
};

// For each test slot, init builds a new main window and watchdog, and cleanup fails the test for a
// stray or a never-seen box. Tests that need another window build it on the stack or replace
// m_dlg.
class UiTest : public QObject {
    Q_OBJECT

private:
    // Created before the window in init and destroyed after it in cleanup, so boxes raised while
    // the window is built or torn down are still caught.
    std::unique_ptr<ModalWatchdog> m_watchdog;
    // Some tests replace it to get a window built under other settings, palettes or fonts. cleanup
    // resets whatever window is there at the end.
    std::unique_ptr<CDensimoDlg> m_dlg;
    UrlRecorder m_browser;

    // Controls are found by their resource ids. Each cast assumes the id names a widget of that
    // type.
    QComboBox* Product() const { return static_cast<QComboBox*>(m_dlg->Control(IDC_PRODUCT)); }
    QLineEdit* Reading() const { return static_cast<QLineEdit*>(m_dlg->Control(IDC_READING)); }
    QLineEdit* Temperature() const
    {
        return static_cast<QLineEdit*>(m_dlg->Control(IDC_TEMPERATURE));
    }
    QPushButton* Button(int id) const { return static_cast<QPushButton*>(m_dlg->Control(id)); }

    // Picks the product with the keyboard, types both values, clicks convert.
    void Enter(int product, const QString& reading, const QString& temperature)
    {
        // The list is moved one key press at a time from wherever it stands, so the window sees
        // the same change signals a user's choice would give. Going from 0 to 2 takes two Down
        // presses.
        Product()->setFocus();
        while (Product()->currentIndex() < product) {
            QTest::keyClick(Product(), Qt::Key_Down);
        }
        while (Product()->currentIndex() > product) {
            QTest::keyClick(Product(), Qt::Key_Up);
        }
        Reading()->setFocus();
        // Select all then Delete empties the field through an edit. The field's change handling
        // therefore runs even when the new text is empty, which is how hostile-text test empties
        // both fields.
        Reading()->selectAll();
        QTest::keyClick(Reading(), Qt::Key_Delete);
        Type(Reading(), reading);
        Temperature()->setFocus();
        Temperature()->selectAll();
        QTest::keyClick(Temperature(), Qt::Key_Delete);
        Type(Temperature(), temperature);
    }

    // A mouse click, not a call to OnConvert, so the button's own connection is tested too.
    void Convert() { QTest::mouseClick(Button(IDC_CONVERT), Qt::LeftButton); }

    // Expects one warning box, records it and presses its OK button.
    Seen ExpectWarning(const std::function<void()>& action)
    {
        // seen is captured by reference. The handler runs while action() is still inside the box's
        // loop, so seen is filled before action() returns.
        Seen seen;
        m_watchdog->Expect([&seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A box of another kind is closed and leaves seen empty. The test then fails on its
            // comparison instead of hanging.
            if (box == nullptr) {
                modal->close();
                return;
            }
            seen = {box->windowTitle(), box->text(), box->icon(),
                    static_cast<int>(box->standardButtons())};
            // Pressing OK ends the box's exec(), so the call inside action() can return.
            box->button(QMessageBox::Ok)->click();
        });
        // If no box comes, the handler is still pending when action() returns. Callers that accept
        // this drop it with Expect(nullptr); otherwise cleanup fails the test.
        action();
        return seen;
    }

private slots:
    void initTestCase()
    {
        // The hydrometer's settings go to a test location, empty at the start.
        QStandardPaths::setTestModeEnabled(true);
        // remove returns false without an error when the file is absent, so a first run starts
        // exactly as later runs do.
        std::filesystem::remove(densimo::settings::DefaultFile());
        // The record's test folder begins empty (never the user's own record).
        if (const char* dir = std::getenv("DENSIMO_HISTORY_DIR"); dir != nullptr && *dir != '\0') {
            std::filesystem::remove_all(dir);
        }
        // ReportSession's destructor restores exactly this setting, so tests that switch folders
        // leave the others as they found them.
        dialogs::UseFolders({}, densimo::settings::DefaultFile());
        CDensimoApp::InitLook();
        // The slot is named as a string, so it is found when a URL is opened, not when the handler
        // is registered.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "Open");
    }

    void init()
    {
        // A new watchdog and window for each test, so results, focus, settings shown and expected
        // boxes cannot carry over from one test to the next.
        m_watchdog = std::make_unique<ModalWatchdog>();
        m_dlg = std::make_unique<CDensimoDlg>();
        m_dlg->show();
        m_dlg->activateWindow();
        // Waiting until the window is exposed means key clicks and focus checks meet a window the
        // platform has actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    void cleanup()
    {
        // The window goes first. A box it raised while being destroyed would run its own loop, in
        // which the watchdog still ticks.
        m_dlg.reset();
        // Both values are read and the watchdog is destroyed before anything is checked. A failing
        // QVERIFY returns from cleanup, and the next test still gets a fresh watchdog.
        const QStringList unexpected = m_watchdog->TakeUnexpected();
        const bool pending = m_watchdog->Pending();
        m_watchdog.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral("; "))));
        QVERIFY2(!pending, "an expected modal box never came");
    }

    void theWatchdogClosesAnUnexpectedBoxInsteadOfHanging()
    {
        // No Expect is set here, so the warning for 0.611 (below the range the message gives) must
        // land in the unexpected list rather than block the run.
        Enter(0, QStringLiteral("0.611"), QStringLiteral("20"));
        Convert();  // a warning nobody expects
        // Taking the list empties it, so cleanup does not fail this test for the very box it
        // wanted to see.
        const QStringList unexpected = m_watchdog->TakeUnexpected();
        QCOMPARE(unexpected.size(), 1);
        QVERIFY(unexpected[0].contains(QStringLiteral("密度範囲は 0.6120 ～ 1.0740 です")));
    }

    void startState()
    {
        // The window as built: the first of three products selected, both fields and the result
        // empty, and focus on the product list.
        QCOMPARE(Product()->currentText(), QStringLiteral("1A (原油)"));
        QCOMPARE(Product()->count(), 3);
        QCOMPARE(Product()->itemText(1), QStringLiteral("1B (燃料油)"));
        QCOMPARE(Product()->itemText(2), QStringLiteral("1D (潤滑油)"));
        QVERIFY(Reading()->text().isEmpty());
        QVERIFY(Temperature()->text().isEmpty());
        QVERIFY(m_dlg->ResultText().isEmpty());
        QCOMPARE(m_dlg->focusWidget(), Product());
        QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Densimo"));
        QTRY_VERIFY(!m_dlg->windowIcon().isNull());  // set once the window is painted
    }

    void tabOrderFollowsTheTemplate()
    {
        // Focus starts on the product list, so five Tabs go round the two fields and the two
        // buttons and back to the list.
        const QList<QWidget*> expected = {Reading(), Temperature(), Button(IDC_CONVERT),
                                          Button(IDC_EXIT), Product()};
        for (QWidget* next : expected) {
            // Each Tab goes to whatever has focus, or to the window if nothing does, as a real key
            // press would.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_dlg.get(),
                            Qt::Key_Tab);
            QCOMPARE(m_dlg->focusWidget(), next);
        }
    }

    // The shared procedure cases, split into figures and warnings.
    static void ProcedureRows(bool refused)
    {
        // Splits kProcedureCases in two: refused cases feed the warning test and the others the
        // conversion test, so each case lands in exactly one of them.
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("expected");
        for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
            if (c.Refused() != refused) {
                continue;
            }
            const QString reading = QString::fromUtf8(c.reading);
            const QString temperature = QString::fromUtf8(c.temperature);
            // The row name holds the product, the reading and the temperature, so a failing row
            // shows which inputs it had.
            const QByteArray name =
                QStringLiteral("%1 [%2] [%3]").arg(c.product).arg(reading, temperature).toUtf8();
            // expected is a figure for an accepted case and the warning text for a refused one.
            QTest::newRow(name.constData())
                << c.product << reading << temperature << QString::fromUtf8(c.expected);
        }
    }

    void convertsThroughTheWidgets_data() { ProcedureRows(false); }

    void convertsThroughTheWidgets()
    {
        QFETCH(int, product);
        QFETCH(QString, reading);
        QFETCH(QString, temperature);
        QFETCH(QString, expected);
        // The fields are compared back first. A case that fails because typing changed the text is
        // then told apart from one that converted wrongly.
        Enter(product, reading, temperature);
        QCOMPARE(Reading()->text(), reading);
        QCOMPARE(Temperature()->text(), temperature);
        Convert();
        QCOMPARE(m_dlg->ResultText(), expected);
        // A figure that is no density at 15 degC is marked beside it, until
        // the inputs change.
        const densimo::test::ProcedureCase* c = Case(product, reading, temperature);
        QVERIFY(c != nullptr);
        auto* line = static_cast<QLabel*>(m_dlg->Control(IDC_CORRECTIONS));
        // The note is passed with its explicit size.
        const QString note =
            QString::fromUtf8(dialogs::kUnconvertedNote.data(),
                              static_cast<qsizetype>(dialogs::kUnconvertedNote.size()));
        QCOMPARE(line->text(), c->unconverted ? note : QString());
        QCOMPARE(line->isHidden(), !c->unconverted);
        // Typing a digit into the temperature changes the inputs, and that must hide the note
        // again.
        QTest::keyClick(Temperature(), Qt::Key_0);
        QVERIFY(line->isHidden());
    }

    // The shared case of what was typed.
    static const densimo::test::ProcedureCase* Case(int product, const QString& reading,
                                                    const QString& temperature)
    {
        // A linear search through the shared table. It returns the first case matching all three
        // inputs, or nullptr when none does.
        for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
            if (c.product == product && QString::fromUtf8(c.reading) == reading &&
                QString::fromUtf8(c.temperature) == temperature) {
                return &c;
            }
        }
        return nullptr;
    }

    void refusedValuesShowTheWarning_data() { ProcedureRows(true); }

    void refusedValuesShowTheWarning()
    {
        QFETCH(int, product);
        QFETCH(QString, reading);
        QFETCH(QString, temperature);
        QFETCH(QString, expected);
        Enter(product, reading, temperature);
        // Any box is captured. The checks then require a warning icon, a single OK button and the
        // application's name as the title.
        const Seen seen = ExpectWarning([this] { Convert(); });
        QCOMPARE(seen.text, expected);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, static_cast<int>(QMessageBox::Ok));
        QCOMPARE(seen.title, QStringLiteral("ui_tests"));  // the executable's name
        // A refused conversion leaves no result, and the window stays open.
        QVERIFY(m_dlg->ResultText().isEmpty());
        QVERIFY(m_dlg->isVisible());
    }

    void enterInTheListOrAFieldDoesNothing()
    {
        // Valid inputs are typed but not converted. Return and Enter in the list or in either
        // field must then neither convert nor close the dialog, as a QDialog would for a default
        // button.
        Enter(0, QStringLiteral("0.8500"), QStringLiteral("20"));
        for (QWidget* widget : {static_cast<QWidget*>(Product()), static_cast<QWidget*>(Reading()),
                                static_cast<QWidget*>(Temperature())}) {
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Return);
            QTest::keyClick(widget, Qt::Key_Enter);
            QVERIFY(m_dlg->ResultText().isEmpty());
            QVERIFY(m_dlg->isVisible());
        }
        // On a push button, Enter and Space press it.
        Button(IDC_CONVERT)->setFocus();
        QTest::keyClick(Button(IDC_CONVERT), Qt::Key_Return);
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8535"));
        // End then Backspace cuts the last zero, which empties the result. A second 0.8535 can
        // then only come from the Space press.
        QTest::keyClick(Reading(), Qt::Key_End);
        Reading()->setFocus();
        QTest::keyClick(Reading(), Qt::Key_Backspace);  // clears the result
        Button(IDC_CONVERT)->setFocus();
        QTest::keyClick(Button(IDC_CONVERT), Qt::Key_Space);
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8535"));  // 0.850 at 20
        Button(IDC_EXIT)->setFocus();
        // Return on the exit button closes the window.
        QTest::keyClick(Button(IDC_EXIT), Qt::Key_Return);
        QVERIFY(!m_dlg->isVisible());
    }

    void anyUserChangeEmptiesTheResult()
    {
        struct Change {
            const char* name;
            std::function<void()> act;
            bool clears;
        };
        // Each change says whether it must empty the result. Edits, paste, cut, undo and a product
        // change must; caret moves, writing the data back into the controls, and F1 must not.
        const std::vector<Change> changes = {
            {"type a digit", [this] { QTest::keyClick(Reading(), Qt::Key_0); }, true},
            {"backspace", [this] { QTest::keyClick(Temperature(), Qt::Key_Backspace); }, true},
            {"paste",
             [this] {
                 QGuiApplication::clipboard()->setText(QStringLiteral("1"));
                 Temperature()->paste();
             },
             true},
            {"cut",
             [this] {
                 Reading()->selectAll();
                 Reading()->cut();
             },
             true},
            {"undo",
             [this] {
                 // A digit is typed and converted first, so a result is showing when Ctrl+Z undoes
                 // the digit. The undo itself must then empty it.
                 QTest::keyClick(Reading(), Qt::Key_0);
                 m_dlg->OnConvert();
                 QTest::keyClick(Reading(), Qt::Key_Z, Qt::ControlModifier);
             },
             true},
            {"choose another product", [this] { QTest::keyClick(Product(), Qt::Key_Down); }, true},
            {"caret moves",
             [this] {
                 QTest::keyClick(Reading(), Qt::Key_Left);
                 QTest::keyClick(Reading(), Qt::Key_Home);
                 QTest::keyClick(Temperature(), Qt::Key_End);
             },
             false},
            {"data exchange", [this] { m_dlg->UpdateData(false); }, false},
            {"F1", [this] { QTest::keyClick(Reading(), Qt::Key_F1); }, false},
        };
        for (const Change& change : changes) {
            // Entered and converted again for every change, so each change starts from a shown
            // 0.8535.
            Enter(0, QStringLiteral("0.8500"), QStringLiteral("20"));
            Convert();
            QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8535"));
            change.act();
            // The change's name is the failure message.
            QVERIFY2(m_dlg->ResultText().isEmpty() == change.clears, change.name);
        }
    }

    void escapeExitAndCloseEndTheWindow()
    {
        // Three ways out, each checked on the same window: Escape rejects, Exit accepts, and the
        // caption's close box rejects. Each one hides the window with its own result code.
        QTest::keyClick(Product(), Qt::Key_Escape);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), static_cast<int>(QDialog::Rejected));

        // show() again so the next way out can be tried on the same window.
        m_dlg->show();
        QTest::mouseClick(Button(IDC_EXIT), Qt::LeftButton);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), static_cast<int>(QDialog::Accepted));

        m_dlg->show();
        m_dlg->close();  // the caption's close box
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), static_cast<int>(QDialog::Rejected));
    }

    void initInstanceRunsTheWindowModallyAndEnds()
    {
        bool sawWindow = false;
        // InitInstance runs the main window modally, so this handler, pressing Escape, is what
        // ends it.
        m_watchdog->Expect([&sawWindow](QWidget* modal) {
            sawWindow = qobject_cast<CDensimoDlg*>(modal) != nullptr;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // The call returns only after the handler has closed the window, and it returns false
        // then.
        QCOMPARE(CDensimoApp::InitInstance(), false);
        QVERIFY(sawWindow);
    }

    void contextMenuOffersCopyAndAbout()
    {
        // The caller owns the menu the window builds, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(m_dlg->CreateContextMenu());
        QList<QAction*> actions = menu->actions();
        // No result: volume window, other figures, settings, the record,
        // the sample's report, the lab's settings, help, About.
        QCOMPARE(actions.size(), 8);
        QCOMPARE(actions[0]->text(), QStringLiteral("容量換算(&V)..."));
        QCOMPARE(actions[1]->text(), QStringLiteral("比重・API度(&G)..."));
        QCOMPARE(actions[2]->text(), QStringLiteral("浮ひょうの設定(&S)..."));
        QCOMPARE(actions[3]->text(), QStringLiteral("履歴(&R)..."));
        QCOMPARE(actions[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        QCOMPARE(actions[4]->text(), QStringLiteral("試料の報告(&P)..."));
        QCOMPARE(actions[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QCOMPARE(actions[5]->text(), QStringLiteral("試験所の設定(&L)..."));
        QCOMPARE(actions[6]->text(), QStringLiteral("ヘルプ(&H)"));
        QCOMPARE(actions[7]->text(), QStringLiteral("Densimo のﾊﾞｰｼﾞｮﾝ情報(&A)..."));

        // Once a result shows, the menu grows from eight entries to ten: the copy item and a
        // separator come before the other eight.
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();
        menu.reset(m_dlg->CreateContextMenu());
        actions = menu->actions();
        QCOMPARE(actions.size(), 10);
        QCOMPARE(actions[0]->text(), QStringLiteral("結果をコピー"));
        QVERIFY(actions[1]->isSeparator());
        // Cleared first, so the text found afterwards can only have come from the trigger.
        QGuiApplication::clipboard()->clear();
        actions[0]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0.7874"));

        // Shift+F10 opens it from the keyboard.
        QTest::keyClick(Reading(), Qt::Key_F10, Qt::ShiftModifier);
        // Shift+F10 opens the menu as a popup, not as a modal box, so the watchdog does not see it
        // and the test closes it itself.
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(qobject_cast<QMenu*>(popup) != nullptr);
        popup->close();
    }

    // The column of the history table with `key`.
    static int HistoryColumn(const char* key)
    {
        // Looks a column up by its key in the EntryColumns order, which the history table's
        // columns follow. An unknown key gives -1; model->index then gives an invalid index, whose
        // data reads back as empty.
        const auto columns = densimo::history::EntryColumns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (std::string_view(columns[i].key) == key) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void historyKeepsEveryShownResultNewestFirst()
    {
        {
            // Scoped so that this dialog is gone before the conversions below write their records.
            CHistoryDlg start(m_dlg.get());
            start.ClearRecord();  // an empty record to begin with
            QCOMPARE(start.RowCount(), 0);
        }
        Enter(0, QStringLiteral("0.8500"), QStringLiteral("20"));
        Convert();
        const QString first = m_dlg->ResultText();
        // A refused conversion is not a record.
        Enter(0, QStringLiteral("2"), QStringLiteral("20"));
        ExpectWarning([this] { Convert(); });
        // Full-width digits go in as a commit. The record keeps them as typed, next to the density
        // as read.
        Enter(1, QStringLiteral("０．７８００"), QStringLiteral("25"));
        Convert();
        // A volume conversion from the first result adds a third record of another type, made
        // without showing the window.
        CVolumeDlg volume(0, first, m_dlg.get());
        static_cast<QLineEdit*>(volume.Control(IDC_VOL_TEMPERATURE))->setText(QStringLiteral("18"));
        static_cast<QLineEdit*>(volume.Control(IDC_VOL_VOLUME))->setText(QStringLiteral("7"));
        volume.OnConvert();

        CHistoryDlg history(m_dlg.get());
        // Three rows: the refused conversion added none.
        QCOMPARE(history.RowCount(), 3);
        QAbstractItemModel* model = history.Table()->model();
        auto cell = [model](int row, const char* key) {
            return model->data(model->index(row, HistoryColumn(key))).toString();
        };
        // Row 0 is the newest, the volume conversion.
        QCOMPARE(cell(0, "type"), QStringLiteral("容量換算"));
        QCOMPARE(cell(0, "volume15"),
                 static_cast<CResultDisplay*>(volume.Control(IDC_VOL_VOLUME15))->text());
        QCOMPARE(cell(1, "density_text"), QStringLiteral("０．７８００"));  // as typed
        QCOMPARE(cell(1, "density"), QStringLiteral("0.7800"));             // as read
        QCOMPARE(cell(1, "result"), m_dlg->ResultText());
        QCOMPARE(cell(2, "result"), first);
        QCOMPARE(cell(2, "table"), QStringLiteral("1A"));

        // A remark typed in is kept as an amendment, and read back.
        const QString remark = QStringLiteral("二回目, \"再\"\n測定");
        QVERIFY(model->setData(model->index(2, HistoryColumn("remarks")), remark));
        // A second dialog reads the record again from disk.
        CHistoryDlg again(m_dlg.get());
        QAbstractItemModel* reread = again.Table()->model();
        QCOMPARE(reread->data(reread->index(2, HistoryColumn("remarks"))).toString(), remark);
        // Computed columns, such as the result, cannot be edited.
        QVERIFY(!(model->flags(model->index(2, HistoryColumn("result"))) & Qt::ItemIsEditable));

        // Chosen rows copy as cells, with the headings.
        history.Table()->selectRow(2);
        QGuiApplication::clipboard()->clear();
        history.CopySelected();
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);  // headings, the row, the empty end
        QVERIFY(lines[0].startsWith(QStringLiteral("日時\t表\t")));
        QVERIFY(lines[1].contains(QLatin1Char('\t') + first + QLatin1Char('\t')));

        // Saved as UTF-8 with BOM, and as CP932.
        const QString dir = QDir::tempPath() + QStringLiteral("/densimo-history-ui");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        // The second argument picks CP932 over UTF-8.
        QVERIFY(history.SaveTo(dir + QStringLiteral("/utf8.csv"), false));
        QFile utf8(dir + QStringLiteral("/utf8.csv"));
        QVERIFY(utf8.open(QIODevice::ReadOnly));
        const QByteArray utf8Bytes = utf8.readAll();
        QVERIFY(utf8Bytes.startsWith("\xEF\xBB\xBF\xE6\x97\xA5\xE6\x99\x82"));  // BOM 日時
        QVERIFY(history.SaveTo(dir + QStringLiteral("/cp932.csv"), true));
        QFile cp932(dir + QStringLiteral("/cp932.csv"));
        QVERIFY(cp932.open(QIODevice::ReadOnly));
        QVERIFY(cp932.readAll().startsWith("\x93\xFA\x8E\x9E,"));  // 日時 in Shift_JIS

        // One printed page as PDF; a place it cannot be written is said.
        QCOMPARE(history.WritePdf(dir + QStringLiteral("/history.pdf")), 0);
        QFile pdf(dir + QStringLiteral("/history.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(history.WritePdf(dir + QStringLiteral("/無い/history.pdf")), ENOENT);

        // 消去 asks first; "No" keeps everything.
        m_watchdog->Expect([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr && box->text().contains(QStringLiteral("削除はされません")));
            box->button(QMessageBox::No)->click();
        });
        history.findChild<QPushButton*>(QStringLiteral("IDC_HISTORY_CLEAR"))->click();
        // A temporary dialog counts the rows as read again from disk.
        QCOMPARE(CHistoryDlg(m_dlg.get()).RowCount(), 3);
        // ClearRecord does not ask. It moves the record aside to a file whose path it returns, and
        // the table empties.
        const QString aside = history.ClearRecord();
        QVERIFY(QFileInfo(aside).fileName().startsWith(QStringLiteral("history-")));
        QVERIFY(QFileInfo::exists(aside));
        QCOMPARE(history.RowCount(), 0);
    }

    // The committed record saves as the committed bytes (tests/HistoryViewCases.h),
    // as the Win32 window saves it: oldest first, though the list shows newest
    // first. Print and PDF take the chosen rows, oldest first, else all.
    void historySavesTheCommittedBytesAndPrintsTheChosenRows()
    {
        // DENSIMO_TEST_DATA is a macro holding the test data folder's path.
        const QString data = QStringLiteral(DENSIMO_TEST_DATA "/");
        const QString record =
            QString::fromStdU16String(dialogs::SessionHistory().Path().u16string());
        // The session's record is replaced by the committed file before the dialog opens and reads
        // it.
        QFile::remove(record);
        QVERIFY(QFile::copy(data + QLatin1String(history_views::kRecordFile), record));
        CHistoryDlg history(m_dlg.get());
        QCOMPARE(history.RowCount(), 3);
        const QString dir = QDir::tempPath() + QStringLiteral("/densimo-history-saved");
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        // Each case names the file its bytes must equal. A lossy CP932 save raises a warning
        // mentioning UTF-8, and must still write the file and report success.
        for (const history_views::SavedCase& c : history_views::kSavedCases) {
            const QString saved = dir + QLatin1Char('/') + QLatin1String(c.expectedFile);
            bool ok = false;
            // ok is captured by reference, so the result of a save made inside ExpectWarning's
            // callback survives it.
            const auto save = [&] { ok = history.SaveTo(saved, c.cp932); };
            if (c.lossy) {
                const Seen seen = ExpectWarning(save);
                QVERIFY(seen.text.contains(QStringLiteral("UTF-8")));
            } else {
                save();
            }
            QVERIFY(ok);
            QFile file(saved);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compared as raw bytes, not as text, so the encoding, the BOM and the line ends all
            // count.
            QVERIFY(file.readAll().toStdString() ==
                    history_views::ReadBytes(std::filesystem::path(DENSIMO_TEST_DATA) /
                                             c.expectedFile));
        }
        // A save that cannot be made says why in Japanese.
        const Seen refused = ExpectWarning(
            [&] { QVERIFY(!history.SaveTo(dir + QStringLiteral("/no/x.csv"), false)); });
        QVERIFY(refused.text.contains(QStringLiteral("ファイルまたはフォルダーがありません")));

        // With no row selected, every entry is chosen, oldest first, so id 1-1-1 leads.
        QCOMPARE(history.ChosenEntries(true).size(), std::size_t{3});
        QCOMPARE(history.ChosenEntries(true).front().record.id, std::string("1-1-1"));
        // Rows 2 and 0, the bottom and the top, are selected. The chosen entries still come oldest
        // first.
        history.Table()->selectRow(2);  // the oldest, at the bottom
        history.Table()->selectionModel()->select(
            history.Table()->model()->index(0, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const std::vector<densimo::history::Entry> chosen = history.ChosenEntries(true);
        QCOMPARE(chosen.size(), std::size_t{2});
        QCOMPARE(chosen[0].record.id, std::string("1-1-1"));
        QCOMPARE(chosen[1].record.id, std::string("1-1-3"));
        // The copied record is removed, so later tests start without it.
        QVERIFY(QFile::remove(record));
    }

    void f1AndTheHelpItemOpenTheManualInBothWindows()
    {
        // The recorder is shared by all tests, so it is emptied for the count of four below.
        m_browser.opened.clear();
        // Four openings in all: F1 and the menu's help item in the main window, then the same two
        // in the volume window.
        QTest::keyClick(Reading(), Qt::Key_F1);
        std::unique_ptr<QMenu> menu(m_dlg->CreateContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("ヘルプ(&H)")) {
                QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F1));
                action->trigger();
            }
        }
        CVolumeDlg volume(0);
        QTest::keyClick(volume.Control(IDC_VOL_TEMPERATURE), Qt::Key_F1);
        std::unique_ptr<QMenu> volumeMenu(volume.CreateContextMenu());
        QCOMPARE(volumeMenu->actions().last()->text(), QStringLiteral("ヘルプ(&H)"));
        volumeMenu->actions().last()->trigger();
        QCOMPARE(m_browser.opened.size(), 4);
        for (const QUrl& url : m_browser.opened) {
            QVERIFY(url.isLocalFile());
            QVERIFY2(url.toLocalFile().endsWith(QStringLiteral("/manual-ja.html")),
                     qPrintable(url.toString()));
            // The manual must exist on disk, not only be named in the URL.
            QVERIFY(QFileInfo::exists(url.toLocalFile()));
        }
        QFile manual(m_browser.opened[0].toLocalFile());
        QVERIFY(manual.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(manual.readAll()).contains(QStringLiteral("取扱説明書")));
    }

    // The menu item of the main window called `text`, triggered.
    void Trigger(const QString& text)
    {
        // A fresh menu is built each time, so its items show the window's state now. An item that
        // is not there fails the test, naming the text looked for.
        std::unique_ptr<QMenu> menu(m_dlg->CreateContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
    }

    // Sets the hydrometer's settings through their dialog: calibration index,
    // scale text, opaque sample, interval index, thermometer text.
    void SetHydrometer(int calibration, const QString& scale, bool opaque, int interval,
                       const QString& thermometer, QString* meniscus = nullptr)
    {
        // The settings window is modal, so its values are set inside the handler. The captured
        // arguments are still alive then, because the handler runs before Trigger returns.
        m_watchdog->Expect([&](QWidget* modal) {
            auto* settings = qobject_cast<CHydrometerDlg*>(modal);
            if (settings == nullptr) {
                modal->close();
                return;
            }
            // Values are written straight into the controls. OnOK then validates and keeps them,
            // as a user's OK would.
            static_cast<QComboBox*>(settings->Control(IDC_HYD_CALIBRATION))
                ->setCurrentIndex(calibration);
            static_cast<QLineEdit*>(settings->Control(IDC_HYD_SCALE))->setText(scale);
            static_cast<QComboBox*>(settings->Control(IDC_HYD_SAMPLE))
                ->setCurrentIndex(opaque ? 1 : 0);
            static_cast<QComboBox*>(settings->Control(IDC_HYD_INTERVAL))->setCurrentIndex(interval);
            static_cast<QLineEdit*>(settings->Control(IDC_HYD_THERMOMETER))->setText(thermometer);
            // The meniscus field is read after the sample kind and the interval are set, to see
            // the value the window derived from them.
            if (meniscus != nullptr) {
                *meniscus = static_cast<QLineEdit*>(settings->Control(IDC_HYD_MENISCUS))->text();
            }
            settings->OnOK();
        });
        Trigger(QStringLiteral("浮ひょうの設定(&S)..."));
    }

    void theHydrometersSettingsCorrectEveryConversionAndAreKept()
    {
        auto* line = static_cast<QLabel*>(m_dlg->Control(IDC_CORRECTIONS));
        QVERIFY(line->isHidden());  // none set: the window as it always was
        // Baseline with no corrections: product 1 at 0.8500 and 30 degC gives 0.8603.
        Enter(1, QStringLiteral("0.8500"), QStringLiteral("30"));
        Convert();
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8603"));

        SetHydrometer(1, QString(), false, 2, QString());  // a 20 degC hydrometer
        QVERIFY(m_dlg->ResultText().isEmpty());            // made with the old settings: cleared
        QVERIFY(!line->isHidden());
        QCOMPARE(line->text(), QStringLiteral("補正: 検定温度 20 ℃"));
        // The corrections line uses the same pixel size as the basis note.
        QCOMPARE(line->font().pixelSize(), m_dlg->Control(IDC_BASIS)->font().pixelSize());
        Convert();
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8604"));

        // Kept between runs.
        m_dlg = std::make_unique<CDensimoDlg>();
        m_dlg->show();
        QVERIFY(!static_cast<QLabel*>(m_dlg->Control(IDC_CORRECTIONS))->isHidden());
        Enter(1, QStringLiteral("0.8500"), QStringLiteral("30"));
        Convert();
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8604"));

        // An opaque sample takes its scale interval's meniscus correction;
        // the corrections all go in; the range checks the corrected values.
        QString meniscus;
        // Calibration 0, scale +0.0007, opaque sample, interval 1, thermometer +0.5. The meniscus
        // field is read back from the dialog.
        SetHydrometer(0, QStringLiteral("0.0007"), true, 1, QStringLiteral("0.5"), &meniscus);
        QCOMPARE(meniscus, QStringLiteral("0.0007"));
        // Fetched again, because the window was replaced above.
        line = static_cast<QLabel*>(m_dlg->Control(IDC_CORRECTIONS));
        QCOMPARE(
            line->text(),
            QStringLiteral("補正: 温度計 +0.50 ℃、メニスカス +0.0007 g/cm3、目盛 +0.0007 g/cm3"));
        // 29.5 read plus the +0.50 degC thermometer correction makes the 30 degC of the runs
        // above.
        Enter(1, QStringLiteral("0.8500"), QStringLiteral("29.5"));
        Convert();
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8617"));
        // 149.8 plus the +0.5 correction is 150.3, beyond 150.00, so the corrected temperature is
        // refused even though the typed one is in range.
        Enter(1, QStringLiteral("0.8500"), QStringLiteral("149.8"));
        QCOMPARE(ExpectWarning([this] { Convert(); }).text,
                 QStringLiteral("温度範囲は -18.00 ～ 150.00 です"));

        // A field that is no value: its warning, and the settings stay.
        {
            // A settings dialog built directly and never shown. Its refused OK must leave it
            // unaccepted, and the kept scale correction at 0.0007.
            CHydrometerDlg settings;
            static_cast<QLineEdit*>(settings.Control(IDC_HYD_SCALE))->setText(QStringLiteral("x"));
            QCOMPARE(
                ExpectWarning([&settings] { settings.OnOK(); }).text,
                QStringLiteral("密度の補正は -0.0100 ～ 0.0100 g/cm3 の数値で入力してください"));
            QVERIFY(settings.result() != QDialog::Accepted);
            QCOMPARE(dialogs::SessionCorrections().scale, 0.0007);
        }

        // Clearing the settings brings back the uncorrected 0.8603 and hides the line. The
        // settings persist across windows, so later tests start without corrections.
        SetHydrometer(0, QString(), false, 2, QString());  // none again
        QVERIFY(static_cast<QLabel*>(m_dlg->Control(IDC_CORRECTIONS))->isHidden());
        Enter(1, QStringLiteral("0.8500"), QStringLiteral("30"));
        Convert();
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8603"));
    }

    void theGravityWindowGivesTheOtherFigures()
    {
        // At 15 degC the reading and the density at 15 degC coincide: 0.8496.
        Enter(1, QStringLiteral("0.8496"), QStringLiteral("15"));
        Convert();
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.8496"));
        // Built with product 1 and the main window's result, which fills its density field in
        // advance.
        CGravityDlg gravity(1, m_dlg->ResultText());
        const auto figure = [&gravity](int id) {
            return static_cast<QLabel*>(gravity.Control(id))->text();
        };
        auto* density15 = static_cast<QLineEdit*>(gravity.Control(IDC_GRAV_DENSITY15));
        QCOMPARE(density15->text(), QStringLiteral("0.8496"));
        density15->setText(QStringLiteral("0.8500"));
        gravity.OnConvert();
        QCOMPARE(figure(IDC_GRAV_RD), QStringLiteral("0.8504"));
        QCOMPARE(figure(IDC_GRAV_API), QStringLiteral("34.88"));
        QCOMPARE(figure(IDC_GRAV_DENSITY20), QStringLiteral("0.8465"));
        // Setting the API field's text is a change, and any change empties the figures.
        static_cast<QLineEdit*>(gravity.Control(IDC_GRAV_API_IN))
            ->setText(QStringLiteral("３５．０"));
        QVERIFY(figure(IDC_GRAV_RD).isEmpty());  // any change clears them
        // OnFromApi fills the figures and writes the density back into its field. The full-width
        // digits are read as figures.
        gravity.OnFromApi();
        QCOMPARE(figure(IDC_GRAV_RD), QStringLiteral("0.8498"));
        QCOMPARE(density15->text(), QStringLiteral("0.8494"));
        static_cast<QLineEdit*>(gravity.Control(IDC_GRAV_API_IN))->setText(QStringLiteral("x"));
        QCOMPARE(ExpectWarning([&gravity] { gravity.OnFromApi(); }).text,
                 QStringLiteral("API度は数値で入力してください"));
        // Ctrl+G opens it from the main window.
        bool opened = false;
        // Ctrl+G on the main window opens the figures window modally. The handler notes its class
        // and closes it.
        m_watchdog->Expect([&opened](QWidget* modal) {
            opened = qobject_cast<CGravityDlg*>(modal) != nullptr;
            modal->close();
        });
        QTest::keyClick(m_dlg.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(opened);
    }

    // The window of `layout`, as its menu command opens it from the main
    // window; the main window itself for its own layout.
    std::unique_ptr<CTableDialog> OpenWindow(const DialogLayout& layout)
    {
        // Layouts are compared by address, one object each. The main window's layout falls through
        // to nullptr, which the caller replaces with m_dlg.
        if (&layout == &kVolumeDialog) {
            return std::make_unique<CVolumeDlg>(1, QString(), m_dlg.get());
        }
        if (&layout == &kGravityDialog) {
            return std::make_unique<CGravityDlg>(1, QString(), m_dlg.get());
        }
        if (&layout == &kHydrometerDialog) {
            return std::make_unique<CHydrometerDlg>(m_dlg.get());
        }
        if (&layout == &kHistoryDialog) {
            return std::make_unique<CHistoryDlg>(m_dlg.get());
        }
        if (&layout == &kSampleDialog) {
            return std::make_unique<CSampleDlg>(1, m_dlg.get());
        }
        if (&layout == &kLabDialog) {
            return std::make_unique<CLabDlg>(m_dlg.get());
        }
        return nullptr;
    }

    // Puts up a figure in a window that shows figures, as a user gets one.
    void ShowAFigure(CTableDialog* window, const DialogLayout& layout)
    {
        // Each kind of window gets inputs it accepts, and then HasResult must hold. A layout not
        // listed here gets nothing and fails on that check.
        if (&layout == &kMainDialog) {
            Enter(1, QStringLiteral("0.8500"), QStringLiteral("30"));
            Convert();
        } else if (&layout == &kVolumeDialog) {
            window->Child<QLineEdit>(IDC_VOL_DENSITY15)->setText(QStringLiteral("0.8500"));
            window->Child<QLineEdit>(IDC_VOL_TEMPERATURE)->setText(QStringLiteral("18"));
            window->Child<QLineEdit>(IDC_VOL_VOLUME)->setText(QStringLiteral("7"));
            static_cast<CVolumeDlg*>(window)->OnConvert();
        } else if (&layout == &kGravityDialog) {
            window->Child<QLineEdit>(IDC_GRAV_DENSITY15)->setText(QStringLiteral("0.8500"));
            static_cast<CGravityDlg*>(window)->OnConvert();
        } else if (&layout == &kSampleDialog) {
            window->Child<QLineEdit>(IDC_SMP_NAME)->setText(QStringLiteral("S-1"));
            // Both first rows are given as densities at 15 degC (choice 1 in the given list),
            // which need neither temperature nor instruments.
            for (int row = 0; row < kSampleFirstRows; ++row) {
                window->Child<QComboBox>(SampleRowId(row, kSmpGiven))->setCurrentIndex(1);
                window->Child<QLineEdit>(SampleRowId(row, kSmpValue))
                    ->setText(row == 0 ? QStringLiteral("0.8530") : QStringLiteral("0.8534"));
            }
            static_cast<CSampleDlg*>(window)->OnEvaluate();
        }
        QVERIFY2(window->HasResult(), layout.name);
    }

    // Whether `modal` is the window `command` opens (false for commands
    // that open none).
    static bool Opens(dialogs::Command command, QWidget* modal)
    {
        // Copy and help open no window, so the shortcut test reports false for them. The return
        // after the switch covers values outside the enumeration.
        switch (command) {
            case Command::Volume:
                return qobject_cast<CVolumeDlg*>(modal) != nullptr;
            case Command::Gravity:
                return qobject_cast<CGravityDlg*>(modal) != nullptr;
            case Command::Hydrometer:
                return qobject_cast<CHydrometerDlg*>(modal) != nullptr;
            case Command::History:
                return qobject_cast<CHistoryDlg*>(modal) != nullptr;
            case Command::Sample:
                return qobject_cast<CSampleDlg*>(modal) != nullptr;
            case Command::Lab:
                return qobject_cast<CLabDlg*>(modal) != nullptr;
            case Command::About:
                return qobject_cast<CAboutDlg*>(modal) != nullptr;
            case Command::CopyResult:
            case Command::Help:
                return false;
        }
        return false;
    }

    // Every window with a menu: each shortcut of its menu, pressed in it,
    // does what its item names, and Shift+F10 opens the menu with what the
    // window offers now.
    void everyShortcutOfEveryWindowsMenu()
    {
        // Windows without a menu are skipped. The main window is used as it is; the others are
        // built by OpenWindow and owned here for one pass of the loop.
        for (const DialogLayout* layout : kAllDialogs) {
            if (layout->menu.empty()) {
                continue;
            }
            std::unique_ptr<CTableDialog> own = OpenWindow(*layout);
            CTableDialog* window = layout == &kMainDialog ? m_dlg.get() : own.get();
            QVERIFY2(window != nullptr, layout->name);
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            for (const MenuItem& item : layout->menu) {
                // Menu items with no shortcut are skipped.
                if (!item.shortcut.Any()) {
                    continue;
                }
                const QByteArray what = QByteArray(layout->name) + " " + item.text;
                // An item offered only with a result gets a figure put up first.
                if (item.needsResult) {
                    ShowAFigure(window, *layout);
                }
                // Function keys count from 1, so function 1 maps to Key_F1. Otherwise the letter
                // maps from Key_A, as 'T' gives Key_T, pressed with Ctrl when the shortcut says
                // so.
                const Qt::Key key = item.shortcut.function != 0
                                        ? Qt::Key(Qt::Key_F1 + item.shortcut.function - 1)
                                        : Qt::Key(Qt::Key_A + item.shortcut.letter - 'A');
                const Qt::KeyboardModifiers modifiers =
                    item.shortcut.ctrl ? Qt::ControlModifier : Qt::NoModifier;
                // Copy: the clipboard must hold the window's results, or, for the sample window,
                // its report's clipboard row.
                if (item.command == Command::CopyResult) {
                    QGuiApplication::clipboard()->clear();
                    QTest::keyClick(window, key, modifiers);
                    QVERIFY2(!window->ResultsText().isEmpty(), what.constData());
                    // The sample window copies its report's row, headings first.
                    const auto* sample = qobject_cast<CSampleDlg*>(window);
                    QCOMPARE(QGuiApplication::clipboard()->text(),
                             sample != nullptr
                                 ? QString::fromStdString(
                                       densimo::history::ReportClipboard(sample->Judged()->report))
                                 : window->ResultsText());
                } else if (item.command == Command::Help) {
                    // Help: exactly one more URL, ending in the manual's file name.
                    const auto opened = m_browser.opened.size();
                    QTest::keyClick(window, key, modifiers);
                    QVERIFY2(m_browser.opened.size() == opened + 1, what.constData());
                    QVERIFY(m_browser.opened.last().toLocalFile().endsWith(kManualFile));
                } else {
                    // Any other command must open a modal window of its own class, which is closed
                    // at once.
                    bool opened = false;
                    m_watchdog->Expect([&opened, &item](QWidget* modal) {
                        opened = Opens(item.command, modal);
                        modal->close();
                    });
                    QTest::keyClick(window, key, modifiers);
                    QVERIFY2(opened, what.constData());
                }
            }
            // A result may be showing after the loop. The menu must offer every item that needs
            // none, plus those that need one when one is shown.
            const bool shown = window->HasResult();
            int offered = 0;
            for (const MenuItem& item : layout->menu) {
                offered += !item.needsResult || shown ? 1 : 0;
            }
            QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(popup != nullptr, layout->name);
            int items = 0;
            // Separators are not counted as items.
            for (QAction* action : popup->actions()) {
                items += action->isSeparator() ? 0 : 1;
            }
            QCOMPARE(items, offered);
            popup->close();
        }
    }

    // The other figures window gives what densimo-cli gravity gives.
    void theGravityWindowGivesTheCommandsFigures()
    {
        // One window is reused for every case. Each case sets the product and its own field before
        // converting.
        CGravityDlg gravity(0);
        // A figure may sit in an edit field (the density filled back from API) or in a label. The
        // edit is tried first.
        const auto text = [&gravity](int id) {
            if (auto* edit = gravity.Child<QLineEdit>(id)) {
                return edit->text();
            }
            return gravity.Child<QLabel>(id)->text();
        };
        for (const densimo::test::GravityCase& c : densimo::test::kGravityCases) {
            const QByteArray what = QByteArray(c.table) + (c.fromApi ? " API " : " ") + c.typed;
            gravity.Child<QComboBox>(IDC_GRAV_PRODUCT)->setCurrentIndex(c.product);
            gravity.Child<QLineEdit>(c.fromApi ? IDC_GRAV_API_IN : IDC_GRAV_DENSITY15)
                ->setText(QString::fromUtf8(c.typed));
            // For a refused case, the rd column holds the expected warning text.
            if (c.Refused()) {
                const Seen seen = ExpectWarning(
                    [&gravity, &c] { c.fromApi ? gravity.OnFromApi() : gravity.OnConvert(); });
                QVERIFY2(seen.text == QString::fromUtf8(c.rd), what.constData());
                continue;
            }
            c.fromApi ? gravity.OnFromApi() : gravity.OnConvert();
            QVERIFY2(text(IDC_GRAV_RD) == QString::fromUtf8(c.rd), what.constData());
            // From API, the RD and the density at 15 degC are checked. From a density, the RD, the
            // API and the density at 20 degC are checked.
            if (c.fromApi) {
                QVERIFY2(text(IDC_GRAV_DENSITY15) == QString::fromUtf8(c.density15),
                         what.constData());
            } else {
                QVERIFY2(text(IDC_GRAV_API) == QString::fromUtf8(c.api), what.constData());
                QVERIFY2(text(IDC_GRAV_DENSITY20) == QString::fromUtf8(c.density20),
                         what.constData());
            }
        }
    }

    void theResultCanBeSelectedWithTheMouse()
    {
        auto* result = static_cast<QLabel*>(m_dlg->Control(IDC_RESULT));
        QVERIFY(result->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // A word selection would take "7874" of "0.7874" alone; the record would
    // then hold a wrong number.
    void doubleClickOrDragSelectsAndCopiesTheWholeFigure()
    {
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();
        auto* result = static_cast<QLabel*>(m_dlg->Control(IDC_RESULT));
        QCOMPARE(result->text(), QStringLiteral("0.7874"));
        const QFontMetrics metrics(result->font());
        // The label centres its text, so the text starts half the free width in. The point then
        // falls after "0.78", inside the decimals: with a 118 px label and a 60 px text it starts
        // at 29.
        const int textLeft = (result->width() - metrics.horizontalAdvance(result->text())) / 2;
        const QPoint onDecimals(textLeft + metrics.horizontalAdvance(QStringLiteral("0.78")),
                                result->height() / 2);
        // A double click on the decimals must select all of "0.7874".
        QTest::mouseDClick(result, Qt::LeftButton, {}, onDecimals);
        QCOMPARE(result->selectedText(), QStringLiteral("0.7874"));

        // A drag over part of it still selects all of it.
        result->setSelection(0, 0);
        const QPoint from(textLeft + metrics.horizontalAdvance(QStringLiteral("0.7")) + 1,
                          result->height() / 2);
        QTest::mousePress(result, Qt::LeftButton, {}, from);
        // The press and the release are sent by QTest. The move between them is built by hand with
        // the left button held, so the label sees a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(onDecimals), result->mapToGlobal(onDecimals),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(result, &move);
        QTest::mouseRelease(result, Qt::LeftButton, {}, onDecimals);
        QCOMPARE(result->selectedText(), QStringLiteral("0.7874"));

        // Ctrl+C with the display focused copies the figure, not a part.
        result->setSelection(2, 2);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0.7874"));
    }

    void temperatureTextsWithoutANumberAreRefused_data()
    {
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("expected");  // the result, or empty for the warning
        // A null expected in the shared table means the text must be refused, so the row carries
        // an empty string.
        for (const auto& c : densimo::test::kTemperatureTexts) {
            QTest::newRow(c.name) << QString::fromUtf8(c.text)
                                  << (c.expected != nullptr ? QString::fromUtf8(c.expected)
                                                            : QString());
        }
    }

    void temperatureTextsWithoutANumberAreRefused()
    {
        QFETCH(QString, temperature);
        QFETCH(QString, expected);
        // Typed, or committed by an input method that ignores the fields' request.
        Enter(0, QString::fromUtf8(densimo::test::kReading1A), temperature);
        // The field must keep exactly what was typed or committed before the conversion decides.
        QCOMPARE(Temperature()->text(), temperature);
        if (!expected.isEmpty()) {
            Convert();
            QCOMPARE(m_dlg->ResultText(), expected);
            return;
        }
        const Seen seen = ExpectWarning([this] { Convert(); });
        QCOMPARE(seen.text, QString::fromUtf8(densimo::test::kTemperatureWarning1A));
        QVERIFY(m_dlg->ResultText().isEmpty());
    }

    void fullWidthFiguresAreFiguresInTheWindow()
    {
        // Each text as the reading and as the temperature: the window shows
        // what the core gives for the ASCII text, and keeps what was typed.
        for (const densimo::test::WidthPair& p : densimo::test::kWidthPairs) {
            for (const bool asReading : {true, false}) {
                const QString wide = QString::fromUtf8(p.wide);
                const QString reading = asReading ? wide : QStringLiteral("0.8500");
                const QString temperature = asReading ? QStringLiteral("20") : wide;
                // The expected outcome comes from the conversion core run on the ASCII twin. The
                // window must give the same answer whether the text was full-width or not.
                const densimo::RowFigures expected = densimo::test::Convert(
                    0, asReading ? p.ascii : "0.8500", asReading ? "20" : p.ascii);
                Enter(0, reading, temperature);
                QCOMPARE(asReading ? Reading()->text() : Temperature()->text(), wide);
                QString shown;
                // When the core does not convert, a warning is expected, and Shown gives its text
                // to compare.
                if (expected.Converted()) {
                    Convert();
                    shown = m_dlg->ResultText();
                } else {
                    shown = ExpectWarning([this] { Convert(); }).text;
                }
                const std::string_view text = densimo::test::Shown(expected);
                QCOMPARE(shown,
                         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            }
        }
    }

    // What the open product list draws, measured on its pixels: the
    // highlighted item's text against its ground, on a light and a dark
    // desktop.
    void theOpenListsHighlightedItemIsReadable_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theOpenListsHighlightedItemIsReadable()
    {
        QFETCH(bool, dark);
        // Saved and restored for the light row too, so both rows leave the application palette as
        // they found it.
        const QPalette saved = QApplication::palette();
        if (dark) {
            QApplication::setPalette(DarkPalette());
        }
        // A new window, so that it is built under the palette just set.
        m_dlg = std::make_unique<CDensimoDlg>();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
        Product()->showPopup();
        QAbstractItemView* view = Product()->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        // Item 1 becomes the current, highlighted item.
        view->setCurrentIndex(view->model()->index(1, 0));
        // The viewport is grabbed as drawn, so the test measures pixels, not the palette alone.
        const QImage image = view->viewport()->grab().toImage();
        const QRect item = view->visualRect(view->currentIndex());
        // The list draws its highlight in the colours it was given, and those
        // contrast enough: the field's light yellow must not become the
        // highlight under white text.
        const QColor ground = DrawnGround(image, item);
        const QColor highlight = view->palette().color(QPalette::Highlight);
        const QColor text = view->palette().color(QPalette::HighlightedText);
        // Everything is put back before the checks, because a failing QVERIFY returns at once.
        Product()->hidePopup();
        m_dlg.reset();
        QApplication::setPalette(saved);
        // (the style may shade it a little)
        QVERIFY2(std::abs(ground.red() - highlight.red()) <= 16 &&
                     std::abs(ground.green() - highlight.green()) <= 16 &&
                     std::abs(ground.blue() - highlight.blue()) <= 16,
                 qPrintable(ground.name() + QStringLiteral(" drawn for ") + highlight.name()));
        const double ratio = look::ContrastRatio(text, ground);
        // 4.5 to 1 is the least contrast accepted for each text against its ground.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("highlighted item: %1").arg(ratio)));
    }

    void theInputMethodStaysOffInTheNumberFields()
    {
        // Each number field must refuse input methods in three ways: the widget attribute, the
        // answer to the ImEnabled query, and the numbers-only hint.
        for (QLineEdit* edit : {Reading(), Temperature()}) {
            QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
            edit->setFocus();
            // What the platform's input context asks before composing.
            QInputMethodQueryEvent query(Qt::ImEnabled);
            QApplication::sendEvent(edit, &query);
            QCOMPARE(query.value(Qt::ImEnabled).toBool(), false);
            QVERIFY(edit->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
        }
        // The list is not a text field; nothing else asks for an input method.
        QVERIFY(!Product()->testAttribute(Qt::WA_InputMethodEnabled));
    }

    // Every text against its own ground, under a light and a dark desktop.
    void everyTextStaysReadableOnAnyPalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void everyTextStaysReadableOnAnyPalette()
    {
        QFETCH(bool, dark);
        const QPalette saved = QApplication::palette();
        // The light row sets the saved palette again, so the window is built under a known
        // application palette in both rows.
        QPalette palette = saved;
        if (dark) {
            palette = DarkPalette();
        }
        QApplication::setPalette(palette);
        m_dlg = std::make_unique<CDensimoDlg>();
        m_dlg->show();
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();

        struct Pair {
            const char* what;
            QWidget* widget;
            QPalette::ColorRole text;
            QPalette::ColorRole ground;
        };
        // The list view exists before the popup is ever shown, so its palette can be read now.
        QWidget* openList = Product()->view();
        const Pair pairs[] = {
            {"reading", Reading(), QPalette::Text, QPalette::Base},
            {"reading's selection", Reading(), QPalette::HighlightedText, QPalette::Highlight},
            {"temperature", Temperature(), QPalette::Text, QPalette::Base},
            {"temperature's selection", Temperature(), QPalette::HighlightedText,
             QPalette::Highlight},
            {"list text", Product(), QPalette::Text, QPalette::Base},
            {"list field", Product(), QPalette::ButtonText, QPalette::Button},
            {"open list", openList, QPalette::Text, QPalette::Base},
            {"open list's highlight", openList, QPalette::HighlightedText, QPalette::Highlight},
            {"result", m_dlg->Control(IDC_RESULT), QPalette::WindowText, QPalette::Window},
            {"title", m_dlg->Control(IDC_TITLE), QPalette::WindowText, QPalette::Window},
            {"maker", m_dlg->Control(IDC_MAKER), QPalette::WindowText, QPalette::Window},
            {"convert", Button(IDC_CONVERT), QPalette::ButtonText, QPalette::Button},
            {"exit", Button(IDC_EXIT), QPalette::ButtonText, QPalette::Button},
        };
        // Every state: active (focused), inactive, and disabled text on its ground.
        for (const Pair& p : pairs) {
            // Each pair is checked in the active, inactive and disabled groups of the widget's own
            // palette.
            for (const auto& [group, state] :
                 {std::pair{QPalette::Active, "focused"}, std::pair{QPalette::Inactive, "inactive"},
                  std::pair{QPalette::Disabled, "disabled"}}) {
                if (group == QPalette::Disabled && p.text == QPalette::HighlightedText) {
                    continue;  // nothing is selected in a disabled control
                }
                // The widget's own palette, not the application's, is what the window may have
                // changed.
                const QPalette& used = p.widget->palette();
                const double ratio =
                    look::ContrastRatio(used.color(group, p.text), used.color(group, p.ground));
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1, %2: contrast %3")
                                                      .arg(QLatin1String(p.what))
                                                      .arg(QLatin1String(state))
                                                      .arg(ratio)));
            }
        }
        // The fields' yellow ground stays fixed, whatever the desktop's palette.
        const QColor yellow(250, 250, 200);
        QCOMPARE(Reading()->palette().color(QPalette::Base), yellow);
        if (!dark) {
            // On a light desktop the system's own text colour stays.
            QCOMPARE(Reading()->palette().color(QPalette::Text), palette.color(QPalette::Text));
        }
        // The warning box keeps the system's colours, readable as they are.
        const Seen seen = ExpectWarning([this] {
            Enter(0, QStringLiteral("0.611"), QStringLiteral("20"));
            Convert();
        });
        QVERIFY(!seen.text.isEmpty());
        m_dlg.reset();
        QApplication::setPalette(saved);
    }

    void aRefusedKeystrokeOrPasteInTheTemperatureFieldBeeps()
    {
        Temperature()->setFocus();
        // Sixty digits are more than the field takes. The length it stops at is kept as its full
        // text.
        QTest::keyClicks(Temperature(), QString(60, QLatin1Char('1')));
        const QString full = Temperature()->text();
        QVERIFY(full.size() < 60);
        const int before = shell::BeepCount();
        // One more key beyond the limit must beep once.
        QTest::keyClick(Temperature(), Qt::Key_1);
        QCOMPARE(shell::BeepCount(), before + 1);
        // A paste that does not fit beeps as well and leaves the text unchanged.
        QGuiApplication::clipboard()->setText(QString(1000, QLatin1Char('2')));
        Temperature()->paste();
        QCOMPARE(shell::BeepCount(), before + 2);
        QCOMPARE(Temperature()->text(), full);
        // A keystroke that fits gives no beep.
        QTest::keyClick(Temperature(), Qt::Key_Backspace);
        QTest::keyClick(Temperature(), Qt::Key_5);
        QCOMPARE(shell::BeepCount(), before + 2);
    }

    // Ctrl+T opens the volume window with the product and the shown result;
    // it converts, refuses with the warnings and clears stale results.
    void theVolumeWindowCorrectsAVolume()
    {
        // 0.7800 at 25 degC for product 1 gives 0.7874, which the volume window must receive.
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();
        QString prefilled;
        QString vcf;
        QStringList results;
        QString copied;
        // All the volume work happens inside the handler while the window runs modally. What it
        // shows is copied into locals and checked after it closes.
        m_watchdog->Expect([&](QWidget* modal) {
            auto* volume = qobject_cast<CVolumeDlg*>(modal);
            if (volume == nullptr) {
                modal->close();
                return;
            }
            auto* density15 = static_cast<QLineEdit*>(volume->Control(IDC_VOL_DENSITY15));
            auto* temperature = static_cast<QLineEdit*>(volume->Control(IDC_VOL_TEMPERATURE));
            auto* amount = static_cast<QLineEdit*>(volume->Control(IDC_VOL_VOLUME));
            auto* product = static_cast<QComboBox*>(volume->Control(IDC_VOL_PRODUCT));
            prefilled = product->currentText() + QLatin1Char(' ') + density15->text();
            QVERIFY(!temperature->testAttribute(Qt::WA_InputMethodEnabled));
            temperature->setFocus();
            QTest::keyClicks(temperature, QStringLiteral("25"));
            amount->setFocus();
            QTest::keyClicks(amount, QStringLiteral("10000"));
            QTest::mouseClick(static_cast<QPushButton*>(volume->Control(IDC_VOL_CONVERT)),
                              Qt::LeftButton);
            for (int id : {IDC_VOL_VCF, IDC_VOL_VOLUME15, IDC_VOL_MASS, IDC_VOL_WEIGHT}) {
                results << static_cast<QLabel*>(volume->Control(id))->text();
            }
            results << static_cast<QLabel*>(volume->Control(IDC_VOL_MASS_UNIT))->text();
            std::unique_ptr<QMenu> menu(volume->CreateContextMenu());
            // The first menu item copies the four figures joined by tabs, without the unit.
            menu->actions().at(0)->trigger();
            copied = QGuiApplication::clipboard()->text();
            // Any change clears the results.
            QTest::keyClick(amount, Qt::Key_Backspace);
            vcf = static_cast<QLabel*>(volume->Control(IDC_VOL_VCF))->text();
            // reject closes the modal window, which returns control to the key click below.
            volume->reject();
        });
        QTest::keyClick(m_dlg.get(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(prefilled, QStringLiteral("1B (燃料油) 0.7874"));
        QCOMPARE(results, (QStringList{QStringLiteral("0.9904"), QStringLiteral("9904"),
                                       QStringLiteral("7798"), QStringLiteral("7788"),
                                       QStringLiteral("kg")}));
        QCOMPARE(copied, QStringLiteral("0.9904\t9904\t7798\t7788"));
        QVERIFY(vcf.isEmpty());
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.7874"));  // the main window unchanged
    }

    void theVolumeWindowShowsLongFiguresWhole()
    {
        CVolumeDlg volume(1, QStringLiteral("0.7874"));
        static_cast<QComboBox*>(volume.Control(IDC_VOL_UNIT))->setCurrentIndex(1);  // kL
        static_cast<QLineEdit*>(volume.Control(IDC_VOL_TEMPERATURE))->setText(QStringLiteral("25"));
        // Twelve nines in kL. The volume at 15 degC runs to 990399999999.010, longer than its
        // label shows at the normal size.
        static_cast<QLineEdit*>(volume.Control(IDC_VOL_VOLUME))
            ->setText(QStringLiteral("999999999999"));
        volume.OnConvert();
        const auto* volume15 = static_cast<QLabel*>(volume.Control(IDC_VOL_VOLUME15));
        QCOMPARE(volume15->text(), QStringLiteral("990399999999.010"));
        for (int id : {IDC_VOL_VCF, IDC_VOL_VOLUME15, IDC_VOL_MASS, IDC_VOL_WEIGHT}) {
            const auto* figure = static_cast<QLabel*>(volume.Control(id));
            // Each figure must fit its label's contents width at the font it ended with, so a long
            // figure has to be drawn smaller.
            QVERIFY2(figure->fontMetrics().horizontalAdvance(figure->text()) <=
                         figure->contentsRect().width(),
                     qPrintable(figure->text()));
        }
        // A short figure after it gets the full size back.
        static_cast<QLineEdit*>(volume.Control(IDC_VOL_VOLUME))->setText(QStringLiteral("10"));
        volume.OnConvert();
        QCOMPARE(static_cast<QLabel*>(volume.Control(IDC_VOL_VCF))->font().pixelSize(),
                 volume15->font().pixelSize());
        // 18 px is taken as the floor of the normal size.
        QVERIFY(volume15->font().pixelSize() >= 18);
    }

    void theVolumeWindowRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("density15");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("warning");
        // One below the window's lower limit for the density at 15 degC.
        QTest::newRow("density below the range") << "0.6209"
                                                 << "20"
                                                 << "1"
                                                 << "15℃密度範囲は 0.6210 ～ 1.1585 です";
        // A kanji number is no temperature, so the temperature warning comes.
        QTest::newRow("kanji temperature") << "0.7874"
                                           << "二十"
                                           << "1"
                                           << "温度範囲は -18.00 ～ 150.00 です";
        // A thousands separator makes the volume unreadable, so the volume warning comes.
        QTest::newRow("thousands separator") << "0.7874"
                                             << "25"
                                             << "10,000"
                                             << "油量は 0 以上の数値で入力してください";
        QTest::newRow("no volume") << "0.7874"
                                   << "25"
                                   << ""
                                   << "油量は 0 以上の数値で入力してください";
    }

    void theVolumeWindowRefusesWhatItCannotRead()
    {
        QFETCH(QString, density15);
        QFETCH(QString, temperature);
        QFETCH(QString, volume);
        QFETCH(QString, warning);
        // The density goes in through the constructor, as the main window's result would.
        CVolumeDlg dialog(1, density15);
        dialog.show();
        // Typed, so a text such as the kanji number goes in as a commit.
        Type(static_cast<QLineEdit*>(dialog.Control(IDC_VOL_TEMPERATURE)), temperature);
        Type(static_cast<QLineEdit*>(dialog.Control(IDC_VOL_VOLUME)), volume);
        const Seen seen = ExpectWarning([&dialog] {
            QTest::mouseClick(static_cast<QPushButton*>(dialog.Control(IDC_VOL_CONVERT)),
                              Qt::LeftButton);
        });
        QCOMPARE(seen.text, warning);
        // A refused conversion shows no VCF.
        QVERIFY(static_cast<QLabel*>(dialog.Control(IDC_VOL_VCF))->text().isEmpty());
    }

    // Qt's own texts speak Japanese, as the rest of the window.
    void theFieldsContextMenuIsInJapanese()
    {
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Skipped rather than failed when Qt's Japanese translation file is not installed.
        if (!QFile::exists(translations + QStringLiteral("/qtbase_ja.qm"))) {
            QSKIP("qt6-translations-l10n is not installed");
        }
        std::unique_ptr<QMenu> menu(Reading()->createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            texts << action->text();
        }
        QVERIFY2(texts.join(QLatin1Char(' ')).contains(QStringLiteral("元に戻す")),
                 qPrintable(texts.join(QStringLiteral(", "))));
    }

    void screenReadersHearTheLabelsAndTheFigure()
    {
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();
        struct Named {
            int id;
            const char* name;
        };
        const Named named[] = {
            {IDC_PRODUCT, "油種の選択"},
            {IDC_READING, "ガラス製浮ひょう読み値(g/cm3)"},
            {IDC_TEMPERATURE, "測定温度(℃)"},
            {IDC_RESULT, "15℃換算密度(g/cm3)"},
        };
        // Each control must carry the name set on the widget. On the accessible side, either its
        // own name or the name of a label related to it must match.
        for (const Named& n : named) {
            QWidget* control = m_dlg->Control(n.id);
            QCOMPARE(control->accessibleName(), QString::fromUtf8(n.name));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY(face != nullptr);
            // Named directly, or (a list on Linux, whose name is its text)
            // through the label it is labelled by.
            bool labelled = face->text(QAccessible::Name) == QString::fromUtf8(n.name);
            // Each relation comes as a pair of the related interface and the relation's kind.
            for (const auto& [other, relation] : face->relations(QAccessible::Label)) {
                labelled = labelled || other->text(QAccessible::Name) == QString::fromUtf8(n.name);
            }
            QVERIFY2(labelled, n.name);
        }
        QAccessibleInterface* result =
            QAccessible::queryAccessibleInterface(m_dlg->Control(IDC_RESULT));
        // The result label exposes its figure as its accessible value.
        QCOMPARE(result->text(QAccessible::Value), QStringLiteral("0.7874"));
    }

    void aboutBoxOpensForEveryMaskedIdAndLeavesTheWindowAlone()
    {
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();
        // Sixteen ids, 0x0010 to 0x001F. The handler presses Return for even ids and Escape for
        // odd ones, so each way out of the box is tried eight times.
        for (unsigned id = 0x0010; id <= 0x001F; ++id) {
            QString title, version;
            bool okDefault = false;
            m_watchdog->Expect([&](QWidget* modal) {
                auto* about = qobject_cast<CAboutDlg*>(modal);
                if (about == nullptr) {
                    modal->close();
                    return;
                }
                title = about->windowTitle();
                version = about->findChild<QLabel*>(QStringLiteral("VersionLabel"))->text();
                auto* ok = about->findChild<QPushButton*>(QStringLiteral("IDOK"));
                okDefault = ok->isDefault();
                QTest::keyClick(ok, id % 2 == 0 ? Qt::Key_Return : Qt::Key_Escape);
            });
            // OnSysCommand reports true when it handled the id by showing the box.
            QVERIFY(m_dlg->OnSysCommand(id));
            QCOMPARE(title, QStringLiteral("Densimoのﾊﾞｰｼﾞｮﾝ情報"));
            QCOMPARE(version, QStringLiteral("Densimo Version " DENSIMO_VERSION_SHORT));
            QVERIFY(okDefault);
        }
        // 0x0020, just past the range, and the close command are not handled. None of this may
        // touch the window's figures or fields.
        QVERIFY(!m_dlg->OnSysCommand(0x0020));
        QVERIFY(!m_dlg->OnSysCommand(0xF060));  // close: left to the system
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.7874"));
        QCOMPARE(Reading()->text(), QStringLiteral("0.7800"));
        QCOMPARE(Product()->currentIndex(), 1);
    }

    void dialogUnitsConvertAsWindowsDoes()
    {
        QCOMPARE(DialogBaseUnits::MulDiv(7, 9, 4), 16);  // 15.75
        QCOMPARE(DialogBaseUnits::MulDiv(5, 3, 2), 8);   // 7.5 rounds away from zero
        QCOMPARE(DialogBaseUnits::MulDiv(-5, 3, 2), -8);
        // With x 8 and y 16, a horizontal unit is 8/4 = 2 px and a vertical one is 16/8 = 2 px, so
        // 149, 68, 59, 12 doubles to 298, 136, 118, 24.
        const DialogBaseUnits units{8, 16};  // a common 12-point dialog font
        QCOMPARE(units.ToPixels(149, 68, 59, 12), QRect(298, 136, 118, 24));
        QCOMPARE(units.ToPixels(272, 213), QSize(544, 426));
    }

    void controlsSitWhereTheTemplatePutsThem()
    {
        struct Place {
            int id;
            int x, y, width, height;  // dialog units
        };
        const Place places[] = {
            {IDC_TITLE, 7, 9, 185, 12},          {IDC_DESCRIPTION, 7, 39, 258, 24},
            {IDC_BASIS, 7, 174, 209, 30},        {IDC_READING, 149, 91, 59, 12},
            {IDC_TEMPERATURE, 149, 114, 59, 12}, {IDC_RESULT, 149, 134, 59, 17},
            {IDC_CONVERT, 218, 135, 45, 17},     {IDC_MAKER, 207, 15, 64, 11},
            {IDC_EXIT, 218, 181, 43, 24},
        };
        // Base units come from the window's font, so the expected pixels follow whatever font the
        // system gave it.
        const DialogBaseUnits units = m_dlg->BaseUnits();
        // The base units come from the dialog font.
        QCOMPARE(units.y, QFontMetrics(m_dlg->font()).height());
        // x is only bounded, from 5 to 15 px.
        QVERIFY(units.x > 4 && units.x < 16);
        for (const Place& p : places) {
            const QRect placed = m_dlg->Control(p.id)->geometry();
            const QRect planned = units.ToPixels(p.x, p.y, p.width, p.height);
            if (p.id == IDC_DESCRIPTION || p.id == IDC_BASIS) {
                // The notes may grow downwards to show their last line whole.
                QCOMPARE(placed.topLeft(), planned.topLeft());
                QCOMPARE(placed.width(), planned.width());
                QVERIFY(placed.height() >= planned.height());
                // The notes may grow by at most 9 vertical dialog units.
                QVERIFY(placed.height() <= planned.height() + units.ToPixelsY(9));
            } else {
                QCOMPARE(placed, planned);
            }
        }
        // Only the list's top left corner and its width are checked, not its height.
        const QRect list = Product()->geometry();
        QCOMPARE(list.topLeft(), units.ToPixels(149, 68, 59, 67).topLeft());
        QCOMPARE(list.width(), units.ToPixelsX(59));
        QCOMPARE(m_dlg->size(), units.ToPixels(272, 213));
        QCOMPARE(m_dlg->minimumSize(), m_dlg->maximumSize());  // fixed size
        const Qt::WindowFlags flags = m_dlg->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Centred in the available screen area.
        const QRect area = m_dlg->screen()->availableGeometry();
        // The frame's centre may lie up to 30 px, as a Manhattan distance, from the area's centre.
        QVERIFY2((m_dlg->frameGeometry().center() - area.center()).manhattanLength() <= 30,
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 in %5x%6")
                                .arg(m_dlg->x())
                                .arg(m_dlg->y())
                                .arg(m_dlg->width())
                                .arg(m_dlg->height())
                                .arg(area.width())
                                .arg(area.height())));
    }

    void fontsAreIpaPGothicAtTheirSizes()
    {
        struct FontCase {
            int id;
            int pixels;
            bool bold;
        };
        // Body text at 9.5 points in pixels: dpi * 9.5 / 72, kept in integers as dpi * 95 / 720.
        // At 96 dpi that is 9120 / 720 = 12.67, cut to 12.
        const int textPixels = m_dlg->logicalDpiY() * 95 / 720;
        // The title, maker and result are fixed pixel sizes. The two notes use the point-based
        // size above.
        const FontCase cases[] = {{IDC_TITLE, 16, true},
                                  {IDC_MAKER, 12, true},
                                  {IDC_RESULT, 28, false},
                                  {IDC_DESCRIPTION, textPixels, false},
                                  {IDC_BASIS, textPixels, false}};
        for (const FontCase& c : cases) {
            const QFontInfo info(m_dlg->Control(c.id)->font());
            QCOMPARE(info.family(), QStringLiteral("IPAPGothic"));
            QCOMPARE(info.pixelSize(), c.pixels);
            QCOMPARE(m_dlg->Control(c.id)->font().weight() >= QFont::Bold, c.bold);
        }
        // The result is drawn in medium weight, which the check above counts as not bold.
        QCOMPARE(m_dlg->Control(IDC_RESULT)->font().weight(), QFont::Medium);
        QCOMPARE(QFontInfo(m_dlg->font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(QFontInfo(Reading()->font()).family(), QStringLiteral("IPAPGothic"));
    }

    // Without the dialog face and IPAPGothic, any installed Japanese
    // proportional face stands in, and the notes' last lines are never cut.
    void everyStandInFaceShowsTheWholeNotes_data()
    {
        QTest::addColumn<QString>("face");
        for (const QString& face : look::kStandInFaces) {
            QTest::newRow(qPrintable(face)) << face;
        }
    }

    void everyStandInFaceShowsTheWholeNotes()
    {
        QFETCH(QString, face);
        // Each row tests only a face the machine actually has.
        if (!QFontDatabase::families().contains(face)) {
            QSKIP("face not installed");
        }
        // The new window gets the row's face in place of the dialog face. Afterwards the
        // substitution is dropped and the look reset, so later tests get the usual fonts.
        QFont::removeSubstitutions(look::kDialogFace);
        QFont::insertSubstitution(look::kDialogFace, face);
        m_dlg = std::make_unique<CDensimoDlg>();
        m_dlg->show();
        for (int id : {IDC_DESCRIPTION, IDC_BASIS}) {
            auto* label = static_cast<QLabel*>(m_dlg->Control(id));
            QCOMPARE(QFontInfo(label->font()).family(), face);
            // heightForWidth gives the height the label's text needs at its width. It must not
            // exceed the height the label was given.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(QStringLiteral("%1: %2 px of text in %3 px")
                                    .arg(label->objectName())
                                    .arg(label->heightForWidth(label->width()))
                                    .arg(label->height())));
            // The label must also end inside the window.
            QVERIFY(label->geometry().bottom() < m_dlg->height());
        }
        QFont::removeSubstitutions(look::kDialogFace);
        CDensimoApp::InitLook();
    }

    void coloursAsTheProgramPaintsThem()
    {
        const QColor yellow(250, 250, 200);
        const QColor blue(0, 0, 255);
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        Convert();
        // What is really painted: the result's ground and its text.
        const QImage result = m_dlg->Control(IDC_RESULT)->grab().toImage();
        // Three pixels in from each side skips the frame, so the top-left corner sampled is the
        // ground.
        const QRect inner = result.rect().adjusted(3, 3, -3, -3);
        QCOMPARE(QColor(result.pixel(inner.topLeft())), yellow);
        bool blueText = false;
        // The search stops at the first pure blue pixel, taken as the text.
        for (int y = inner.top(); y <= inner.bottom() && !blueText; ++y) {
            for (int x = inner.left(); x <= inner.right() && !blueText; ++x) {
                blueText = QColor(result.pixel(x, y)) == blue;
            }
        }
        QVERIFY(blueText);
        const QImage field = Reading()->grab().toImage();
        // Four pixels in from the left, half way down: the ground, before any text.
        QCOMPARE(QColor(field.pixel(4, field.height() / 2)), yellow);
        const QImage window = m_dlg->grab().toImage();
        // The window's top-left corner is painted white.
        QCOMPARE(QColor(window.pixel(2, 2)), QColor(Qt::white));
        QCOMPARE(m_dlg->Control(IDC_MAKER)->palette().color(QPalette::WindowText), blue);
        QCOMPARE(m_dlg->Control(IDC_TITLE)->palette().color(QPalette::WindowText),
                 QColor(Qt::black));
    }

    void hostileTextEndsInAFigureOrAWarning_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("shown");  // the result, or the warning's text
        const QString density1A = QStringLiteral("密度範囲は 0.6120 ～ 1.0740 です");
        // A NUL inside the reading: the figure before it counts and the 9 after it is ignored,
        // giving 0.8535.
        QTest::newRow("NUL ends the number") << QStringLiteral("0.8500") + QChar(0) + "9"
                                             << "20"
                                             << "0.8535";
        // A tab, a control character and DEL around the numbers are dropped, leaving 0.8500 at 20.
        QTest::newRow("control characters") << QStringLiteral("\t0.8500\x01") << "20\x7f"
                                            << "0.8535";
        // A right-to-left mark before the reading gets the density warning.
        QTest::newRow("right-to-left mark first")
            << QStringLiteral("\u200F0.8500") << "20" << density1A;
        // With marks on both texts, this row expects the temperature warning.
        QTest::newRow("right-to-left mark last")
            << QStringLiteral("0.8500\u200F") << QStringLiteral("\u200E20")
            << QStringLiteral("温度範囲は -18.00 ～ 150.00 です");
        // Full-width figures and an ideographic space are read as figures.
        QTest::newRow("full-width reading") << QStringLiteral("０.８５００") << "20"
                                            << "0.8535";
        QTest::newRow("ideographic space") << QStringLiteral("\u30000.8500") << "20"
                                           << "0.8535";
    }

    void hostileTextEndsInAFigureOrAWarning()
    {
        QFETCH(QString, reading);
        QFETCH(QString, temperature);
        QFETCH(QString, shown);
        // Selects product 0 and empties both fields, so Type then writes into empty fields.
        Enter(0, QString(), QString());
        Type(Reading(), reading);
        Type(Temperature(), temperature);
        // The handler is set whether a box comes or not. An empty text means none came.
        const Seen seen = ExpectWarning([this] { Convert(); });
        if (seen.text.isEmpty()) {
            m_watchdog->Expect(nullptr);  // no warning came: the result must be there
            QCOMPARE(m_dlg->ResultText(), shown);
        } else {
            QCOMPARE(seen.text, shown);
        }
    }

    void aMegabytePasteIsCutToTheFieldsLimitAndRefused()
    {
        // 2^20 characters. The reading field's maxLength cuts the paste down rather than refusing
        // it.
        QGuiApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('2')));
        Reading()->setFocus();
        Reading()->paste();
        QCOMPARE(Reading()->text().size(), Reading()->maxLength());
        // A run of 2s is far above the density range.
        const Seen seen = ExpectWarning([this] { Convert(); });
        QCOMPARE(seen.text, QStringLiteral("密度範囲は 0.6120 ～ 1.0740 です"));
    }

    void tenThousandConversionsKeepMemoryFlat()
    {
        // Resident set size in pages, from /proc (Linux).
        auto resident = [] {
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly)) {
                return -1LL;
            }
            return statm.readAll().split(' ').value(1).toLongLong();
        };
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer keeps freed memory in quarantine; its leak check covers this");
#endif
        Enter(1, QStringLiteral("0.7800"), QStringLiteral("25"));
        // A thousand conversions first, so one-time allocations are in place before the baseline
        // is taken.
        for (int i = 0; i < 1000; ++i) {
            m_dlg->OnConvert();
        }
        const long long before = resident();
        if (before < 0) {
            QSKIP("no /proc/self/statm here");
        }
        for (int i = 0; i < 10000; ++i) {
            // Alternating readings make each conversion produce a new figure. The last iteration,
            // 9999, is odd, so it ends on 0.7810, which gives 0.7884.
            Reading()->setText(i % 2 == 0 ? QStringLiteral("0.7800") : QStringLiteral("0.7810"));
            m_dlg->OnConvert();
        }
        QCOMPARE(m_dlg->ResultText(), QStringLiteral("0.7884"));
        const long long grownKiB = (resident() - before) * 4;
        // The growth must stay under 2048 KiB over the ten thousand conversions.
        QVERIFY2(grownKiB < 2048, qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
    }

    void aWindowLargerThanTheScreenKeepsItsTitleBarOnIt()
    {
        // Centred where it fits; at the available area's top left where it
        // does not (scale factor 3 on a small screen), never above or left.
        QCOMPARE(shell::PlacedInside(QRect(0, 0, 800, 600), QSize(400, 300)), QPoint(200, 150));
        QCOMPARE(shell::PlacedInside(QRect(0, 0, 800, 600), QSize(1600, 1300)), QPoint(0, 0));
        QCOMPARE(shell::PlacedInside(QRect(100, 40, 800, 600), QSize(900, 300)), QPoint(100, 190));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.contains(m_dlg->pos()));
    }

    void theTemperatureFieldTakesOnlyWhatFitsItsWidth()
    {
        // Sixty ones are more than the field's width holds. Between 6 and 59 are taken, and their
        // drawn width stays below the field's.
        const QString digits(60, QLatin1Char('1'));
        Temperature()->setFocus();
        QTest::keyClicks(Temperature(), digits);
        const int taken = static_cast<int>(Temperature()->text().size());
        QVERIFY(taken > 5);
        QVERIFY(taken < 60);
        QVERIFY(Temperature()->fontMetrics().horizontalAdvance(Temperature()->text()) <
                Temperature()->width());
        // A paste that would not fit is refused; the reading field scrolls.
        QGuiApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('2')));
        // A paste that would overflow is refused as a whole, so the length is unchanged.
        Temperature()->paste();
        QCOMPARE(Temperature()->text().size(), taken);
        Reading()->setFocus();
        // The reading field has no such width limit, so all sixty digits go in.
        QTest::keyClicks(Reading(), digits);
        QCOMPARE(Reading()->text(), digits);
    }

    // ------------------------------------------------------ the test report

    // Replaces the text of field `id` as a user does: select, delete, type.
    static void Retype(CTableDialog& window, int id, const QString& text)
    {
        // Done with keystrokes and commits, so the window's change handling runs as it would for a
        // user.
        auto* edit = window.Child<QLineEdit>(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        Type(edit, text);
    }

    // Fills determination `row` as the case has it: a reading at its
    // temperature with its instruments, or (no temperature) a density at
    // 15 degC. Empty, or why the window cannot take it.
    static QString FillRow(CSampleDlg& window, int row, const densimo::test::DeterminationTexts& d)
    {
        // A row's value cell is enabled only when the window offers that row. Rows after the first
        // two wait for the first judgement.
        if (!window.Control(SampleRowId(row, kSmpValue))->isEnabled()) {
            return QStringLiteral("row %1 not offered").arg(row + 1);
        }
        // A case with no temperature is a density at 15 degC, choice 1 in the given list.
        // Otherwise it is a reading, choice 0.
        const bool density15 = d.temperature == nullptr;
        window.Child<QComboBox>(SampleRowId(row, kSmpGiven))->setCurrentIndex(density15 ? 1 : 0);
        Retype(window, SampleRowId(row, kSmpValue), QString::fromUtf8(d.value));
        for (const int column : {kSmpTemperature, kSmpHydrometer, kSmpThermometer}) {
            // The temperature and instrument cells must be enabled for a reading and disabled for
            // a density at 15 degC. Either mismatch is returned as the reason.
            if (window.Control(SampleRowId(row, column))->isEnabled() == density15) {
                return QStringLiteral("row %1: a cell enabled as it should not be").arg(row + 1);
            }
        }
        if (density15) {
            return {};
        }
        Retype(window, SampleRowId(row, kSmpTemperature), QString::fromUtf8(d.temperature));
        const std::pair<int, const char*> instruments[] = {{kSmpHydrometer, d.hydrometer},
                                                           {kSmpThermometer, d.thermometer}};
        for (const auto& [column, id] : instruments) {
            auto* list = window.Child<QComboBox>(SampleRowId(row, column));
            // InstrumentChoice gives the instrument's index in the list, or a value below 0 when
            // it is not in the register.
            const int item = densimo::test::InstrumentChoice(id, column == kSmpHydrometer);
            if (item < 0) {
                return QStringLiteral("no instrument %1 in the list").arg(QString::fromUtf8(id));
            }
            // The list names it as the register does, with its certificate.
            const QString named = QString::fromUtf8(id).normalized(QString::NormalizationForm_KC);
            // Item 0 is exempt from the name check.
            if (item > 0 && !list->itemText(item).startsWith(named + QStringLiteral("（"))) {
                return QStringLiteral("item %1 is %2").arg(item).arg(list->itemText(item));
            }
            list->setCurrentIndex(item);
        }
        return {};
    }

    static QString Shown(const CTableDialog& window, int id)
    {
        return window.Child<QLabel>(id)->text();
    }

    // A case typed into the sample window (two rows, 判定, then the rest
    // when the rule offers them); empty, or why the window cannot take it.
    QString TypeCase(CSampleDlg& window, const densimo::test::SampleCase& c)
    {
        // The sample kind is set to kOpaqueSample for an opaque case and to 0 otherwise.
        window.Child<QComboBox>(IDC_SMP_PRODUCT)->setCurrentIndex(c.product);
        window.Child<QComboBox>(IDC_SMP_KIND)->setCurrentIndex(c.opaque ? kOpaqueSample : 0);
        Retype(window, IDC_SMP_NAME, QStringLiteral("試料 ") + QString::fromUtf8(c.name));
        Retype(window, IDC_SMP_DATE, QString::fromUtf8(c.testDate));
        for (std::size_t row = 0; row < c.count; ++row) {
            // On reaching the third row, 判定 is clicked once so the rule can open the rest. If it
            // does not, FillRow reports the row as not offered.
            if (row == kSampleFirstRows) {
                // The first two judged: the rule offers the other two, or not.
                QTest::mouseClick(window.Child<QPushButton>(IDC_SMP_EVALUATE), Qt::LeftButton);
            }
            if (QString why = FillRow(window, static_cast<int>(row), c.determinations[row]);
                !why.isEmpty()) {
                return why;
            }
        }
        return {};
    }

    void theSampleWindowJudgesTheSharedCases_data()
    {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < std::size(densimo::test::kSampleCases); ++i) {
            QTest::newRow(densimo::test::kSampleCases[i].name) << static_cast<int>(i);
        }
    }

    void theSampleWindowJudgesTheSharedCases()
    {
        QFETCH(int, index);
        const densimo::test::SampleCase& c =
            densimo::test::kSampleCases[static_cast<std::size_t>(index)];
        // Each row gets its own register and record through the session, which are removed when
        // the row ends.
        ReportSession session;
        QVERIFY(session.Registered());
        // A case no window can take is skipped, not failed.
        if (!densimo::test::WindowCanTake(c)) {
            QSKIP("an instrument not in the register, or three rows: no window can take it");
        }
        CSampleDlg window(c.product);
        window.show();
        QCOMPARE(window.Child<QComboBox>(IDC_SMP_PRODUCT)->currentIndex(), c.product);
        if (const QString why = TypeCase(window, c); !why.isEmpty()) {
            QFAIL(qPrintable(why));  // two rows, then two more once the rule asks
        }
        auto* evaluate = window.Child<QPushButton>(IDC_SMP_EVALUATE);
        // 判定 may or may not raise a box. The case's decision says which is expected.
        const Seen seen =
            ExpectWarning([evaluate] { QTest::mouseClick(evaluate, Qt::LeftButton); });
        // A case with no decision must be refused.
        if (c.decision == nullptr) {
            // A determination's refusal says its row first ("1 回目: "); every
            // expired instrument is named, a line each.
            QVERIFY2(
                seen.text.split(QLatin1Char('\n')).front().endsWith(QString::fromUtf8(c.message)),
                qPrintable(seen.text));
            QVERIFY(window.focusWidget() != evaluate);  // on the field it names
            QVERIFY(!window.Judged().has_value());
            QVERIFY(!window.Control(IDC_SMP_KEEP)->isEnabled());
            return;
        }
        // A judged case must raise no box, so the handler left pending is dropped.
        QVERIFY2(seen.text.isEmpty(), qPrintable(seen.text));
        m_watchdog->Expect(nullptr);
        QVERIFY(window.Judged().has_value());
        const densimo::SampleOutcome& outcome = window.Judged()->outcome;
        QVERIFY(outcome.result.has_value());
        QCOMPARE(QString::fromUtf8(densimo::DecisionText(outcome.result->decision, false)),
                 QString::fromUtf8(c.decision));
        QVERIFY2(
            Shown(window, IDC_SMP_DECISION)
                .contains(QString::fromUtf8(densimo::DecisionText(outcome.result->decision, true))),
            qPrintable(Shown(window, IDC_SMP_DECISION)));
        const QString result = Shown(window, IDC_SMP_RESULT);
        // An empty grams text means the first two rows did not settle it: the result asks for two
        // more, and the remaining rows open.
        if (*c.grams == '\0') {
            QCOMPARE(result, QString::fromUtf8(kTwoMoreNeededText));
            for (int row = kSampleFirstRows; row < kSampleRows; ++row) {
                QVERIFY(window.Control(SampleRowId(row, kSmpValue))->isEnabled());
            }
        } else {
            QVERIFY2(result.contains(QString::fromUtf8(c.grams)), qPrintable(result));
            QVERIFY2(result.contains(QString::fromUtf8(c.kilograms)), qPrintable(result));
            QVERIFY(window.Judged()->reportable);
        }
        for (std::size_t row = 0; row < c.count; ++row) {
            QVERIFY(!Shown(window, SampleRowId(static_cast<int>(row), kSmpDensity15)).isEmpty());
        }
        // The report buttons are enabled exactly when the judgement can be reported.
        for (const int id : {IDC_SMP_KEEP, IDC_SMP_PRINT, IDC_SMP_PDF, IDC_SMP_COPY}) {
            QCOMPARE(window.Control(id)->isEnabled(), window.Judged()->reportable);
        }
        // Any change takes the judgement away, and the report with it.
        Retype(window, IDC_SMP_OPERATOR, QStringLiteral("検査 太郎"));
        QVERIFY(Shown(window, IDC_SMP_DECISION).isEmpty());
        QVERIFY(Shown(window, IDC_SMP_RESULT).isEmpty());
        QVERIFY(Shown(window, SampleRowId(0, kSmpDensity15)).isEmpty());
        QVERIFY(!window.Judged().has_value());
        QVERIFY(!window.Control(IDC_SMP_PRINT)->isEnabled());
    }

    // 記録: the judged report kept in the record and read back as it was;
    // the record window prints it again from the sample row or from one of
    // its determinations, and from no other row.
    void aKeptReportIsReadBackAndPrintedAgainFromTheRecord()
    {
        ReportSession session;
        QVERIFY(session.Registered());
        // Case 11 is picked by index. Its name is checked, so a reordered table fails here instead
        // of testing the wrong case.
        const auto& c = densimo::test::kSampleCases[11];
        QCOMPARE(QString::fromUtf8(c.name),
                 QStringLiteral("readings with the certificates' corrections"));
        CSampleDlg window(c.product);
        window.show();
        QVERIFY(TypeCase(window, c).isEmpty());
        window.OnEvaluate();
        QVERIFY(window.Judged().has_value() && window.Judged()->reportable);

        // A determination of no sample, before it.
        dialogs::KeepRecord(dialogs::OnConvert(1, "0.8500", "30").record);

        QString said;
        // OnKeep confirms with a box whose text ends in the report's number.
        m_watchdog->Expect([&said](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                said = box->text();
            }
            modal->close();
        });
        window.OnKeep();
        const densimo::history::SampleReport kept = window.Judged()->report;
        QVERIFY(!kept.number.empty());
        QCOMPARE(said, QString::fromUtf8(kReportKept) + QString::fromStdString(kept.number));
        QVERIFY(!window.Control(IDC_SMP_KEEP)->isEnabled());  // kept once
        QVERIFY(window.Control(IDC_SMP_PRINT)->isEnabled());

        const densimo::history::Parsed parsed = dialogs::SessionHistory().Load();
        std::optional<densimo::history::SampleReport> readBack;
        // If several sample records were present, the last one would be the one read back.
        for (const densimo::history::Record& record : parsed.records) {
            if (record.type == densimo::history::kSample) {
                readBack = densimo::history::ReportFromRecord(record);
            }
        }
        QVERIFY(readBack.has_value());
        QVERIFY2(*readBack == kept,
                 qPrintable(ReportFacts(*readBack) + QStringLiteral(" / ") + ReportFacts(kept)));
        QVERIFY(!kept.determinations.empty() && !kept.instruments.empty());

        CHistoryDlg history;
        int ofSample = 0;
        int ofNone = 0;
        // Each record row is selected in turn. Rows of the sample give its report; the other row
        // makes the report button warn.
        for (int row = 0; row < history.RowCount(); ++row) {
            history.Table()->selectRow(row);
            const std::optional<densimo::history::SampleReport> report = history.ChosenReport();
            if (report.has_value()) {
                QVERIFY2(*report == kept, qPrintable(ReportFacts(*report)));
                ++ofSample;
            } else {
                ++ofNone;
                QCOMPARE(ExpectWarning([&history] {
                             QTest::mouseClick(history.Child<QPushButton>(IDC_HISTORY_REPORT),
                                               Qt::LeftButton);
                         }).text,
                         QString::fromUtf8(kReportNotInRecord));
            }
        }
        QCOMPARE(ofSample, 3);  // the sample row and its two determinations
        QCOMPARE(ofNone, 1);    // the conversion of no sample

        // 成績書 on the sample row: asked, PDF, a folder chosen, the page
        // written under the report's number.
        QTemporaryDir saved;
        const QString savedIn = saved.path();
        // The path the save must end at: the report's file name, under the folder the handler
        // chooses.
        const QString chosenPdf = saved.filePath(report::ReportFileName(kept));
        QVERIFY(chosenPdf.contains(QString::fromStdString(kept.number)));
        history.Table()->selectRow(0);  // newest first: the sample row
        QVERIFY(history.ChosenReport().has_value());
        QString asked;
        // The save dialog; the question box, seen again while it closes,
        // leaves it waiting for the dialog.
        std::function<void(QWidget*)> save = [this, &save, &savedIn](QWidget* next) {
            if (auto* files = qobject_cast<QFileDialog*>(next)) {
                files->setDirectory(savedIn);            // under the name it offers
                static_cast<QDialog*>(files)->accept();  // as its Save button does
            } else if (qobject_cast<QMessageBox*>(next) != nullptr) {
                m_watchdog->Expect(save);
            } else {
                next->close();
            }
        };
        // The first handler answers the question box by clicking its PDF button, after arming save
        // for what comes next.
        m_watchdog->Expect([this, &asked, &save](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                modal->close();
                return;
            }
            asked = box->text();
            // Armed before the click, because the click opens the file dialog inside this very
            // call.
            m_watchdog->Expect(save);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QStringLiteral("PDF(&D)...")) {
                    button->click();
                }
            }
        });
        QTest::mouseClick(history.Child<QPushButton>(IDC_HISTORY_REPORT), Qt::LeftButton);
        QVERIFY2(asked.contains(QString::fromStdString(kept.number)), qPrintable(asked));
        // The chain is over once no handler waits. QTRY_VERIFY keeps the event loop running until
        // then.
        QTRY_VERIFY(!m_watchdog->Pending());
        QVERIFY2(QFileInfo(chosenPdf).size() > 0,
                 qPrintable(m_watchdog->TakeUnexpected().join(QStringLiteral("; "))));

        // Its page as PDF: one A4 portrait page.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(report::ReportFileName(kept));
        // WriteReportPdf writes the file without asking and returns 0, or an errno value on
        // failure.
        QCOMPARE(report::WriteReportPdf(kept, pdf), 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));  // whole
        // Page objects are counted by their type marker followed by a line end or a space. "/Type
        // /Pages" does not match, since 's' follows there.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                     bytes.count("/Type /Page "),
                 1);
        // A place it cannot be written: said, not taken for saved.
        QCOMPARE(report::WriteReportPdf(kept, dir.filePath(QStringLiteral("無い/r.pdf"))), ENOENT);
    }

    // The page drawn where the layout places it: a text inside its box, a
    // rule along its line, nothing elsewhere, at any resolution.
    void theReportIsDrawnWhereTheLayoutPlacesIt()
    {
        // Coordinates are in tenths of a millimetre, so a pixel is value * dpi / 254.
        densimo::history::ReportLayout layout;
        // A title text in the box at 200,300 of size 600 by 100.
        layout.texts.push_back({200, 300, 600, 100, "試験成績書", 140, true,
                                densimo::history::PlacedText::Align::Centre});
        layout.texts.push_back({1000, 1500, 900, 200, "0.8606 g/cm³ 860.6 kg/m³", 100});
        // A rule from x 180 to x 1920 along y 2500.
        layout.rules.push_back({180, 2500, 1920, 2500});
        for (const int dpi : {75, 150}) {
            QImage page(static_cast<int>(densimo::history::kA4Width * dpi / 254),
                        static_cast<int>(densimo::history::kA4Height * dpi / 254),
                        QImage::Format_RGB32);
            // dpi / 0.0254 dots per metre, so the image carries the resolution it is drawn at.
            page.setDotsPerMeterX(qRound(dpi / 0.0254));
            page.setDotsPerMeterY(qRound(dpi / 0.0254));
            page.fill(Qt::white);
            {
                QPainter painter(&page);
                report::DrawLayout(painter, layout, dpi);
            }
            const auto box = [dpi](int x, int y, int w, int h) {
                // One extra pixel to the right and below allows for rounding on each side.
                return QRect(x * dpi / 254, y * dpi / 254, w * dpi / 254 + 1, h * dpi / 254 + 1);
            };
            // The rule's box is 10 units tall around its line and 1740 long, which is 1920 minus
            // 180.
            const QRect boxes[] = {box(200, 300, 600, 100), box(1000, 1500, 900, 200),
                                   box(180, 2500 - 5, 1740, 10)};
            int inside = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    // White is the blank page. Every other pixel must fall inside one of the
                    // boxes.
                    if (page.pixel(x, y) == qRgb(255, 255, 255)) {
                        continue;
                    }
                    const bool placed =
                        std::any_of(std::begin(boxes), std::end(boxes),
                                    [x, y](const QRect& r) { return r.contains(x, y); });
                    QVERIFY2(
                        placed,
                        qPrintable(QStringLiteral("ink at %1,%2 (%3 dpi)").arg(x).arg(y).arg(dpi)));
                    ++inside;
                }
            }
            // Every box must also hold some ink, so no text or rule may be left out.
            for (const QRect& r : boxes) {
                bool inked = false;
                for (int y = r.top(); y <= r.bottom() && !inked; ++y) {
                    for (int x = r.left(); x <= r.right() && !inked; ++x) {
                        inked = page.pixel(x, y) != qRgb(255, 255, 255);
                    }
                }
                QVERIFY(inked);
            }
            QVERIFY(inside > 0);
        }
    }

    // 設定 with a register line that is no instrument: a warning, and
    // nothing kept; a good one is kept and listed in the sample window.
    void theLabWindowKeepsOnlyAGoodRegister()
    {
        ReportSession session;
        QVERIFY(session.Registered());
        // The file's bytes are kept to prove later that the refused edit wrote nothing.
        QFile file(QString::fromStdU16String(session.SettingsFile().u16string()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            CLabDlg lab;
            lab.show();
            QVERIFY(QTest::qWaitForWindowExposed(&lab));
            auto* hydrometers = lab.Child<QPlainTextEdit>(IDC_LAB_HYDROMETERS);
            QVERIFY(hydrometers->toPlainText().startsWith(QStringLiteral("H-20, L50")));
            hydrometers->setFocus();
            hydrometers->moveCursor(QTextCursor::End);
            // Return in a multi-line field adds a line instead of pressing OK.
            QTest::keyClick(hydrometers, Qt::Key_Return);  // a new line, not the button
            QVERIFY(lab.isVisible());
            // Sent as a commit. Its separator is not the comma the first line uses, so this third
            // line is no instrument.
            Type(hydrometers, QStringLiteral("H-30、L50"));
            // Tab leaves the field instead of inserting a tab.
            QTest::keyClick(hydrometers, Qt::Key_Tab);  // leaves the field
            QCOMPARE(lab.focusWidget(), lab.Control(IDC_LAB_THERMOMETERS));
            const Seen seen = ExpectWarning([&lab] { lab.OnOK(); });
            QVERIFY2(seen.text.contains(QStringLiteral("3 行目")), qPrintable(seen.text));
            QCOMPARE(lab.focusWidget(), hydrometers);  // the field it names
            QVERIFY(lab.isVisible());
            // Escape, even in a field of several lines, closes without keeping.
            QTest::keyClick(hydrometers, Qt::Key_Escape);
            QCOMPARE(lab.result(), int(QDialog::Rejected));
            QVERIFY(!lab.isVisible());
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The refused and escaped edit left the settings file byte for byte as it was.
        QCOMPARE(file.readAll(), before);
        file.close();
        {
            CLabDlg lab;
            // A lab name and a new thermometer line. OnOK keeps both and is accepted.
            Retype(lab, IDC_LAB_NAME, QStringLiteral("東京分析センター"));
            auto* thermometers = lab.Child<QPlainTextEdit>(IDC_LAB_THERMOMETERS);
            thermometers->moveCursor(QTextCursor::End);
            QTest::keyClick(thermometers, Qt::Key_Return);
            Type(thermometers, QStringLiteral("T-9, C-9, 2030-01-01, 0:+0.10"));
            lab.OnOK();
            QCOMPARE(lab.result(), int(QDialog::Accepted));
        }
        QCOMPARE(QString::fromUtf8(dialogs::SessionSettings().Get(densimo::settings::kLabName)),
                 QStringLiteral("東京分析センター"));
        // A new sample window lists the new thermometer at index 3, with its certificate and date.
        CSampleDlg sample(1);
        QVERIFY(sample.Child<QComboBox>(SampleRowId(0, kSmpThermometer))
                    ->itemText(3)
                    .startsWith(QStringLiteral("T-9（C-9、2030-01-01")));
    }

    // 結果をコピー hands the report out only once it is in the record: kept
    // then, once, with the number the row copied carries.
    void aCopiedReportIsKeptFirstAndOnce()
    {
        ReportSession session;
        QVERIFY(session.Registered());
        CSampleDlg window(1);
        Retype(window, IDC_SMP_NAME, QStringLiteral("S-9"));
        // Both first rows are given as densities at 15 degC, which need no instruments.
        for (int row = 0; row < kSampleFirstRows; ++row) {
            window.Child<QComboBox>(SampleRowId(row, kSmpGiven))->setCurrentIndex(1);
            Retype(window, SampleRowId(row, kSmpValue),
                   row == 0 ? QStringLiteral("0.8530") : QStringLiteral("0.8534"));
        }
        window.OnEvaluate();
        QVERIFY(window.Control(IDC_SMP_KEEP)->isEnabled());
        const auto samplesKept = [] {
            int rows = 0;
            for (const densimo::history::Record& r : dialogs::SessionHistory().Load().records) {
                rows += r.type == densimo::history::kSample ? 1 : 0;
            }
            return rows;
        };
        // Nothing from the sample is in the record before the copy.
        QCOMPARE(samplesKept(), 0);
        QGuiApplication::clipboard()->clear();
        // The first copy keeps the report, which disables Keep, and puts its number on the
        // clipboard.
        window.OnCopy();
        const std::string number = window.Judged()->report.number;
        QVERIFY(!number.empty());
        QVERIFY(QGuiApplication::clipboard()->text().contains(QString::fromStdString(number)));
        QVERIFY(!window.Control(IDC_SMP_KEEP)->isEnabled());
        // A second copy must reuse the same number and keep nothing more, so only one sample row
        // is in the record.
        window.OnCopy();
        QCOMPARE(window.Judged()->report.number, number);
        QCOMPARE(samplesKept(), 1);
    }

    // Before 判定 there is no report: its buttons wait, and asked anyway
    // (the menu's copy) the window says so. A screen reader hears each
    // determination cell by its row and column.
    void theSampleWindowOffersTheReportOnlyOnceJudged()
    {
        CSampleDlg window(1);
        for (const int id : {IDC_SMP_KEEP, IDC_SMP_PRINT, IDC_SMP_PDF, IDC_SMP_COPY}) {
            QVERIFY(!window.Control(id)->isEnabled());
        }
        // Before any judgement, both copy and keep warn instead of acting.
        QCOMPARE(ExpectWarning([&window] { window.OnCopy(); }).text,
                 QString::fromUtf8(kNothingToReport));
        QCOMPARE(ExpectWarning([&window] { window.OnKeep(); }).text,
                 QString::fromUtf8(kNothingToReport));
        // Rows 0 and 3 have an accessible name in every column from kSmpGiven to kSmpDensity15,
        // given by SampleCellName.
        for (const int row : {0, 3}) {
            for (int column = kSmpGiven; column <= kSmpDensity15; ++column) {
                QCOMPARE(window.Control(SampleRowId(row, column))->accessibleName(),
                         QString::fromStdString(SampleCellName(row, column)));
            }
        }
        // One literal name: the value cell of row index 1, the second determination.
        QCOMPARE(window.Control(SampleRowId(1, kSmpValue))->accessibleName(),
                 QStringLiteral("2 回目 値 (g/cm3)"));
    }

    // Ctrl+R opens the sample window with the main window's product.
    void theSampleWindowOpensWithTheMainWindowsProduct()
    {
        // Set directly, without keys or a box.
        Product()->setCurrentIndex(2);
        int product = -1;
        m_watchdog->Expect([&product](QWidget* modal) {
            if (auto* sample = qobject_cast<CSampleDlg*>(modal)) {
                product = sample->Child<QComboBox>(IDC_SMP_PRODUCT)->currentIndex();
            }
            modal->close();
        });
        // Ctrl+R opens the sample window modally, and it must start on product 2.
        QTest::keyClick(m_dlg.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(product, 2);
        bool lab = false;
        m_watchdog->Expect([&lab](QWidget* modal) {
            lab = qobject_cast<CLabDlg*>(modal) != nullptr;
            modal->close();
        });
        Trigger(QStringLiteral("試験所の設定(&L)..."));
        QVERIFY(lab);
    }
};

// Builds main(): it creates the application and runs each private slot of UiTest as a test, with
// init before each and cleanup after it.
QTEST_MAIN(UiTest)
#include "ui_test.moc"
