// How long a reload holds up the bar: 10 news folders of 200 items each (2000 on the strip),
// nine on the local disk and one on a FUSE share, with the bar scrolling on the offscreen
// platform. For an idle reload, one where every item changed and one whose share hangs, it
// prints the time a reload run on the UI thread (a collection and the composition, as before
// collections ran apart) holds it, and, for the bar as it is, the rows on its strip afterwards,
// the frames drawn, the longest interval between two frames and the longest stall of the UI
// thread's event loop while the reload runs.
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/bar/mainForm.h"
#include "ticker/settings/dataModule.h"
#include "ticker/strip/tickerStrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace fs = std::filesystem;
using namespace veltrune;
using namespace veltrune::ticker;

namespace {

constexpr int kFolders = 10;
constexpr int kItemsPerFolder = 200;
constexpr int kFolderTimeoutSeconds = 2;

void WriteFolder(const fs::path& folder, int f, const std::string& text)
{
    for (int k = 0; k < kItemsPerFolder; ++k) {
        veltrune::test::WriteItem(
            folder, veltrune::test::ItemFile("item" + std::to_string(k))
                        .Date("2026-03-01|08:00:00:" + std::to_string(100 + f))
                        .Show("")
                        .Priority(std::to_string(1 + k % 5))
                        .Submitter("Ann")
                        .Text(text + " " + std::to_string(f) + "/" + std::to_string(k)));
    }
    WriteLastUpdate(folder, "2026031412000000" + std::to_string(f % 10));
}

// A reload as the UI thread ran it before: the whole collection, then the composition.
double SynchronousReloadMs(Tdm& dm, NewsCollection& news, TickerStrip& strip)
{
    QElapsedTimer timer;
    timer.start();
    CollectedNews collected = news.FetchNews(CollectionSources::From(dm.config));
    strip.PrepareFont(dm.config);
    strip.Compose(std::move(collected.rows), dm.config, collected.colourMode.value_or(0), 1920);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Stalls
{
    double reloadMs = 0;
    double longestFrameIntervalMs = 0;
    double longestLoopStallMs = 0;
    int frames = 0;
    std::size_t rows = 0; // on the strip once the reload is shown
};

// Reloads the bar and watches its UI thread from a 1 ms timer until the new strip is shown.
Stalls WatchReload(TFormMain& bar)
{
    Stalls stalls;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = clock.nsecsElapsed();
    qint64 lastFrame = lastTick;
    int frames = bar.framesDrawn();
    const int framesBefore = frames;
    const int reloads = bar.reloadCount();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        stalls.longestLoopStallMs =
            std::max(stalls.longestLoopStallMs, static_cast<double>(now - lastTick) / 1e6);
        lastTick = now;
        if (bar.framesDrawn() != frames) {
            frames = bar.framesDrawn();
            stalls.longestFrameIntervalMs =
                std::max(stalls.longestFrameIntervalMs, static_cast<double>(now - lastFrame) / 1e6);
            lastFrame = now;
        }
    });
    probe.start(1);
    bar.ReloadNews();
    while (bar.reloadCount() == reloads)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    stalls.reloadMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    stalls.frames = bar.framesDrawn() - framesBefore;
    stalls.rows = bar.strip().rows().size();
    return stalls;
}

void Print(const char* what, double synchronousMs, const Stalls& now)
{
    std::printf("  %-20s %9.1f ms | %5zu %8.1f ms %6d frames %9.1f ms %9.1f ms\n", what,
                synchronousMs, now.rows, now.reloadMs, now.frames, now.longestFrameIntervalMs,
                now.longestLoopStallMs);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    veltrune::test::BlockingShare share;
    if (!share.available()) {
        std::printf("skipped: %s\n", share.skipReason().c_str());
        return 0;
    }
    veltrune::test::TempDir root;
    const fs::path program = root / "program";
    fs::create_directories(program);
    fs::create_directories(root / "config");
    std::vector<veltrune::test::ServerFolder> servers;
    for (int f = 0; f < kFolders; ++f) {
        // The last folder lies on the share.
        const fs::path folder =
            f + 1 < kFolders ? root / ("news" + std::to_string(f)) : share.mountPoint() / "news";
        WriteFolder(f + 1 < kFolders ? folder : share.backing() / "news", f, "text");
        servers.push_back({"Folder " + std::to_string(f + 1), folder});
    }
    root.write("program/configServer.ini",
               veltrune::test::ServerSettings((root / "config").string(), servers,
                                              "connection_name=Bench\r\n"));
    // Ultra speed: a frame at every display refresh, so that any stall shows between frames.
    root.write("program/configTicker.ini",
               "[settings]\r\nspeed=ultra\r\nupdate_interval=3600\r\nfolder_timeout=" +
                   std::to_string(kFolderTimeoutSeconds) +
                   "\r\n[ticker_label]\r\nfont=DejaVu Sans\r\nsize=12\r\n");
    qputenv("XDG_DATA_HOME", (root / "data").string().c_str());
    qputenv("XDG_CONFIG_HOME", (root / "config-home").string().c_str());
    CountingBeeper beeper;
    ScopedReplacement<Beeper> installedBeeper{beeper};
    // Every item is current for this clock, whatever the day the benchmark runs.
    veltrune::test::FixedClock clock;
    veltrune::test::ClockOverride installedClock{clock};

    Tdm dm(program.string() + "/");
    if (!dm.LoadConfiguration())
        return 1;
    TFormMain bar(dm);
    bar.resize(1920, bar.height());
    bar.show();
    while (bar.reloadCount() < 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The synchronous reloads run beside the bar on a collection and a cache of their own.
    Tdm before(program.string() + "/");
    before.LoadConfiguration();
    before.config.cacheFolder = (root / "cache-before").string() + "/";
    fs::create_directories(before.config.cacheFolder);
    NewsCollection beforeNews(&clock);
    TickerStrip beforeStrip;
    SynchronousReloadMs(before, beforeNews, beforeStrip);

    std::printf("%d folders of %d items, one folder on a FUSE share, time limit %d s\n", kFolders,
                kItemsPerFolder, kFolderTimeoutSeconds);
    std::printf("  %-20s %12s | %-67s\n", "", "on UI thread",
                "collection apart: rows, reload, frames, longest frame gap, loop stall");
    for (int run = 0; run < 3; ++run) {
        const double sync = SynchronousReloadMs(before, beforeNews, beforeStrip);
        Print("idle reload", sync, WatchReload(bar));
    }
    for (int run = 0; run < 2; ++run) {
        for (int f = 0; f + 1 < kFolders; ++f)
            WriteFolder(root / ("news" + std::to_string(f)), f, run == 0 ? "changed" : "again");
        WriteFolder(share.backing() / "news", kFolders - 1, run == 0 ? "changed" : "again");
        const double sync = SynchronousReloadMs(before, beforeNews, beforeStrip);
        Print("every item changed", sync, WatchReload(bar));
    }
    share.block();
    const double sync = SynchronousReloadMs(before, beforeNews, beforeStrip);
    Print("one share hangs", sync, WatchReload(bar));
    share.unblock();
    bar.close();
    return 0;
}
