// The manager's main window.
#include "manager/mainForm.h"

#include "common/numbers.h"
#include "common/serverConfig.h"
#include "common/timestamp.h"
#include "common/version.h"
#include "manager/aboutBox.h"
#include "manager/addNews.h"
#include "manager/backColor.h"
#include "manager/columnFit.h"
#include "manager/dataModule.h"
#include "manager/editNews.h"
#include "manager/linkListForm.h"
#include "manager/managerHelp.h"
#include "manager/newsRemover.h"
#include "platform/prompt.h"
#include "platform/textCodec.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltrune::manager {

namespace {

constexpr int kColumns = 5;
constexpr std::array<int, kColumns> kInitialColumnWidths = {176, 58, 129, 175, 67};
constexpr int kButtonSize = 58;

QString Text(const std::string& bytes)
{
    return DecodeText(bytes);
}

} // namespace

TFormMain::TFormMain(Tdm& dm, QWidget* parent) : QMainWindow(parent), dm_(dm)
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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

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
    connect(cbWorkDir, &QComboBox::activated, this, [this] { cbWorkDirChange(); });
    layout->addWidget(workDir, 1);

    rgColor = new TBackColorGroup(row);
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

    sgNewsList = new QTableWidget(0, kColumns, panel);
    sgNewsList->setObjectName(QStringLiteral("sgNewsList"));
    sgNewsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNewsList->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sgNewsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNewsList->setWordWrap(false);
    sgNewsList->verticalHeader()->hide();
    sgNewsList->verticalHeader()->setDefaultSectionSize(18);
    sgNewsList->horizontalHeader()->setHighlightSections(false);
    sgNewsList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < kColumns; ++column)
        sgNewsList->setColumnWidth(column, kInitialColumnWidths[column]);
    sgNewsList->installEventFilter(this);
    sgNewsList->viewport()->installEventFilter(this);
    connect(sgNewsList, &QTableWidget::cellClicked, this, [this] { sgNewsListClick(); });
    connect(sgNewsList, &QTableWidget::currentCellChanged, this, [this] { sgNewsListClick(); });
    connect(sgNewsList, &QTableWidget::cellDoubleClicked, this, [this] { OpenEditor(); });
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
    const std::array<QPushButton*, 6> grid = {btnAddNews,  btnDeleteNews, btnAbout,
                                              btnEditNews, btnDelOld,     btnHelp};
    for (int i = 0; i < 6; ++i) {
        grid[static_cast<std::size_t>(i)]->setFixedSize(kButtonSize, kButtonSize);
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
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setStatusTip(hint);
    button->setToolTip(hint);
    return button;
}

void TFormMain::initialize()
{
    clearAllNewsList();
    workDirs_ = ManagerFolderList(dm_.serverConfig());
    cbWorkDir->clear();
    for (const SlotEntry& entry : workDirs_)
        cbWorkDir->addItem(Text(entry.text));
    cbWorkDir->setCurrentIndex(-1);
    FetchNewsListToGrid();
}

std::string TFormMain::getWorkingDir() const
{
    const int index = cbWorkDir->currentIndex();
    if (index < 0 || index >= static_cast<int>(workDirs_.size()))
        return {};
    return workDirs_[static_cast<std::size_t>(index)].path;
}

void TFormMain::cbWorkDirChange()
{
    if (cbWorkDir->currentIndex() < 0)
        return;
    clearAllNewsList();
    putEmptyTittleGrid();
    FileSearch(getWorkingDir());
    FetchNewsListToGrid();
    sgNewsListClick();
}

void TFormMain::FileSearch(const std::filesystem::path& folder)
{
    news_.FileSearch(folder);
}

