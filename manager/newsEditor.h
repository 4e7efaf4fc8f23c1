// What the add and edit dialogs share: their fields, the one-line message with its character
// counter, validation, and the error shown when a save cannot be confirmed.
#pragma once

#include "manager/newsWriter.h"
#include "platform/textCodec.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace veltrune::manager {

class TFormMain;

class NewsEditor : public QDialog
{
    Q_OBJECT

public:
    // What the fields hold now, as the writer takes it.
    NewsDraft draft() const;

    QLineEdit* edSubmitter = nullptr;
    QComboBox* cbPriority = nullptr;
    QDateEdit* dtpShowDate = nullptr;
    QTimeEdit* dtpShowTime = nullptr;
    QDateEdit* dtpExpiredDate = nullptr;
    QTimeEdit* dtpExpiredTime = nullptr;
    QPlainTextEdit* edMessage = nullptr;
    QLabel* lbTotalChar = nullptr;
    QLineEdit* edLink = nullptr;
    QCheckBox* cbPopup = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    NewsEditor(TFormMain& main, const QString& caption, const QStringList& priorities,
               const QString& saveCaption, const QString& popupCaption);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Shows the first validation message the fields fail; true when they pass. Text the
    // configured code page cannot hold fails too.
    bool ValidateFields() const;
    // Asks before saving an item whose stored expiry would not be after `now`: no ticker would
    // ever show it. True when it is to be saved.
    bool ConfirmExpiry(const LocalDateTime& now, bool newItem) const;
    // Fills submitter, message and link from stored bytes; an untouched field is saved as
    // those same bytes.
    void ShowStored(const std::string& submitter, const std::string& message,
                    const std::string& link);
    // The item could not be written, or does not read back as written; `saved` says why when
    // the system did.
    void ShowWriteError(const NewsWriter::Saved& saved) const;
    // The item was saved, but lastupdate.txt could not be rewritten: no ticker collects the
    // folder again until something else changes it.
    void ShowMarkerError() const;
    void SetShow(const LocalDateTime& t);
    void SetExpiry(const LocalDateTime& t);

    TFormMain& main_;

private:
    virtual void btnSaveClick() = 0;
    // Keeps the message on one line and counts its characters.
    void edMessageChange();

    StoredText storedSubmitter_;
    StoredText storedMessage_;
    StoredText storedLink_;
};

} // namespace veltrune::manager
