/*
 * Builds the version box from dialogs::kAboutDialog and focuses its OK button, id 1.
 */
#include "AboutDlg.h"

#include "Dialogs.h"

namespace {
constexpr int IDOK = 1;
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CTableDialog(dialogs::kAboutDialog, parent)
{
    Control(IDOK)->setFocus();
}
