// Reloads against a share that counts its requests: an unchanged folder costs a constant few,
// and every change made the way the manager makes it reaches the cache at the next reload.
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::BlockingShare;
using veltrune::test::FixedClock;
using veltrune::test::ItemFile;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;
using veltrune::test::WriteItem;
namespace fs = std::filesystem;

namespace {

constexpr int kItems = 2000;

ItemFile Item(const std::string& stem, const std::string& text)
{
    return ItemFile(stem).Date("2026-03-01|08:00:00:100").Show("").Submitter("Ann").Text(text);
}

class FolderSyncShare : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        dm.config.cacheFolder = (local / "cache").string() + "/";
        fs::create_directories(local / "cache");
        dm.config.dirNames = {"Main"};
        dm.config.dirPaths = {(share.mountPoint() / "news").string()};
        dm.config.dirCount = 1;
        // Filled behind the share's back, and dated a minute ago as a folder that has been
        // quiet for a while is.
        const fs::path backing = share.backing() / "news";
        for (int k = 0; k < kItems; ++k)
            WriteItem(backing, Item("item" + std::to_string(k), "text " + std::to_string(k)));
        ASSERT_TRUE(WriteLastUpdate(backing, "20260314120000000"));
        const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        fs::last_write_time(backing / "lastupdate.txt", past);
        fs::last_write_time(backing, past);
    }

    long Requests() { return share.counts()["total"]; }

    // One collection, as the bar's worker runs it.
    void Fetch() { collected = news.FetchNews(CollectionSources::From(dm.config)); }
    // Requests one reload makes.
    long Reload()
    {
        const long before = Requests();
        Fetch();
        return Requests() - before;
    }

    fs::path Server() const { return share.mountPoint() / "news"; }
    fs::path Cached(const std::string& file) const { return local / "cache" / "Main" / file; }

    BlockingShare share;
    TempDir local;
    Tdm dm{local.path().string()};
    FixedClock clock;
    NewsCollection news{&clock};
    CollectedNews collected;
};

TEST_F(FolderSyncShare, AnUnchangedFolderCostsAtMostThreeRequests)
{
    EXPECT_GT(Reload(), kItems);
    ASSERT_EQ(collected.statistics.itemFilesCopied, kItems);
    for (int reload = 0; reload < 3; ++reload) {
        const std::map<std::string, long> before = share.counts();
        const long requests = Reload();
        for (const auto& [operation, count] : share.counts())
            if (count != before.at(operation))
                std::printf("  %s: %ld\n", operation.c_str(), count - before.at(operation));
        std::printf("idle reload of %d items: %ld requests\n", kItems, requests);
        EXPECT_LE(requests, 3);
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

    // Once quiet for longer than the clock's granularity, the folder costs little again.
    const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    fs::last_write_time(share.backing() / "news", past);
    Fetch();
    EXPECT_LE(Reload(), 3);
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
