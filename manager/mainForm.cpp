// The manager's main window.
#include "manager/mainForm.h"

#include "common/numbers.h"
#include "common/serverConfig.h"
#include "common/timestamp.h"
#include "common/version.h"
#include "manager/aboutBox.h"
#include "manager/addNews.h"
#include "manager/backColor.h"
#include "manager/dataModule.h"
#include "manager/editNews.h"
#include "manager/linkListForm.h"
#include "manager/newsGrid.h"
#include "manager/newsRemover.h"
#include "manager/workDirList.h"
#include "platform/helpGuide.h"
#include "platform/logging.h"
#include "platform/prompt.h"
#include "platform/textCodec.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace veltrune::manager {

namespace {

// Builds the manager's window and keeps the news list, the grid and the details pane in step with
// the selected working directory. cbWorkDirChange is the central path: it empties news_, lists the
// folder off the UI thread into a separate NewsList, moves that into news_, then refreshes grid
// and details. Deleting and purging hand a copy of news_ to the share work and come back through
// the same reload. Row numbers are list entries throughout; entry 0 is the title row, so 0 doubles
// as "no item".
constexpr int kButtonSize = 58;

// Message and link are kept as encoded bytes, so they pass through here before a widget shows
// them.
QString Text(const std::string& bytes)
{
    return DecodeText(bytes);
}

} // namespace

// The three create functions fill the widget pointers that the rest of the class dereferences
// without a null check, so each must have run before any handler or initialize does.
TFormMain::TFormMain(Tdm& dm, QWidget* parent, std::chrono::milliseconds shareTimeLimit)
    : QMainWindow(parent), dm_(dm), shareTimeLimit_(shareTimeLimit)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Veltrune Ticker News Manager v.") +
                   QLatin1String(kTitleVersion));
    setFont(QFont(QStringLiteral("Verdana"), 8));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(6);
    layout->addWidget(createTopRow());
    layout->addWidget(createListPanel(), 1);
    layout->addWidget(createBottomRow());
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
    resize(632, 450);
    // Qt gives a null screen when none is attached; the window then stays where the platform puts
    // it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Has to come last: filling the grid selects a row, which through currentChanged writes to
    // edNews and edLink.
    initialize();
}

QWidget* TFormMain::createTopRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* workDir = new QGroupBox(QStringLiteral("Working Directory"), row);
    workDir->setObjectName(QStringLiteral("gbWorkDir"));
    auto* workDirLayout = new QVBoxLayout(workDir);
    cbWorkDir = new QComboBox(workDir);
    cbWorkDir->setObjectName(QStringLiteral("cbWorkDir"));
    cbWorkDir->setEditable(false);
    cbWorkDir->setMinimumWidth(200);
    workDirLayout->addWidget(cbWorkDir);
    workDirLayout->addStretch();
    // activated is emitted for a choice made by the user, not for a change of index made in code,
    // so filling the box does not start a reload through this connection.
    connect(cbWorkDir, &QComboBox::activated, this, [this] { cbWorkDirChange(); });
    layout->addWidget(workDir, 1);

    // Needs the finished combo box, and shares shares_ with this window, so waitingForShares
    // covers the looks at the folders too.
    workDirs_ = new WorkDirList(*cbWorkDir, shares_, shareTimeLimit_, this);

    rgColor = new TBackColorGroup(row);
    // Nothing to pick until the colour mode has been read.
    rgColor->setEnabled(false);
    layout->addWidget(rgColor);

    btnLinks = createButton(QStringLiteral("btnLinks"), QStringLiteral("Links"),
                            QStringLiteral("Show links collection"));
    btnLinks->setFixedSize(kButtonSize, kButtonSize);
    connect(btnLinks, &QPushButton::clicked, this, [this] { btnLinksClick(); });
    layout->addWidget(btnLinks, 0, Qt::AlignBottom);
    return row;
}

QWidget* TFormMain::createListPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("News List"), panel);
    title->setObjectName(QStringLiteral("lbNewsList"));
    // A QLabel paints no background of its own by default; without this the gray set in the
    // palette below would not show.
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, Qt::gray);
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(title);

    sgNewsList = new NewsGrid(newsModel_, panel);
    connect(sgNewsList, &QTableView::clicked, this, [this] { sgNewsListClick(); });
    // currentChanged covers moves by keyboard and by code, while clicked also refreshes the
    // details when the current row is clicked again. This connection belongs to the selection
    // model the grid has now; setting another model on the grid would replace that object and lose
    // it.
    connect(sgNewsList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { sgNewsListClick(); });
    connect(sgNewsList, &QTableView::doubleClicked, this, [this] { OpenEditor(); });
    // Without a current item this stays silent, whereas a double click or the Edit button goes to
    // OpenEditor directly and gets the "Nothing to edit" message.
    connect(sgNewsList, &NewsGrid::entryChosen, this, [this] {
        if (currentRow() != 0)
            OpenEditor();
    });
    layout->addWidget(sgNewsList, 1);
    return panel;
}