void TFormMain::FetchNewsListToGrid()
{
    news_.putTitles();
    const std::array<const std::vector<std::string>*, kColumns> columns = {
        &news_.submitDates, &news_.priorities, &news_.submitters, &news_.expiredDates,
        &news_.popups};
    // Entry 0 is the title row, which the grid keeps fixed in its header; grid row r - 1 shows
    // entry r.
    QStringList titles;
    for (const auto* column : columns)
        titles << Text(column->front());
    sgNewsList->setHorizontalHeaderLabels(titles);
    sgNewsList->clearSelection();
    sgNewsList->setRowCount(news_.itemCount());
    for (int row = 1; row < news_.count(); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem(
                Text((*columns[static_cast<std::size_t>(column)])[static_cast<std::size_t>(row)]));
            sgNewsList->setItem(row - 1, column, cell);
        }
    }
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
    const int row = sgNewsList->currentRow();
    return (row >= 0 && row < news_.itemCount()) ? row + 1 : 0;
}

void TFormMain::selectRows(int row, int lastRow)
{
    if (row < 1 || row > news_.itemCount())
        return;
    lastRow = std::clamp(lastRow, row, news_.itemCount());
    sgNewsList->clearSelection();
    sgNewsList->setCurrentCell(row - 1, 0);
    sgNewsList->setRangeSelected(QTableWidgetSelectionRange(row - 1, 0, lastRow - 1, kColumns - 1),
                                 true);
}

void TFormMain::sgNewsListClick()
{
    edNews->clear();
    edLink->clear();
    const int row = currentRow();
    if (row == 0)
        return;
    edNews->setPlainText(Text(news_.messages[static_cast<std::size_t>(row)]));
    edLink->setText(Text(news_.links[static_cast<std::size_t>(row)]));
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
    const QList<QTableWidgetSelectionRange> ranges = sgNewsList->selectedRanges();
    int first = currentRow();
    int last = first;
    if (!ranges.isEmpty()) {
        first = ranges.front().topRow() + 1;
        last = ranges.front().bottomRow() + 1;
    }
    NewsRemover(getWorkingDir(), news_).DeleteRows(first, last);
    cbWorkDirChange();
}

void TFormMain::btnDelOldClick()
{
    if (currentRow() == 0) {
        CurrentPrompt().information(QStringLiteral("Nothing to delete"));
        return;
    }
    if (!CurrentPrompt().confirm(
            QStringLiteral("Are you sure want to delete all old/expired news ?")))
        return;
    const NewsRemover::PurgeResult result =
        NewsRemover(getWorkingDir(), news_).PurgeExpired(CompactTimestamp(CurrentClock().now()));
    cbWorkDirChange();
    if (!result.failed.empty()) {
        CurrentPrompt().error(QStringLiteral(
            "ERROR - Cannot delete file on target directory\rmake sure it's not write protected "
            "and you have privileged access."));
    }
    if (result.deleted > 0) {
        CurrentPrompt().information(QStringLiteral("Total ") + QString::number(result.deleted) +
                                    QStringLiteral(" news deleted."));
    } else if (result.failed.empty()) {
        CurrentPrompt().information(QStringLiteral("No expired news deleted"));
    }
}

void TFormMain::btnLinksClick()
{
    ShowLinkList(dm_.configFolder(), this);
}

void TFormMain::btnHelpClick()
{
    ShowHelp(dm_.programFolder());
}

void TFormMain::btnAboutClick()
{
    ShowAbout(this);
}

void TFormMain::FormActivate()
{
    // Runs again after every dialog closes, so a mode another manager stored shows up.
    rgColor->LoadColorMode(dm_.configFolder().empty() ? std::filesystem::path()
                                                      : BackColorFile(dm_.configFolder()));
}

bool TFormMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // The grid fills its panel, so the resize of its visible area follows the window's; it
    // also follows the vertical scroll bar coming and going, which would otherwise push the
    // last column out of sight.
    if (watched == sgNewsList->viewport() && event->type() == QEvent::Resize)
        FormResize();
    if (watched == sgNewsList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (currentRow() != 0)
                OpenEditor();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::FormResize()
{
    std::vector<int> widths;
    for (int column = 0; column < kColumns; ++column)
        widths.push_back(sgNewsList->columnWidth(column));
    widths = FitColumnWidths(std::move(widths), sgNewsList->viewport()->width());
    for (int column = 0; column < kColumns; ++column)
        sgNewsList->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

} // namespace veltrune::manager
