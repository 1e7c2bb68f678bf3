/*
 * Runs the volume correction window. The constructor finds the controls by id, fills both lists,
 * sets the starting product and density, and places the focus. Convert copies the controls into
 * the string and index members through UpdateData(true) and hands them as UTF-8 views to the
 * shared OnVolumeConvert. It then either warns, or keeps the record and shows the four figures.
 * Any change of an input empties the figures through the base and relabels the three unit labels
 * for the chosen unit.
 */
#include "VolumeDlg.h"

#include "DialogTemplate.h"
#include "Look.h"
#include "Products.h"
#include "QuantityNames.h"
#include "ResultDisplay.h"
#include "Volume.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

using namespace dialogs;

namespace {

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// The view points into the array's storage, so the QByteArray must outlive it. ValidateInputs
// keeps its three arrays as locals for the whole call.
std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

CVolumeDlg::CVolumeDlg(int product, const QString& density15, QWidget* parent)
    : CTableDialog(kVolumeDialog, parent)
{
    m_comboProduct = qobject_cast<QComboBox*>(Control(IDC_VOL_PRODUCT));
    m_comboUnit = qobject_cast<QComboBox*>(Control(IDC_VOL_UNIT));
    m_editDensity15 = qobject_cast<QLineEdit*>(Control(IDC_VOL_DENSITY15));
    m_editTemperature = qobject_cast<QLineEdit*>(Control(IDC_VOL_TEMPERATURE));
    m_editVolume = qobject_cast<QLineEdit*>(Control(IDC_VOL_VOLUME));
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        m_results[i] = qobject_cast<CResultDisplay*>(Control(kVolumeResultIds[i]));
        // Each result display is given its own pixel font instead of the dialog's.
        m_results[i]->setFont(look::PixelFont(look::DialogFace(), kVolumeResultFont));
    }
    for (std::size_t i = 0; i < m_unitLabels.size(); ++i) {
        m_unitLabels[i] = qobject_cast<QLabel*>(Control(kVolumeUnitLabelIds[i]));
    }
    FillList(IDC_VOL_PRODUCT, kProductListTexts, 0);
    FillList(IDC_VOL_UNIT, kVolumeUnitTexts, 0);

    // A product number that FindProduct does not know, for example 7, falls back to 0.
    m_nProduct = densimo::FindProduct(product) != nullptr ? product : 0;
    // `shown` holds the bytes the view points into until StartingDensity has returned. FromView
    // copies its answer, possibly empty, into the field's string.
    const QByteArray shown = density15.toUtf8();
    m_strDensity15 = FromView(StartingDensity(View(shown)));
    // Writes all five members into the controls under m_bExchanging, so nothing reaches OnChanged.
    // Temperature and volume start empty.
    UpdateData(false);
    OnCtlColor();
    ShowUnits();
    (m_strDensity15.isEmpty() ? m_editDensity15 : m_editTemperature)->setFocus();
}

CVolumeDlg::~CVolumeDlg() = default;

void CVolumeDlg::OnButtonClicked(int id)
{
    if (id == IDC_VOL_CONVERT) {
        OnConvert();
    }
}

void CVolumeDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        // Saving only reads the controls; ValidateInputs does every check.
        m_nProduct = m_comboProduct->currentIndex();
        m_nUnit = m_comboUnit->currentIndex();
        m_strDensity15 = m_editDensity15->text();
        m_strTemperature = m_editTemperature->text();
        m_strVolume = m_editVolume->text();
        return;
    }
    m_bExchanging = true;
    m_comboProduct->setCurrentIndex(m_nProduct);
    m_comboUnit->setCurrentIndex(m_nUnit);
    m_editDensity15->setText(m_strDensity15);
    m_editTemperature->setText(m_strTemperature);
    m_editVolume->setText(m_strVolume);
    m_bExchanging = false;
}

// The shared effect of the convert button: the density at 15 degC first,
// then the temperature, then the volume; the first refused value gets the warning.
int CVolumeDlg::ValidateInputs()
{
    const QByteArray density15 = Utf8(m_strDensity15);
    const QByteArray temperature = Utf8(m_strTemperature);
    const QByteArray volume = Utf8(m_strVolume);
    // The outcome is kept in the member so that OnConvert can still reach its record and figures
    // after this returns.
    m_outcome =
        OnVolumeConvert(m_nProduct, View(density15), View(temperature), View(volume), m_nUnit);
    // Both Warn and Nothing return 1, but only Warn shows a box.
    switch (m_outcome.reaction.kind) {
        case Reaction::Kind::ShowResult:
            return 0;
        case Reaction::Kind::Warn:
            Warn(m_outcome.reaction.text);
            break;
        case Reaction::Kind::Nothing:
            break;
    }
    return 1;
}

void CVolumeDlg::OnConvert()
{
    UpdateData(true);
    if (ValidateInputs() != 0) {
        return;
    }
    // The lambda reads m_outcome when it runs, which is after the record is kept.
    KeepThenShow(m_outcome.reaction.record, [this] { ShowFigures(m_outcome.figures); });
}

void CVolumeDlg::OnChanged(int id)
{
    CTableDialog::OnChanged(id);
    // The base runs first so the old figures go. ShowUnits reads the list's current index, not
    // m_nUnit, which changes only on convert.
    ShowUnits();
}

void CVolumeDlg::ShowUnits()
{
    const auto labels = VolumeUnitLabels(m_comboUnit->currentIndex());
    for (std::size_t i = 0; i < m_unitLabels.size(); ++i) {
        m_unitLabels[i]->setText(FromView(labels[i]));
    }
}

// The main window's colours: light-yellow fields and results, the figures in
// blue, field text readable on the yellow whatever the desktop's palette.
void CVolumeDlg::OnCtlColor()
{
    // The constructor calls this, and the base calls it again on a palette change.
    const QBrush yellow(look::kInputYellow);
    for (QWidget* input : std::initializer_list<QWidget*>{
             m_comboProduct, m_editDensity15, m_editTemperature, m_editVolume, m_comboUnit}) {
        look::ApplyInputColours(input, yellow);
    }
    for (CResultDisplay* result : m_results) {
        look::ApplyResultColours(result, yellow);
    }
}