QWidget* TFormMain::createBottomRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* details = new QGroupBox(QStringLiteral("Details"), row);
    details->setObjectName(QStringLiteral("gbDetails"));
    auto* detailsLayout = new QGridLayout(details);
    auto* newsLabel = new QLabel(QStringLiteral("News :"), details);
    edNews = new QPlainTextEdit(details);
    edNews->setObjectName(QStringLiteral("edNews"));
    edNews->setReadOnly(true);
    edNews->setFixedHeight(52);
    auto* linkLabel = new QLabel(QStringLiteral("Link :"), details);
    edLink = new QLineEdit(details);
    edLink->setObjectName(QStringLiteral("edLink"));
    edLink->setReadOnly(true);
    detailsLayout->addWidget(newsLabel, 0, 0, Qt::AlignTop);
    detailsLayout->addWidget(edNews, 0, 1);
    detailsLayout->addWidget(linkLabel, 1, 0);
    detailsLayout->addWidget(edLink, 1, 1);
    layout->addWidget(details, 1);

    // Has no parent until addLayout below hands it to the row's layout.
    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    btnAddNews = createButton(QStringLiteral("btnAddNews"), QStringLiteral("&Add"),
                              QStringLiteral("Add News"));
    btnDeleteNews = createButton(QStringLiteral("btnDeleteNews"), QStringLiteral("&Delete"),
                                 QStringLiteral("Delete selected news"));
    btnAbout = createButton(QStringLiteral("btnAbout"), QStringLiteral("About"),
                            QStringLiteral("Show program information"));
    btnEditNews = createButton(QStringLiteral("btnEditNews"), QStringLiteral("&Edit"),
                               QStringLiteral("Edit selected news"));
    btnDelOld =
        createButton(QStringLiteral("btnDelOld"), QStringLiteral("Del &Old"),
                     QStringLiteral("Delete all out of date news on current working directory"));
    btnHelp = createButton(QStringLiteral("btnHelp"), QStringLiteral("&Help"),
                           QStringLiteral("Open help"));
    // The order here is the order on screen, filled row by row: Add, Delete, About above Edit, Del
    // Old, Help.
    const std::array<QPushButton*, 6> grid = {btnAddNews,  btnDeleteNews, btnAbout,
                                              btnEditNews, btnDelOld,     btnHelp};
    for (int i = 0; i < 6; ++i) {
        grid[static_cast<std::size_t>(i)]->setFixedSize(kButtonSize, kButtonSize);
        // Three buttons to a row: index 4, Del Old, lands in row 4 / 3 = 1, column 4 % 3 = 1.
        buttons->addWidget(grid[static_cast<std::size_t>(i)], i / 3, i % 3);
    }
    connect(btnAddNews, &QPushButton::clicked, this, [this] { btnAddNewsClick(); });
    connect(btnEditNews, &QPushButton::clicked, this, [this] { btnEditNewsClick(); });
    connect(btnDeleteNews, &QPushButton::clicked, this, [this] { btnDeleteNewsClick(); });
    connect(btnDelOld, &QPushButton::clicked, this, [this] { btnDelOldClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnAbout, &QPushButton::clicked, this, [this] { btnAboutClick(); });
    layout->addLayout(buttons);
    return row;
}

QPushButton* TFormMain::createButton(const QString& name, const QString& caption,
                                     const QString& hint)
{
    // The window is the parent only at first; adding the button to a row's layout hands it over to
    // that row's widget.
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setStatusTip(hint);
    button->setToolTip(hint);
    return button;
}

// The fetch at the end puts the titles into the emptied list and refreshes the grid, so the window
// has a proper empty table even before a folder is listed.
void TFormMain::initialize()
{
    clearAllNewsList();
    workDirs_->Load(dm_.serverConfig());
    FetchNewsListToGrid();
}

std::string TFormMain::getWorkingDir() const
{
    return workDirs_->SelectedPath();
}

