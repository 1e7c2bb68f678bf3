/*
 * The volume conversion dialog: from a product, its density at 15 degC, a temperature and a volume
 * in litres or kilolitres it shows the correction factor, the volume at 15 degC, the mass in
 * vacuum and the weight in air. Its controls come from kControls through CTableDialog. Data flows
 * from the widgets to the m_ members in UpdateData(true), through densimo::ConvertVolumeTexts in
 * ValidateInputs into m_outcome, and then into the four result displays. Any edit or list change
 * clears the results and refreshes the unit labels, except while UpdateData(false) is writing to
 * the widgets under m_bExchanging.
 */
#include "VolumeDlg.h"

#include "DialogTemplate.h"
#include "Look.h"
#include "Products.h"
#include "QuantityNames.h"
#include "ResultDisplay.h"
#include "Shell.h"
#include "Volume.h"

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

#include <initializer_list>

namespace {

// The unit list offers litres and kilolitres, the first two of the core's units.
constexpr std::size_t kUnitChoices = 2;

const densimo::VolumeUnit& UnitAt(int index)
{
    // Any index other than 1 falls back to the first unit, including -1 from a list with no
    // current item.
    return densimo::kVolumeUnits[index == 1 ? 1 : 0];
}

// clang-format off
constexpr ControlSpec kControls[] = {
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityTable),
     10, 12, 80, 9, IDC_VOL_PRODUCT},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityDensity15),
     10, 32, 80, 9, IDC_VOL_DENSITY15},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityTemperature),
     10, 52, 80, 9, IDC_VOL_TEMPERATURE},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityVolume),
     10, 72, 80, 9, IDC_VOL_VOLUME},
    {IDC_VOL_PRODUCT, "IDC_VOL_PRODUCT", ControlKind::List, nullptr, 96, 10, 64, 60},
    {IDC_VOL_DENSITY15, "IDC_VOL_DENSITY15", ControlKind::NumberEdit, nullptr, 96, 30, 64, 12},
    {IDC_VOL_TEMPERATURE, "IDC_VOL_TEMPERATURE", ControlKind::NumberEdit, nullptr, 96, 50, 64, 12},
    {IDC_VOL_VOLUME, "IDC_VOL_VOLUME", ControlKind::NumberEdit, nullptr, 96, 70, 64, 12},
    {IDC_VOL_UNIT, "IDC_VOL_UNIT", ControlKind::List, nullptr, 164, 70, 36, 40},
    {IDC_VOL_CONVERT, "IDC_VOL_CONVERT", ControlKind::Button, "換算", 164, 92, 36, 15},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityVcf),
     10, 114, 80, 9, IDC_VOL_VCF},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityVolume15),
     10, 134, 80, 9, IDC_VOL_VOLUME15},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityMassVacuum),
     10, 154, 80, 9, IDC_VOL_MASS},
    {0, "", ControlKind::Static, densimo::Label(densimo::kQuantityWeightAir),
     10, 174, 80, 9, IDC_VOL_WEIGHT},
    {IDC_VOL_VCF, "IDC_VOL_VCF", ControlKind::Result, nullptr, 96, 111, 64, 15},
    {IDC_VOL_VOLUME15, "IDC_VOL_VOLUME15", ControlKind::Result, nullptr, 96, 131, 64, 15},
    {IDC_VOL_MASS, "IDC_VOL_MASS", ControlKind::Result, nullptr, 96, 151, 64, 15},
    {IDC_VOL_WEIGHT, "IDC_VOL_WEIGHT", ControlKind::Result, nullptr, 96, 171, 64, 15},
    {IDC_VOL_VOLUME15_UNIT, "IDC_VOL_VOLUME15_UNIT", ControlKind::Static, "L", 164, 134, 30, 9},
    {IDC_VOL_MASS_UNIT, "IDC_VOL_MASS_UNIT", ControlKind::Static, "kg", 164, 154, 30, 9},
    {IDC_VOL_WEIGHT_UNIT, "IDC_VOL_WEIGHT_UNIT", ControlKind::Static, "kg", 164, 174, 30, 9},
};
// clang-format on

constexpr int kDialogWidth = 210;   // dialog units
constexpr int kDialogHeight = 196;  // dialog units
constexpr int kResultPixels = 18;   // result font, a fixed cell height as the main window's

