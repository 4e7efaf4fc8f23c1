// Timestamps, news item files and the change marker.
#include "common/newsItem.h"
#include "common/timestamp.h"
#include "common/uEncrypt.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace veltrune;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

TEST(Timestamps, WriteBothFormsZeroPadded)
{
    // The fields run from year down to millisecond. Month 1, second 5 and millisecond 42 have too
    // few digits of their own, so they show the padding to 01, 05 and 042 that keeps the compact
    // form at 17 digits.
    const LocalDateTime t{2008, 1, 31, 17, 30, 5, 42};
    EXPECT_EQ(CompactTimestamp(t), "20080131173005042");
    EXPECT_EQ(LongTimestamp(t), "2008-01-31|17:30:05:042");
}

TEST(Timestamps, ConvertByPositionIgnoringSeparators)
{
    EXPECT_EQ(ExpandTimestamp("20080131173005042"), "2008-01-31|17:30:05:042");
    EXPECT_EQ(CompactFromLong("2008-01-31|17:30:05:042"), "20080131173005042");
    // Slashes, a space and dots stand where the long form has dashes, a bar and colons, and the
    // result is the same: digits are picked by their place and the characters between them are not
    // checked.
    EXPECT_EQ(CompactFromLong("2008/01/31 17.30.05.042"), "20080131173005042");
    EXPECT_EQ(CompactFromLong("0000-00-00|00:00:00:000"), "00000000000000000");
    // Input that ends early gives the digits it has instead of failing.
    EXPECT_EQ(CompactFromLong("2008"), "2008");
    EXPECT_EQ(ParseLongTimestamp("2008-01-31|17:30:05:042"),
              (LocalDateTime{2008, 1, 31, 17, 30, 5, 42}));
    // Month 13 fails here, because parsing checks the calendar fields. The plain conversions do
    // not, which is why the all-zero date above goes through.
    EXPECT_FALSE(ParseCompactTimestamp("20081331173005042"));
}

TEST(Timestamps, CompactNumberUsesFirstSeventeenDigits)
{
    // Twenty digits go in and the last three, 999, are dropped.
    EXPECT_EQ(CompactTimestampNumber("20080131173005042999"), 20080131173005042ULL);
    // The x is the seventeenth character, so there are only 16 digits before it. That yields no
    // number at all rather than a shorter one, which would compare as a far earlier time.
    EXPECT_FALSE(CompactTimestampNumber("2008013117300504x"));
    EXPECT_FALSE(CompactTimestampNumber(""));
}

// Builds an item with nothing but its two dates set. Callers pass the show date in compact form
// and the expiry in the long form with separators, so the window check has to bring both to one
// form before comparing them with now.
NewsItem Window(std::string show, std::string expiry)
{
    NewsItem item;
    item.showDate = std::move(show);
    item.expiredDate = std::move(expiry);
    return item;
}

TEST(TickerTimeWindow, IncludesBothEndsToTheMillisecond)
{
    const std::string now = "20260314120000500";
    // Show date, expiry and now are the same millisecond, 500, and the item is still current. The
    // two checks below move one end by a single millisecond, to 501 and to 499, and each puts the
    // item outside.
    EXPECT_EQ(TickerTimeWindow(Window(now, "2026-03-14|12:00:00:500"), now), TimeWindow::Current);
    EXPECT_EQ(TickerTimeWindow(Window("20260314120000501", "2027-01-01|00:00:00:000"), now),
              TimeWindow::NotCurrent);
    EXPECT_EQ(TickerTimeWindow(Window("20260101000000000", "2026-03-14|12:00:00:499"), now),
              TimeWindow::NotCurrent);
}

TEST(TickerTimeWindow, MissingShowIsNowAndMissingExpiryIsNever)
{
    const std::string now = "20260314120000500";
    // With no show date the item counts as shown from now on, so even an expiry in this very
    // millisecond leaves it current.
    EXPECT_EQ(TickerTimeWindow(Window("", "2026-03-14|12:00:00:500"), now), TimeWindow::Current);
    // An empty expiry does not mean unlimited: the show date is years past, yet the item is not
    // current.
    EXPECT_EQ(TickerTimeWindow(Window("20200101000000000", ""), now), TimeWindow::NotCurrent);
}

