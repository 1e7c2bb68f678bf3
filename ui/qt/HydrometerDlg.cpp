#include "HydrometerDlg.h"

#include "DialogTemplate.h"
#include "Look.h"
#include "NumberText.h"
#include "QuantityNames.h"
#include "Shell.h"

#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <array>
#include <initializer_list>

namespace {

using densimo::Label;

// clang-format off
constexpr ControlRow kControls[] = {
    {0, "", ControlKind::Static, Label(densimo::kQuantityHydrometerTemperature), 10, 12, 90, 9,
     IDC_HYD_CALIBRATION},
    {IDC_HYD_CALIBRATION, "IDC_HYD_CALIBRATION", ControlKind::List, nullptr, 104, 10, 70, 40},
    {0, "", ControlKind::Static, Label(densimo::kQuantityScaleCorrection), 10, 32, 90, 9,
     IDC_HYD_SCALE},
    {IDC_HYD_SCALE, "IDC_HYD_SCALE", ControlKind::NumberEdit, nullptr, 104, 30, 70, 12},
    {0, "", ControlKind::Static, "試料", 10, 52, 90, 9, IDC_HYD_SAMPLE},
    {IDC_HYD_SAMPLE, "IDC_HYD_SAMPLE", ControlKind::List, nullptr, 104, 50, 100, 40},
    {0, "", ControlKind::Static, "目盛の間隔(g/cm3)", 10, 72, 90, 9, IDC_HYD_INTERVAL},
    {IDC_HYD_INTERVAL, "IDC_HYD_INTERVAL", ControlKind::List, nullptr, 104, 70, 70, 50},
    {0, "", ControlKind::Static, Label(densimo::kQuantityMeniscusCorrection), 10, 92, 90, 9,
     IDC_HYD_MENISCUS},
    {IDC_HYD_MENISCUS, "IDC_HYD_MENISCUS", ControlKind::NumberEdit, nullptr, 104, 90, 70, 12},
    {0, "", ControlKind::Static, Label(densimo::kQuantityThermometerCorrection), 10, 112, 90, 9,
     IDC_HYD_THERMOMETER},
    {IDC_HYD_THERMOMETER, "IDC_HYD_THERMOMETER", ControlKind::NumberEdit, nullptr, 104, 110, 70,
     12},
    {IDC_HYD_OK, "IDC_HYD_OK", ControlKind::Button, "設定", 104, 134, 48, 15},
    {IDC_HYD_CANCEL, "IDC_HYD_CANCEL", ControlKind::Button, "取消", 156, 134, 48, 15},
};
// clang-format on

const dialogs::DialogLayout kDialog{0,     "IDD_HYDROMETER", "浮ひょうの設定", 214, 158, 12,
                                    false, kControls};

// The scale intervals offered, and the list's texts.
constexpr std::array<const char*, 3> kIntervals{"0.0002", "0.0005", "0.001"};

QSettings Store()
{
    return QSettings(QStringLiteral("Tavenor"), QStringLiteral("densimo"));
}

QString Text(double value, int decimals)
{
    return value == 0.0 ? QString()
                        : QString::fromStdString(densimo::FixedDecimals(value, decimals));
}

}  // namespace

namespace hydrometer {

densimo::HydrometerCorrections Load()
{
    QSettings store = Store();
    densimo::HydrometerCorrections c;
    c.calibration =
        store.value(QStringLiteral("hydrometer/calibration"), 15).toInt() == 20 ? 20 : 15;
    // Kept as texts, read by the core's rules: no locale in between.
    const auto number = [&store](const char* key, bool density) {
        const QByteArray text = store.value(QLatin1String(key)).toString().toUtf8();
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const densimo::CorrectionText parsed = density ? densimo::ParseDensityCorrection(view)
                                                       : densimo::ParseThermometerCorrection(view);
        return parsed.value.value_or(0.0);
    };
    c.scale = number("hydrometer/scale", true);
    c.meniscus = store.value(QStringLiteral("hydrometer/opaque"), false).toBool()
                     ? number("hydrometer/meniscus", true)
                     : 0.0;
    c.thermometer = number("hydrometer/thermometer", false);
    return c;
}

void Save(const densimo::HydrometerCorrections& c, bool opaque, int interval)
{
    QSettings store = Store();
    store.setValue(QStringLiteral("hydrometer/calibration"), c.calibration);
    store.setValue(QStringLiteral("hydrometer/scale"), Text(c.scale, 4));
    store.setValue(QStringLiteral("hydrometer/opaque"), opaque);
    store.setValue(QStringLiteral("hydrometer/interval"), interval);
    store.setValue(QStringLiteral("hydrometer/meniscus"), Text(c.meniscus, 4));
    store.setValue(QStringLiteral("hydrometer/thermometer"), Text(c.thermometer, 2));
    store.sync();
}

}  // namespace hydrometer

