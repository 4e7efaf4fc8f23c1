// configServer.ini, links.ini and backcolor.ini.
#include "common/serverConfig.h"
#include "common/iniFile.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using veltrune::test::TempDir;

namespace {

TEST(ServerConfig, OnlySlotSevenSet)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "seven");
    const auto ini =
        dir.write("configServer.ini",
                  "[directories]\ndir7Name=Sales\ndir7Path=" + (dir / "seven").string() + "\n");
    // The slot number survives although the entry is at index 0. The manager puts it in front of
    // the name, while the ticker shows the bare name.
    const std::vector<SlotEntry> manager = ManagerFolderList(ini);
    ASSERT_EQ(manager.size(), 1u);
    EXPECT_EQ(manager[0].slot, 7);
    EXPECT_EQ(manager[0].text, "7. Sales");
    const std::vector<NewsFolder> ticker = TickerFolderList(ini);
    ASSERT_EQ(ticker.size(), 1u);
    EXPECT_EQ(ticker[0].name, "Sales");
}

// Whether the folder exists is the manager window's to find out (off the UI thread).
TEST(ServerConfig, AbsentFolderListedForTheManagerToCheckAndKeptByTicker)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "one");
    const auto ini = dir.write("configServer.ini",
                               "[directories]\ndir1Path=" + (dir / "one").string() +
                                   "\ndir2Name=Gone\ndir2Path=" + (dir / "gone").string() + "\n");
    // Slot 1 exists on disk and slot 2 does not, yet both are listed: having a path in the file is
    // what counts.
    ASSERT_EQ(ManagerFolderList(ini).size(), 2u);
    EXPECT_EQ(ManagerFolderList(ini)[1].text, "2. Gone");
    ASSERT_EQ(TickerFolderList(ini).size(), 2u);
    EXPECT_EQ(TickerFolderList(ini)[1].name, "Gone");
}

TEST(ServerConfig, SlotWithPathAndNoName)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "four");
    const auto ini = dir.write(
        "configServer.ini", "[directories]\ndir4Name=\ndir4Path=" + (dir / "four").string() + "\n");
    // The two programs treat an empty name differently: the manager leaves the place after the
    // number blank, and the ticker makes up a name from the slot number. Using at() turns an empty
    // list into a test failure instead of a read past its end.
    EXPECT_EQ(ManagerFolderList(ini).at(0).text, "4. ");
    EXPECT_EQ(TickerFolderList(ini).at(0).name, "Dir No.4");
}

TEST(ServerConfig, TickerCompactsSlotsAndIgnoresSlotEleven)
{
    TempDir dir;
    const auto ini =
        dir.write("configServer.ini", "[directories]\ndir2Path=/b\ndir5Path=/e\ndir11Path=/k\n");
    // Slots 2 and 5 move up to positions 0 and 1, but their made-up names keep the slot numbers.
    // Slot 11 has a path too and is still left out.
    const std::vector<NewsFolder> ticker = TickerFolderList(ini);
    ASSERT_EQ(ticker.size(), 2u);
    EXPECT_EQ(ticker[0].name, "Dir No.2");
    EXPECT_EQ(ticker[1].name, "Dir No.5");
    // None of these keys is in the file, so the checks below show the fallbacks.
    EXPECT_EQ(ReadConnectionName(ini), "Unnamed Server");
    EXPECT_EQ(ReadConfigurationFolder(ini), "");
    EXPECT_EQ(LinksFile(""), "/links.ini");
}

TEST(LinkList, TakesNamedEntriesUpTo255AcrossGaps)
{
    TempDir dir;
    // A name is what makes an entry. Number 5 has no address and is kept with an empty one, the
    // unused numbers between do not end the search, and 256 is past the last number read.
    const auto file =
        dir.write("links.ini", "[links]\nlinkName3=Third\nlinkURL3=https://c.example\n"
                               "linkName5=No address\nlinkName255=Last\n"
                               "linkURL255=x\nlinkName256=Beyond\n");
    const std::vector<LinkEntry> links = ReadLinkList(file);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0], (LinkEntry{"Third", "https://c.example"}));
    EXPECT_EQ(links[1], (LinkEntry{"No address", ""}));
    EXPECT_EQ(links[2].name, "Last");
}

