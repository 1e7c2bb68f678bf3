#include "GravityDlg.h"

#include "DialogTemplate.h"
#include "Gravity.h"
#include "Look.h"
#include "Products.h"
#include "QuantityNames.h"
#include "ResultDisplay.h"
#include "Shell.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

namespace {

using densimo::Label;

// clang-format off
constexpr ControlRow kControls[] = {
    {0, "", ControlKind::Static, Label(densimo::kQuantityTable), 10, 12, 80, 9, IDC_GRAV_PRODUCT},
    {0, "", ControlKind::Static, Label(densimo::kQuantityDensity15), 10, 32, 80, 9,
     IDC_GRAV_DENSITY15},
    {IDC_GRAV_PRODUCT, "IDC_GRAV_PRODUCT", ControlKind::List, nullptr, 96, 10, 64, 60},
    {IDC_GRAV_DENSITY15, "IDC_GRAV_DENSITY15", ControlKind::NumberEdit, nullptr, 96, 30, 64, 12},
    {IDC_GRAV_CONVERT, "IDC_GRAV_CONVERT", ControlKind::Button, "換算", 164, 29, 36, 14},
    {0, "", ControlKind::Static, Label(densimo::kQuantityApi), 10, 52, 80, 9, IDC_GRAV_API_IN},
    {IDC_GRAV_API_IN, "IDC_GRAV_API_IN", ControlKind::NumberEdit, nullptr, 96, 50, 64, 12},
    {IDC_GRAV_FROM_API, "IDC_GRAV_FROM_API", ControlKind::Button, "逆算", 164, 49, 36, 14},
    {0, "", ControlKind::Static, Label(densimo::kQuantityRelativeDensity), 10, 78, 80, 9,
     IDC_GRAV_RD},
    {0, "", ControlKind::Static, Label(densimo::kQuantityApi), 10, 98, 80, 9, IDC_GRAV_API},
    {0, "", ControlKind::Static, Label(densimo::kQuantityDensity20), 10, 118, 80, 9,
     IDC_GRAV_DENSITY20},
    {IDC_GRAV_RD, "IDC_GRAV_RD", ControlKind::Result, nullptr, 96, 75, 64, 15},
    {IDC_GRAV_API, "IDC_GRAV_API", ControlKind::Result, nullptr, 96, 95, 64, 15},
    {IDC_GRAV_DENSITY20, "IDC_GRAV_DENSITY20", ControlKind::Result, nullptr, 96, 115, 64, 15},
};
// clang-format on

const dialogs::DialogLayout kDialog{0,  "IDD_GRAVITY", "比重・API度", 210, 142,
                                    12, false,         kControls};
constexpr int kResultPixels = 18;  // result font, as the volume window's

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CGravityDlg::CGravityDlg(int product, const QString& density15, QWidget* parent)
    : CTableDialog(kDialog, parent)
{
    m_comboProduct = qobject_cast<QComboBox*>(Control(IDC_GRAV_PRODUCT));
    m_editDensity15 = qobject_cast<QLineEdit*>(Control(IDC_GRAV_DENSITY15));
    m_editApi = qobject_cast<QLineEdit*>(Control(IDC_GRAV_API_IN));
    const int resultIds[] = {IDC_GRAV_RD, IDC_GRAV_API, IDC_GRAV_DENSITY20};
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        m_results[i] = qobject_cast<CResultDisplay*>(Control(resultIds[i]));
        m_results[i]->setFont(look::PixelFont(look::kDialogFace, kResultPixels, 500));
    }
    for (const densimo::ProductInfo& info : densimo::kProducts) {
        m_comboProduct->addItem(FromView(info.listLabel));
    }
    m_comboProduct->setCurrentIndex(densimo::FindProduct(product) != nullptr ? product : 0);
    m_editDensity15->setText(density15.trimmed());
    connect(qobject_cast<QPushButton*>(Control(IDC_GRAV_CONVERT)), &QPushButton::clicked, this,
            &CGravityDlg::OnConvert);
    connect(qobject_cast<QPushButton*>(Control(IDC_GRAV_FROM_API)), &QPushButton::clicked, this,
            &CGravityDlg::OnFromApi);
    for (QLineEdit* edit : {m_editDensity15, m_editApi}) {
        connect(edit, &QLineEdit::textChanged, this, &CGravityDlg::OnInputChanged);
    }
    connect(m_comboProduct, &QComboBox::currentIndexChanged, this, &CGravityDlg::OnInputChanged);
    OnCtlColor();
    (m_editDensity15->text().isEmpty() ? m_editDensity15 : m_editApi)->setFocus();
}

CGravityDlg::~CGravityDlg() = default;

void CGravityDlg::OnConvert()
{
    const QByteArray density15 = m_editDensity15->text().toUtf8();
    const densimo::GravityOutcome g = densimo::ConvertGravityTexts(
        m_comboProduct->currentIndex(),
        {density15.constData(), static_cast<std::size_t>(density15.size())});
    if (!g.converted) {
        shell::WarningBox(this, FromView(g.message));
        return;
    }
    Show(FromView(g.relativeDensityText.view()), QString::fromStdString(g.apiText),
         FromView(g.density20Text.view()));
}

void CGravityDlg::OnFromApi()
{
    const QByteArray api = m_editApi->text().toUtf8();
    const densimo::GravityOutcome g = densimo::ConvertApiTexts(
        m_comboProduct->currentIndex(), {api.constData(), static_cast<std::size_t>(api.size())});
    if (!g.converted) {
        shell::WarningBox(this, FromView(g.message));
        return;
    }
    // The density at 15 degC it gives goes into its field, the figures follow.
    m_bFilling = true;
    m_editDensity15->setText(FromView(g.density15Text.view()));
    m_bFilling = false;
    Show(FromView(g.relativeDensityText.view()), QString::fromStdString(g.apiText),
         FromView(g.density20Text.view()));
}

void CGravityDlg::Show(const QString& rd, const QString& api, const QString& density20)
{
    m_results[0]->ShowFigure(rd);
    m_results[1]->ShowFigure(api);
    m_results[2]->ShowFigure(density20);
}

void CGravityDlg::OnInputChanged()
{
    if (m_bFilling) {
        return;
    }
    for (CResultDisplay* result : m_results) {
        result->setText(QString());
    }
}

void CGravityDlg::OnCtlColor()
{
    const QBrush yellow(look::kInputYellow);
    for (QWidget* input :
         std::initializer_list<QWidget*>{m_comboProduct, m_editDensity15, m_editApi}) {
        look::ApplyInputColours(input, yellow);
    }
    for (CResultDisplay* result : m_results) {
        look::ApplyResultColours(result, yellow);
    }
}
