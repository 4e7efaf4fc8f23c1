// The link list editor: a table of the links that every ticker offers in its menu.
#pragma once

#include "manager/linkListModel.h"
#include "manager/shareWait.h"

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace veltrune::manager {

class TFormLinkList : public QDialog
{
    Q_OBJECT

public:
    // The file lies in the configuration folder, on a share that may not answer: it is read and
    // written off the UI thread, each time for at most `shareTimeLimit`.
    explicit TFormLinkList(const std::filesystem::path& linksFile, QWidget* parent = nullptr,
                           std::chrono::milliseconds shareTimeLimit = kShareTimeLimit);

    // The rows of the grid as they stand, cells as typed.
    std::vector<LinkEntry> Rows() const;

    QLabel* lbTitle = nullptr;
    QTableWidget* sgLinkList = nullptr;
    QPushButton* btnAddLink = nullptr;
    QPushButton* btnDeleteLink = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Loads the file into the grid the first time the window comes up only, so that closing
    // one of its own message boxes does not throw away what was typed.
    void FormActivate();
    void btnAddLinkClick();
    void btnDeleteLinkClick();
    void btnOKClick();
    void btnCancelClick();

    // False, after telling the user, when a cell holds text the code page cannot store.
    bool CellsCanBeStored() const;
    void AppendRow(const LinkEntry& link);
    void UpdateGridState();

    // Tells the user that the configuration folder did not answer in time.
    void SayNotAnswering() const;

    LinkListModel model_;
    bool loaded_ = false;
    std::chrono::milliseconds shareTimeLimit_;
    ShareCalls shares_{this};
};

// The main window's "Links" button: creates links.ini with the sample entries when it is
// missing, then shows the editor modally. With no configuration folder, or when the file
// cannot be created, shows the error box naming the file instead; false then (and when the
// configuration folder does not answer within `shareTimeLimit`, which is said too).
bool ShowLinkList(const std::string& configurationFolder, QWidget* parent = nullptr,
                  std::chrono::milliseconds shareTimeLimit = kShareTimeLimit);

} // namespace veltrune::manager
