// Reloads against a share that counts its requests: an unchanged folder costs a constant few
// once it has been seen unchanged a clock tick apart, and every change reaches the cache, made
// the way the manager makes it, with its time put back, or on a server whose clock runs ahead.
#include "common/changeJournal.h"
#include "common/newsItem.h"
#include "tests/support/capturedLog.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/serverClockTick.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <thread>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::BlockingShare;
using veltrune::test::FixedClock;
using veltrune::test::ItemFile;
using veltrune::test::PassClockTick;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;
using veltrune::test::WriteItem;
namespace fs = std::filesystem;

namespace {

constexpr int kItems = 2000;
// What a reload of an unchanged folder asks at most once the folder is trusted: the folder,
// its lastupdate.txt and the change journal's folder.
constexpr long kIdleRequests = 4;

ItemFile Item(const std::string& stem, const std::string& text)
{
    return ItemFile(stem).Date("2026-03-01|08:00:00:100").Show("").Submitter("Ann").Text(text);
}

// Sets a file's last-write time without moving anything else.
void SetTime(const fs::path& file, fs::file_time_type time)
{
    fs::last_write_time(file, time);
}

// A ticker whose cache is local and whose folders a test puts on a share of their own.
class TickerBesideAShare : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        dm.config.cacheFolder = (local / "cache").string() + "/";
        fs::create_directories(local / "cache");
    }

    BlockingShare share;
    TempDir local;
    Tdm dm{local.path().string()};
    FixedClock clock;
    NewsCollection news{&clock};
    // The latest collection's result.
    CollectedNews collected;

    // One collection from the settings, as the bar's worker runs it.
    void Fetch() { collected = news.FetchNews(CollectionSources::From(dm.config)); }
};

// One news folder of many items on the share.
class FolderSyncShare : public TickerBesideAShare
{
protected:
    void SetUp() override
    {
        TickerBesideAShare::SetUp();
        if (IsSkipped())
            return;
        dm.config.dirNames = {"Main"};
        dm.config.dirPaths = {(share.mountPoint() / "news").string()};
        dm.config.dirCount = 1;
        // Room to compare every copy within one reload on a busy machine: half the limit.
        dm.config.folderTimeout = 120;
        // Filled behind the share's back, and dated a minute ago as a folder that has been
        // quiet for a while is.
        const fs::path backing = share.backing() / "news";
        for (int k = 0; k < items(); ++k)
            WriteItem(backing, Item("item" + std::to_string(k), "text " + std::to_string(k)));
        ASSERT_TRUE(WriteLastUpdate(backing, "20260314120000000"));
        const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        fs::last_write_time(backing / "lastupdate.txt", past);
        fs::last_write_time(backing, past);
    }

    // As many as a large office folder holds where requests are counted per item.
    virtual int items() const { return kItems; }

    long Requests() { return share.counts()["total"]; }

    // Requests one reload makes.
    long Reload()
    {
        const long before = Requests();
        Fetch();
        return Requests() - before;
    }

    // Two reloads a clock tick apart: from then on the folder is trusted while it is unchanged.
    void Settle()
    {
        Fetch();
        PassClockTick();
        Fetch();
    }

    fs::path Server() const { return share.mountPoint() / "news"; }

    // A save as this system's writers make it, noted in the change journal, or as the original
    // manager makes it: the item, then lastupdate.txt.
    void Save(const std::string& stem, const std::string& text, bool journalled)
    {
        std::optional<JournalledChange> change;
        if (journalled)
            change.emplace(Server());
        WriteItem(Server(), Item(stem, text));
        ASSERT_TRUE(WriteLastUpdate(Server(), "202603141200" + std::to_string(10000 + ++saves_)));
        if (change) {
            ASSERT_TRUE(change->Commit({stem + ".txt"}));
        }
    }
    int saves_ = 0;
    fs::path Cached(const std::string& file) const { return local / "cache" / "Main" / file; }
};

