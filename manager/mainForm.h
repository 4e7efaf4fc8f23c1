// The manager's main window: the working directory, the news list with its details pane, and
// the buttons that add, edit, delete and purge news.
#pragma once

#include "common/serverConfig.h"
#include "manager/newsList.h"
#include "manager/newsListModel.h"
#include "manager/shareCalls.h"
#include "manager/shareWait.h"

#include <QMainWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace veltrune::manager {

class NewsGrid;
class TBackColorGroup;
class Tdm;
class WorkDirList;

class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    // How long a share may take to answer before its folder shows as not answering.
    static constexpr std::chrono::milliseconds kShareTimeLimit = manager::kShareTimeLimit;

    explicit TFormMain(Tdm& dm, QWidget* parent = nullptr,
                       std::chrono::milliseconds shareTimeLimit = kShareTimeLimit);

    // Start-up: the folder slots from configServer.ini, and the looks at their folders that
    // fill cbWorkDir with the slots whose folder exists. Nothing here waits for a share.
    void initialize();
    // True while a look at a share (a folder of cbWorkDir, the colour mode) has not returned.
    bool waitingForShares() const { return shares_.AnyRunning(); }
    // The folder of the selected cbWorkDir entry; empty when none is selected.
    std::string getWorkingDir() const;
    // Reloads the news list from the working directory.
    void cbWorkDirChange();

    // Runs `work` on the working directory's share off the UI thread while `window` (this one,
    // or a dialog over it) goes on answering; see WaitForShare. The result when the share
    // answered in time; none when it did not (then the user is told the folder is not
    // answering) or the user cancelled.
    template <typename Result>
    std::optional<Result> OnWorkingDirShare(QWidget* window, const QString& waiting,
                                            std::function<Result()> work)
    {
        WaitOutcome outcome = WaitOutcome::Answered;
        std::optional<Result> result = AwaitShare<Result>(shares_, "working directory", window,
                                                          waiting, std::move(work),
                                                          shareTimeLimit_, &outcome);
        if (outcome == WaitOutcome::NotAnswering)
            SayNotAnswering();
        return result;
    }
    // Appends every listed news item file of `folder` to the lists.
    void FileSearch(const std::filesystem::path& folder);
    void FetchNewsListToGrid();
    void putEmptyTittleGrid();
    void clearAllNewsList();

    const NewsList& newsList() const { return news_; }
    // The list entry of the grid's current row; 0 when no item is current.
    int currentRow() const;
    // Makes list entry `row` current and selects it (and the rows down to `lastRow`).
    void selectRows(int row, int lastRow = 0);

    void sgNewsListClick();
    // Loads the colour mode into the "Back Color" group, off the UI thread; runs at every
    // activation.
    void FormActivate();
    void btnAddNewsClick();
    void btnEditNewsClick();
    void btnDeleteNewsClick();
    void btnDelOldClick();
    void btnLinksClick();
    void btnHelpClick();
    void btnAboutClick();

    QComboBox* cbWorkDir = nullptr;
    NewsGrid* sgNewsList = nullptr;
    QPlainTextEdit* edNews = nullptr;
    QLineEdit* edLink = nullptr;
    QPushButton* btnAddNews = nullptr;
    QPushButton* btnDeleteNews = nullptr;
    QPushButton* btnAbout = nullptr;
    QPushButton* btnEditNews = nullptr;
    QPushButton* btnDelOld = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnLinks = nullptr;
    TBackColorGroup* rgColor = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* createTopRow();
    QWidget* createListPanel();
    QWidget* createBottomRow();
    QPushButton* createButton(const QString& name, const QString& caption, const QString& hint);
    // Opens the edit dialog for the current row, or says there is nothing to edit.
    void OpenEditor();
    // Tells the user that the working directory's share did not answer in time.
    void SayNotAnswering() const;

    Tdm& dm_;
    std::chrono::milliseconds shareTimeLimit_;
    NewsList news_;
    NewsListModel newsModel_{news_};
    // The folder slots offered in cbWorkDir: the selection is mapped to its folder there, never
    // read back from the entry's text.
    WorkDirList* workDirs_ = nullptr;
    // Last, so that it goes first: no late answer from a share reaches a window being torn down.
    ShareCalls shares_{this};
};

} // namespace veltrune::manager