// The fullest list the readers take fits the bound; a larger file is not read at all.
TEST(LinkList, ReadsAFullListAndRefusesALargerFileUnread)
{
    TempDir dir;
    std::vector<LinkEntry> full;
    // Each name and each address is 2,047 characters long, and every permitted number is used.
    for (int n = 1; n <= kMaxLinkNumber; ++n)
        full.push_back({std::string(2047, 'n'), std::string(2047, 'u')});
    ASSERT_TRUE(WriteLinkList(dir / "links.ini", full));
    std::error_code failure;
    EXPECT_EQ(ReadLinkList(dir / "links.ini", &failure), full);
    // The same error variable serves all the reads here, so each call has to set it anew; a
    // successful read leaves it clear.
    EXPECT_FALSE(failure);

    // The first entry is valid and the filler after it is as long as the limit. An empty result
    // therefore shows that the file was turned down as a whole and not read up to the limit.
    const auto large = dir.write("large.ini", "[links]\nlinkName1=First\n" +
                                                  std::string(kMaxLinksFileSize, ';') + "\n");
    EXPECT_TRUE(ReadLinkList(large, &failure).empty());
    EXPECT_EQ(failure, std::errc::file_too_large);
    EXPECT_TRUE(ReadLinkList(dir / "missing.ini", &failure).empty());
    // The list is empty for a missing file, too. The error code is what tells these cases from a
    // file without links.
    EXPECT_EQ(failure, std::errc::no_such_file_or_directory);
}

TEST(LinkList, RoundTripsRenumbered)
{
    TempDir dir;
    std::vector<LinkEntry> links = DefaultLinkList();
    ASSERT_EQ(links.size(), 8u);
    // Eight default links and these 112 make 120. Numbering starts at 1 while i starts at 0, so
    // the last entry, Extra/111, is stored as linkName120.
    for (int i = 0; i < 112; ++i)
        links.push_back({"Extra/" + std::to_string(i), "https://example.com/" + std::to_string(i)});
    ASSERT_TRUE(WriteLinkList(dir / "links.ini", links));
    EXPECT_EQ(ReadLinkList(dir / "links.ini"), links);
    EXPECT_EQ(ReadIniValue(dir / "links.ini", "links", "linkName120", ""), "Extra/111");
}

TEST(LinkList, RefusedWriteLeavesFileAlone)
{
    TempDir dir;
    ASSERT_TRUE(WriteLinkList(dir / "links.ini", DefaultLinkList()));
    // The line break in the name would add a linkName2 line of its own. The whole list is refused,
    // and the earlier file must still read back complete.
    EXPECT_FALSE(WriteLinkList(dir / "links.ini", {{"Bad\r\nlinkName2=x", "u"}}));
    EXPECT_EQ(ReadLinkList(dir / "links.ini"), DefaultLinkList());
    // A missing parent folder makes the write fail; it is not created.
    EXPECT_FALSE(WriteLinkList(dir / "missing" / "links.ini", DefaultLinkList()));
}

TEST(BackColor, ValueAndMode)
{
    TempDir dir;
    // A missing file counts as value 0, which is also mode 0.
    EXPECT_EQ(ReadBackColorValue(dir / "backcolor.ini"), "0");
    EXPECT_EQ(ReadBackColorMode(dir / "backcolor.ini"), 0);
    dir.write("backcolor.ini", "[settings]\nbackcolor=7\n");
    EXPECT_EQ(ReadBackColorMode(dir / "backcolor.ini"), 7);
    dir.write("backcolor.ini", "[settings]\nbackcolor=blue\n");
    // A word gives no mode at all, which differs from the 0 of a missing file. The file is
    // rewritten between the reads, so each call must read it again.
    EXPECT_FALSE(ReadBackColorMode(dir / "backcolor.ini"));
}

} // namespace
