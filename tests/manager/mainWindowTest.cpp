// The main window: start-up, the working directory, the grid and its details pane.
#include "common/iniFile.h"
#include "manager/editNews.h"
#include "platform/linkOpener.h"
#include "tests/manager/managerFixture.h"
#include "tests/support/testDoubles.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <numeric>

using namespace veltrune;
using namespace veltrune::manager;
using namespace veltrune::manager::test;
using veltrune::test::ItemFile;
using veltrune::test::TempDir;
using veltrune::test::WriteItem;

namespace {

using MainWindow = ManagerTest;

// Drives the main form through its own widgets and checks what a user would see: the combo box,
// the grid, the details pane and the recorded message boxes. The listing tests put item files into
// a slot folder before calling Choose, because choosing a slot reads the folder. Two row counts
// are in use: newsList and currentRow give 0 to the title row and number items from 1, while
// GridRows and GridCell leave the title out and start at 0. A modal dialog blocks the click or key
// press that opens it, so its closer is queued beforehand.
TEST_F(MainWindow, OffersTheSlotsWhoseFolderExistsAndListsTheChosenSlot)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Veltrune Ticker News Manager v.1.3"));
    EXPECT_EQ(dm->configFolder(), (dir / "config").string());
    ASSERT_EQ(form->cbWorkDir->count(), 2);
    EXPECT_EQ(form->cbWorkDir->itemText(0), QStringLiteral("1. One"));
    EXPECT_EQ(form->cbWorkDir->itemText(1), QStringLiteral("10. Ten"));
    // Two folders are on offer but neither is preselected: the working directory stays empty and
    // the grid has no rows until a slot is chosen.
    EXPECT_EQ(form->cbWorkDir->currentIndex(), -1);
    EXPECT_EQ(form->getWorkingDir(), "");
    EXPECT_EQ(GridRows(), 0);

    WriteItem(one, ItemFile("20260301080000001").Expiry("2026-04-01|08:00:00:000").Text("in one"));
    WriteItem(ten, ItemFile("20260301080000002").Expiry("2026-04-01|08:00:00:000").Text("in ten"));
    WriteItem(ten,
              ItemFile("20260301080000003").Expiry("2026-04-01|08:00:00:000").Text("also in ten"));
    // The argument is a combo box position, not a slot number: position 1 is slot 10. Starting
    // with the second entry shows that the choice counts, since the first folder would give one
    // row instead of two.
    Choose(1);
    EXPECT_EQ(form->getWorkingDir(), ten.string());
    ASSERT_EQ(GridRows(), 2);
    EXPECT_EQ(form->newsList().entry(1).message, "in ten");
    Choose(0);
    EXPECT_EQ(form->getWorkingDir(), one.string());
    // Switching replaces the rows; adding to them would give three.
    EXPECT_EQ(GridRows(), 1);
}

