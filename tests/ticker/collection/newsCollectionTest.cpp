// The collection step on real folders: cache synchronisation, current items, ordering,
// priority-1 announcement and pop-up items.
#include "ticker/collection/newsCollection.h"
#include "common/newsItem.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"
#include "tests/ticker/collection/collectionLog.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::CollectionLog;
using veltrune::test::FileNames;

// What the cache keeps beside the copies of each folder.
const std::string kRecord(kTrustRecordName);
using veltrune::test::FixedClock;
using veltrune::test::ItemFile;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;
using veltrune::test::WriteItem;
namespace fs = std::filesystem;

namespace {

// The items of these tests share one newsDate, whatever their stem, and have no show date.
ItemFile Item(std::string stem)
{
    // Tests chain more setters onto the returned item, and a later call replaces the value given
    // here, so a second Date wins. The stem names the file: "a" becomes a.txt.
    return ItemFile(stem)
        .Date("2026-03-01|08:00:00:100")
        .Show("")
        .Submitter("Ann")
        .Text("Hello")
        .Link("https://example.org");
}

// One field of every collected row, in strip order.
template <typename Field>
std::vector<Field> Column(const CollectedNews& news, Field NewsRow::*field)
{
    // The member pointer picks the field, so one loop serves text and flags alike. For a bool
    // field the result is a std::vector<bool>, which is what the online checks compare with.
    std::vector<Field> column;
    for (const NewsRow& row : news.rows)
        column.push_back(row.*field);
    return column;
}

// The paths are those of the cached copies, not of the files on the server, so expectations are
// built with Cached().
std::vector<std::string> Files(const CollectedNews& news)
{
    return Column(news, &NewsRow::newsFile);
}

// A news network in a temporary folder: server folders, the local cache and a fixed clock
// (2026-03-14 12:00:00.500).
struct Network
{
    // Only the cache exists after construction. News folders come from AddFolder, and each one
    // still needs Stamp before a collection treats it as reachable.
    Network() : dm(root.path().string())
    {
        dm.config.cacheFolder = (root / "cache").string() + "/";
        fs::create_directories(root / "cache");
    }

    // The names, the paths and the count describe the same list and must grow together. The new
    // folder has no change marker yet, so it counts as offline until Stamp is called; the
    // announcement and pop-up tests rely on that.
    fs::path AddFolder(const std::string& name, const std::string& serverName = "server")
    {
        // The count before the increment names the directory, so a first folder is server/0 and a
        // second one under "elsewhere" is elsewhere/1. Two folders with the same display name
        // therefore still have different paths.
        const fs::path path = root / serverName / std::to_string(dm.config.dirCount);
        fs::create_directories(path);
        dm.config.dirNames.push_back(name);
        dm.config.dirPaths.push_back(path.string());
        ++dm.config.dirCount;
        return path;
    }

    // Holds only for display names that can serve as a folder name unchanged. For others the
    // subfolder has to be asked from CacheSubfolder.
    fs::path Cached(const std::string& name) const { return root / "cache" / name; }

    // One collection from the settings, as the bar's worker runs it.
    CollectedNews Fetch() { return news.FetchNews(CollectionSources::From(dm.config)); }

    // Writes the server's change marker with a last-write time of its own, `minute` minutes
    // into a day well in the past, so that it never meets the cached copy's time by chance.
    void Stamp(const fs::path& serverFolder, int minute)
    {
        // The marker's text is the same at every call; only its time differs between two minutes.
        // A failed assertion leaves this helper, not the calling test.
        ASSERT_TRUE(WriteLastUpdate(serverFolder, "20260314120000000"));
        SetTime(serverFolder / "lastupdate.txt", minute);
    }

    void SetTime(const fs::path& file, int minute)
    {
        // Negative minutes are allowed and give a time before the base. The minutes used stay
        // small, so the result remains about two days in the past.
        fs::last_write_time(file, base + std::chrono::minutes(minute));
    }

