// The news properties window: finding the double-clicked item, the snapshot, and the window.
#include "ticker/dialogs/newsProperties.h"
#include "platform/linkOpener.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <type_traits>

using namespace veltrune;
using namespace veltrune::ticker;

namespace {

// Three items laid end to end after a 100-pixel lead-in.
struct Strip
{
    // The number of files decides the number of rows; the other columns are read by the same
    // index.
    std::vector<std::string> files = {"a.txt", "b.txt", "c.txt"};
    std::vector<std::string> sources = {"Office", "Sales", "Office"};
    std::vector<std::string> dates = {"2026-03-14|09:30:00:125", "2026-03-13|08:00:00:000",
                                      "2026-03-12|07:00:00:000"};
    std::vector<std::string> priorities = {"1", "3", "5"};
    std::vector<std::string> texts = {"Fire drill at noon", "<b>Sales</b> up\nby 5%",
                                      "Canteen closed"};
    // Only row 1 has a link, which lets the tests check both the shown and the hidden state of
    // Read More.
    std::vector<std::string> links = {"", "http://intranet/sales", ""};
    std::vector<std::string> submitters = {"ann", "<i>bob</i>", "cy"};
    // The first two values hold 17 digits, down to the milliseconds. The third stops after seven,
    // to exercise the formatting of a value that is too short.
    std::vector<std::string> showDates = {"20260314093000125", "20260313080000000", "2026031"};
    std::vector<std::string> expired = {"2026-03-20|00:00:00:000", "2026-04-01|12:00:00:000",
                                        "2026-05-01|00:00:00:000"};
    // Widths and edges agree: 100 + 150 = 250, 250 + 150 = 400 and 400 + 70 = 470, so each item
    // begins exactly where the one before it ends.
    std::vector<int> widths = {150, 150, 70};
    std::vector<int> startX = {100, 250, 400};
    std::vector<int> endX = {250, 400, 470};

    // The rows as the strip holds them; a column shorter than `files` leaves its field empty,
    // as in rows that a failed composition did not reach.
    std::vector<NewsRow> Rows() const
    {
        // Reads a column without running past its end. The column arrives as a const reference, so
        // the type has to be decayed before its value_type can be named.
        const auto at = [](const auto& column, std::size_t k) {
            using Value = typename std::decay_t<decltype(column)>::value_type;
            // Past the end this yields an empty string for text columns and 0 for the numeric
            // ones.
            return k < column.size() ? column[k] : Value{};
        };
        std::vector<NewsRow> rows(files.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            NewsRow& r = rows[k];
            r.newsFile = files[k];
            r.newsSource = at(sources, k);
            r.newsDate = at(dates, k);
            r.newsPriority = at(priorities, k);
            r.newsText = at(texts, k);
            r.newsLink = at(links, k);
            r.newsSubmitter = at(submitters, k);
            r.newsShowDate = at(showDates, k);
            r.newsExpiredDate = at(expired, k);
            r.newsWidth = at(widths, k);
            r.itemStartX = at(startX, k);
            r.itemEndX = at(endX, k);
        }
        return rows;
    }

