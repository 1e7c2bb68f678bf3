// CNumberEdit: an edit field for a decimal number (a reading in g/cm3, a
// temperature in degC). The input method stays off in it, so that a Japanese
// input method left on neither commits full-width digits (which are no
// digits and are refused) nor takes Tab for its candidates.
#pragma once

#include <QLineEdit>

class CNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CNumberEdit(QWidget* parent = nullptr);

    // Qt::ImEnabled answers false: the platform's input context (IBus, fcitx,
    // Wayland text-input, Windows IMM) asks this before it starts composing.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};
