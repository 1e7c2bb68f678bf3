#include "DensimoDlg.h"

#include "AboutDlg.h"
#include "DensimoVersion.h"
#include "DialogTemplate.h"
#include "GravityDlg.h"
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
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr int IDC_LOGO = 2;  // the picture has no id of its own; 2 names it here

// clang-format off
constexpr ControlSpec kControls[] = {
    {IDC_TITLE, "IDC_TITLE", ControlKind::Static, "『Densimo』", 7, 9, 185, 12},
    {IDC_DESCRIPTION, "IDC_DESCRIPTION", ControlKind::Static,
     "この密度換算プログラムは、ガラス製密度浮ひょうで測定した値を、JIS K 2249の\n"
     "付表Ⅰ表1A/付表Ⅱ表1B/付表Ⅲ表1Dに基づき15℃の密度に換算しています。", 7, 39, 258, 24},
    {0, "", ControlKind::Static, densimo::MainLabel(densimo::kQuantityTable),
     16, 70, 55, 9, IDC_PRODUCT},
    {0, "", ControlKind::Static, densimo::MainLabel(densimo::kQuantityReading),
     16, 93, 109, 9, IDC_READING},
    {0, "", ControlKind::Static, densimo::MainLabel(densimo::kQuantityTemperature),
     16, 116, 61, 9, IDC_TEMPERATURE},
    {0, "", ControlKind::Static, densimo::MainLabel(densimo::kQuantityDensity15),
     16, 139, 92, 9, IDC_RESULT},
    // The note's spelling (Bacground, Standrads) is the window's established
    // text, kept on purpose.
    {IDC_BASIS, "IDC_BASIS", ControlKind::Static,
     "JIS K 2249の15℃換算密度は、原油と燃料油については、\n"
     "ASTM D1250-80(PETROLEUM MEASUREMENT TABLES)に規定する\n"
     "Volume X(Bacground, Development, and Program Documentation)を、\n"
     "潤滑油についてはAPI Manual of Petroleum Measurement Standrads. \n"
     "Chapter11.Section 1,Volume XⅣのAppendix Aに基づいています。", 7, 174, 209, 30},
    // The list's height includes its open list; the items come from the
    // product table.
    {IDC_PRODUCT, "IDC_PRODUCT", ControlKind::List, nullptr, 149, 68, 59, 67},
    {IDC_READING, "IDC_READING", ControlKind::NumberEdit, nullptr, 149, 91, 59, 12},
    {IDC_TEMPERATURE, "IDC_TEMPERATURE", ControlKind::NumberEdit, nullptr, 149, 114, 59, 12},
    {IDC_RESULT, "IDC_RESULT", ControlKind::Result, nullptr, 149, 134, 59, 17},
    {IDC_CONVERT, "IDC_CONVERT", ControlKind::Button, "換算", 218, 135, 45, 17},
    {IDC_MAKER, "IDC_MAKER", ControlKind::Static, DENSIMO_MAKER, 207, 15, 64, 11},
    {IDC_LOGO, "IDB_LOGO", ControlKind::Picture, ":/logo.png", 196, 6, 16, 9},
    {IDC_EXIT, "IDC_EXIT", ControlKind::Button, "終了", 218, 181, 43, 24},
    // In the free band above the standards note, shown only with corrections.
    {IDC_CORRECTIONS, "IDC_CORRECTIONS", ControlKind::StaticNoPrefix, "", 16, 157, 196, 9},
};
// clang-format on

constexpr int kDialogWidth = 272;   // dialog units
constexpr int kDialogHeight = 213;  // dialog units

QString ObjectName(int id)
{
    for (const ControlSpec& spec : kControls) {
        if (spec.id == id && id != 0) {
            return QLatin1String(spec.name);
        }
    }
    return {};
}

// An edit field without horizontal scrolling takes only as much text as fits
// its width: longer text (typed or pasted) is refused.
class FitWidthValidator : public QValidator {
public:
    explicit FitWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& /*pos*/) const override
    {
        const int room = Room();
        // Each character is at least a pixel wide: no need to measure a huge paste.
        if (input.size() > room) {
            return Invalid;
        }
        return m_edit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

private:
    // Width in pixels left for text: the contents rectangle less the text
    // margins, the line edit's fixed 2-pixel side margins and the caret.
    int Room() const
    {
        QStyleOptionFrame option;
        option.initFrom(m_edit);
        option.lineWidth = m_edit->hasFrame() ? m_edit->style()->pixelMetric(
                                                    QStyle::PM_DefaultFrameWidth, &option, m_edit)
                                              : 0;
        const QRect contents = m_edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, m_edit)
                                   .marginsRemoved(m_edit->textMargins());
        return contents.width() - 2 * 2 - 1;
    }

    QLineEdit* m_edit;
};

}  // namespace