    // Builds new rows on each call, so a test that changes a column first gets a snapshot with
    // that change in it.
    NewsPropertiesSnapshot Snapshot() const { return TakePropertiesSnapshot(Rows()); }
};

TEST(NewsPropertiesHitTest, FindsOnlyTheItemStrictlyUnderTheStripX)
{
    const std::vector<NewsRow> rows = Strip().Rows();
    const struct
    {
        // Both edges are excluded. With item 0 spanning 100 to 250, x 101 and 249 hit it, while
        // 100 and 250 hit nothing, not even the neighbour that starts at 250.
        int x;
        int row;
    } cases[] = {{0, -1},  {50, -1},  {100, -1}, {101, 0},  {249, 0}, {250, -1},
                 {251, 1}, {400, -1}, {469, 2},  {470, -1}, {900, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(HitTestStrip(rows, c.x), c.row) << "x " << c.x;
}

TEST(NewsPropertiesHitTest, HorizontalClickCountsTheScrollOffset)
{
    const NewsPropertiesSnapshot s = Strip().Snapshot();
    const auto h = ScrollingModel::Horizontal;
    // Item 0 begins at 100; scrolled to 200 its right half is still on the bar at x 0 .. 49.
    EXPECT_EQ(FindClickedRow(s, h, 10, 200, 1), 0);
    // The strip position is the click plus the scroll offset: 60 + 200 = 260, which lies inside
    // item 1 (250 to 400).
    EXPECT_EQ(FindClickedRow(s, h, 60, 200, 1), 1);
    EXPECT_EQ(FindClickedRow(s, h, 50, 200, 1), -1) << "boundary between two items";
    EXPECT_EQ(FindClickedRow(s, h, 60, 0, 1), -1) << "blank lead-in";
    // A plain sum would give 199, inside item 0, so a negative mouse position has to be rejected
    // before the offset is added.
    EXPECT_EQ(FindClickedRow(s, h, -1, 200, 1), -1) << "mouse has left the bar";
    // 2 + INT_MAX does not fit in an int. The expected result is no row, not a hit at some wrapped
    // position.
    EXPECT_EQ(FindClickedRow(s, h, 2, INT_MAX, 1), -1);
}

TEST(NewsPropertiesHitTest, VerticalClickTakesTheItemOnDisplay)
{
    const NewsPropertiesSnapshot s = Strip().Snapshot();
    const auto v = ScrollingModel::Vertical;
    // In vertical mode the mouse position and the scroll offset have no influence; the last
    // argument alone decides. It counts from 1 while rows count from 0, so 1 gives row 0 and 3
    // gives row 2.
    EXPECT_EQ(FindClickedRow(s, v, -1, 0, 1), 0);
    EXPECT_EQ(FindClickedRow(s, v, 300, 9999, 3), 2);
    // With three items, 4 is one past the last and 0 is below the first; neither names a row.
    EXPECT_EQ(FindClickedRow(s, v, 10, 0, 4), -1) << "trailing gap after the last item";
    EXPECT_EQ(FindClickedRow(s, v, 10, 0, 0), -1);
    EXPECT_EQ(FindClickedRow(NewsPropertiesSnapshot{}, v, 10, 0, 1), -1) << "no items";
}

TEST(NewsPropertiesSnapshot, CopiesTheRowsWithoutTheirImagesAndRowsWithoutLayoutAreNeverHit)
{
    Strip strip;
    // Shortens one column and empties another before the snapshot is taken, so Rows() fills the
    // gaps with an empty text and zero right edges.
    strip.texts.pop_back();
    strip.endX.clear();
    const NewsPropertiesSnapshot s = strip.Snapshot();
    EXPECT_EQ(s.rowCount(), 3);
    std::vector<std::string> texts;
    std::vector<int> endX;
    for (const NewsRow& row : s.rows) {
        texts.push_back(row.newsText);
        endX.push_back(row.itemEndX);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Fire drill at noon", "<b>Sales</b> up\nby 5%", ""}));
    EXPECT_EQ(endX, (std::vector<int>{0, 0, 0}));
    // 120 lies to the right of item 0's start at 100 but not to the left of its end at 0, so the
    // strict test on both edges fails.
    EXPECT_EQ(HitTestStrip(s.rows, 120), -1);
}

class PropertiesWindow : public ::testing::Test
{
protected:
    // Opens the window without a modal loop, so a test can go on working with it. The link handler
    // is replaced before anything is filled in, and it writes to this fixture, so the window must
    // not outlive the fixture.
    std::unique_ptr<TFormNewsProperties> Open(const NewsPropertiesSnapshot& s, int row)
    {
        auto w = std::make_unique<TFormNewsProperties>(s);
        w->openLink = [this](const std::string& link) { opened.push_back(link); };
        w->FillFromSnapshot(row);
        w->show();
        return w;
    }

    // The links passed to the handler, in click order; nothing is really opened.
    std::vector<std::string> opened;
};

TEST_F(PropertiesWindow, ShowsTheRowsDetailsAsPlainText)
{
    auto w = Open(Strip().Snapshot(), 1);
    EXPECT_EQ(w->windowTitle(), "News Properties");
    EXPECT_EQ(w->edNewsSource->text(), "Sales");
    EXPECT_EQ(w->MemoNewsMessage->toPlainText(), "<b>Sales</b> up\nby 5%");
    // The newline in the text makes a second block, so a text box that folded it into one line
    // would fail here.
    EXPECT_EQ(w->MemoNewsMessage->document()->blockCount(), 2);
    EXPECT_EQ(w->edNewsDate->text(), "2026-03-13|08:00:00:000");
    // The 17 digits are cut into 4, 2, 2, 2, 2, 2 and 3: 20260313080000000 becomes
    // 2026-03-13|08:00:00:000, the same form as the stored news date.
    EXPECT_EQ(w->edShowDateTime->text(), "2026-03-13|08:00:00:000");
    EXPECT_EQ(w->edExpiredDateTime->text(), "2026-04-01|12:00:00:000");
    EXPECT_EQ(w->edSubmitterName->text(), "<i>bob</i>");
    EXPECT_EQ(w->lbLink->text(), "Read More");
    // Plain text format keeps the label from treating its caption as rich text with a link of its
    // own; the click is handled by the window.
    EXPECT_EQ(w->lbLink->textFormat(), Qt::PlainText);
    EXPECT_TRUE(w->lbLink->isVisible());
    EXPECT_EQ(w->linkTarget(), "http://intranet/sales");
    EXPECT_TRUE(w->lbLinkTarget->isVisible()) << "where Read More leads shows before a click";
    EXPECT_EQ(w->lbLinkTarget->text(), "http://intranet/sales");
    EXPECT_EQ(w->lbLink->toolTip(), "http://intranet/sales");
    for (QLineEdit* box : {w->edNewsSource, w->edNewsDate, w->edShowDateTime, w->edExpiredDateTime,
                           w->edSubmitterName})
        EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(w->MemoNewsMessage->isReadOnly());

    QTest::mouseClick(w->lbLink, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"http://intranet/sales"});
    EXPECT_TRUE(w->isVisible()) << "the window stays open";
}

TEST_F(PropertiesWindow, ReadMoreFollowsTheSelectedLine)
{
    auto w = Open(Strip().Snapshot(), 0);
    EXPECT_FALSE(w->lbLink->isVisible());
    // FillFromSnapshot shows row 0 in the details without selecting a line in the list, so the
    // setCurrentRow call below is a real change of selection.
    EXPECT_EQ(w->ListNews->currentRow(), -1) << "nothing selected";

    w->ListNews->setCurrentRow(1);
    EXPECT_TRUE(w->lbLink->isVisible());
    EXPECT_EQ(w->edNewsSource->text(), "Sales");

    // Moving from a row with a link to one without must hide both link labels, or the target of
    // row 1 would stay beside the text of row 2.
    w->ListNews->setCurrentRow(2);
    EXPECT_FALSE(w->lbLink->isVisible());
    EXPECT_FALSE(w->lbLinkTarget->isVisible());
    EXPECT_EQ(w->MemoNewsMessage->toPlainText(), "Canteen closed");
    // From 2026031 the pieces are 2026, 03 and 1, then four empty ones; the separators are written
    // regardless, which leaves the three colons at the end.
    EXPECT_EQ(w->edShowDateTime->text(), "2026-03-1|:::") << "a short show time gives short pieces";
    // The event is sent straight to the hidden label, so this also covers a click that arrives
    // while the row has no link.
    QTest::mouseClick(w->lbLink, Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
}

TEST_F(PropertiesWindow, ListsAndCountsEveryItem)
{
    Strip strip;
    // Only files and texts are rebuilt with twelve entries. The other columns keep three, so rows
    // from the fourth on have empty dates, sources and links and must still be listed.
    strip.files.clear();
    strip.texts.clear();
    for (int i = 1; i <= 12; ++i) {
        strip.files.push_back(std::to_string(i) + ".txt");
        strip.texts.push_back("News " + std::to_string(i));
    }
    auto w = Open(strip.Snapshot(), 0);
    EXPECT_EQ(w->gbNewsList->title(), "News List (Total : 12 news displayed)");
    ASSERT_EQ(w->ListNews->count(), 12);
    // The list prefix counts from 1 while item() counts from 0.
    EXPECT_EQ(w->ListNews->item(0)->text(), "1.News 1");
    EXPECT_EQ(w->ListNews->item(11)->text(), "12.News 12");
}

TEST_F(PropertiesWindow, AdvancedAndSimpleSwitchTheOuterHeight)
{
    auto w = Open(Strip().Snapshot(), 0);
    // Under a window manager the frame is known only once the window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(w->size(), QSize(550, 192)) << "opens in the short form";
    EXPECT_EQ(w->btnPull->text(), "Advanced >>");
    // The button has to lie inside the short form too, otherwise there would be no way to confirm
    // without expanding the window.
    EXPECT_LE(w->btnOK->geometry().bottom(), w->height());

    w->btnPull->click();
    EXPECT_EQ(w->btnPull->text(), "<< Simple");
    // The switch sets the height of the frame, title bar included, not of the client area checked
    // above. The wait allows for a window manager that applies the new size a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().height() == 512; }));
    EXPECT_LE(w->gbNewsList->geometry().bottom(), w->height());

    w->btnPull->click();
    EXPECT_EQ(w->btnPull->text(), "Advanced >>");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().height() == 224; }));
    EXPECT_EQ(w->width(), 550);
}

TEST_F(PropertiesWindow, MovesUpOnItsFirstActivationOnly)
{
    TFormNewsProperties w(Strip().Snapshot());
    w.FillFromSnapshot(0);
    w.show();
    // The top left corner that puts the window's middle on the screen's middle, then 100 pixels
    // higher. On an 800 by 600 area with the window at 550 by 192: x = 399 - 274 = 125 and y = 299
    // - 95 - 100 = 104.
    const QPoint centred =
        w.screen()->availableGeometry().center() - w.rect().center() - QPoint(0, 100);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.pos(), centred);

