/*
 * Sets up a centred numeric line edit that keeps the input method off, both by widget attribute
 * and in every ImEnabled query.
 */
#include "NumberEdit.h"

CNumberEdit::CNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
}

QVariant CNumberEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled) {
        return false;
    }
    return QLineEdit::inputMethodQuery(query);
}
