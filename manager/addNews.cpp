// The "Add News" dialog.
#include "manager/addNews.h"

#include "common/changeJournal.h"
#include "manager/dataModule.h"
#include "manager/mainForm.h"

#include <QLineEdit>
#include <optional>

namespace veltrune::manager {

TFormAddNews::TFormAddNews(TFormMain& main)
    : NewsEditor(main, QStringLiteral("Add News"),
                 {QStringLiteral("1 - Blinking"), QStringLiteral("2"), QStringLiteral("3 "),
                  QStringLiteral("4"), QStringLiteral("5")},
                 QStringLiteral("S&ave"), QStringLiteral("&Pop-up Window"))
{
    setObjectName(QStringLiteral("FormAddNews"));
    const LocalDateTime now = CurrentClock().now();
    SetShow(now);
    SetExpiry(now);
    edSubmitter->setText(QString::fromStdString(Tdm::GetLoginName()));
}

void TFormAddNews::btnSaveClick()
{
    if (!ValidateFields() || !ConfirmExpiry(CurrentClock().now(), true))
        return;
    // The item, then the change marker, then the item read back: all on the share.
    struct Outcome
    {
        NewsWriter::Saved saved;
        bool marked = false;
        bool confirmed = false;
    };
    const std::optional<Outcome> done = main_.OnWorkingDirShare<Outcome>(
        this, QStringLiteral("Saving the news ..."),
        [folder = main_.getWorkingDir(), draft = draft(), now = CurrentClock().now()] {
            const NewsWriter writer(folder);
            Outcome outcome;
            JournalledChange change(folder);
            outcome.saved = writer.SaveNew(draft, now);
            // A file that was not written leaves the folder as it was: the marker stays too.
            if (outcome.saved.written) {
                outcome.marked = writer.TouchLastUpdate(outcome.saved);
                change.Commit({outcome.saved.fileName});
                outcome.confirmed = writer.Confirm(outcome.saved);
            }
            return outcome;
        });
    // Not answering (said) or given up: the dialog stays open with what was typed.
    if (!done)
        return;
    if (!done->saved.written || !done->confirmed) {
        ShowWriteError(done->saved);
        return;
    }
    main_.cbWorkDirChange();
    // The item is there: saving again would add it twice, so the dialog closes all the same.
    if (!done->marked)
        ShowMarkerError();
    accept();
}

} // namespace veltrune::manager