    // Declaration order matters: dm is built from the path of root, and news takes the address of
    // clock, so root and clock must come before their users.
    TempDir root;
    Tdm dm;
    FixedClock clock;
    NewsCollection news{&clock};
    // Taken once per network, so that times set by separate calls can be compared with each other:
    // minute 10 is later than minute 0 however long the test runs.
    fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(48);
};

// Ten items are written and seven come back, in the order b, e, f, d, c, a, g. Three of the ten
// sit within a millisecond of the fixed clock to pin down whether the limits are inclusive.
TEST(NewsCollection, CurrentItemsAreOrderedByPriorityThenNewestWhateverTheFileOrder)
{
    // With the clock at 12:00:00.500, a show time of exactly .500 is already due (e) and an expiry
    // of exactly .500 is not yet over (f). An expiry at .499 and a show time at .501 both drop the
    // item, and so does an empty expiry.
    const std::vector<ItemFile> items = {
        Item("a").Priority("3").Date("2026-03-01|08:00:00:100"),
        Item("b").Priority("1").Date("2026-03-02|08:00:00:100"),
        Item("c").Priority("3").Date("2026-03-03|08:00:00:100"),
        Item("d").Priority("2").Date("2026-01-01|00:00:00:000"),
        Item("e").Priority("1").Date("2025-01-01|00:00:00:000").Show("20260314120000500"),
        Item("f").Priority("2").Date("2026-02-01|00:00:00:000").Expiry("2026-03-14|12:00:00:500"),
        Item("g").Priority("7").Date("2026-03-10|00:00:00:000"),
        Item("expired").Expiry("2026-03-14|12:00:00:499"),
        Item("future").Show("20260314120000501"),
        Item("noexpiry").Expiry(""),
    };
    // Each date is unique among the expected rows, so the list of dates alone identifies the items
    // and their order. Within priority 1 the newer b precedes e, although e was the only one with
    // a show date.
    const std::vector<std::string> dates = {"2026-03-02|08:00:00:100", "2025-01-01|00:00:00:000",
                                            "2026-02-01|00:00:00:000", "2026-01-01|00:00:00:000",
                                            "2026-03-03|08:00:00:100", "2026-03-01|08:00:00:100",
                                            "2026-03-10|00:00:00:000"};

    // Writing the same files in both orders guards against a result that merely follows the order
    // in which the folder lists them.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Network net;
        const fs::path server = net.AddFolder("Main");
        std::vector<ItemFile> order = items;
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (const ItemFile& item : order)
            WriteItem(server, item);
        net.Stamp(server, 0);

        const CollectedNews got = net.Fetch();
        EXPECT_EQ(Column(got, &NewsRow::newsDate), dates);
        EXPECT_EQ(Column(got, &NewsRow::newsPriority),
                  (std::vector<std::string>{"1", "1", "2", "2", "3", "3", "7"}));
        EXPECT_EQ(Column(got, &NewsRow::newsSource), std::vector<std::string>(7, "Main"));
        ASSERT_EQ(got.rows.size(), 7u);
        // First and last row are also checked by path, which ties the dates to the actual files
        // and shows that rows point into the cache.
        EXPECT_EQ(got.rows[0].newsFile, (net.Cached("Main") / "b.txt").string());
        EXPECT_EQ(got.rows[6].newsFile, (net.Cached("Main") / "g.txt").string());
    }
}

