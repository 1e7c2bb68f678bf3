// CDensimoDlg: the main conversion window.
//
// Architecture map
//   calc/   GUI-free core (densimo_core): CRoundOff, CDensityCalc, the
//           product table (Products.h) and the one procedure (Procedure.h:
//           RunProcedure reads a row's texts and computes what its mask asks).
//   record/ the lab's record; a shown figure's record is made from the
//           procedure's values (Determination.h).
//   ui/     the windows described once, for both front-ends (Dialogs.h:
//           control tables, texts, fonts, colours, menus; DialogEvents.h:
//           what the convert buttons and input changes do).
//   ui/qt/  this front-end (Linux), a thin Qt 6 Widgets layer over ui/;
//           includes run downwards only (App -> Dlg -> About -> Template):
//             main, StartUp   --help, --version, no display; then the window
//             DensimoApp      CDensimoApp: QApplication, fonts, InitInstance
//             TableDialog     CTableDialog, the base of every window: controls
//                             from the shared table, the menu and its
//                             shortcuts, figures cleared on any change
//             DensimoDlg      this class: fonts, colours, the corrections line
//             DensimoDlgConvert  OnConvert (the convert button)
//             AboutDlg        CAboutDlg, the version box
//             VolumeDlg       CVolumeDlg, the volume correction window (Ctrl+T)
//             GravityDlg      CGravityDlg, the other figures (Ctrl+G)
//             HydrometerDlg   CHydrometerDlg, the hydrometer's settings
//             HistoryDlg      CHistoryDlg, the lab's record (Ctrl+H)
//             SampleDlg       CSampleDlg, a sample's test report (Ctrl+R)
//             LabDlg          CLabDlg, the lab's settings for the report
//             ReportPrint     the report's page on a printer or as PDF
//             Shell           title, warning box, beep, the manual
//             DialogTemplate  widgets built from a shared control table
//             NumberEdit, ResultDisplay  the number fields and result boxes
//             DialogUnits     dialog units to pixels
//             Look            colours and fonts shared by the dialogs
//             Art             the logo, drawn (also for make art)
//   ui/win32/ the Windows front-end over the same ui/ description.
//   cli/    densimo-cli, the same core for batch work.
//
// A conversion: button 1005 -> OnConvert -> UpdateData(true) copies the list
// index and both texts into m_nProduct, m_strReading, m_strTemperature ->
// dialogs::OnConvert (the core's procedure: a warning box on refusal, else
// the record is kept and its text goes into the result display 1004). Any user change of the
// product or of either text empties the display again (OnInputChanged).
#pragma once

#include "Corrections.h"
#include "TableDialog.h"

#include <QBrush>
#include <QIcon>
#include <QString>

#include <memory>

class CResultDisplay;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDensimoDlg : public CTableDialog {
    Q_OBJECT

public:
    explicit CDensimoDlg(QWidget* parent = nullptr);
    ~CDensimoDlg() override;

    // Copies the controls into the members (true) or the members into the
    // controls (false). Control notifications are ignored while it runs.
    void UpdateData(bool saveAndValidate);

    // The conversion of the convert button.
    void OnConvert();

    // System-menu commands: every id whose masked value is IDM_ABOUTBOX opens
    // the About box; returns false for the commands it leaves to the system.
    bool OnSysCommand(unsigned id);

    // The text of the result display.
    QString ResultText() const;

protected:
    void OnButtonClicked(int id) override;
    void OnMenuCommand(dialogs::Command command) override;
    void OnCtlColor() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    // The window's icon, set once the window has been painted.
    void SetIcon();
    void OnExit();
    // The volume correction window, with the product and the shown result.
    void OnVolume();
    // The other figures window (比重・API度), likewise.
    void OnGravity();
    // The hydrometer's settings; the corrections line follows them.
    void OnHydrometer();
    void ShowCorrections(std::string_view note = {});
    void OnChanged(int id) override;

    QBrush m_brushInput;
    CResultDisplay* m_staticResult = nullptr;
    QLabel* m_staticBasis = nullptr;
    QLabel* m_staticDescription = nullptr;
    QLabel* m_staticTitle = nullptr;
    QLabel* m_staticMaker = nullptr;
    QLabel* m_staticCorrections = nullptr;
    densimo::HydrometerCorrections m_corrections;  // the hydrometer's settings
    int m_nProduct = 0;
    QString m_strTemperature;
    QString m_strReading;
    QIcon m_hIcon;
    bool m_bIconSet = false;
    std::unique_ptr<QFont> m_pFontResult;
    std::unique_ptr<QFont> m_pFontMaker;
    std::unique_ptr<QFont> m_pFontTitle;
    std::unique_ptr<QFont> m_pFontText;

    QComboBox* m_comboProduct = nullptr;
    QLineEdit* m_editReading = nullptr;
    QLineEdit* m_editTemperature = nullptr;
    QPushButton* m_buttonConvert = nullptr;
    QPushButton* m_buttonExit = nullptr;
};