TEST_F(MainWindow, GridShowsFiveColumnsUnderAFixedTitleRowAndDetailsAsPlainText)
{
    // Markup goes into the submitter, the message and the link, so that each place showing them
    // must prove it displays the characters literally.
    dir.write("news one/20260301080000001.txt",
              "[info]\r\nnewsDate=2026-03-01|08:00:00:001\r\npriority=2\r\n"
              "submitterName=<i>bob</i>\r\nexpiredDate=2026-04-01|08:00:00:000\r\npopup=yes\r\n"
              "[message]\r\ntext=<b>Bold</b> &amp; more\r\nlink=<a href=x>y</a>\r\n");
    Choose(0);
    QHeaderView* header = form->sgNewsList->horizontalHeader();
    const QStringList titles = {"Submit Date (YYYY-MM-DD)", "Priority", "Submitter", "ExpiredDate",
                                "Popup"};
    ASSERT_EQ(form->sgNewsList->model()->columnCount(), 5);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(GridTitle(column), titles[column]);
        EXPECT_GT(header->sectionSize(column), 0);
    }
    ASSERT_EQ(GridRows(), 1);
    const QStringList cells = {"2026-03-01|08:00:00:001", "2", "<i>bob</i>",
                               "2026-04-01|08:00:00:000", "yes"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(GridCell(0, column), cells[column]);
    // The only item is current without a click, and its number is 1 because the title row is 0.
    EXPECT_EQ(form->currentRow(), 1);
    // Taken as rich text this would read back as "Bold & more", so the surviving tags and entity
    // show that nothing was interpreted.
    EXPECT_EQ(form->edNews->toPlainText(), QStringLiteral("<b>Bold</b> &amp; more"));
    EXPECT_EQ(form->edLink->text(), QStringLiteral("<a href=x>y</a>"));
    EXPECT_TRUE(form->edNews->isReadOnly());
    EXPECT_TRUE(form->edLink->isReadOnly());
    // The title entry also names fields that have no grid column, such as the file name and the
    // show date.
    EXPECT_EQ(form->newsList().entry(0).fileName, "File Name");
    EXPECT_EQ(form->newsList().entry(0).showDate, "Show Date (YYYY-MM-DD)");

    // A folder emptied since: only the title row, nothing current, the details pane cleared.
    std::filesystem::remove(one / "20260301080000001.txt");
    // The chosen slot stays the same, so the handler is called directly to read the folder again.
    form->cbWorkDirChange();
    EXPECT_EQ(GridRows(), 0);
    EXPECT_EQ(form->currentRow(), 0);
    EXPECT_TRUE(form->edNews->toPlainText().isEmpty());
    EXPECT_TRUE(form->edLink->text().isEmpty());
}

// The first two clicks come before a slot is chosen: Add asks for a directory, while Edit already
// reports that there is nothing to edit. The other three run on a chosen but empty folder. Boxes
// keeps the order of the messages, so the clicks and the expected list must stay in step.
TEST_F(MainWindow, WithoutAnItemTheButtonsSayThereIsNothingToDo)
{
    form->btnAddNews->click();
    form->btnEditNews->click();
    Choose(0);
    form->btnEditNews->click();
    form->btnDeleteNews->click();
    form->btnDelOld->click();
    EXPECT_EQ(
        Boxes(prompt),
        (QStringList{"information [OK] Select working directory first !",
                     "confirmation [OK] Nothing to edit", "confirmation [OK] Nothing to edit",
                     "information [OK] Nothing to delete", "information [OK] Nothing to delete"}));
}

TEST_F(MainWindow, StatusBarHintsNameEachButton)
{
    const std::vector<std::pair<QPushButton*, QString>> hints = {
        {form->btnAddNews, "Add News"},
        {form->btnDeleteNews, "Delete selected news"},
        {form->btnEditNews, "Edit selected news"},
        {form->btnAbout, "Show program information"},
        {form->btnDelOld, "Delete all out of date news on current working directory"},
        {form->btnLinks, "Show links collection"},
        {form->btnHelp, "Open help"}};
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(button->statusTip(), hint) << button->objectName().toStdString();
    EXPECT_EQ(form->btnDelOld->text(), QStringLiteral("Del &Old"));
}

TEST_F(MainWindow, EnterOnAnItemOpensTheEditDialogForIt)
{
    WriteItem(one, ItemFile("20260301080000001").Expiry("2026-04-01|08:00:00:000"));
    WriteItem(one, ItemFile("20260301080000002").Expiry("2026-04-01|08:00:00:000"));
    Choose(0);
    // Row 2 is the second item, so the file name checked below tells the selected row from the
    // first one.
    form->selectRows(2);
    QString opened;
    std::string fileName;
    // The key press returns only after the dialog has closed. This timer fires inside the dialog's
    // own event loop, notes the title and file, and rejects it. If no edit dialog came up, both
    // strings would stay empty and the checks would fail.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TFormEditNews*>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle();
            fileName = dialog->fileName();
            dialog->reject();
        }
    });
    QTest::keyClick(form->sgNewsList, Qt::Key_Return);
    EXPECT_EQ(opened, QStringLiteral("Edit News"));
    EXPECT_EQ(fileName, "20260301080000002.txt");
}