CDensimoDlg::CDensimoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IDD_MAIN"));
    setWindowTitle(QStringLiteral("Densimo"));
    // Caption, system menu, minimize box and close box; no maximize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_hIcon = QIcon(QStringLiteral(":/icons/densimo.svg"));
    for (int size : {16, 32, 48, 256}) {
        m_hIcon.addFile(QStringLiteral(":/icons/densimo-%1.png").arg(size), QSize(size, size));
    }
    // The dialog font: 12 point "ＭＳ Ｐゴシック".
    m_baseUnits = SetUpDialog(this, 12);

    BuildControls(this, kControls, m_baseUnits);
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
    // The temperature field does not scroll; the reading field does. Text
    // that does not fit is refused with a beep, as a platform field does.
    m_editTemperature->setValidator(new FitWidthValidator(m_editTemperature));
    connect(m_editTemperature, &QLineEdit::inputRejected, this, [] { shell::Beep(); });
    setTabOrder(m_comboProduct, m_editReading);
    setTabOrder(m_editReading, m_editTemperature);
    setTabOrder(m_editTemperature, m_buttonConvert);
    setTabOrder(m_buttonConvert, m_buttonExit);

    connect(m_buttonConvert, &QPushButton::clicked, this, &CDensimoDlg::OnConvert);
    connect(m_buttonExit, &QPushButton::clicked, this, &CDensimoDlg::OnExit);
    connect(m_editReading, &QLineEdit::textChanged, this, &CDensimoDlg::OnInputChanged);
    connect(m_editTemperature, &QLineEdit::textChanged, this, &CDensimoDlg::OnInputChanged);
    connect(m_comboProduct, &QComboBox::currentIndexChanged, this, &CDensimoDlg::OnInputChanged);

    setFixedSize(m_baseUnits.ToPixels(kDialogWidth, kDialogHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(shell::PlacedInside(screen->availableGeometry(), size()));
    }
    OnInitDialog();
}

CDensimoDlg::~CDensimoDlg() = default;

void CDensimoDlg::OnInitDialog()
{
    UpdateData(false);  // item 0 selected, both fields empty
    AddAboutToSystemMenu();
    setWindowIcon(m_hIcon);

    // Fixed pixel heights for title, maker and result; the text font is
    // 9.5 point and so follows the screen's resolution.
    m_pFontTitle = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, 16, 700));
    m_pFontMaker = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, 12, 700));
    m_pFontResult = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, 28, 500));
    // 9.5 point as a character height in whole pixels: 12 at 96 dots per inch.
    const int textPixels = logicalDpiY() * 95 / 720;
    m_pFontText = std::make_unique<QFont>(look::PixelFont(look::kDialogFace, textPixels, 400));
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
            shell::OpenManual(this);
            return;
        case Qt::Key_T:
        case Qt::Key_G:
            if (event->modifiers() == Qt::ControlModifier) {
                event->accept();
                event->key() == Qt::Key_T ? OnVolume() : OnGravity();
                return;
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
    if (!ResultText().isEmpty()) {
        menu->addAction(QStringLiteral("結果をコピー"), this, &CDensimoDlg::CopyResult);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("容量換算(&V)..."), this, &CDensimoDlg::OnVolume)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    menu->addAction(QStringLiteral("比重・API度(&G)..."), this, &CDensimoDlg::OnGravity)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    menu->addAction(QStringLiteral("浮ひょうの設定(&S)..."), this, &CDensimoDlg::OnHydrometer);
    menu->addAction(shell::HelpItemText(), this, [this] { shell::OpenManual(this); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
#ifndef Q_OS_WIN
    // Window managers own the system menu here: the About item comes in the
    // window's own menu, last, as it ends the system menu on Windows.
    menu->addAction(shell::AboutItemText(), this, [this] { OnSysCommand(IDM_ABOUTBOX); });
#endif
    return menu;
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
    const std::string summary = densimo::CorrectionSummary(m_corrections, true);
    m_staticCorrections->setText(QStringLiteral("補正: ") + QString::fromStdString(summary));
    m_staticCorrections->setVisible(m_corrections.Any());
}

void CDensimoDlg::CopyResult()
{
    m_staticResult->CopyAll();
}

bool CDensimoDlg::OnSysCommand(unsigned id)
{
    if ((id & 0xFFF0U) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
        return true;
    }
    return false;
}

#ifdef Q_OS_WIN
void CDensimoDlg::AddAboutToSystemMenu()
{
    const QString text = shell::AboutItemText();
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    if (menu != nullptr && !text.isEmpty()) {
        const std::wstring wide = text.toStdWString();
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, wide.c_str());
    }
}

bool CDensimoDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND && OnSysCommand(static_cast<unsigned>(msg->wParam))) {
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#else
void CDensimoDlg::AddAboutToSystemMenu() {}
#endif
