// CAboutDlg: the version box, opened from the About item of the main window.
#pragma once

#include "TableDialog.h"

class CAboutDlg : public CTableDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
