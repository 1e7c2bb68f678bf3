// The convert button: OnConvert, a thin member over the shared effect of
// the button (dialogs::OnConvert, the core's procedure).
#include "DensimoDlg.h"
#include "DialogEvents.h"
#include "ResultDisplay.h"

#include <QByteArray>

#include <array>

void CDensimoDlg::OnConvert()
{
    UpdateData(true);
    const QByteArray reading = m_strReading.toUtf8();
    const QByteArray temperature = m_strTemperature.toUtf8();
    const dialogs::Reaction reaction = dialogs::OnConvert(
        m_nProduct, {reading.constData(), static_cast<std::size_t>(reading.size())},
        {temperature.constData(), static_cast<std::size_t>(temperature.size())}, m_corrections);
    switch (reaction.kind) {
        case dialogs::Reaction::Kind::ShowResult:
            // Kept on disk before it is shown; a problem with the record is
            // said once and the figure stands.
            KeepThenShow(reaction.record, [&] {
                ShowFigures(std::array{reaction.text});
                ShowCorrections(reaction.note);
            });
            break;
        case dialogs::Reaction::Kind::Warn:
            Warn(reaction.text);  // the display keeps what it showed
            break;
        case dialogs::Reaction::Kind::Nothing:
            break;
    }
}
