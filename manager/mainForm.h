// The manager's main window: the working directory, the news list with its details pane, and
// the buttons that add, edit, delete and purge news.
#pragma once

#include "common/serverConfig.h"
#include "manager/newsList.h"

#include <QMainWindow>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace veltrune::manager {

class TBackColorGroup;
class Tdm;

class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(Tdm& dm, QWidget* parent = nullptr);

    // Start-up: the folder slots from configServer.ini and the entries of cbWorkDir for the
    // slots whose folder exists.
    void initialize();
    // The folder of the selected cbWorkDir entry; empty when none is selected.
    std::string getWorkingDir() const;
    // Reloads the news list from the working directory.
    void cbWorkDirChange();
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
    // Loads the colour mode into the "Back Color" group; runs at every activation.
    void FormActivate();
    void btnAddNewsClick();
    void btnEditNewsClick();
    void btnDeleteNewsClick();
    void btnDelOldClick();
    void btnLinksClick();
    void btnHelpClick();
    void btnAboutClick();

    QComboBox* cbWorkDir = nullptr;
    QTableWidget* sgNewsList = nullptr;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createTopRow();
    QWidget* createListPanel();
    QWidget* createBottomRow();
    QPushButton* createButton(const QString& name, const QString& caption, const QString& hint);
    // Fits the grid's columns to its width.
    void FormResize();
    // Opens the edit dialog for the current row, or says there is nothing to edit.
    void OpenEditor();

    Tdm& dm_;
    NewsList news_;
    // The folder slots offered in cbWorkDir, one per entry in entry order: the selection is
    // mapped to its folder here, never read back from the entry's text.
    std::vector<SlotEntry> workDirs_;
};

} // namespace veltrune::manager