// The key puts priority and date into one number, so that sorting by it in descending order gives
// the strip order.
TEST(NewsCollection, OrderingKeyIsExactAndAcceptsEveryPositivePriority)
{
    struct Case
    {
        std::string priority;
        std::string newsDate;
        // Empty when priority or date yields no key; such an item cannot be placed in the order.
        std::optional<std::uint64_t> key;
    };
    // The expected keys read as 120 divided by the priority, rounded down, followed by the 17
    // digits of the date. Priority 5 gives 24, priority 7 gives 17, and 121 gives 0, which leaves
    // the date digits alone. Priority 1 starts with 120 and has 20 digits: too large for a signed
    // 64-bit integer but within the unsigned one.
    const std::vector<Case> cases = {
        {"1", "2026-03-14|12:00:00:500", 12020260314120000500ULL},
        {"5", "9999-12-31|23:59:59:999", 2499991231235959999ULL},
        {"7", "2026-03-14|12:00:00:500", 1720260314120000500ULL},
        {"121", "2026-03-14|12:00:00:500", 20260314120000500ULL},
        {"0", "2026-03-14|12:00:00:500", std::nullopt},
        {"-1", "2026-03-14|12:00:00:500", std::nullopt},
        {"", "2026-03-14|12:00:00:500", std::nullopt},
        {"x", "2026-03-14|12:00:00:500", std::nullopt},
        {"1", "2026-03-14", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsCollection::OrderingKey(c.priority, c.newsDate), c.key)
            << c.priority << " " << c.newsDate;
    // Neighbouring keys that a double-precision comparison could not tell apart.
    EXPECT_LT(*NewsCollection::OrderingKey("1", "2026-03-14|12:00:00:500"),
              *NewsCollection::OrderingKey("1", "2026-03-14|12:00:00:501"));
}

// One bad file must cost only itself. Every damaged item differs from a good one in a single
// field, so each rejection has one possible cause.
TEST(NewsCollection, DamagedItemsAreSkippedAndTheRestIsCollected)
{
    Network net;
    const fs::path server = net.AddFolder("Main");
    // Covers a letter among the date's digits, a date that is too short, a missing, zero or
    // non-numeric priority, and show and expiry values that are no time.
    const std::vector<ItemFile> damaged = {
        Item("nokey").Date("2026-03-01|08:00:00:1x0"),
        Item("shortdate").Date("2026-03-01|100"),
        Item("nopriority").Priority(""),
        Item("zero").Priority("0"),
        Item("word").Priority("high"),
        Item("badshow").Show("soon"),
        Item("badexpiry").Expiry("never"),
    };
    for (const ItemFile& item : damaged)
        WriteItem(server, item);
    WriteItem(server, Item("good").Priority("1"));
    // A large priority is unusual but valid; it sorts last instead of being dropped with the
    // damaged ones.
    WriteItem(server, Item("low").Priority("200"));
    net.Stamp(server, 0);
    // The explicit length of 9 is needed because the bytes start with a zero, at which a plain C
    // string would end. The temporary stream closes at the end of the statement, so the file is
    // complete before the collection.
    std::ofstream(server / "binary.txt", std::ios::binary) << std::string("\0\xff[info]\x01", 9);

    const CollectedNews got = net.Fetch();
    EXPECT_EQ(Column(got, &NewsRow::newsPriority), (std::vector<std::string>{"1", "200"}));
    EXPECT_EQ(got.rows.size(), Column(got, &NewsRow::newsDate).size());
}

// Three collections in a row: the first fills the cache, the second finds nothing changed, and the
// third meets an edit, a removal and an addition at once.
TEST(NewsCollection, OnlineFolderIsMirroredCopyingOnlyWhatChanged)
{
    Network net;
    const fs::path server = net.AddFolder("Main");
    for (const char* stem : {"a", "b", "c"})
        WriteItem(server, Item(stem).Text(stem));
    // Gives one item a time of its own, so that the later comparison shows the time was carried
    // over and not set by the copying.
    net.SetTime(server / "a.txt", -5);
    net.Stamp(server, 0);
    // Kept to prove that the folder status is written to the cached marker only and the server's
    // file stays as it was.
    const std::string serverStamp = ReadFile(server / "lastupdate.txt");

    CollectedNews got = net.Fetch();
    const fs::path cache = net.Cached("Main");
    EXPECT_EQ(FileNames(cache),
              (std::set<std::string>{kRecord, "a.txt", "b.txt", "c.txt", "lastupdate.txt"}));
    // The marker is copied as well but counted apart, hence three and not four.
    EXPECT_EQ(got.statistics.itemFilesCopied, 3);
    EXPECT_EQ(fs::last_write_time(cache / "a.txt"), fs::last_write_time(server / "a.txt"));
    EXPECT_EQ(ReadFolderStatus(cache), "ONLINE");
    EXPECT_EQ(ReadFile(server / "lastupdate.txt"), serverStamp);
    EXPECT_EQ(got.rows.size(), 3u);
    EXPECT_EQ(Column(got, &NewsRow::online), std::vector<bool>(3, true));

    // The status write moved the cached stamp's time, so the folder is examined again, but
    // no unchanged item is read from the server.
    got = net.Fetch();
    EXPECT_EQ(got.statistics.itemFilesCopied, 0);
    EXPECT_EQ(got.statistics.stampFilesCopied, 1);
    EXPECT_EQ(got.statistics.filesDeleted, 0);
    EXPECT_EQ(got.rows.size(), 3u);

    // The edit changes both the length and the time of the file.
    WriteItem(server, Item("b").Text("b, edited at length"));
    net.SetTime(server / "b.txt", 10);
    fs::remove(server / "c.txt");
    WriteItem(server, Item("d").Text("d"));
    // Put straight into the cache, with no counterpart on the server. It is not a .txt file, so
    // the removal of vanished items must pass it over.
    std::ofstream(cache / "notes.dat") << "kept";
    net.Stamp(server, 10);

    got = net.Fetch();
    EXPECT_EQ(FileNames(cache),
              (std::set<std::string>{kRecord, "a.txt", "b.txt", "d.txt", "lastupdate.txt", "notes.dat"}));
    EXPECT_EQ(ReadFile(cache / "b.txt"), ReadFile(server / "b.txt"));
    EXPECT_EQ(fs::last_write_time(cache / "b.txt"), fs::last_write_time(server / "b.txt"));
    // The edited b and the new d are copied, the unchanged a is not; the one deletion is c.
    EXPECT_EQ(got.statistics.itemFilesCopied, 2);
    EXPECT_EQ(got.statistics.filesDeleted, 1);
    EXPECT_EQ(got.rows.size(), 3u);
    const std::vector<std::string> files = Files(got);
    EXPECT_EQ(std::count(files.begin(), files.end(), (cache / "c.txt").string()), 0);
}

// Whatever modes editors give items on the share, the cache holds the user's own files: never
// set-user-ID, set-group-ID, executable or writable by others, also once a copy is replaced.
TEST(NewsCollection, CachedCopiesGetTheUsersOrdinaryModeWhateverTheShareSays)
{
    // The items are given modes a cache file must not inherit, and each one is collected twice:
    // once as a new copy and once over an existing one.
    Network net;
    const fs::path server = net.AddFolder("Main");
    const std::vector<std::pair<std::string, mode_t>> items = {
        {"setuid", 04755}, {"setgid", 02775}, {"open", 0666}, {"everything", 0777}};
    for (const std::string text : {"first", "second edit"}) {
        SCOPED_TRACE(text);
        for (const auto& [stem, mode] : items) {
            // The mode is set after every write, because writing to a file can clear its set-ID
            // bits and the second round would then test less than the first.
            ASSERT_EQ(chmod(WriteItem(server, Item(stem).Text(text)).c_str(), mode), 0);
            // A later minute in the second round makes item and marker count as changed, so the
            // copies really are replaced.
            net.SetTime(server / (stem + ".txt"), text == "first" ? 1 : 2);
        }
        net.Stamp(server, text == "first" ? 1 : 2);
        net.Fetch();
        for (const auto& [stem, mode] : items) {
            struct stat status
            {
            };
            ASSERT_EQ(stat((net.Cached("Main") / (stem + ".txt")).c_str(), &status), 0);
            // The mask keeps the set-ID and sticky bits besides the nine permission bits; with
            // 0777 an inherited set-user-ID bit would go unnoticed.
            EXPECT_EQ(status.st_mode & 07777, OrdinaryFileMode()) << stem;
            EXPECT_EQ(ReadFile(net.Cached("Main") / (stem + ".txt")),
                      ReadFile(server / (stem + ".txt")));
        }
    }
}

// Two news folders under one display name: each keeps a cache subfolder of its own, so that each
// item shows once with its folder's real status, and the ticker says so once. The same folder
// configured twice shows once.
TEST(NewsCollection, FoldersNamedAlikeShowEachItemOnceOnlineAndAreReported)
{
    Network net;
    const fs::path first = net.AddFolder("Main");
    const fs::path second = net.AddFolder("Main", "elsewhere");
    // Entered by hand because AddFolder would create a new directory, while this case needs a
    // second entry for the existing path.
    net.dm.config.dirNames.push_back("Main");
    net.dm.config.dirPaths.push_back(first.string());
    ++net.dm.config.dirCount;
    WriteItem(first, Item("a"));
    WriteItem(second, Item("b"));
    net.Stamp(first, 0);
    net.Stamp(second, 0);

    CollectionLog log;
    // Several reloads with one collection object show that neither the subfolder names nor the
    // reports change from one run to the next.
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        const CollectedNews got = net.Fetch();
        // The first folder keeps the plain name and the second gets a suffix. The repeated entry
        // adds no third row.
        EXPECT_EQ(Files(got),
                  (std::vector<std::string>{(net.Cached("Main") / "a.txt").string(),
                                            (net.Cached("Main%#2") / "b.txt").string()}));
        EXPECT_EQ(Column(got, &NewsRow::online), (std::vector<bool>{true, true}));
        // The suffix belongs to the cache only; the reader sees the configured display name for
        // both.
        EXPECT_EQ(Column(got, &NewsRow::newsSource), (std::vector<std::string>{"Main", "Main"}));
        EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "ONLINE");
        EXPECT_EQ(ReadFolderStatus(net.Cached("Main%#2")), "ONLINE");
    }
    // Counted after all three reloads, so one means once per run and not once per collection.
    EXPECT_EQ(log.Count("two news folders are named \"Main\" (" + first.string() + " and " +
                        second.string() + ")"),
              1)
        << log.text();
    EXPECT_EQ(log.Count("news folder \"Main\" at " + first.string() + " is configured twice"), 1)
        << log.text();
}