TEST(TickerTimeWindow, NonNumbersAreUnreadable)
{
    const std::string now = "20260314120000500";
    // Text that is no timestamp gets a result of its own, so a caller can tell a damaged date from
    // one that is merely out of range. Either of the two dates is enough to cause it.
    EXPECT_EQ(TickerTimeWindow(Window("tomorrow", "2027-01-01|00:00:00:000"), now),
              TimeWindow::Unreadable);
    EXPECT_EQ(TickerTimeWindow(Window("", "next year"), now), TimeWindow::Unreadable);
}

TEST(LastUpdate, IsNeverAnItem)
{
    TempDir dir;
    ASSERT_TRUE(WriteLastUpdate(dir.path(), "20260314120000500"));
    // The marker loads like an item, without an error. What keeps it off the ticker is its
    // content: it has a date key but no expiry, and an item without an expiry is not current.
    const std::optional<NewsItem> marker = LoadNewsItem(dir / "lastupdate.txt");
    ASSERT_TRUE(marker);
    EXPECT_EQ(TickerTimeWindow(*marker, "20260314120000500"), TimeWindow::NotCurrent);
    EXPECT_FALSE(IsAcceptedByManager(*marker));
    EXPECT_EQ(ReadIniValue(dir / "lastupdate.txt", "info", "date", ""), "20260314120000500");
}

TEST(LastUpdate, StatusDefaultsToOffline)
{
    TempDir dir;
    // The folder holds no file at all yet, so this is the answer for a missing status, not for a
    // stored one.
    EXPECT_EQ(ReadFolderStatus(dir.path()), "OFFLINE");
    ASSERT_TRUE(WriteLastUpdate(dir.path(), "20260314120000500"));
    // Writing the status comes second on purpose: the date written before it must still read back
    // afterwards.
    ASSERT_TRUE(WriteFolderStatus(dir.path(), true));
    EXPECT_EQ(ReadFolderStatus(dir.path()), "ONLINE");
    EXPECT_EQ(ReadIniValue(dir / "lastupdate.txt", "info", "date", ""), "20260314120000500");
}

// What stands at lastupdate.txt before a save: what the save does with it and what remains.
TEST(LastUpdate, WritesTheDateKeepingOtherLinesAndStartsAfreshWhereItCannotEdit)
{
    const std::string date = "date=20260314120000500\r\n";
    // The filler alone is as long as the size limit, so with the lines around it the file is over
    // the limit. Its [other] section is there to show that such a file is replaced whole and not
    // edited.
    const std::string big = "[info]\r\ndate=1\r\n" + std::string(kMaxNewsItemFileSize, 'x') +
                            "\r\n[other]\r\nkept=1\r\n";
    struct Case
    {
        const char* what;
        // Puts the obstacle into a fresh folder before the save runs.
        std::function<void(const TempDir&)> put;
        // What the save is expected to return.
        bool written;
        std::string text; // of lastupdate.txt afterwards; empty: not a regular file
    };
    // In the second case the file ends its lines with a bare line feed, and the new date line must
    // do the same, so the expected text cuts the two-character ending off the date and adds a
    // single one. The lambda for the large file holds a reference to its text, which has to
    // outlive this table.
    const std::vector<Case> cases = {
        {"missing", [](const TempDir&) {}, true, "[info]\r\n" + date},
        {"with lines of its own",
         [](const TempDir& d) { d.write("lastupdate.txt", "[other]\nkept=1\n[info]\ndate=1\n"); },
         true, "[other]\nkept=1\n[info]\n" + date.substr(0, date.size() - 2) + "\n"},
        {"larger than an item may be", [&big](const TempDir& d) { d.write("lastupdate.txt", big); },
         true, "[info]\r\n" + date},
        {"a link to another file",
         [](const TempDir& d) {
             // The save must put a regular file in place of the link. Writing through the link
             // would change this other file, whose content is compared at the end of the loop.
             d.write("elsewhere.txt", "[info]\r\nmine=1\r\n");
             std::filesystem::create_symlink(d / "elsewhere.txt", d / "lastupdate.txt");
         },
         true, "[info]\r\n" + date},
        {"a pipe",
         [](const TempDir& d) { ASSERT_EQ(mkfifo((d / "lastupdate.txt").c_str(), 0600), 0); },
         false, ""},
        {"a folder",
         [](const TempDir& d) { std::filesystem::create_directory(d / "lastupdate.txt"); }, false,
         ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.put(dir);
        // Nothing holds the other end of the pipe, so an ordinary blocking open for reading or for
        // writing would hang here instead of returning false.
        EXPECT_EQ(WriteLastUpdate(dir.path(), "20260314120000500"), c.written) << c.what;
        // This looks at the entry itself and does not follow links. A link left in place would
        // otherwise pass as the regular file it points to.
        const auto status = std::filesystem::symlink_status(dir / "lastupdate.txt");
        // For the pipe and the folder the only demand is that no regular file took their place.
        // Going on to read them would block or fail, hence the early continue.
        if (c.text.empty()) {
            EXPECT_FALSE(std::filesystem::is_regular_file(status)) << c.what << " stays";
            continue;
        }
        ASSERT_TRUE(std::filesystem::is_regular_file(status)) << c.what;
        EXPECT_EQ(ReadFile(dir / "lastupdate.txt"), c.text) << c.what;
        if (std::filesystem::exists(dir / "elsewhere.txt")) {
            EXPECT_EQ(ReadFile(dir / "elsewhere.txt"), "[info]\r\nmine=1\r\n") << c.what;
        }
    }
}

// Makes a new item on each call, so a test may change its copy freely. The text holds a semicolon
// and an equals sign, characters with a meaning in INI files, so a round trip also shows that
// values are not cut at them.
NewsItem Sample()
{
    return test::ItemFile("20260314120000123")
        .Show("20260314120000123")
        .Priority("1")
        .Submitter("Alice")
        .Expiry("2026-03-21|12:00:00:123")
        .Popup("yes")
        .Text("Server maintenance tonight; expect = signs")
        .Link("https://intranet.example.com/notice")
        .plain();
}

TEST(NewsItemFile, WrittenItemReadsBackKeyForKey)
{
    TempDir dir;
    // Enciphering returns a changed copy and sets its encryption mark to 1. It has to come before
    // the write, since the item is stored with the values it has at that moment.
    const std::optional<NewsItem> stored = EncipheredNewsItem(Sample());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->encryption, "1");
    EXPECT_NE(stored->text, Sample().text);
    ASSERT_TRUE(WriteNewsItem(dir / "20260314120000123.txt", *stored));
    // The whole item is compared, not single fields. A failed load gives an empty optional, which
    // differs from the filled one and so fails as well.
    EXPECT_EQ(LoadNewsItem(dir / "20260314120000123.txt"), stored);

    const std::optional<PlainMessage> plain = ReadPlainMessage(*stored);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, Sample().text);
    EXPECT_EQ(plain->link, Sample().link);
    EXPECT_TRUE(IsAcceptedByManager(*stored));
}

