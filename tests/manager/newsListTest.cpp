// Listing a news folder into the manager's lists, and fitting the grid's columns.
#include "manager/newsList.h"
#include "common/newsItem.h"
#include "common/uEncrypt.h"
#include "manager/columnFit.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::TempDir;

namespace {

NewsItem Item(std::string newsDate, std::string text, std::string link = "http://x/")
{
    NewsItem item;
    item.newsDate = std::move(newsDate);
    item.showDate = "20260301080000000";
    item.priority = "2";
    item.submitterName = "alice";
    item.expiredDate = "2026-04-01|08:00:00:000";
    item.popup = "no";
    item.text = std::move(text);
    item.link = std::move(link);
    return item;
}

void WriteEnciphered(const TempDir& dir, const std::string& name, NewsItem item)
{
    const std::optional<NewsItem> enciphered = EncipheredNewsItem(std::move(item));
    ASSERT_TRUE(enciphered.has_value());
    ASSERT_TRUE(WriteNewsItem(dir / name, *enciphered));
}

TEST(NewsList, ListsAcceptedFilesInFileNameOrderAndDeciphers)
{
    TempDir dir;
    WriteEnciphered(dir, "20260301080000002.txt", Item("2026-03-01|08:00:00:002", "second"));
    WriteEnciphered(dir, "20260301080000001.txt", Item("2026-03-01|08:00:00:001", "first"));
    // Left out: newsDate of 22 and 24 characters, the change marker, a sub-folder, and an
    // enciphered item whose newsDate gives no key.
    ASSERT_TRUE(WriteNewsItem(dir / "a.txt", Item("2026-03-01|08:00:00:01", "short")));
    ASSERT_TRUE(WriteNewsItem(dir / "b.txt", Item("2026-03-01|08:00:00:0011", "long")));
    ASSERT_TRUE(WriteLastUpdate(dir.path(), "20260301080000000"));
    std::filesystem::create_directory(dir / "sub.txt");
    NewsItem noKey = Item("2026-03-01|08:00:00:0x1", "");
    noKey.encryption = "1";
    ASSERT_TRUE(WriteNewsItem(dir / "c.txt", noKey));

    NewsList list;
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.fileNames[1], "20260301080000001.txt");
    EXPECT_EQ(list.fileNames[2], "20260301080000002.txt");
    EXPECT_EQ(list.messages[1], "first");
    EXPECT_EQ(list.links[2], "http://x/");
    EXPECT_EQ(list.submitDates[1], "2026-03-01|08:00:00:001");
    EXPECT_EQ(list.priorities[1], "2");
    EXPECT_EQ(list.submitters[1], "alice");
    EXPECT_EQ(list.showDates[1], "20260301080000000");
    EXPECT_EQ(list.expiredDates[1], "2026-04-01|08:00:00:000");
}

TEST(NewsList, ShowsUnencipheredTextAsStoredAndPopupOnlyForYes)
{
    TempDir dir;
    dir.write("1.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:001\r\npopup=yes\r\n"
                       "[message]\r\ntext=<b>plain</b>\r\nlink=file:///share\r\n");
    dir.write("2.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:002\r\npopup=YES\r\n"
                       "[message]\r\nencryption=0\r\ntext=hJ2Y\r\n");
    dir.write("3.txt", "[info]\r\nnewsDate=2026-03-01|08:00:00:003\r\n");

    NewsList list;
    list.putEmptyTittleGrid();
    list.FileSearch(dir.path());
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.messages[1], "<b>plain</b>");
    EXPECT_EQ(list.links[1], "file:///share");
    EXPECT_EQ(list.messages[2], "hJ2Y");
    EXPECT_EQ(list.popups[1], "yes");
    EXPECT_EQ(list.popups[2], "no");
    EXPECT_EQ(list.popups[3], "no");
    EXPECT_EQ(list.priorities[3], "");
}

TEST(NewsList, TitlesGoIntoEntryZeroAndAMissingFolderListsNothing)
{
    TempDir dir;
    NewsList list;
    list.FileSearch(dir / "gone");
    list.putTitles();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.submitDates[0], "Submit Date (YYYY-MM-DD)");
    EXPECT_EQ(list.expiredDates[0], "ExpiredDate");
    EXPECT_EQ(list.links[0], "News Links");
    list.clearAllNewsList();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.messages.empty());
}

TEST(ColumnFit, FollowsTheGridWidthInEqualSteps)
{
    const std::vector<int> start = {176, 58, 129, 175, 67}; // 605 pixels
    struct Case
    {
        int gridWidth;
        int step;
    };
    for (const Case c : {Case{616 + 100, 19}, // fitted exactly, then 100 pixels wider
                         Case{616, 0}, Case{616 + 9, 0}, Case{616 + 10, 1}, Case{616 - 9, 0},
                         Case{616 - 10, -1}, Case{616 - 100, -19}}) {
        std::vector<int> expected = start;
        for (int& width : expected)
            width += c.step;
        EXPECT_EQ(FitColumnWidths(start, c.gridWidth), expected) << c.gridWidth;
    }
}

} // namespace