TEST_F(FolderSyncShare, AnUnchangedFolderCostsAtMostFourRequests)
{
    EXPECT_GT(Reload(), kItems);
    ASSERT_EQ(collected.statistics.itemFilesCopied, kItems);
    // The copies were taken within a tick of the folder's times: compared once a tick later.
    PassClockTick();
    EXPECT_GT(Reload(), kItems);
    EXPECT_EQ(collected.statistics.itemFilesCopied, 0);
    for (int reload = 0; reload < 3; ++reload) {
        const std::map<std::string, long> before = share.counts();
        const long requests = Reload();
        for (const auto& [operation, count] : share.counts())
            if (count != before.at(operation))
                std::printf("  %s: %ld\n", operation.c_str(), count - before.at(operation));
        std::printf("idle reload of %d items: %ld requests\n", kItems, requests);
        EXPECT_LE(requests, kIdleRequests);
        EXPECT_EQ(ReadFolderStatus(Cached("")), "ONLINE");
    }
}

// A deletion, an atomic edit, a new item and an edit within the same second as the reload
// before it: each is in the cache after the next reload.
TEST_F(FolderSyncShare, EveryChangeReachesTheCacheAtTheNextReload)
{
    Fetch();
    Fetch();

    fs::remove(Server() / "item7.txt");
    Fetch();
    EXPECT_FALSE(fs::exists(Cached("item7.txt")));

    WriteItem(Server(), Item("item8", "edited"));
    Fetch();
    EXPECT_EQ(ReadFile(Cached("item8.txt")), ReadFile(share.backing() / "news" / "item8.txt"));

    WriteItem(Server(), Item("fresh", "new"));
    Fetch();
    EXPECT_TRUE(fs::exists(Cached("fresh.txt")));

    // Reloads come back to back with saves of the same size: many land in one second of the
    // server's clock, and none may wait for a further reload.
    for (int k = 0; k < 5; ++k) {
        Fetch();
        WriteItem(Server(), Item("item9", "edit " + std::to_string(k)));
        Fetch();
        EXPECT_EQ(ReadFile(Cached("item9.txt")), ReadFile(share.backing() / "news" / "item9.txt"))
            << "edit " << k;
    }

    // Once seen quiet a clock tick apart, the folder costs little again.
    Settle();
    EXPECT_LE(Reload(), kIdleRequests);
}

// Where the number of items does not matter, a folder of a few.
class SmallFolderSyncShare : public FolderSyncShare
{
protected:
    int items() const override { return 20; }
};

// A save noted in the change journal costs a desk a constant few requests and the changed item
// at each of the next two reloads, where a listing costs a few per item.
TEST_F(FolderSyncShare, AJournalledChangeCostsAFewRequestsPlusTheChangedItem)
{
    // The first journalled save makes the journal's folder, which moves the news folder's
    // times: that one change costs each desk a listing.
    Save("item99999", "first saved with the journal", true);
    Settle();
    const long idle = Reload();
    for (const char* stem : {"item100000", "item7"}) {
        Save(stem, std::string("saved as ") + stem, true);
        const long first = Reload();
        EXPECT_EQ(ReadFile(Cached(std::string(stem) + ".txt")),
                  ReadFile(Server() / (std::string(stem) + ".txt")));
        PassClockTick();
        const long second = Reload();
        EXPECT_LE(Reload(), idle) << "trusted again";
        std::printf("%s saved with the journal, %d items: %ld + %ld requests\n", stem, items(),
                    first, second);
        EXPECT_LT(first, 40);
        EXPECT_LT(second, 40);
    }
}