    // A second window takes the activation away, so that activating the first one again produces a
    // genuine second activation event.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Another step of 100 pixels from the current position would show here as a smaller y.
    EXPECT_EQ(w.pos(), centred);
}

// The link is checked and opened off the window's thread; one that would start a program (here
// a script on the share) is refused, and the message names it.
TEST_F(PropertiesWindow, ReadMoreOpensTheLinkOffTheWindowsThreadAndRefusesAProgram)
{
    veltrune::test::TempDir share;
    const std::string script = share.write("install.sh", "#!/bin/sh\n").string();
    RecordingLinkOpener recorder;
    // The recorder is declared before its installation and the window after both. Destruction runs
    // in reverse, so the window goes first and the recorder outlives its use.
    ScopedReplacement<LinkOpener> installed(recorder);
    ScriptedPrompt prompt;
    Strip strip;
    strip.links = {"", "http://intranet/sales", "file://" + script};
    TFormNewsProperties w(strip.Snapshot());
    w.FillFromSnapshot(1);
    w.show();
    w.lbLinkClick();
    // lbLinkClick returns before the link has been opened, so the test has to run the event loop
    // until the recorder reports it, for five seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.opened().isEmpty(); }, 5000));
    EXPECT_EQ(recorder.opened(), QStringList{"http://intranet/sales"});

    w.ListNews->setCurrentRow(2);
    EXPECT_EQ(w.lbLinkTarget->text().toStdString(), script);
    w.lbLinkClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.messages.isEmpty(); }, 5000));
    ASSERT_EQ(prompt.texts(ScriptedPrompt::Kind::Warning).size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains(QString::fromStdString(script)));
    // The list still holds only the web link from the first click, so the second one stopped at
    // the warning.
    EXPECT_EQ(recorder.opened(), QStringList{"http://intranet/sales"}) << "the script is not run";
}