// Also the reload after a deletion or purge, so it must work when the selection has not changed.
// With nothing selected it leaves list and grid as they are.
void TFormMain::cbWorkDirChange()
{
    if (cbWorkDir->currentIndex() < 0)
        return;
    // Emptied before the share is asked: if no listing comes back, the fetch below shows an empty
    // list and not the news of the folder selected before.
    clearAllNewsList();
    putEmptyTittleGrid();
    const std::string folder = getWorkingDir();
    // The work may still be running after the wait was given up, so it owns all it uses: the
    // folder is captured by value and the list is built locally. It must not touch news_ or a
    // widget.
    std::optional<NewsList> listed = OnWorkingDirShare<NewsList>(
        this, QStringLiteral("Reading the news of %1 ...").arg(cbWorkDir->currentText()),
        [folder] {
            NewsList list;
            list.putEmptyTittleGrid();
            list.FileSearch(folder);
            return list;
        });
    // news_ is replaced here, back on the UI thread, and only by a complete listing.
    if (listed)
        news_ = std::move(*listed);
    FetchNewsListToGrid();
    // An empty folder selects no row, so the details are brought up to date explicitly.
    sgNewsListClick();
}

void TFormMain::SayNotAnswering() const
{
    qCWarning(lcManager).noquote()
        << QStringLiteral("the news folder %1 did not answer within %2 ms")
               .arg(QString::fromStdString(getWorkingDir()))
               .arg(shareTimeLimit_.count());
    // The division is in whole seconds, so a limit of 2500 ms reads as 2 seconds here; the log
    // above keeps the milliseconds.
    CurrentPrompt().error(
        QStringLiteral("ERROR - %1%2: the file server did not answer within %3 seconds. Nothing "
                       "was left half-written; try again once it answers.")
            .arg(cbWorkDir->currentText(), QLatin1String(WorkDirList::kNotAnswering))
            .arg(shareTimeLimit_.count() / 1000));
}

// Runs on the calling thread and changes only news_; the grid follows with FetchNewsListToGrid.
void TFormMain::FileSearch(const std::filesystem::path& folder)
{
    news_.FileSearch(folder);
}

void TFormMain::FetchNewsListToGrid()
{
    news_.putTitles();
    // Entry 0 is the title row, which the grid keeps fixed in its header; grid row r - 1 shows
    // entry r.
    sgNewsList->clearSelection();
    // The model reads news_ by reference and cannot notice changes to it, so it has to be told
    // after each one.
    newsModel_.Refresh();
    if (news_.itemCount() > 0)
        selectRows(1);
}

void TFormMain::putEmptyTittleGrid()
{
    news_.putEmptyTittleGrid();
}

void TFormMain::clearAllNewsList()
{
    news_.clearAllNewsList();
}

int TFormMain::currentRow() const
{
    return sgNewsList->currentEntry();
}

void TFormMain::selectRows(int row, int lastRow)
{
    sgNewsList->selectEntries(row, lastRow);
}

void TFormMain::sgNewsListClick()
{
    // Cleared before the row is looked at, so that having no current item leaves the pane empty.
    edNews->clear();
    edLink->clear();
    const int row = currentRow();
    if (row == 0)
        return;
    edNews->setPlainText(Text(news_.entry(row).message));
    edLink->setText(Text(news_.entry(row).link));
    // setText leaves the cursor at the end, which would scroll a long address to its tail; this
    // shows its beginning.
    edLink->setCursorPosition(0);
}

void TFormMain::btnAddNewsClick()
{
    if (cbWorkDir->currentIndex() < 0) {
        CurrentPrompt().information(QStringLiteral("Select working directory first !"));
        return;
    }
    TFormAddNews dialog(*this);
    dialog.exec();
}

void TFormMain::btnEditNewsClick()
{
    OpenEditor();
}

// Shared by the Edit button, the double click and the grid's entryChosen signal. The dialog gets
// the entry number, which refers to news_ as it stands when the dialog opens.
void TFormMain::OpenEditor()
{
    const int row = currentRow();
    if (row == 0) {
        CurrentPrompt().confirmOk(QStringLiteral("Nothing to edit"));
        return;
    }
    TFormEditNews dialog(*this, row);
    dialog.exec();
}

void TFormMain::btnDeleteNewsClick()
{
    if (currentRow() == 0) {
        CurrentPrompt().information(QStringLiteral("Nothing to delete"));
        return;
    }
    if (!CurrentPrompt().warningYesNo(QStringLiteral("Are you sure to delete selected news ?")))
        return;
    // Read together with the copy of news_ below: the entry numbers are valid only for the list
    // they were taken from.
    const auto [first, last] = sgNewsList->selectedEntries();
    const bool answered =
        OnWorkingDirShare<bool>(this, QStringLiteral("Deleting news ..."),
                                [folder = getWorkingDir(), list = news_, first, last] {
                                    NewsRemover(folder, list).DeleteRows(first, last);
                                    // OnWorkingDirShare needs a result to return; this value only
                                    // marks that the work ran to its end, so has_value tells an
                                    // answer from a timeout or a cancel.
                                    return true;
                                })
            .has_value();
    // Without an answer the list stays as it was, and the user is not made to wait for the same
    // share again.
    if (answered)
        cbWorkDirChange();
}

