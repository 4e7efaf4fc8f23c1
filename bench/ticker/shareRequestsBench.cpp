// Requests a file server sees from ticker reloads: 10 news folders of 2000 items on a FUSE share
// that counts what it serves. Prints one idle reload and one after a single edit, with the
// collection that remembers what it has seen and with a fresh one at each reload (which
// synchronises every folder, as a ticker without that memory does), the load 5000 desktops
// reloading every 60 s put on the server, and how long each reload ran; then the first reloads
// after a restart, 30 reloads of a folder whose server clock runs decades ahead, and a collection
// that meets a 50 MB links.ini (time and memory).
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/hostileFiles.h"
#include "tests/support/newsFixture.h"
#include "tests/support/serverClockTick.h"
#include "tests/support/stopwatch.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/collection/newsCollection.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::ItemFile;
using veltrune::test::PassClockTick;

namespace {

constexpr int kFolders = 10;
constexpr int kItemsPerFolder = 2000;
constexpr double kDesktops = 5000;
constexpr double kIntervalSeconds = 60;

ItemFile Item(int k, const std::string& text)
{
    return ItemFile("item" + std::to_string(k))
        .Date("2026-03-01|08:00:00:100")
        .Show("")
        .Submitter("Ann")
        .Text(text);
}

struct Reload
{
    long requests = 0;
    double ms = 0;
    std::size_t rows = 0; // current items the collection gave
};

Reload Measure(veltrune::test::BlockingShare& share, NewsCollection& news,
               const CollectionSources& sources)
{
    const long before = share.counts()["total"];
    std::size_t rows = 0;
    const double ms =
        veltrune::test::Milliseconds([&] { rows = news.FetchNews(sources).rows.size(); });
    return {share.counts()["total"] - before, ms, rows};
}

void Print(const char* what, const Reload& reload)
{
    std::printf("  %-30s %5zu rows %8ld requests (%6.1f per folder) %9.1f ms; 5000 desktops: "
                "%10.0f/s\n",
                what, reload.rows, reload.requests, static_cast<double>(reload.requests) / kFolders,
                reload.ms, static_cast<double>(reload.requests) * kDesktops / kIntervalSeconds);
}

// A links.ini of 50 MB (a valid list followed by lines of junk) in a local configuration folder.
void MeasureLargeLinkList()
{
    veltrune::test::TempDir local;
    Tdm dm(local.path().string());
    dm.config.cacheFolder = (local / "cache").string() + "/";
    dm.config.linksFile = (local / "links.ini").string();
    {
        std::ofstream out(dm.config.linksFile, std::ios::binary);
        out << "[links]\r\nlinkName1=Intranet\r\nlinkURL1=https://intranet.example.org/\r\n";
        const std::string line = "linkName1=Example link that repeats an earlier key\r\n";
        for (std::size_t written = 0; written < 50u * 1024 * 1024; written += line.size())
            out << line;
    }
    CountingBeeper beeper;
    const veltrune::test::FixedClock clock; // what is current never depends on the day
    NewsCollection news(&clock);
    const veltrune::test::MemoryGrowth memory;
    CollectedNews collected;
    const double ms = veltrune::test::Milliseconds(
        [&] { collected = news.FetchNews(CollectionSources::From(dm.config)); });
    std::printf("collection with a 50 MB links.ini: %9.1f ms, memory +%.1f MB, %zu links\n", ms,
                static_cast<double>(memory.bytes()) / 1048576.0,
                collected.links ? collected.links->size() : 0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MeasureLargeLinkList();
    veltrune::test::BlockingShare share;
    if (!share.available()) {
        std::printf("skipped: %s\n", share.skipReason().c_str());
        return 0;
    }
    veltrune::test::TempDir local;
    Tdm dm(local.path().string());
    dm.config.cacheFolder = (local / "cache").string() + "/";
    fs::create_directories(local / "cache");
    const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (int f = 0; f < kFolders; ++f) {
        const fs::path backing = share.backing() / ("news" + std::to_string(f));
        for (int k = 0; k < kItemsPerFolder; ++k)
            veltrune::test::WriteItem(backing, Item(k, "text " + std::to_string(k)));
        WriteLastUpdate(backing, "20260314120000000");
        fs::last_write_time(backing / "lastupdate.txt", past);
        fs::last_write_time(backing, past);
        dm.config.dirNames.push_back("Folder " + std::to_string(f));
        dm.config.dirPaths.push_back((share.mountPoint() / ("news" + std::to_string(f))).string());
    }
    dm.config.dirCount = kFolders;
    CountingBeeper beeper;
    const veltrune::test::FixedClock clock; // what is current never depends on the day
    NewsCollection remembering(&clock);
    const CollectionSources sources = CollectionSources::From(dm.config);

    std::printf("%d folders x %d items on a FUSE share; a reload is one collection\n", kFolders,
                kItemsPerFolder);
    Print("first reload (empty cache)", Measure(share, remembering, sources));
    PassClockTick();
    Print("second reload, a tick later", Measure(share, remembering, sources));
    Print("idle reload", Measure(share, remembering, sources));
    const fs::path edited = share.mountPoint() / "news3";
    veltrune::test::WriteItem(edited, Item(7, "edited"));
    WriteLastUpdate(edited, "20260314120100000");
    Print("reload after one edit", Measure(share, remembering, sources));
    PassClockTick();
    Print("next reload, a tick later", Measure(share, remembering, sources));
    Print("idle reload", Measure(share, remembering, sources));

    std::printf("after a restart, with the cache of the run before:\n");
    {
        NewsCollection restarted(&clock);
        Print("first reload", Measure(share, restarted, sources));
        PassClockTick();
        Print("second reload, a tick later", Measure(share, restarted, sources));
        Print("idle reload", Measure(share, restarted, sources));
    }

    std::printf("without the memory of the last synchronisation (every reload compares every "
                "item):\n");
    Print("idle reload",
          Measure(share, *std::make_unique<NewsCollection>(&clock), sources));
    veltrune::test::WriteItem(edited, Item(8, "edited"));
    WriteLastUpdate(edited, "20260314120200000");
    Print("reload after one edit",
          Measure(share, *std::make_unique<NewsCollection>(&clock), sources));

    // One folder of 200 items whose server clock runs 64 years ahead.
    const fs::path ahead = share.backing() / "ahead";
    const auto future = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 64);
    for (int k = 0; k < 200; ++k)
        veltrune::test::WriteItem(ahead, Item(k, "text " + std::to_string(k)));
    WriteLastUpdate(ahead, "20900314120000000");
    for (const fs::directory_entry& entry : fs::directory_iterator(ahead))
        fs::last_write_time(entry.path(), future);
    fs::last_write_time(ahead, future);
    CollectionSources aheadSources = sources;
    aheadSources.folders = {{"Ahead", (share.mountPoint() / "ahead").string()}};
    NewsCollection aheadNews(&clock);
    long requests = Measure(share, aheadNews, aheadSources).requests;
    PassClockTick();
    long last = 0;
    for (int reload = 1; reload < 30; ++reload)
        requests += last = Measure(share, aheadNews, aheadSources).requests;
    std::printf("30 reloads of 200 items dated 64 years ahead (the first two a tick apart): %ld "
                "requests, the last %ld\n",
                requests, last);
    return 0;
}