// A links.ini far larger than any list the readers take is not read: no links, said once, and
// said again only when the file is read again.
TEST(NewsCollection, AnOversizedLinkListIsNotReadAndIsReportedOnce)
{
    Network net;
    net.dm.config.linksFile = (net.root / "links.ini").string();
    // The file begins like a proper list and is then filled with 3 << 20, that is 3145728,
    // semicolons. Its size alone has to keep it from being read.
    net.root.write("links.ini", "[links]\r\nlinkName1=A\r\n" + std::string(3 << 20, ';'));
    CollectionLog log;
    for (int collection = 0; collection < 2; ++collection) {
        const CollectedNews collected = net.Fetch();
        // A list must be present and empty, which is different from having no list at all; the
        // assertion also protects the dereference that follows.
        ASSERT_TRUE(collected.links);
        EXPECT_TRUE(collected.links->empty());
    }
    EXPECT_EQ(log.Count("links.ini is larger than"), 1) << log.text();

    // The same collection object now finds a file of normal size, so it must pick up the link and
    // report the recovery once.
    net.root.write("links.ini", "[links]\r\nlinkName1=A\r\nlinkURL1=https://a.example\r\n");
    const CollectedNews collected = net.Fetch();
    EXPECT_EQ(collected.links, (std::vector<LinkEntry>{{"A", "https://a.example"}}));
    EXPECT_EQ(log.Count("links.ini is read again"), 1) << log.text();
}