TEST(NewsItemFile, KeysInTheirUsualOrder)
{
    TempDir dir;
    NewsItem item = Sample();
    // The mark is set by hand while the text stays plain. That is enough here, as only the layout
    // of the file is looked at and nothing is deciphered.
    item.encryption = "1";
    ASSERT_TRUE(WriteNewsItem(dir / "a.txt", item));
    const std::string text = test::ReadFile(dir / "a.txt");
    EXPECT_EQ(NewsItemFileText(item), text);
    std::size_t at = 0;
    for (const char* key :
         {"[info]", "newsDate=", "showDate=", "priority=", "submitterName=", "expiredDate=",
          "popup=", "[message]", "text=", "link=", "encryption="}) {
        // Each search starts where the previous key was found, so a key that stands too early is
        // not found any more. With popup= ahead of expiredDate=, for example, the search for
        // popup= would come up empty.
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
}

TEST(NewsItemFile, UpdateSetsTheItemsKeysAndKeepsEveryOtherByte)
{
    TempDir dir;
    // The sections stand in reverse order, one value has quotes and spaces around it, and there is
    // an unknown key, a comment and an unknown section. The byte E7 is not valid UTF-8 here, so
    // the text must pass through as raw bytes.
    const std::string before = "[message]\r\nencryption=1\r\ntext=old\r\n\r\n[info]\r\n"
                               "popup = \"no\"\r\npriority=3\r\ncategory=Canteen\r\n"
                               "; a note\r\n\r\n[audit]\r\nby=Fran\xE7ois\r\n";
    const auto file = dir.write("1.txt", before);
    // Starting from the file's own values means that just the three fields set below differ from
    // it. The quoted popup value reads the same as before, and so its line keeps its quotes.
    NewsItem item = ReadNewsItem(IniDocument(before));
    item.priority = "1";
    item.text = "new";
    item.newsDate = "2026-03-14|12:00:00:500";
    ASSERT_TRUE(UpdateNewsItem(file, item));
    // Keys that read as before stay as written; missing ones join the end of their section.
    EXPECT_EQ(ReadFile(file), "[message]\r\nencryption=1\r\ntext=new\r\nlink=\r\n\r\n[info]\r\n"
                              "popup = \"no\"\r\npriority=1\r\ncategory=Canteen\r\n; a note\r\n"
                              "newsDate=2026-03-14|12:00:00:500\r\nshowDate=\r\nsubmitterName=\r\n"
                              "expiredDate=\r\n\r\n[audit]\r\nby=Fran\xE7ois\r\n");

    const auto missing = dir / "2.txt";
    // Without a file to edit, the update creates one that holds the complete item.
    ASSERT_TRUE(UpdateNewsItem(missing, item));
    EXPECT_EQ(LoadNewsItem(missing), item);
}

TEST(NewsItemFile, LongMessageReadsBackAsItsFirst1535Bytes)
{
    TempDir dir;
    NewsItem item = Sample();
    // The message is 2,004 bytes long. What comes back is 1,535 bytes, the amount that 2,047
    // enciphered characters hold: 511 groups of four give 1,533 bytes and the last three
    // characters give two more. The rest is dropped without an error.
    item.text = std::string(2000, 'q') + "tail";
    const std::optional<NewsItem> stored = EncipheredNewsItem(item);
    ASSERT_TRUE(stored && WriteNewsItem(dir / "long.txt", *stored));
    const std::optional<PlainMessage> plain = ReadPlainMessage(*LoadNewsItem(dir / "long.txt"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text, item.text.substr(0, 1535));
}

TEST(NewsItemFile, UnencryptedValuesAreUsedAsStored)
{
    NewsItem item = Sample();
    // Only the mark 1 leads to deciphering. An empty mark and the word yes both return text and
    // link as they are.
    item.encryption = "";
    EXPECT_EQ(ReadPlainMessage(item)->text, item.text);
    item.encryption = "yes";
    EXPECT_EQ(ReadPlainMessage(item)->link, item.link);
}

TEST(NewsItemFile, NoKeyMeansNoMessage)
{
    NewsItem item = Sample();
    // The key needs three digits at the end of the news date, and 12x breaks that. Without a key
    // an item can be neither enciphered nor read.
    item.newsDate = "2026-03-14|12:00:00:12x";
    EXPECT_FALSE(EncipheredNewsItem(item));
    // The mark must be set for this check, because an unmarked item would be returned as stored
    // without needing a key.
    item.encryption = "1";
    EXPECT_FALSE(ReadPlainMessage(item));
}

TEST(NewsItemFile, LineBreaksAreRefused)
{
    TempDir dir;
    NewsItem item = Sample();
    // Written as it is, this value would end its line and start a second [message] section, so it
    // would read back as other keys. The text is refused before a file is created.
    item.submitterName = "Mallory\r\n[message]\r\ntext=forged";
    EXPECT_FALSE(NewsItemFileText(item));
    EXPECT_FALSE(WriteNewsItem(dir / "x.txt", item));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
}

TEST(NewsItemFile, PopupRules)
{
    NewsItem item;
    // Each row holds the value, then the manager's answer, then the ticker's. The manager takes
    // nothing but the exact word yes; the ticker takes whatever is neither empty nor exactly no.
    // Case matters, so No pops up in the ticker and not in the manager.
    for (const auto& [value, manager, ticker] :
         {std::tuple{"yes", true, true}, std::tuple{"no", false, false},
          std::tuple{"No", false, true}, std::tuple{"maybe", false, true},
          std::tuple{"", false, false}}) {
        item.popup = value;
        EXPECT_EQ(IsPopupForManager(item), manager) << value;
        EXPECT_EQ(IsPopupForTicker(item), ticker) << value;
    }
}

TEST(NewsItemFile, DamagedFilesReadWithoutFailing)
{
    TempDir dir;
    std::string binary(70000, '\0');
    // Because 31 is odd, the pattern runs through all 256 byte values in each block of 256, line
    // breaks and zero bytes included, and it is the same on each run.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 31 % 256);
    const auto file = dir.write("bin.txt", binary);
    const std::optional<NewsItem> item = LoadNewsItem(file);
    // Garbage still loads as an item; it is the acceptance check that turns it away. A folder with
    // an item's name, below, does not load at all.
    ASSERT_TRUE(item);
    EXPECT_FALSE(IsAcceptedByManager(*item));
    std::filesystem::create_directory(dir / "folder.txt");
    EXPECT_FALSE(LoadNewsItem(dir / "folder.txt"));
}

} // namespace