TEST_F(MainWindow, WideningTheWindowWidensEveryColumnByTheSameStep)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    std::vector<int> before;
    for (int column = 0; column < 5; ++column)
        before.push_back(form->sgNewsList->columnWidth(column));
    const int gridBefore = form->sgNewsList->viewport()->width();
    form->resize(form->width() + 100, form->height());
    // The resize has to be delivered before the new widths can be read.
    QApplication::processEvents();
    ASSERT_EQ(form->sgNewsList->viewport()->width(), gridBefore + 100);
    // The columns fitted the grid before, give or take less than one step of five pixels.
    const int sum = std::accumulate(before.begin(), before.end(), 0);
    ASSERT_LT(std::abs(gridBefore - sum - 11), 10);
    const int step = form->sgNewsList->columnWidth(0) - before[0];
    // With a grid of 600 and columns summing to 589, nothing is spare before; 100 more pixels give
    // 100 / 5 - 1 = 19 for each column. The division rounds down and one pixel per column is held
    // back, so 5 to 9 pixels stay free afterwards.
    EXPECT_EQ(step, (gridBefore + 100 - sum - 11) / 5 - 1);
    for (int column = 1; column < 5; ++column)
        EXPECT_EQ(form->sgNewsList->columnWidth(column) - before[static_cast<std::size_t>(column)],
                  step);
}

} // namespace

namespace {

// Closes the next modal dialog once it is up, keeping its caption.
void CloseNextDialog(QString& caption)
{
    // A caption left from an earlier dialog could otherwise satisfy the next check.
    caption.clear();
    // A dialog whose file lies on a share comes up once the share answered, off the UI thread.
    auto* poll = new QTimer;
    // The timer pointer is copied but the caption is held by reference, so the caller's string
    // must outlive the polling.
    QObject::connect(poll, &QTimer::timeout, [poll, &caption] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the reject so that no further tick handles the dialog twice. The timer is
        // still emitting its own signal here, hence deleteLater rather than delete.
        poll->stop();
        poll->deleteLater();
        caption = dialog->windowTitle();
        dialog->reject();
    });
    poll->start(5);
}

TEST_F(MainWindow, HostsTheColourModeAndOpensHelpLinksAndAbout)
{
    std::filesystem::create_directory(dir / "config");
    form->FormActivate();
    WaitForShares();
    // The empty default keeps a missing file or key from passing as "0".
    EXPECT_EQ(ReadIniValue(dir / "config" / "backcolor.ini", "settings", "backcolor", ""), "0");
    auto* perMessage = form->findChild<QRadioButton*>(QStringLiteral("rgColorItem0"));
    ASSERT_NE(perMessage, nullptr);
    EXPECT_TRUE(perMessage->isChecked());

    RecordingLinkOpener opener;
    {
        ScopedReplacement<LinkOpener> installed(opener);
        // The first click finds no guide.htm and reports an error; the second succeeds once the
        // file exists, so the guide is looked for on each click.
        form->btnHelp->click();
        EXPECT_EQ(prompt.texts(), QStringList{"ERROR - Cannot open help file"});
        const auto guide = dir.write("guide.htm", "<html></html>");
        form->btnHelp->click();
        EXPECT_EQ(opener.opened(), QStringList{QString::fromStdString(guide.string())});
        EXPECT_EQ(prompt.texts().size(), 1) << "an opened guide says nothing";
    }

    QString caption;
    // Must come before the click, which does not return while the dialog is open.
    CloseNextDialog(caption);
    form->btnAbout->click();
    EXPECT_EQ(caption, QStringLiteral("About"));

    CloseNextDialog(caption);
    form->btnLinks->click();
    EXPECT_EQ(caption, QStringLiteral("Link List"));
    EXPECT_TRUE(std::filesystem::exists(dir / "config" / "links.ini"));
}

} // namespace
