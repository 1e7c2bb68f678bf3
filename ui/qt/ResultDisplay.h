// CResultDisplay: the result display of a dialog. A read-only figure that
// users copy into their records, so it is always copied whole: a double-click
// or any mouse selection selects the whole figure, and Ctrl+C copies all of
// it. Screen readers read its label as its name and the figure as its value.
#pragma once

#include <QLabel>

class CResultDisplay : public QLabel {
    Q_OBJECT

public:
    explicit CResultDisplay(QWidget* parent = nullptr);

    // Puts the whole figure on the clipboard (and the X11 selection).
    void CopyAll() const;

    // Shows `figure` whole: in the display's font, or smaller where a long
    // figure (up to 15 digits) would not fit its width; never cut off.
    void ShowFigure(const QString& figure);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectAll();

    int m_fullPixelSize = 0;  // the font's size before any figure shrank it
};
