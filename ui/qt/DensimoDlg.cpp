#include "DensimoDlg.h"

#include "AboutDlg.h"
#include "DensimoVersion.h"
#include "DialogEvents.h"
#include "DialogTemplate.h"
#include "GravityDlg.h"
#include "HydrometerDlg.h"
#include "LabDlg.h"
#include "Look.h"
#include "Products.h"
#include "QuantityNames.h"
#include "ResultDisplay.h"
#include "SampleDlg.h"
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

CDensimoDlg::CDensimoDlg(QWidget* parent) : CTableDialog(kMainDialog, parent)
{
    // Caption, system menu, minimize box and close box (no maximize box), the
    // 12 point "ＭＳ Ｐゴシック" dialog font and the controls: the base's.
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
    FillList(IDC_PRODUCT, kProductListTexts, 0);
    setTabOrder(m_comboProduct, m_editReading);
    setTabOrder(m_editReading, m_editTemperature);
    setTabOrder(m_editTemperature, m_buttonConvert);
    setTabOrder(m_buttonConvert, m_buttonExit);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(shell::PlacedInside(screen->availableGeometry(), size()));
    }
    OnInitDialog();
}

CDensimoDlg::~CDensimoDlg() = default;

void CDensimoDlg::OnInitDialog()
{
    UpdateData(false);  // item 0 selected, both fields empty

    // Fixed pixel heights for title, maker and result; the text font is
    // 9.5 point and so follows the screen's resolution.
    m_pFontTitle = std::make_unique<QFont>(look::PixelFont(look::DialogFace(), kTitleFont));
    m_pFontMaker = std::make_unique<QFont>(look::PixelFont(look::DialogFace(), kMakerFont));
    m_pFontResult = std::make_unique<QFont>(look::PixelFont(look::DialogFace(), kResultFont));
    // 9.5 point as a character height in whole pixels: 12 at 96 dots per inch.
    const int textPixels = PointFontPixels(kTextFontDecipoints, logicalDpiY());
    m_pFontText = std::make_unique<QFont>(look::PixelFont(look::DialogFace(), {textPixels, 400}));
    m_staticTitle->setFont(*m_pFontTitle);
    m_staticMaker->setFont(*m_pFontMaker);
    m_staticResult->setFont(*m_pFontResult);
    m_staticDescription->setFont(*m_pFontText);
    m_staticBasis->setFont(*m_pFontText);
    m_staticCorrections->setFont(*m_pFontText);
    m_corrections = SessionCorrections();
    ShowCorrections();
    // Room below each: the next control's top, or the dialog's bottom edge.
    look::FitTextToHeight(m_staticDescription, m_comboProduct->y());
    look::FitTextToHeight(m_staticBasis, height() - BaseUnits().ToPixelsY(2));

    UpdateData(false);
    m_brushInput = QBrush(look::kInputYellow);
    OnCtlColor();
    m_comboProduct->setFocus();
    // A damaged settings file is said once, over the shown window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const std::string said = TakeSettingsMessage(); !said.empty()) {
                Warn(said);
            }
        },
        Qt::QueuedConnection);
}

void CDensimoDlg::paintEvent(QPaintEvent* event)
{
    CTableDialog::paintEvent(event);
    if (!m_bIconSet) {
        m_bIconSet = true;
        // The icon is the desktop's to draw (title bar, task bar), not the
        // window's: decoding its five pictures (the SVG through every image
        // plugin) waits until the window has been painted once.
        QMetaObject::invokeMethod(
            this, [this] { SetIcon(); }, Qt::QueuedConnection);
    }
}

void CDensimoDlg::SetIcon()
{
    m_hIcon = QIcon(QStringLiteral(":/icons/densimo.svg"));
    for (int size : {16, 32, 48, 256}) {
        m_hIcon.addFile(QStringLiteral(":/icons/densimo-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(m_hIcon);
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

void CDensimoDlg::OnButtonClicked(int id)
{
    if (id == IDC_CONVERT) {
        OnConvert();
    } else if (id == IDC_EXIT) {
        OnExit();
    }
}

void CDensimoDlg::OnExit()
{
    UpdateData(true);
    accept();
}

QString CDensimoDlg::ResultText() const
{
    return m_staticResult->text();
}

void CDensimoDlg::OnMenuCommand(Command command)
{
    switch (command) {
        case Command::Volume:
            OnVolume();
            break;
        case Command::Gravity:
            OnGravity();
            break;
        case Command::Hydrometer:
            OnHydrometer();
            break;
        case Command::Sample: {
            CSampleDlg sample(m_comboProduct->currentIndex(), this);
            sample.DoModal();
            break;
        }
        case Command::Lab: {
            CLabDlg lab(this);
            lab.DoModal();
            break;
        }
        case Command::About:
            // Window managers own the system menu here: the About item comes
            // in the window's own menu, last, as it ends the system menu on Windows.
            OnSysCommand(IDM_ABOUTBOX);
            break;
        case Command::CopyResult:
        case Command::History:
        case Command::Help:
            CTableDialog::OnMenuCommand(command);
            break;
    }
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
        OnChanged(IDC_PRODUCT);  // a figure shown was made with the old settings
    }
}

void CDensimoDlg::ShowCorrections(std::string_view note)
{
    m_staticCorrections->setText(QString::fromStdString(CorrectionsNoteLine(m_corrections, note)));
    m_staticCorrections->setVisible(m_corrections.Any() || !note.empty());
}

void CDensimoDlg::OnChanged(int id)
{
    CTableDialog::OnChanged(id);
    ShowCorrections();  // the note went with the figure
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