TEST(NewsPropertiesShow, KeepsShowingTheSnapshotWhileTheStripIsRebuilt)
{
    Strip strip;
    const NewsPropertiesSnapshot snapshot = strip.Snapshot();
    QStringList seen;
    // ShowNewsProperties blocks in a modal loop, so the steps are queued beforehand and run inside
    // that loop. The locals captured by reference stay alive because the call has not returned
    // yet.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TFormNewsProperties*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // A reload rebuilds the live lists while the window is open.
        strip.files = {"z.txt"};
        strip.texts = {"Replaced"};
        strip.links = {"http://elsewhere"};
        // The live strip now has a single file, yet row 2 can still be chosen and shows its old
        // text, because the window reads only its own snapshot.
        w->ListNews->setCurrentRow(2);
        seen << w->gbNewsList->title() << w->MemoNewsMessage->toPlainText()
             << w->edNewsSource->text();
        // OK ends the modal loop; without this click the call below would not return.
        w->btnOK->click();
    });
    ShowNewsProperties(snapshot, 0, nullptr);
    EXPECT_EQ(seen,
              (QStringList{"News List (Total : 3 news displayed)", "Canteen closed", "Office"}));
}

TEST(NewsPropertiesShow, DoesNothingForARowOutsideTheSnapshot)
{
    bool opened = false;
    // Guards against a hang: should a window open after all, the timer notes it and closes it, and
    // the test fails instead of waiting for ever.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    // The snapshot has rows 0 to 2, so 3 is the first row past the end and -1 is the usual answer
    // for no hit.
    ShowNewsProperties(Strip().Snapshot(), 3, nullptr);
    ShowNewsProperties(Strip().Snapshot(), -1, nullptr);
    // Neither call is expected to enter an event loop, so the queued check has to be run here,
    // before its captured flag goes out of scope.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

} // namespace
