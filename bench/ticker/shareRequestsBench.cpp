// Requests a file server sees from ticker reloads: 10 news folders of 2000 items on a FUSE share
// that counts what it serves. Prints one idle reload and one after a single edit, with the
// collection that remembers its last synchronisation and with a fresh one at each reload (which
// synchronises every folder, as a ticker without that memory does), the load 5000 desktops
// reloading every 60 s put on the server, and how long each reload ran.
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testDoubles.h"
#include "ticker/collection/newsCollection.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::ItemFile;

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
};

Reload Measure(veltrune::test::BlockingShare& share, NewsCollection& news,
               const CollectionSources& sources)
{
    const long before = share.counts()["total"];
    const auto start = std::chrono::steady_clock::now();
    news.FetchNews(sources);
    const auto end = std::chrono::steady_clock::now();
    return {share.counts()["total"] - before,
            std::chrono::duration<double, std::milli>(end - start).count()};
}

void Print(const char* what, const Reload& reload)
{
    std::printf("  %-34s %8ld requests (%6.1f per folder) %9.1f ms; 5000 desktops: %10.0f/s\n",
                what, reload.requests, static_cast<double>(reload.requests) / kFolders, reload.ms,
                static_cast<double>(reload.requests) * kDesktops / kIntervalSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
    NewsCollection remembering(nullptr, &beeper);
    const CollectionSources sources = CollectionSources::From(dm.config);

    std::printf("%d folders x %d items on a FUSE share; a reload is one collection\n", kFolders,
                kItemsPerFolder);
    Print("first reload (empty cache)", Measure(share, remembering, sources));
    Print("idle reload", Measure(share, remembering, sources));
    const fs::path edited = share.mountPoint() / "news3";
    veltrune::test::WriteItem(edited, Item(7, "edited"));
    WriteLastUpdate(edited, "20260314120100000");
    Print("reload after one edit", Measure(share, remembering, sources));
    fs::last_write_time(share.backing() / "news3", past);
    fs::last_write_time(share.backing() / "news3" / "lastupdate.txt", past);
    Measure(share, remembering, sources);

    std::printf("without the memory of the last synchronisation (every reload compares every "
                "item):\n");
    Print("idle reload",
          Measure(share, *std::make_unique<NewsCollection>(nullptr, &beeper), sources));
    veltrune::test::WriteItem(edited, Item(8, "edited"));
    WriteLastUpdate(edited, "20260314120200000");
    Print("reload after one edit",
          Measure(share, *std::make_unique<NewsCollection>(nullptr, &beeper), sources));
    return 0;
}