// The server holds its marker and no items, so every cached item counts as gone. The files are
// placed in the cache directly, without an earlier collection.
TEST(NewsCollection, ACopyRemovesTheCachedItemsGoneFromTheServerAndNothingElse)
{
    Network net;
    const fs::path server = net.AddFolder("Main");
    net.Stamp(server, 0);
    const fs::path folder = net.Cached("Main");
    // The first two are items, as the extension is matched in any letter case. The other two stay:
    // one has a different extension, and "txt" has no extension at all.
    for (const char* name : {"a.txt", "UPPER.TXT", "notes.dat", "txt"})
        net.root.write("cache/Main/" + std::string(name), "x");
    // A directory with an item's name is not a file and must survive.
    fs::create_directories(folder / "folder.txt");

    const CollectedNews got = net.Fetch();
    EXPECT_EQ(FileNames(folder),
              (std::set<std::string>{kRecord, "folder.txt", "lastupdate.txt", "notes.dat", "txt"}));
    EXPECT_EQ(got.statistics.filesDeleted, 2);
}

TEST(NewsCollection, UnreachableFolderKeepsItsCacheMarkedOffline)
{
    Network net;
    const fs::path server = net.AddFolder("Main");
    WriteItem(server, Item("a"));
    net.Stamp(server, 0);
    // Fills the cache while the server is still reachable; the second collection has to live on
    // these copies.
    net.Fetch();

    // A folder without its change marker counts as unreachable, as does a missing folder.
    fs::remove(server / "lastupdate.txt");
    // With the item gone from the server too, a synchronisation that ran despite the missing
    // marker would delete the cached copy and be noticed.
    fs::remove(server / "a.txt");
    // Created and then removed again, which leaves a configured path that does not exist.
    net.AddFolder("Never seen", "nowhere");
    fs::remove_all(net.root / "nowhere");

    const CollectedNews got = net.Fetch();
    EXPECT_EQ(ReadFolderStatus(net.Cached("Main")), "OFFLINE");
    EXPECT_EQ(Files(got), std::vector<std::string>{(net.Cached("Main") / "a.txt").string()});
    EXPECT_FALSE(got.rows[0].online);
    // A folder that was never reached leaves no empty subfolder behind.
    EXPECT_FALSE(fs::exists(net.Cached("Never seen")));
}

