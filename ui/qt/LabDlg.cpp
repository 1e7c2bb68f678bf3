/*
 * Edits the lab's report settings in a dialog. The constructor fills the fields from the session
 * settings, and Form reads them back. The register fields are converted between the settings'
 * "\r\n" lines and the bare "\n" a Qt field holds. OnOK checks the form with OnLabOK, keeps the
 * settings and closes; on a refusal it warns and keeps the dialog open.
 */
#include "LabDlg.h"

#include "Look.h"

#include <QBrush>
#include <QComboBox>

using namespace dialogs;

namespace {

// The index of "試験所の値" in kUncertaintyChoices: the lab's own U.
constexpr int kOwnUncertaintyChoice = 2;

// The form keeps the register's lines as Windows' edit controls give them;
// a Qt field has bare line feeds.
std::string ShownLines(std::string_view form)
{
    // Every CR is dropped: "a\r\nb" becomes "a\nb", and a lone CR is lost too.
    std::string shown;
    for (const char c : form) {
        if (c != '\r') {
            shown.push_back(c);
        }
    }
    return shown;
}

std::string FormLines(std::string_view shown)
{
    std::string form;
    for (const char c : shown) {
        // A CR goes before each LF, so "a\nb" becomes "a\r\nb", which reverses ShownLines for text
        // without lone CRs.
        if (c == '\n') {
            form.push_back('\r');
        }
        form.push_back(c);
    }
    return form;
}

}  // namespace

CLabDlg::CLabDlg(QWidget* parent) : CTableDialog(kLabDialog, parent)
{
    const LabForm form = LabFormFromSettings(SessionSettings());
    SetText(IDC_LAB_NAME, form.name);
    SetText(IDC_LAB_ADDRESS, form.address);
    SetText(IDC_LAB_R_TRANSPARENT, form.repeatabilityTransparent);
    SetText(IDC_LAB_RR_TRANSPARENT, form.reproducibilityTransparent);
    SetText(IDC_LAB_R_OPAQUE, form.repeatabilityOpaque);
    SetText(IDC_LAB_RR_OPAQUE, form.reproducibilityOpaque);
    FillList(IDC_LAB_UNCERTAINTY, kUncertaintyChoices, form.uncertainty);
    SetText(IDC_LAB_OWN_U, form.ownUncertainty);
    SetText(IDC_LAB_HYDROMETERS, ShownLines(form.hydrometers));
    SetText(IDC_LAB_THERMOMETERS, ShownLines(form.thermometers));
    // The own-uncertainty field is enabled only while choice 2 is selected; OnChanged repeats this
    // on every change of the list.
    EnableOwnUncertainty();
    OnCtlColor();
    // Focus starts on the name, the first field of the form.
    Control(IDC_LAB_NAME)->setFocus();
}

CLabDlg::~CLabDlg() = default;

LabForm CLabDlg::Form() const
{
    LabForm form;
    form.name = Text(IDC_LAB_NAME);
    form.address = Text(IDC_LAB_ADDRESS);
    form.repeatabilityTransparent = Text(IDC_LAB_R_TRANSPARENT);
    form.reproducibilityTransparent = Text(IDC_LAB_RR_TRANSPARENT);
    form.repeatabilityOpaque = Text(IDC_LAB_R_OPAQUE);
    form.reproducibilityOpaque = Text(IDC_LAB_RR_OPAQUE);
    form.uncertainty = Child<QComboBox>(IDC_LAB_UNCERTAINTY)->currentIndex();
    form.ownUncertainty = Text(IDC_LAB_OWN_U);
    form.hydrometers = FormLines(Text(IDC_LAB_HYDROMETERS));
    form.thermometers = FormLines(Text(IDC_LAB_THERMOMETERS));
    return form;
}

void CLabDlg::OnButtonClicked(int id)
{
    if (id == IDC_LAB_OK) {
        OnOK();
    }
}

void CLabDlg::OnChanged(int id)
{
    if (id == IDC_LAB_UNCERTAINTY) {
        EnableOwnUncertainty();
    }
}

void CLabDlg::EnableOwnUncertainty()
{
    Control(IDC_LAB_OWN_U)
        ->setEnabled(Child<QComboBox>(IDC_LAB_UNCERTAINTY)->currentIndex() ==
                     kOwnUncertaintyChoice);
}

void CLabDlg::OnOK()
{
    const LabForm form = Form();
    const LabReaction r = OnLabOK(form);
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);
        // Focus moves only when the id names an existing control.
        if (QWidget* field = Control(r.focus)) {
            field->setFocus();
        }
        return;
    }
    // A failure to write the file is only warned about; the dialog still closes.
    if (const std::string problem = KeepLabSettings(form); !problem.empty()) {
        Warn(problem);
    }
    accept();
}

void CLabDlg::OnCtlColor()
{
    const QBrush yellow(look::kInputYellow);
    for (const ControlRow& row : kLabDialog.controls) {
        // Lists, number fields, text fields and text areas get the yellow ground; other controls
        // keep the dialog's colours.
        if (row.kind == ControlKind::List || row.kind == ControlKind::NumberEdit ||
            row.kind == ControlKind::TextEdit || row.kind == ControlKind::TextArea) {
            look::ApplyInputColours(Control(row.id), yellow);
        }
    }
}