// The current row only serves to tell whether there is any news to look at; the purge goes over
// the whole list, not the selection.
void TFormMain::btnDelOldClick()
{
    if (currentRow() == 0) {
        CurrentPrompt().information(QStringLiteral("Nothing to delete"));
        return;
    }
    if (!CurrentPrompt().confirm(
            QStringLiteral("Are you sure want to delete all old/expired news ?")))
        return;
    const std::optional<NewsRemover::PurgeResult> purged =
        OnWorkingDirShare<NewsRemover::PurgeResult>(
            this, QStringLiteral("Deleting expired news ..."),
            [folder = getWorkingDir(), list = news_,
             now = CompactTimestamp(CurrentClock().now())] {
                return NewsRemover(folder, list).PurgeExpired(now);
            });
    if (!purged)
        return;
    const NewsRemover::PurgeResult& result = *purged;
    // Reloads before the messages, so the list behind them already shows what is left. The result
    // is held in purged and is not affected by the reload.
    cbWorkDirChange();
    if (!result.failed.empty()) {
        // The names go to the log only; the message box speaks of the failure in general.
        QStringList names;
        for (const std::string& name : result.failed)
            names << QString::fromStdString(name);
        qCWarning(lcNewsStore).noquote()
            << QStringLiteral("cannot delete expired news in %1: %2")
                   .arg(QString::fromStdString(getWorkingDir()), names.join(QStringLiteral(", ")));
        CurrentPrompt().error(QStringLiteral(
            "ERROR - Cannot delete file on target directory\rmake sure it's not write protected "
            "and you have privileged access."));
    }
    // Both boxes can appear: 3 deleted and 1 failed gives the error, then "Total 3 news deleted."
    // With 0 deleted and 2 failed only the error shows, and with neither the user hears that
    // nothing had expired.
    if (result.deleted > 0) {
        CurrentPrompt().information(QStringLiteral("Total ") + QString::number(result.deleted) +
                                    QStringLiteral(" news deleted."));
    } else if (result.failed.empty()) {
        CurrentPrompt().information(QStringLiteral("No expired news deleted"));
    }
}

void TFormMain::btnLinksClick()
{
    // The result is not needed, since ShowLinkList tells the user about a failure itself.
    ShowLinkList(dm_.configFolder(), this, shareTimeLimit_);
}

void TFormMain::btnHelpClick()
{
    if (!OpenHelpGuide(dm_.programFolder()))
        CurrentPrompt().error(QStringLiteral("ERROR - Cannot open help file"));
}

void TFormMain::btnAboutClick()
{
    ShowAbout(this);
}

void TFormMain::FormActivate()
{
    // Runs again after every dialog closes, so a mode another manager stored shows up; not
    // while an earlier look at the configuration folder still waits for its share.
    if (dm_.configFolder().empty()) {
        // With no folder there is no share to wait for, so the group is told at once that there is
        // neither file nor mode.
        rgColor->ShowColorMode({}, std::nullopt);
        return;
    }
    const std::filesystem::path file = BackColorFile(dm_.configFolder());
    // Works in two steps: the first function reads the file off the UI thread and leaves the
    // widgets alone; the function it returns carries the mode to rgColor. The file is captured
    // along with the mode, so both always belong together.
    shares_.Start(
        "colour mode",
        [this, file]() -> ShareCalls::Delivery {
            const std::optional<int> mode = TBackColorGroup::ReadColorMode(file);
            return [this, file, mode] { rgColor->ShowColorMode(file, mode); };
        },
        shareTimeLimit_,
        [this, file] {
            qCWarning(lcManager) << "the configuration folder of"
                                 << QString::fromStdString(file.string())
                                 << "does not answer within" << shareTimeLimit_.count() << "ms";
            // While the stored mode is out of reach no colour can be picked; a later activation
            // looks again.
            rgColor->setEnabled(false);
        });
}

bool TFormMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    // The activation is only observed: every event, this one included, still goes to QMainWindow,
    // which needs it for its own handling.
    return QMainWindow::event(event);
}

} // namespace veltrune::manager