// One collection object sees the file missing, valid and invalid in turn, so a value remembered
// from an earlier run would show.
TEST(NewsCollection, ColourModeIsReadAtEveryCollection)
{
    Network net;
    net.dm.config.backcolorFile = (net.root / "backcolor.ini").string();
    EXPECT_EQ(net.Fetch().colourMode, 0); // no backcolor.ini
    net.root.write("backcolor.ini", "[settings]\r\nbackcolor=3\r\n");
    EXPECT_EQ(net.Fetch().colourMode, 3);
    net.root.write("backcolor.ini", "[settings]\r\nbackcolor=2.5\r\n");
    // A value that is no whole number gives 0, the same as a missing file, and does not keep the
    // earlier 3.
    EXPECT_EQ(net.Fetch().colourMode, 0);
}

// Names that are no folder name of their own get a safe one inside the cache and show their
// items; nothing outside the cache or in a neighbour's folder is touched. An empty name has no
// cache subfolder.
TEST(NewsCollection, DisplayNamesThatAreNoFolderNameStayInsideTheCache)
{
    // Joined to the cache path as they stand, ".." would be the parent folder, "." the cache
    // itself and "a/b" a folder inside the neighbour a.
    for (const std::string name : {"..", "a/b", ".", "..\\x", ""}) {
        SCOPED_TRACE(name);
        Network net;
        const fs::path server = net.AddFolder(name);
        WriteItem(server, Item("item"));
        net.Stamp(server, 0);
        // The victims are .txt files the server does not have, so a synchronisation in the wrong
        // folder would delete them as vanished items.
        const fs::path outside = net.root.write("victim.txt", "outside");
        const fs::path inside = net.root.write("cache/victim.txt", "cache root");
        net.root.write("cache/a/victim.txt", "neighbour");

        const CollectedNews got = net.Fetch();
        EXPECT_EQ(ReadFile(outside), "outside");
        EXPECT_EQ(ReadFile(inside), "cache root");
        EXPECT_EQ(FileNames(net.root / "cache/a"), std::set<std::string>{"victim.txt"});
        EXPECT_EQ(FileNames(net.root.path()),
                  (std::set<std::string>{"cache", "server", "victim.txt"}));
        EXPECT_EQ(FileNames(server), (std::set<std::string>{"item.txt", "lastupdate.txt"}));
        std::set<std::string> cache = {"a", "victim.txt"};
        // The expected name comes from CacheSubfolder, so the test fixes where the folder lies and
        // not how the safe name is spelled.
        if (!name.empty())
            cache.insert(CacheSubfolder(net.dm.config.cacheFolder, name).filename().string());
        EXPECT_EQ(FileNames(net.root / "cache"), cache);
        EXPECT_EQ(got.rows.size(), name.empty() ? 0u : 1u);
    }
}