// Same-size edits that leave the item's last-write time as it was: a coarse clock within one
// tick, or a time put back by hand. One is saved beside the item and renamed over it, the other
// rewrites the item and lastupdate.txt in place, so that only change times move.
TEST_F(SmallFolderSyncShare, ASameSizeEditWithItsTimePutBackReachesTheCache)
{
    struct Edit
    {
        const char* how;
        std::function<void(const fs::path& server, const fs::path& draft, const std::string& text)>
            save;
    };
    const Edit edits[] = {
        {"saved beside and renamed over",
         [](const fs::path& server, const fs::path&, const std::string& text) {
             WriteItem(server, Item("item5", text));
         }},
        {"rewritten in place with lastupdate.txt",
         [](const fs::path& server, const fs::path& draft, const std::string& text) {
             const fs::path file = server / "item5.txt";
             const std::string stored = ReadFile(file);
             std::ofstream(file, std::ios::binary | std::ios::trunc)
                 << ReadFile(WriteItem(draft, Item("item5", text)));
             ASSERT_EQ(ReadFile(file).size(), stored.size());
             const fs::path stamp = server / "lastupdate.txt";
             const auto stampTime = fs::last_write_time(stamp);
             const std::string marker = ReadFile(stamp);
             std::ofstream(stamp, std::ios::binary | std::ios::trunc) << marker;
             SetTime(stamp, stampTime);
         }},
    };
    Settle();
    ASSERT_LE(Reload(), kIdleRequests);
    int round = 0;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.how);
        const fs::path item = Server() / "item5.txt";
        const auto time = fs::last_write_time(item);
        const std::string text = "TEXT " + std::to_string(round++);
        edit.save(Server(), local / "draft", text);
        SetTime(item, time);
        ASSERT_EQ(fs::last_write_time(item), time);

        Fetch();
        if (ReadFile(Cached("item5.txt")) != ReadFile(item))
            Fetch();
        EXPECT_EQ(ReadFile(Cached("item5.txt")), ReadFile(item));
        EXPECT_EQ(fs::last_write_time(Cached("item5.txt")), time);

        PassClockTick();
        Fetch();
        for (int reload = 0; reload < 2; ++reload)
            EXPECT_LE(Reload(), kIdleRequests);
    }
}

// A server whose clock runs decades ahead dates every file in the future: its folder is
// trusted a tick after it was first seen all the same, and an edit still arrives.
TEST_F(SmallFolderSyncShare, AServerClockFarAheadCostsAtMostFourRequestsOnceSeenTwice)
{
    const auto ahead = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 64);
    for (const fs::directory_entry& entry : fs::directory_iterator(share.backing() / "news"))
        SetTime(entry.path(), ahead);
    SetTime(share.backing() / "news", ahead);

    long requests = Reload();
    EXPECT_EQ(collected.statistics.itemFilesCopied, items());
    PassClockTick();
    requests += Reload();
    for (int reload = 0; reload < 28; ++reload) {
        const long one = Reload();
        EXPECT_LE(one, kIdleRequests) << "reload " << reload + 3;
        requests += one;
    }
    std::printf("30 reloads of %d items dated 64 years ahead: %ld requests\n", items(), requests);

    WriteItem(Server(), Item("item3", "edited by today's clock"));
    Fetch();
    EXPECT_EQ(ReadFile(Cached("item3.txt")), ReadFile(Server() / "item3.txt"));
}

// Saves of a writer without the journal, between two with it, break the journal's chain of
// states: the folder is listed, and every item reaches the cache.
TEST_F(SmallFolderSyncShare, ItemsOfAWriterWithoutTheJournalBetweenTwoWithItAllArrive)
{
    Settle();
    Save("item100", "first", true);
    Fetch();
    Save("item101", "noted", true);
    Save("item102", "not noted", false);
    Save("item103", "noted again", true);
    Fetch();
    for (const char* stem : {"item100", "item101", "item102", "item103"})
        EXPECT_EQ(ReadFile(Cached(std::string(stem) + ".txt")),
                  ReadFile(Server() / (std::string(stem) + ".txt")))
            << stem;
}

// A damaged journal is said once; the folder is listed meanwhile, and the journal is used
// again once a writer has started it anew.
TEST_F(SmallFolderSyncShare, ADamagedJournalFallsBackToTheListingAndSaysSoOnce)
{
    const veltrune::test::CapturedLog log;
    Settle();
    Save("item100", "first", true);
    Fetch();
    std::ofstream(Server() / std::string(kJournalFolderName) / "journal", std::ios::app) << "x\n";
    Save("item101", "after the damage", false);
    Fetch();
    PassClockTick();
    Fetch();
    EXPECT_EQ(ReadFile(Cached("item101.txt")), ReadFile(Server() / "item101.txt"));
    EXPECT_EQ(log.containing("change journal").size(), 1) << log.lines().join('\n').toStdString();
    Save("item102", "journal anew", true);
    Fetch();
    EXPECT_EQ(ReadFile(Cached("item102.txt")), ReadFile(Server() / "item102.txt"));
    EXPECT_EQ(log.containing("the change journal is used again").size(), 1);
}

