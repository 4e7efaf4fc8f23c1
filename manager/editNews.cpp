// The "Edit News" dialog.
#include "manager/editNews.h"

#include "common/numbers.h"
#include "manager/mainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace veltrune::manager {

TFormEditNews::TFormEditNews(TFormMain& main, int row)
    : NewsEditor(main, QStringLiteral("Edit News"),
                 {QStringLiteral("1 - Blinking"), QStringLiteral("2"), QStringLiteral("3"),
                  QStringLiteral("4"), QStringLiteral("5")},
                 QStringLiteral("&Update"), QStringLiteral("Pop-up Window"))
{
    setObjectName(QStringLiteral("FormEditNews"));
    const NewsEntry& entry = main.newsList().entry(row);
    fileName_ = entry.fileName;

    // A stored date that is not a valid date leaves its pickers at the current moment.
    const LocalDateTime now = CurrentClock().now();
    SetShow(ParseCompactTimestamp(entry.showDate).value_or(now));
    SetExpiry(ParseLongTimestamp(entry.expiredDate).value_or(now));

    ShowStored(entry.submitter, entry.message, entry.link);
    const std::optional<std::int32_t> priority = ParseWholeNumber(entry.priority);
    cbPriority->setCurrentIndex(priority && *priority >= 1 && *priority <= 5 ? *priority - 1 : -1);
    cbPopup->setChecked(entry.popup == "yes");
}

void TFormEditNews::btnSaveClick()
{
    if (!ValidateFields() || !ConfirmExpiry(CurrentClock().now(), false))
        return;
    const NewsWriter writer(main_.getWorkingDir());
    const NewsWriter::Saved saved = writer.Update(fileName_, draft(), CurrentClock().now());
    // A rewrite that failed leaves the old file whole and the change marker untouched.
    if (!saved.written) {
        ShowWriteError();
        return;
    }
    main_.cbWorkDirChange();
    writer.TouchLastUpdate(saved);
    if (!writer.Confirm(saved)) {
        ShowWriteError();
        return;
    }
    accept();
}

} // namespace veltrune::manager