// Announced (blinking again, and three beeps once the strip shows it) when the set changes.
TEST(NewsCollection, AChangedPriorityOneSetIsAnnounced)
{
    // The folder never gets a marker and stays offline, so collections do not synchronise it and
    // the test can edit the cached items directly.
    Network net;
    net.AddFolder("Main", "offline");
    const fs::path cache = net.Cached("Main");
    WriteItem(cache, Item("20260301000000000").Priority("2"));

    struct Step
    {
        const char* what;
        std::vector<std::string> add;
        std::vector<std::string> remove;
        bool announced;
    };
    // The steps build on each other's files. Replacing one item keeps the number at two but is
    // announced, so the set itself counts, not its size. Becoming empty is a change without an
    // announcement.
    const std::vector<Step> steps = {
        {"no priority-1 item", {}, {}, false},
        {"first priority-1 item", {"20260302000000000"}, {}, true},
        {"unchanged", {}, {}, false},
        {"second one added", {"20260303000000000"}, {}, true},
        {"one replaced", {"20260304000000000"}, {"20260303000000000"}, true},
        {"all removed", {}, {"20260302000000000", "20260304000000000"}, false},
        {"still none", {}, {}, false},
    };
    // All steps share one collection object, because the comparison needs the set remembered from
    // the previous run.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const std::string& stem : step.add)
            WriteItem(cache, Item(stem).Priority("1"));
        for (const std::string& stem : step.remove)
            fs::remove(cache / (stem + ".txt"));
        EXPECT_EQ(net.Fetch().priorityOneAnnounced, step.announced);
    }
}

// A set, as the order of pop-up records is not part of the expectation. It would hide duplicates,
// which is why the caller also checks the number of records.
std::set<std::string> Dates(const std::vector<tCriticalNews>& records)
{
    std::set<std::string> dates;
    for (const tCriticalNews& record : records)
        dates.insert(record.newsDate);
    return dates;
}

// The folder is offline, so the items are read from the cache as written here. What was announced
// is remembered by the collection object.
TEST(NewsCollection, PopUpItemsAreAnnouncedOncePerRunAndAfterAnEdit)
{
    Network net;
    net.AddFolder("Desk", "offline");
    const fs::path cache = net.Cached("Desk");
    const std::string a = "2026-03-01|08:00:00:111";
    const std::string b = "2026-03-02|08:00:00:222";
    WriteItem(cache, Item("a").Date(a).Popup("yes").Submitter("Bob").Text("Fire drill at noon"));
    // Expected to pop up: only "no" in small letters and an empty value, as in the next two items,
    // keep an item out.
    WriteItem(cache, Item("b").Date(b).Popup("No"));
    WriteItem(cache, Item("c").Date("2026-03-03|08:00:00:333").Popup("no"));
    WriteItem(cache, Item("d").Date("2026-03-04|08:00:00:444").Popup(""));
    // Whether each collection brought new pop-up items (the window is shown, or hidden).
    std::vector<bool> shown;

    CollectedNews got = net.Fetch();
    shown.push_back(!got.criticalNews.empty());
    EXPECT_EQ(Dates(got.criticalNews), (std::set<std::string>{a, b}));
    const auto fire = std::find_if(got.criticalNews.begin(), got.criticalNews.end(),
                                   [&](const tCriticalNews& r) { return r.newsDate == a; });
    // Must be an assertion, since the next line dereferences the iterator.
    ASSERT_NE(fire, got.criticalNews.end());
    EXPECT_EQ(*fire, (tCriticalNews{a, "Fire drill at noon", "Desk", "Bob"}));
    EXPECT_EQ(got.criticalNews.size(), 2u);

    got = net.Fetch();
    shown.push_back(!got.criticalNews.empty());
    EXPECT_TRUE(got.criticalNews.empty()) << "each announced once";

    const std::string edited = "2026-03-05|09:00:00:555";
    // Same file with a new date: the edited item is announced again, while the untouched b stays
    // quiet.
    WriteItem(cache, Item("a").Date(edited).Popup("yes").Submitter("Bob"));
    got = net.Fetch();
    shown.push_back(!got.criticalNews.empty());
    EXPECT_EQ(Dates(got.criticalNews), std::set<std::string>{edited});
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));

    // A new object on the same cache stands for a restart. It remembers nothing, so both current
    // pop-up items are announced again.
    NewsCollection restarted(&net.clock);
    EXPECT_EQ(Dates(restarted.FetchNews(CollectionSources::From(net.dm.config)).criticalNews),
              (std::set<std::string>{edited, b}));
}

} // namespace
