// The "Add News" dialog.
#include "manager/addNews.h"

#include "manager/dataModule.h"
#include "manager/mainForm.h"

#include <QLineEdit>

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
    const NewsWriter writer(main_.getWorkingDir());
    const NewsWriter::Saved saved = writer.SaveNew(draft(), CurrentClock().now());
    // A file that was not written leaves the folder as it was: the change marker stays too.
    if (!saved.written) {
        ShowWriteError();
        return;
    }
    const bool marked = writer.TouchLastUpdate(saved);
    if (!writer.Confirm(saved)) {
        ShowWriteError();
        return;
    }
    main_.cbWorkDirChange();
    // The item is there: saving again would add it twice, so the dialog closes all the same.
    if (!marked)
        ShowMarkerError();
    accept();
}

} // namespace veltrune::manager
