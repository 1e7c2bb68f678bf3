/*
 * Edits the hydrometer settings in a dialog. The constructor fills the lists and fields from the
 * session settings and loads the current corrections. OnChanged enables the meniscus field only
 * for an opaque sample and refills its default from the scale interval. OnOK checks the form
 * through OnHydrometerOK, takes the corrections it returns, keeps the settings, and closes the
 * dialog.
 */
#include "HydrometerDlg.h"

#include "Dialogs.h"
#include "Look.h"

#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace dialogs;

CHydrometerDlg::CHydrometerDlg(QWidget* parent) : CTableDialog(kHydrometerDialog, parent)
{
    const HydrometerForm form = FormFromSettings(SessionSettings());
    FillList(IDC_HYD_CALIBRATION, kCalibrationTexts, form.calibration);
    FillList(IDC_HYD_SAMPLE, kSampleKinds, form.sample);
    FillList(IDC_HYD_INTERVAL, kScaleIntervals, form.interval);
    // m_bExchanging is raised only while the fields are filled from code.
    m_bExchanging = true;
    Child<QLineEdit>(IDC_HYD_SCALE)->setText(QString::fromStdString(form.scale));
    Child<QLineEdit>(IDC_HYD_MENISCUS)->setText(QString::fromStdString(form.meniscus));
    Child<QLineEdit>(IDC_HYD_THERMOMETER)->setText(QString::fromStdString(form.thermometer));
    m_bExchanging = false;
    // Corrections() is valid even when the dialog is closed without 設定.
    m_corrections = CorrectionsFromSettings(SessionSettings());
    EnableMeniscus();

    const QBrush yellow(look::kInputYellow);
    // Only lists and number fields get the yellow input ground.
    for (const ControlRow& row : kHydrometerDialog.controls) {
        if (row.kind == ControlKind::List || row.kind == ControlKind::NumberEdit) {
            look::ApplyInputColours(Control(row.id), yellow);
        }
    }
}

CHydrometerDlg::~CHydrometerDlg() = default;

void CHydrometerDlg::OnButtonClicked(int id)
{
    if (id == IDC_HYD_OK) {
        OnOK();
    }
}

HydrometerForm CHydrometerDlg::Form() const
{
    HydrometerForm form;
    form.calibration = Child<QComboBox>(IDC_HYD_CALIBRATION)->currentIndex();
    form.scale = Text(IDC_HYD_SCALE);
    form.sample = Child<QComboBox>(IDC_HYD_SAMPLE)->currentIndex();
    form.interval = Child<QComboBox>(IDC_HYD_INTERVAL)->currentIndex();
    form.meniscus = Text(IDC_HYD_MENISCUS);
    form.thermometer = Text(IDC_HYD_THERMOMETER);
    return form;
}

void CHydrometerDlg::EnableMeniscus()
{
    Control(IDC_HYD_MENISCUS)
        ->setEnabled(Child<QComboBox>(IDC_HYD_SAMPLE)->currentIndex() == kOpaqueSample);
}

// An opaque sample takes the customary correction of the scale interval,
// which the user may change; a transparent one needs none.
void CHydrometerDlg::OnChanged(int id)
{
    if (id != IDC_HYD_SAMPLE && id != IDC_HYD_INTERVAL) {
        return;
    }
    EnableMeniscus();
    // The default replaces whatever is in the field on every sample or interval change while the
    // sample is opaque.
    if (Child<QComboBox>(IDC_HYD_SAMPLE)->currentIndex() == kOpaqueSample) {
        m_bExchanging = true;
        Child<QLineEdit>(IDC_HYD_MENISCUS)
            ->setText(QString::fromStdString(
                DefaultMeniscus(Child<QComboBox>(IDC_HYD_INTERVAL)->currentIndex())));
        m_bExchanging = false;
    }
}

void CHydrometerDlg::OnOK()
{
    const HydrometerForm form = Form();
    const HydrometerReaction r = OnHydrometerOK(form);
    // On a refusal the dialog stays open, with focus on the field the check named.
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);
        Control(r.focus)->setFocus();
        return;
    }
    // The checked corrections are taken before the settings are kept.
    m_corrections = r.corrections;
    // In force for this run even when the file could not be written.
    if (const std::string problem = KeepHydrometerSettings(form); !problem.empty()) {
        Warn(problem);
    }
    accept();
}