// What this desk verified is kept in the cache: a restart with nothing changed costs what an
// idle reload costs, and picks up a change made while it was down.
TEST_F(SmallFolderSyncShare, ARestartWithNothingChangedCostsWhatAnIdleReloadCosts)
{
    Settle();
    const long idle = Reload();
    NewsCollection restarted{&clock};
    const long before = Requests();
    collected = restarted.FetchNews(CollectionSources::From(dm.config));
    EXPECT_LE(Requests() - before, idle);
    EXPECT_EQ(collected.rows.size(), static_cast<std::size_t>(items()));
    EXPECT_EQ(ReadFolderStatus(Cached("")), "ONLINE");

    WriteItem(Server(), Item("item3", "edited while the desk was off"));
    NewsCollection next{&clock};
    next.FetchNews(CollectionSources::From(dm.config));
    EXPECT_EQ(ReadFile(Cached("item3.txt")), ReadFile(Server() / "item3.txt"));
}

// A copy that an earlier run left stale (same size and time as the server's file, as an edit
// within a tick of the server's clock leaves it) and had not verified yet is compared after a
// restart and replaced; so is every copy when the record of what was verified is damaged.
class StaleCopyAfterARestart : public SmallFolderSyncShare, public testing::WithParamInterface<bool>
{
};

TEST_P(StaleCopyAfterARestart, IsReplaced)
{
    const bool damaged = GetParam();
    Settle();
    const fs::path copy = Cached("item6.txt");
    const auto time = fs::last_write_time(copy);
    std::string stale = ReadFile(copy);
    stale[stale.size() - 3] ^= 1;
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << stale;
    SetTime(copy, time);
    // The record of the run that left it: without the copy, and so with the folder not yet
    // trusted, or damaged.
    const fs::path recordFile = Cached(std::string(kTrustRecordName));
    std::string record = ReadFile(recordFile);
    const std::size_t line = record.find("item\titem6.txt\t");
    ASSERT_NE(line, std::string::npos);
    if (damaged) {
        record.insert(record.find('\t', line + 5) + 1, "x");
    } else {
        record.erase(line, record.find('\n', line) + 1 - line);
        const std::size_t trusted = record.find("\t1\n");
        ASSERT_NE(trusted, std::string::npos);
        record[trusted + 1] = '0';
    }
    std::ofstream(recordFile, std::ios::binary | std::ios::trunc) << record;

    NewsCollection restarted{&clock};
    restarted.FetchNews(CollectionSources::From(dm.config));
    PassClockTick();
    restarted.FetchNews(CollectionSources::From(dm.config));
    EXPECT_EQ(ReadFile(copy), ReadFile(Server() / "item6.txt"));
}

INSTANTIATE_TEST_SUITE_P(RecordWithoutTheCopyOrDamaged, StaleCopyAfterARestart,
                         testing::Bool());

// The news folder is the root of its share's mount, whose attributes no lookup refreshes: a
// deletion made on the server shows at the next reload all the same.
TEST_F(TickerBesideAShare, ADeletionInANewsFolderThatIsAMountRootIsSeenAtTheNextReload)
{
    dm.config.dirNames = {"Root"};
    dm.config.dirPaths = {share.mountPoint().string()};
    dm.config.dirCount = 1;
    for (int k = 0; k < 5; ++k)
        WriteItem(share.backing(), Item("item" + std::to_string(k), "text"));
    ASSERT_TRUE(WriteLastUpdate(share.backing(), "20260314120000000"));
    Fetch();
    PassClockTick();
    Fetch();
    const long before = share.counts()["total"];
    Fetch();
    EXPECT_LE(share.counts()["total"] - before, kIdleRequests);

    fs::remove(share.backing() / "item2.txt");
    Fetch();
    EXPECT_FALSE(fs::exists(local / "cache" / "Root" / "item2.txt"));
    EXPECT_EQ(collected.rows.size(), 4u);
}

