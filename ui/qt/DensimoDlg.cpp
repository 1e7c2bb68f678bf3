#include "DensimoDlg.h"

#include "AboutDlg.h"
#include "DensimoVersion.h"
#include "DialogTemplate.h"
#include "GravityDlg.h"
#include "HistoryDlg.h"
#include "HydrometerDlg.h"
#include "Look.h"
#include "Products.h"
#include "QuantityNames.h"
#include "ResultDisplay.h"
#include "Shell.h"
#include "VolumeDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

using namespace dialogs;

namespace {

QString ObjectName(int id)
{
    const ControlRow* row = kMainDialog.Find(id);
    return row != nullptr ? QLatin1String(row->name) : QString();
}

QKeySequence KeyOf(const Shortcut& shortcut)
{
    if (shortcut.letter != 0) {
        return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (shortcut.letter - 'A')));
    }
    if (shortcut.function != 0) {
        return QKeySequence(static_cast<Qt::Key>(Qt::Key_F1 + (shortcut.function - 1)));
    }
    return {};
}

}  // namespace

CDensimoDlg::CDensimoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(kMainDialog.name));
    setWindowTitle(QString::fromUtf8(kMainDialog.caption));
    // Caption, system menu, minimize box and close box; no maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_hIcon = QIcon(QStringLiteral(":/icons/densimo.svg"));
    for (int size : {16, 32, 48, 256}) {
        m_hIcon.addFile(QStringLiteral(":/icons/densimo-%1.png").arg(size), QSize(size, size));
    }
    // The dialog font: 12 point "ＭＳ Ｐゴシック".
    m_baseUnits = SetUpDialog(this, kMainDialog.fontPoints);

    BuildControls(this, kMainDialog.controls, m_baseUnits);
    m_comboProduct = Child<QComboBox>(IDC_PRODUCT);
    m_editReading = Child<QLineEdit>(IDC_READING);
    m_editTemperature = Child<QLineEdit>(IDC_TEMPERATURE);
    m_buttonConvert = Child<QPushButton>(IDC_CONVERT);
    m_buttonExit = Child<QPushButton>(IDC_EXIT);
    m_staticResult = Child<CResultDisplay>(IDC_RESULT);
    m_staticBasis = Child<QLabel>(IDC_BASIS);
    m_staticDescription = Child<QLabel>(IDC_DESCRIPTION);
    m_staticTitle = Child<QLabel>(IDC_TITLE);
    m_staticMaker = Child<QLabel>(IDC_MAKER);
    m_staticCorrections = Child<QLabel>(IDC_CORRECTIONS);
    for (const densimo::ProductInfo& product : densimo::kProducts) {
        m_comboProduct->addItem(QString::fromUtf8(
            product.listLabel.data(), static_cast<qsizetype>(product.listLabel.size())));
    }
    m_staticResult->setContextMenuPolicy(Qt::NoContextMenu);  // the window's menu instead
    setTabOrder(m_comboProduct, m_editReading);
    setTabOrder(m_editReading, m_editTemperature);
    setTabOrder(m_editTemperature, m_buttonConvert);
    setTabOrder(m_buttonConvert, m_buttonExit);

    connect(m_buttonConvert, &QPushButton::clicked, this, &CDensimoDlg::OnConvert);
    connect(m_buttonExit, &QPushButton::clicked, this, &CDensimoDlg::OnExit);
    connect(m_editReading, &QLineEdit::textChanged, this, &CDensimoDlg::OnInputChanged);
    connect(m_editTemperature, &QLineEdit::textChanged, this, &CDensimoDlg::OnInputChanged);
    connect(m_comboProduct, &QComboBox::currentIndexChanged, this, &CDensimoDlg::OnInputChanged);

    setFixedSize(m_baseUnits.ToPixels(kMainDialog.width, kMainDialog.height));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(shell::PlacedInside(screen->availableGeometry(), size()));
    }
    OnInitDialog();
}

CDensimoDlg::~CDensimoDlg() = default;

void CDensimoDlg::OnInitDialog()
{
    UpdateData(false);  // item 0 selected, both fields empty
    setWindowIcon(m_hIcon);

    // Fixed pixel heights for title, maker and result; the text font is
    // 9.5 point and so follows the screen's resolution.
    m_pFontTitle = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, kTitleFont));
    m_pFontMaker = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, kMakerFont));
    m_pFontResult = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, kResultFont));
    // 9.5 point as a character height in whole pixels: 12 at 96 dots per inch.
    const int textPixels = PointFontPixels(kTextFontDecipoints, logicalDpiY());
    m_pFontText = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, {textPixels, 400}));
    m_staticTitle->setFont(*m_pFontTitle);
    m_staticMaker->setFont(*m_pFontMaker);
    m_staticResult->setFont(*m_pFontResult);
    m_staticDescription->setFont(*m_pFontText);
    m_staticBasis->setFont(*m_pFontText);
    m_staticCorrections->setFont(*m_pFontText);
    m_corrections = hydrometer::Load();
    ShowCorrections();
    // Room below each: the next control's top, or the dialog's bottom edge.
    look::FitTextToHeight(m_staticDescription, m_comboProduct->y());
    look::FitTextToHeight(m_staticBasis, height() - m_baseUnits.ToPixelsY(2));

    UpdateData(false);
    m_brushInput = QBrush(look::kInputYellow);
    OnCtlColor();
    m_comboProduct->setFocus();
}

void CDensimoDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_nProduct = m_comboProduct->currentIndex();
        m_strTemperature = m_editTemperature->text();
        m_strReading = m_editReading->text();
        return;
    }
    m_bExchanging = true;
    m_comboProduct->setCurrentIndex(m_nProduct);
    m_editTemperature->setText(m_strTemperature);
    m_editReading->setText(m_strReading);
    m_bExchanging = false;
}

// Colours of the controls: light-yellow fields and result, the result and the
// maker's name in blue; everything else keeps the white dialog look. Text on
// the light yellow keeps the system's colour where it is readable there (the
// usual light desktop) and turns dark where it is not (a dark desktop's
// near-white text).
void CDensimoDlg::OnCtlColor()
{
    QPalette maker = m_staticMaker->palette();
    maker.setColor(QPalette::WindowText, look::kBlue);
    m_staticMaker->setPalette(maker);
    look::ApplyInputColours(m_editReading, m_brushInput);
    look::ApplyInputColours(m_editTemperature, m_brushInput);
    look::ApplyInputColours(m_comboProduct, m_brushInput);
    look::ApplyResultColours(m_staticResult, m_brushInput);
}

void CDensimoDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The desktop switched between light and dark while the window is open.
    if (event->type() == QEvent::ApplicationPaletteChange && m_staticResult != nullptr) {
        OnCtlColor();
    }
}

void CDensimoDlg::OnInputChanged()
{
    if (!m_bExchanging) {
        m_staticResult->setText(QString());
    }
}

void CDensimoDlg::OnExit()
{
    UpdateData(true);
    accept();
}

QWidget* CDensimoDlg::Control(int id) const
{
    return findChild<QWidget*>(ObjectName(id), Qt::FindDirectChildrenOnly);
}

QString CDensimoDlg::ResultText() const
{
    return m_staticResult->text();
}

void CDensimoDlg::ShowWarning(const QString& message)
{
    shell::WarningBox(this, message);
}

void CDensimoDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // A focused push button is pressed; in the list or a field nothing happens.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
            }
            event->accept();
            return;
        case Qt::Key_F1:
            event->accept();
            Run(Command::Help);
            return;
        case Qt::Key_T:
        case Qt::Key_G:
        case Qt::Key_H:
            if (event->modifiers() == Qt::ControlModifier) {
                const Shortcut key{true, 'A' + (event->key() - Qt::Key_A), 0};
                if (const MenuItem* item = FindShortcut(kMainMenu, key)) {
                    event->accept();
                    Run(item->command);
                    return;
                }
            }
            break;
        case Qt::Key_F10:
            if (event->modifiers() == Qt::ShiftModifier) {
                QWidget* at = focusWidget() != nullptr ? focusWidget() : this;
                QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at->rect().center(),
                                            at->mapToGlobal(at->rect().center()));
                contextMenuEvent(&menuEvent);
                return;
            }
            break;
        default:
            break;
    }
    QDialog::keyPressEvent(event);  // Escape closes through reject()
}

QMenu* CDensimoDlg::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    for (const MenuItem& item : kMainMenu) {
        if (item.needsResult && ResultText().isEmpty()) {
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text), this,
                                          [this, command = item.command] { Run(command); });
        // Copying has the field's own Ctrl+C; the menu shows the window's keys.
        if (item.command != Command::CopyResult) {
            action->setShortcut(KeyOf(item.shortcut));
        }
        if (item.separatorAfter) {
            menu->addSeparator();
        }
    }
    return menu;
}

void CDensimoDlg::Run(Command command)
{
    switch (command) {
        case Command::CopyResult:
            CopyResult();
            break;
        case Command::Volume:
            OnVolume();
            break;
        case Command::Gravity:
            OnGravity();
            break;
        case Command::Hydrometer:
            OnHydrometer();
            break;
        case Command::History: {
            CHistoryDlg history(this);
            history.DoModal();
            break;
        }
        case Command::Help:
            shell::OpenManual(this);
            break;
        case Command::About:
            // Window managers own the system menu here: the About item comes
            // in the window's own menu, last, as it ends the system menu on Windows.
            OnSysCommand(IDM_ABOUTBOX);
            break;
    }
}

void CDensimoDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
}

void CDensimoDlg::OnVolume()
{
    CVolumeDlg volume(m_comboProduct->currentIndex(), ResultText(), this);
    volume.DoModal();
}

void CDensimoDlg::OnGravity()
{
    CGravityDlg gravity(m_comboProduct->currentIndex(), ResultText(), this);
    gravity.DoModal();
}

void CDensimoDlg::OnHydrometer()
{
    CHydrometerDlg settings(this);
    if (settings.DoModal() == QDialog::Accepted) {
        m_corrections = settings.Corrections();
        ShowCorrections();
        OnInputChanged();  // a figure shown was made with the old settings
    }
}

void CDensimoDlg::ShowCorrections()
{
    m_staticCorrections->setText(QString::fromStdString(CorrectionsLine(m_corrections)));
    m_staticCorrections->setVisible(m_corrections.Any());
}

void CDensimoDlg::CopyResult()
{
    m_staticResult->CopyAll();
}

bool CDensimoDlg::OnSysCommand(unsigned id)
{
    if (IsAboutCommand(id)) {
        CAboutDlg about(this);
        about.DoModal();
        return true;
    }
    return false;
}
