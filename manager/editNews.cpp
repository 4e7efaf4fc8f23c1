// The "Edit News" dialog.
#include "manager/editNews.h"

#include "common/changeJournal.h"
#include "common/numbers.h"
#include "manager/mainForm.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

namespace veltrune::manager {

// Loads one stored entry into the shared editor fields and writes the edited draft back under the
// same file name. ShowEntry keeps a copy of the entry, and btnSaveClick passes it along as the
// expected state, so that a change by another editor is noticed. In that case AskToOverwrite
// either lets the loop save again without an expected state or shows the current entry, or closes
// the dialog when the item is gone.
TFormEditNews::TFormEditNews(TFormMain& main, int row)
    : NewsEditor(main, QStringLiteral("Edit News"),
                 {QStringLiteral("1 - Blinking"), QStringLiteral("2"), QStringLiteral("3"),
                  QStringLiteral("4"), QStringLiteral("5")},
                 QStringLiteral("&Update"), QStringLiteral("Pop-up Window"))
{
    setObjectName(QStringLiteral("FormEditNews"));
    ShowEntry(main.newsList().entry(row));
}

void TFormEditNews::ShowEntry(const NewsEntry& entry)
{
    // A copy, because cbWorkDirChange() empties and refills the list that entry refers to.
    opened_ = entry;
    fileName_ = entry.fileName;

    // A stored date that is not a valid date leaves its pickers at the current moment.
    const LocalDateTime now = CurrentClock().now();
    SetShow(ParseCompactTimestamp(entry.showDate).value_or(now));
    SetExpiry(ParseLongTimestamp(entry.expiredDate).value_or(now));

    ShowStored(entry.submitter, entry.message, entry.link);
    const std::optional<std::int32_t> priority = ParseWholeNumber(entry.priority);
    // A stored "3" selects index 2; "0", "7" or text that is no number selects nothing (-1).
    cbPriority->setCurrentIndex(priority && *priority >= 1 && *priority <= 5 ? *priority - 1 : -1);
    cbPopup->setChecked(entry.popup == "yes");
}

void TFormEditNews::btnSaveClick()
{
    if (!ValidateFields() || !ConfirmExpiry(CurrentClock().now(), false))
        return;
    // The rewrite, then the change marker, then the item read back: all on the share.
    struct Outcome
    {
        NewsWriter::Saved saved;
        bool marked = false;
        NewsWriter::Check check = NewsWriter::Check::NotSaved;
    };
    std::optional<NewsEntry> expected = opened_;
    for (;;) {
        const std::optional<Outcome> done = main_.OnWorkingDirShare<Outcome>(
            this, QStringLiteral("Saving the news ..."),
            [folder = main_.getWorkingDir(), fileName = fileName_, draft = draft(),
             now = CurrentClock().now(), expected] {
                const NewsWriter writer(folder);
                Outcome outcome;
                JournalledChange change(folder);
                outcome.saved = writer.Update(fileName, draft, now, expected ? &*expected : nullptr);
                if (outcome.saved.written && !outcome.saved.changedByOthers) {
                    outcome.marked = writer.TouchLastUpdate(outcome.saved);
                    change.Commit({outcome.saved.fileName});
                    outcome.check = writer.ReadBack(outcome.saved);
                }
                return outcome;
            });
        // Not answering (said) or given up: the dialog stays open with what was typed.
        if (!done)
            return;
        if (!done->saved.changedByOthers) {
            // A rewrite that failed leaves the old file whole and the change marker untouched.
            if (!done->saved.written) {
                ShowWriteError(done->saved);
                return;
            }
            main_.cbWorkDirChange();
            if (done->check == NewsWriter::Check::NotSaved) {
                ShowWriteError(done->saved);
                return;
            }
            if (done->check == NewsWriter::Check::Saved) {
                if (!done->marked)
                    ShowMarkerError();
                accept();
                return;
            }
        }
        // Changed before this save, or saved over while it ran: overwritten only when asked.
        if (!AskToOverwrite())
            return;
        expected.reset();
    }
}

bool TFormEditNews::AskToOverwrite()
{
    if (CurrentPrompt().warningYesNo(QStringLiteral(
            "This news was changed by someone else since you opened it.\r\rYes: save your "
            "version over theirs.\rNo: show the news as it is now (your changes are dropped).")))
        return true;
    main_.cbWorkDirChange();
    const int row = main_.newsList().rowOf(fileName_);
    // Entry 0 is the title row, so 0 can stand for not found.
    if (row == 0) {
        CurrentPrompt().information(QStringLiteral("This news was deleted by someone else."));
        reject();
        return false;
    }
    // Also renews opened_, so the next save compares with what is shown now.
    ShowEntry(main_.newsList().entry(row));
    return false;
}

} // namespace veltrune::manager