// The configuration folder answers only after the time limit: the link list it brings is kept
// and shown by the next collection, even when that one's own read is late too.
TEST_F(TickerBesideAShare, ALateLinkListIsKeptForTheNextCollection)
{
    dm.config.linksFile = (share.mountPoint() / "links.ini").string();
    dm.config.backcolorFile = (share.mountPoint() / "backcolor.ini").string();
    dm.config.folderTimeout = 1;
    std::ofstream(share.backing() / "links.ini") << "[links]\r\nlinkName1=Intranet\r\n"
                                                    "linkURL1=https://intranet.example.org/\r\n";

    share.block();
    EXPECT_FALSE(news.FetchNews(CollectionSources::From(dm.config)).links);
    share.unblock();
    for (int k = 0; k < 500 && news.folderWorkPending(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(news.folderWorkPending());

    share.block();
    const CollectedNews next = news.FetchNews(CollectionSources::From(dm.config));
    share.unblock();
    ASSERT_TRUE(next.links);
    EXPECT_EQ(*next.links, (std::vector<LinkEntry>{{"Intranet", "https://intranet.example.org/"}}));
}

// A folder that was unreachable in between is compared file by file when it is back.
TEST_F(FolderSyncShare, AFolderOfflineInBetweenIsSynchronisedInFull)
{
    Fetch();
    fs::rename(share.backing() / "news" / "lastupdate.txt", share.backing() / "stamp");
    Fetch();
    EXPECT_EQ(ReadFolderStatus(Cached("")), "OFFLINE");
    fs::remove(share.backing() / "news" / "item3.txt");
    fs::rename(share.backing() / "stamp", share.backing() / "news" / "lastupdate.txt");
    Fetch();
    EXPECT_EQ(ReadFolderStatus(Cached("")), "ONLINE");
    EXPECT_FALSE(fs::exists(Cached("item3.txt")));
}

// A share that stops answering costs one time limit: its folder shows its cached items tagged
// offline, the other folder is collected, and nothing waits for the stuck request again.
TEST_F(FolderSyncShare, AHungShareCountsAsUnreachableAfterTheTimeLimit)
{
    Fetch();
    const fs::path other = local / "other";
    WriteItem(other, Item("elsewhere", "fresh"));
    ASSERT_TRUE(WriteLastUpdate(other, "20260314120000000"));
    dm.config.dirNames.push_back("Other");
    dm.config.dirPaths.push_back(other.string());
    dm.config.dirCount = 2;
    dm.config.folderTimeout = 1;

    share.block();
    long requestsWhileHung = 0;
    for (int reload = 0; reload < 2; ++reload) {
        const auto start = std::chrono::steady_clock::now();
        Fetch();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("collection with a hung share: %lld ms\n",
                    static_cast<long long>(took.count()));
        EXPECT_LT(took, std::chrono::seconds(10));
        ASSERT_EQ(collected.rows.size(), static_cast<std::size_t>(kItems + 1));
        for (const NewsRow& row : collected.rows)
            EXPECT_EQ(row.online, row.newsSource == "Other") << row.newsFile;
        EXPECT_TRUE(news.folderWorkPending());
        // The second reload sends the share nothing: the stuck request is not made again.
        if (reload == 0)
            requestsWhileHung = Requests();
        else
            EXPECT_EQ(Requests(), requestsWhileHung);
    }

    share.unblock();
    for (int k = 0; k < 500 && news.folderWorkPending(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Fetch();
    EXPECT_EQ(ReadFolderStatus(Cached("")), "ONLINE");
    for (const NewsRow& row : collected.rows)
        EXPECT_TRUE(row.online) << row.newsFile;
}

} // namespace
