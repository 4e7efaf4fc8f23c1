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
    const NewsList& list = main.newsList();
    const auto r = static_cast<std::size_t>(row);
    fileName_ = list.fileNames[r];

    // A stored date that is not a valid date leaves its pickers at the current moment.
    const LocalDateTime now = CurrentClock().now();
    SetShow(ParseCompactTimestamp(list.showDates[r]).value_or(now));
    SetExpiry(ParseLongTimestamp(list.expiredDates[r]).value_or(now));

    ShowStored(list.submitters[r], list.messages[r], list.links[r]);
    const std::optional<std::int32_t> priority = ParseWholeNumber(list.priorities[r]);
    cbPriority->setCurrentIndex(priority && *priority >= 1 && *priority <= 5 ? *priority - 1 : -1);
    cbPopup->setChecked(list.popups[r] == "yes");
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