CHydrometerDlg::CHydrometerDlg(QWidget* parent) : CTableDialog(kDialog, parent)
{
    m_comboCalibration = qobject_cast<QComboBox*>(Control(IDC_HYD_CALIBRATION));
    m_comboSample = qobject_cast<QComboBox*>(Control(IDC_HYD_SAMPLE));
    m_comboInterval = qobject_cast<QComboBox*>(Control(IDC_HYD_INTERVAL));
    m_editScale = qobject_cast<QLineEdit*>(Control(IDC_HYD_SCALE));
    m_editMeniscus = qobject_cast<QLineEdit*>(Control(IDC_HYD_MENISCUS));
    m_editThermometer = qobject_cast<QLineEdit*>(Control(IDC_HYD_THERMOMETER));
    m_comboCalibration->addItems({QStringLiteral("15 ℃"), QStringLiteral("20 ℃")});
    m_comboSample->addItems(
        {QStringLiteral("透明（液面で読む）"), QStringLiteral("不透明（メニスカスの上端で読む）")});
    for (const char* interval : kIntervals) {
        m_comboInterval->addItem(QLatin1String(interval));
    }

    QSettings store = Store();
    m_corrections = hydrometer::Load();
    m_comboCalibration->setCurrentIndex(m_corrections.calibration == 20 ? 1 : 0);
    m_editScale->setText(Text(m_corrections.scale, 4));
    m_comboSample->setCurrentIndex(
        store.value(QStringLiteral("hydrometer/opaque"), false).toBool() ? 1 : 0);
    m_comboInterval->setCurrentIndex(
        std::clamp(store.value(QStringLiteral("hydrometer/interval"), 2).toInt(), 0, 2));
    m_editMeniscus->setText(store.value(QStringLiteral("hydrometer/meniscus")).toString());
    m_editThermometer->setText(Text(m_corrections.thermometer, 2));
    m_editMeniscus->setEnabled(m_comboSample->currentIndex() == 1);

    connect(m_comboSample, &QComboBox::currentIndexChanged, this,
            &CHydrometerDlg::OnSampleOrInterval);
    connect(m_comboInterval, &QComboBox::currentIndexChanged, this,
            &CHydrometerDlg::OnSampleOrInterval);
    connect(qobject_cast<QPushButton*>(Control(IDC_HYD_OK)), &QPushButton::clicked, this,
            &CHydrometerDlg::OnOK);
    connect(qobject_cast<QPushButton*>(Control(IDC_HYD_CANCEL)), &QPushButton::clicked, this,
            &QDialog::reject);
    const QBrush yellow(look::kInputYellow);
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_comboCalibration, m_comboSample, m_comboInterval,
                                         m_editScale, m_editMeniscus, m_editThermometer}) {
        look::ApplyInputColours(input, yellow);
    }
}

CHydrometerDlg::~CHydrometerDlg() = default;

void CHydrometerDlg::OnSampleOrInterval()
{
    // An opaque sample takes the customary correction of the scale interval,
    // which the user may change; a transparent one needs none.
    const bool opaque = m_comboSample->currentIndex() == 1;
    m_editMeniscus->setEnabled(opaque);
    if (opaque) {
        const std::optional<double> m =
            densimo::MeniscusForInterval(kIntervals[static_cast<std::size_t>(
                std::clamp(m_comboInterval->currentIndex(), 0, 2))]);
        m_editMeniscus->setText(Text(m.value_or(0.0), 4));
    }
}

void CHydrometerDlg::OnOK()
{
    densimo::HydrometerCorrections c;
    c.calibration = m_comboCalibration->currentIndex() == 1 ? 20 : 15;
    const bool opaque = m_comboSample->currentIndex() == 1;
    // An empty field is no correction; anything else must be a value.
    const auto read = [this](QLineEdit* edit, bool density, double* value) {
        const QString typed = edit->text().trimmed();
        if (typed.isEmpty()) {
            *value = 0.0;
            return true;
        }
        const QByteArray text = typed.toUtf8();
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const densimo::CorrectionText parsed = density ? densimo::ParseDensityCorrection(view)
                                                       : densimo::ParseThermometerCorrection(view);
        if (!parsed.value) {
            shell::WarningBox(this, QString::fromStdString(parsed.message));
            edit->setFocus();
            return false;
        }
        *value = *parsed.value;
        return true;
    };
    if (!read(m_editScale, true, &c.scale) ||
        (opaque && !read(m_editMeniscus, true, &c.meniscus)) ||
        !read(m_editThermometer, false, &c.thermometer)) {
        return;
    }
    m_corrections = c;
    hydrometer::Save(c, opaque, m_comboInterval->currentIndex());
    accept();
}
