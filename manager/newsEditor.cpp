// The fields and checks shared by the add and edit dialogs.
#include "manager/newsEditor.h"

#include "manager/mainForm.h"
#include "platform/logging.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <array>
#include <tuple>

namespace veltrune::manager {

namespace {

// The buddy link lets the label's mnemonic reach its field: Alt+S on "&Submitter :" focuses
// edSubmitter.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The pickers display whole seconds, but t.msec() still returns the milliseconds that SetShow or
// SetExpiry put in, so a time nobody touches comes back unchanged.
LocalDateTime FromPickers(const QDateEdit* date, const QTimeEdit* time)
{
    const QDate d = date->date();
    const QTime t = time->time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

// Text the code page cannot hold is refused before saving; until then it counts as UTF-8.
std::string Bytes(const QString& text, const StoredText& stored)
{
    return BytesToStore(text, stored).value_or(text.toStdString());
}

// Puts nothing in place of a break, so "ab\ncd" becomes "abcd", as JoinLines does for the stored
// bytes.
QString WithoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QChar::LineSeparator);
    text.remove(QChar::ParagraphSeparator);
    return text;
}

} // namespace

// Leaves the item's values unset; a derived dialog can fill them with ShowStored, SetShow and
// SetExpiry. `main` is the parent and is also asked for the working folder when an error is
// logged, so it must outlive the dialog.
NewsEditor::NewsEditor(TFormMain& main, const QString& caption, const QStringList& priorities,
                       const QString& saveCaption, const QString& popupCaption)
    : QDialog(&main), main_(main)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFixedSize(414, 330);

    edSubmitter = new QLineEdit(this);
    edSubmitter->setObjectName(QStringLiteral("edSubmitter"));
    QPalette sky = edSubmitter->palette();
    sky.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
    edSubmitter->setPalette(sky);

    cbPriority = new QComboBox(this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    cbPriority->addItems(priorities);
    // addItems selects the first entry of an empty box; -1 undoes that, so a priority has to be
    // picked before ValidationMessage lets the draft pass.
    cbPriority->setCurrentIndex(-1);

    const auto datePicker = [this](const char* name) {
        auto* picker = new QDateEdit(this);
        picker->setObjectName(QLatin1String(name));
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
        return picker;
    };
    const auto timePicker = [this](const char* name) {
        auto* picker = new QTimeEdit(this);
        picker->setObjectName(QLatin1String(name));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return picker;
    };
    dtpShowDate = datePicker("dtpShowDate");
    dtpShowTime = timePicker("dtpShowTime");
    dtpExpiredDate = datePicker("dtpExpiredDate");
    dtpExpiredTime = timePicker("dtpExpiredTime");

    edMessage = new QPlainTextEdit(this);
    edMessage->setObjectName(QStringLiteral("edMessage"));
    edMessage->setFixedSize(291, 100);
    edMessage->installEventFilter(this);
    // edMessageChange writes to lbTotalChar, which is created just below, so nothing may change
    // the message text between this line and that one.
    connect(edMessage, &QPlainTextEdit::textChanged, this, [this] { edMessageChange(); });

    lbTotalChar = new QLabel(QStringLiteral("Total character : 0"), this);
    lbTotalChar->setObjectName(QStringLiteral("lbTotalChar"));

    edLink = new QLineEdit(this);
    edLink->setObjectName(QStringLiteral("edLink"));

    cbPopup = new QCheckBox(popupCaption, this);
    cbPopup->setObjectName(QStringLiteral("cbPopup"));

    btnSave = new QPushButton(saveCaption, this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // A QDialog gives Enter to an auto-default button; with this off here and on btnCancel, Enter
    // in a line edit neither saves nor cancels.
    btnSave->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    // btnSaveClick is pure virtual in this class; the lambda calls it at the click, when the
    // derived dialog is fully built, so the derived override runs.
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setVerticalSpacing(5);
    // The captions and "&Cancel" take the letters S, R, H, T, E, P, M, L and C. A mnemonic in
    // saveCaption or popupCaption needs another letter to stay unambiguous.
    grid->addWidget(Caption(QStringLiteral("&Submitter :"), edSubmitter, this), 0, 0);
    grid->addWidget(edSubmitter, 0, 1, 1, 3);
    grid->addWidget(Caption(QStringLiteral("P&riority :"), cbPriority, this), 1, 0);
    grid->addWidget(cbPriority, 1, 1);
    grid->addWidget(Caption(QStringLiteral("S&how date :"), dtpShowDate, this), 2, 0);
    grid->addWidget(dtpShowDate, 2, 1);
    grid->addWidget(Caption(QStringLiteral("Show &time :"), dtpShowTime, this), 2, 2);
    grid->addWidget(dtpShowTime, 2, 3);
    grid->addWidget(Caption(QStringLiteral("&Expired date :"), dtpExpiredDate, this), 3, 0);
    grid->addWidget(dtpExpiredDate, 3, 1);
    grid->addWidget(Caption(QStringLiteral("Ex&pired time :"), dtpExpiredTime, this), 3, 2);
    grid->addWidget(dtpExpiredTime, 3, 3);
    grid->addWidget(Caption(QStringLiteral("&Message :"), edMessage, this), 4, 0, Qt::AlignTop);
    grid->addWidget(edMessage, 4, 1, 1, 3);
    grid->addWidget(lbTotalChar, 5, 1, 1, 3);
    grid->addWidget(Caption(QStringLiteral("&Link address :"), edLink, this), 6, 0);
    grid->addWidget(edLink, 6, 1, 1, 3);
    grid->addWidget(cbPopup, 7, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 8, 0, 1, 4);
    grid->setRowStretch(9, 1);
}

// Each text goes through Bytes with its stored counterpart, so a field left alone yields its old
// bytes. Nothing is checked here: priorityIndex is -1 while no priority is chosen, and text the
// code page lacks comes out as UTF-8, so ValidateFields has to pass before the draft goes to a
// NewsWriter.
NewsDraft NewsEditor::draft() const
{
    NewsDraft d;
    d.submitter = Bytes(edSubmitter->text(), storedSubmitter_);
    d.priorityIndex = cbPriority->currentIndex();
    d.show = FromPickers(dtpShowDate, dtpShowTime);
    d.expiry = FromPickers(dtpExpiredDate, dtpExpiredTime);
    d.message = Bytes(edMessage->toPlainText(), storedMessage_);
    d.link = Bytes(edLink->text(), storedLink_);
    d.popup = cbPopup->isChecked();
    return d;
}

bool NewsEditor::ValidateFields() const
{
    // The UTF-8 fallback in draft() keeps a field with unstorable text from looking empty here;
    // the loop below then reports that field by name.
    const std::string message = ValidationMessage(draft());
    if (!message.empty()) {
        CurrentPrompt().confirmOk(QString::fromStdString(message));
        return false;
    }
    const std::array<std::tuple<QString, QString, const StoredText*>, 3> fields = {{
        {QStringLiteral("Submitter"), edSubmitter->text(), &storedSubmitter_},
        {QStringLiteral("Message"), edMessage->toPlainText(), &storedMessage_},
        {QStringLiteral("Link address"), edLink->text(), &storedLink_},
    }};
    for (const auto& [field, text, stored] : fields) {
        if (!BytesToStore(text, *stored)) {
            CurrentPrompt().confirmOk(CannotStoreMessage(field, text));
            return false;
        }
    }
    return true;
}

bool NewsEditor::ConfirmExpiry(const LocalDateTime& now, bool newItem) const
{
    return !ExpiredOnSave(draft(), now, newItem) ||
           CurrentPrompt().warningYesNo(
               QStringLiteral("This item has already expired and will not be shown. Save anyway?"));
}

void NewsEditor::ShowStored(const std::string& submitter, const std::string& message,
                            const std::string& link)
{
    edSubmitter->setText(DecodeText(submitter));
    edMessage->setPlainText(DecodeText(message));
    edLink->setText(DecodeText(link));
    // What the widgets give back, not what was put in: a plain text box hands a no-break space
    // back as a space, and a field must not count as changed for that.
    storedSubmitter_ = {submitter, edSubmitter->text()};
    // setPlainText has already run edMessageChange, so this is the joined text: stored bytes
    // "ab\ncd" are paired with "abcd", and the message still counts as untouched. Reading the
    // widget before filling it would pair the bytes with the previous text.
    storedMessage_ = {message, edMessage->toPlainText()};
    storedLink_ = {link, edLink->text()};
}

void NewsEditor::ShowWriteError(const NewsWriter::Saved& saved) const
{
    // Only a failed creation in SaveNew carries a system error; a failed Update leaves `failure`
    // empty and gets the last text. The user sees the same prompt in each case, and the reason
    // goes to the log.
    const QString why = saved.failure   ? QString::fromStdString(saved.failure.message())
                        : saved.written ? QStringLiteral("it does not read back as written")
                                        : QStringLiteral("it was not written");
    qCWarning(lcNewsStore).noquote()
        << QStringLiteral("cannot save a news item in %1: %2")
               .arg(QString::fromStdString(main_.getWorkingDir()), why);
    CurrentPrompt().error(QStringLiteral(
        "ERROR - Cannot write target directory, please try again and\rmake sure it's not write "
        "protected, enough space, and you have privileged access."));
}

void NewsEditor::ShowMarkerError() const
{
    qCWarning(lcNewsStore).noquote()
        << QStringLiteral("the news item is saved, but lastupdate.txt in %1 cannot be written")
               .arg(QString::fromStdString(main_.getWorkingDir()));
    CurrentPrompt().error(QStringLiteral(
        "ERROR - The news is saved, but tickers will not notice it: lastupdate.txt in the "
        "working directory cannot be written.\rmake sure it is a file that you have privileged "
        "access to, then save the news again."));
}

void NewsEditor::SetShow(const LocalDateTime& t)
{
    // The Qt pickers ignore an invalid date or time, so values out of range leave the earlier one
    // showing.
    dtpShowDate->setDate(QDate(t.year, t.month, t.day));
    dtpShowTime->setTime(QTime(t.hour, t.minute, t.second, t.millisecond));
}

void NewsEditor::SetExpiry(const LocalDateTime& t)
{
    dtpExpiredDate->setDate(QDate(t.year, t.month, t.day));
    // The milliseconds matter although the picker hides them: Update stores the expiry with the
    // draft's own, and Write keeps the stored date text only while both sides parse to the same
    // moment.
    dtpExpiredTime->setTime(QTime(t.hour, t.minute, t.second, t.millisecond));
}

// Swallows Return and the keypad's Enter in the message box, so typing them cannot start a second
// line. Pasted breaks do not arrive as these keys; edMessageChange removes them.
bool NewsEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edMessage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NewsEditor::edMessageChange()
{
    const QString text = edMessage->toPlainText();
    const QString joined = WithoutLineBreaks(text);
    if (joined != text) {
        // Without the blocker, setPlainText would emit textChanged and enter this method again
        // before it finishes.
        const QSignalBlocker blocker(edMessage);
        edMessage->setPlainText(joined);
        // setPlainText leaves the cursor at the start, where further typing would land in front of
        // the text.
        edMessage->moveCursor(QTextCursor::End);
    }
    // size() counts UTF-16 units, so a character outside the basic plane adds 2.
    lbTotalChar->setText(QStringLiteral("Total character : ") + QString::number(joined.size()));
}

} // namespace veltrune::manager