QString FromView(std::string_view text)
{
    // Decodes with an explicit length, so the view needs no terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

std::string_view View(const QByteArray& bytes)
{
    // The view borrows the array's bytes, so the QByteArray has to outlive every use of the view.
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

CVolumeDlg::CVolumeDlg(int product, const QString& density15, QWidget* parent)
    : CTableDialog(kControls, "IDD_VOLUME", QStringLiteral("容量換算"), parent)
{
    m_comboProduct = qobject_cast<QComboBox*>(Control(IDC_VOL_PRODUCT));
    m_comboUnit = qobject_cast<QComboBox*>(Control(IDC_VOL_UNIT));
    m_editDensity15 = qobject_cast<QLineEdit*>(Control(IDC_VOL_DENSITY15));
    m_editTemperature = qobject_cast<QLineEdit*>(Control(IDC_VOL_TEMPERATURE));
    m_editVolume = qobject_cast<QLineEdit*>(Control(IDC_VOL_VOLUME));
    // Order of m_results: 0 correction factor, 1 volume at 15 degC, 2 mass, 3 weight; OnConvert
    // and ResultsText rely on it.
    const int resultIds[] = {IDC_VOL_VCF, IDC_VOL_VOLUME15, IDC_VOL_MASS, IDC_VOL_WEIGHT};
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        m_results[i] = qobject_cast<CResultDisplay*>(Control(resultIds[i]));
        // ShowFigure takes these 18 px as its full size on its first call and steps down from
        // there only for a figure wider than the field.
        m_results[i]->setFont(look::PixelFont(look::kDialogFace, kResultPixels, 500));
        m_results[i]->setContextMenuPolicy(Qt::NoContextMenu);  // the window's menu instead
    }
    const int unitIds[] = {IDC_VOL_VOLUME15_UNIT, IDC_VOL_MASS_UNIT, IDC_VOL_WEIGHT_UNIT};
    for (std::size_t i = 0; i < m_unitLabels.size(); ++i) {
        m_unitLabels[i] = qobject_cast<QLabel*>(Control(unitIds[i]));
    }
    for (const densimo::ProductInfo& info : densimo::kProducts) {
        // The list follows kProducts, and m_nProduct serves both as the list index and as the
        // product number given to FindProduct and the core.
        m_comboProduct->addItem(FromView(info.listLabel));
    }
    for (std::size_t i = 0; i < kUnitChoices; ++i) {
        // Only the first kUnitChoices units are offered, which is why UnitAt knows just indices 0
        // and 1.
        m_comboUnit->addItem(FromView(densimo::kVolumeUnits[i].volume));
    }
    auto* convert = qobject_cast<QPushButton*>(Control(IDC_VOL_CONVERT));
    connect(convert, &QPushButton::clicked, this, &CVolumeDlg::OnConvert);
    for (QLineEdit* edit : {m_editDensity15, m_editTemperature, m_editVolume}) {
        // Editing any of the three fields, or picking in either list, goes to OnInputChanged,
        // which clears results that no longer match the inputs.
        connect(edit, &QLineEdit::textChanged, this, &CVolumeDlg::OnInputChanged);
    }
    for (QComboBox* list : {m_comboProduct, m_comboUnit}) {
        connect(list, &QComboBox::currentIndexChanged, this, &CVolumeDlg::OnInputChanged);
    }
    setFixedSize(BaseUnits().ToPixels(kDialogWidth, kDialogHeight));

    // An unknown product number becomes 0; the density is trimmed, and its being empty decides the
    // first focus: the density field if empty, the temperature field otherwise.
    m_nProduct = densimo::FindProduct(product) != nullptr ? product : 0;
    m_strDensity15 = density15.trimmed();
    // Writes the members into the widgets with OnInputChanged muted; ShowUnits below reads the
    // unit list, so it has to come after this.
    UpdateData(false);
    OnCtlColor();
    ShowUnits();
    (m_strDensity15.isEmpty() ? m_editDensity15 : m_editTemperature)->setFocus();
}

CVolumeDlg::~CVolumeDlg() = default;

void CVolumeDlg::UpdateData(bool saveAndValidate)
{
    // Saving only copies widget contents into the members; the checks happen later in
    // ValidateInputs.
    if (saveAndValidate) {
        m_nProduct = m_comboProduct->currentIndex();
        m_nUnit = m_comboUnit->currentIndex();
        m_strDensity15 = m_editDensity15->text();
        m_strTemperature = m_editTemperature->text();
        m_strVolume = m_editVolume->text();
        return;
    }
    // Each setText or setCurrentIndex below emits a change signal; the flag makes OnInputChanged
    // ignore them.
    m_bExchanging = true;
    m_comboProduct->setCurrentIndex(m_nProduct);
    m_comboUnit->setCurrentIndex(m_nUnit);
    m_editDensity15->setText(m_strDensity15);
    m_editTemperature->setText(m_strTemperature);
    m_editVolume->setText(m_strVolume);
    m_bExchanging = false;
}

// The core's volume procedure: the density at 15 degC first, then the
// temperature, then the volume; the first refused value gets the warning.
int CVolumeDlg::ValidateInputs()
{
    // The byte arrays stay in locals so that the views passed to the core remain valid for the
    // whole call.
    const QByteArray density15 = Utf8(m_strDensity15);
    const QByteArray temperature = Utf8(m_strTemperature);
    const QByteArray volume = Utf8(m_strVolume);
    // The number of decimals follows the chosen unit; the whole outcome stays in m_outcome, where
    // OnConvert reads the texts.
    m_outcome = densimo::ConvertVolumeTexts(m_nProduct, View(density15), View(temperature),
                                            View(volume), UnitAt(m_nUnit).decimals);
    if (m_outcome.converted) {
        return 0;
    }
    // A refusal without a message gets no box but still returns 1.
    if (!m_outcome.message.empty()) {
        shell::WarningBox(this, FromView(m_outcome.message));
    }
    return 1;
}

void CVolumeDlg::OnConvert()
{
    // Widgets to members, then the check, and only on success the four displays; on refusal the
    // old results stay as they are.
    UpdateData(true);
    if (ValidateInputs() != 0) {
        return;
    }
    const densimo::QuantityTexts& q = m_outcome.texts;
    // The factor comes through its view, the other three straight from std::string.
    m_results[0]->ShowFigure(FromView(q.vcf.view()));
    m_results[1]->ShowFigure(QString::fromStdString(q.volume15));
    m_results[2]->ShowFigure(QString::fromStdString(q.massVacuum));
    m_results[3]->ShowFigure(QString::fromStdString(q.weightAir));
}

void CVolumeDlg::OnInputChanged()
{
    if (m_bExchanging) {
        return;
    }
    // Clearing goes through setText, not ShowFigure, so the font keeps the size of the last figure
    // until the next ShowFigure starts again from the full size.
    for (CResultDisplay* result : m_results) {
        result->setText(QString());
    }
    ShowUnits();
}

void CVolumeDlg::ShowUnits()
{
    // Reads the list itself rather than m_nUnit, so the labels follow a unit change before any
    // conversion; mass and weight share the unit's mass label.
    const densimo::VolumeUnit& unit = UnitAt(m_comboUnit->currentIndex());
    m_unitLabels[0]->setText(FromView(unit.volume));
    m_unitLabels[1]->setText(FromView(unit.mass));
    m_unitLabels[2]->setText(FromView(unit.mass));
}

// The main window's colours: light-yellow fields and results, the figures in
// blue, field text readable on the yellow whatever the desktop's palette.
void CVolumeDlg::OnCtlColor()
{
    const QBrush yellow(look::kInputYellow);
    // The same yellow goes to both lists and the three number fields; ApplyInputColours picks a
    // readable text colour for each.
    for (QWidget* input : std::initializer_list<QWidget*>{
             m_comboProduct, m_editDensity15, m_editTemperature, m_editVolume, m_comboUnit}) {
        look::ApplyInputColours(input, yellow);
    }
    for (CResultDisplay* result : m_results) {
        look::ApplyResultColours(result, yellow);
    }
}

QString CVolumeDlg::ResultsText() const
{
    // Tab-separated in display order; with all four empty the text is just three tabs.
    QStringList figures;
    for (const CResultDisplay* result : m_results) {
        figures << result->text();
    }
    return figures.join(QLatin1Char('\t'));
}

QMenu* CVolumeDlg::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    // The copy item appears only with results: OnConvert fills all four and OnInputChanged clears
    // all four, so the first stands for the set.
    if (!m_results[0]->text().isEmpty()) {
        menu->addAction(QStringLiteral("結果をコピー"), this,
                        [this] { QGuiApplication::clipboard()->setText(ResultsText()); });
        menu->addSeparator();
    }
    // The help item and its F1 shortcut are added always.
    menu->addAction(shell::HelpItemText(), this, [this] { shell::OpenManual(this); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
    return menu;
}

void CVolumeDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    // popup does not block, so the menu deletes itself when it closes instead of here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
