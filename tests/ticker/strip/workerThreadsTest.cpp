// The owner of the worker threads: they run, ask for frames, count down, and all end at stop.
#include "ticker/strip/workerThreads.h"
#include "ticker/settings/dataModule.h"
#include "ticker/strip/scrollEngine.h"
#include "ticker/strip/tickerThreads.h"
#include "ticker/strip/updateCycle.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace veltrune::ticker {
namespace {

// Stands in for the strip's host: it reports frames as shown and only counts the requests for new
// ones.
class CountingHost final : public ScrollHost
{
public:
    void RequestFrame() override { ++frames; }
    bool FramesShown() const override { return true; }
    void StartReload() override {}

    // Atomic because the test polls the count while the worker threads are running.
    std::atomic<int> frames{0};
};

template <typename Condition> bool WaitFor(Condition condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more after the loop, so a condition met during the last sleep still counts. It
    // must therefore stay true once met.
    return condition();
}

TEST(WorkerThreads, RunUntilToldToStopAndAreWaitedFor)
{
    Tdm dm(".");
    dm.config.updateInterval = 60;
    UpdateCycle cycle(dm);
    ScrollEngine engine(dm.config, cycle);
    CountingHost host;
    // Declared last, so it is destroyed first, while the engine, cycle and host passed to it still
    // exist.
    WorkerThreads threads(engine, cycle, host);
    EXPECT_FALSE(threads.running());

    // Set before the updater starts, so a first step from 60 to 59 already meets the check below.
    dm.secondsToReload = 60;
    threads.StartBlinkThread();
    threads.StartUpdaterThread();
    threads.StartBlinkThread(); // already running: not started twice
    EXPECT_TRUE(threads.running());
    EXPECT_TRUE(WaitFor([&] { return host.frames.load() > 0; })) << "the strip blinks";
    EXPECT_TRUE(WaitFor([&] { return dm.secondsToReload.load() < 60; })) << "the countdown runs";

    // Times the stop alone; the waits above may take up to 5 seconds each.
    QElapsedTimer timer;
    timer.start();
    threads.StopAndWait();
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(threads.running());
    EXPECT_TRUE(cycle.stopThreads);
}

} // namespace
} // namespace veltrune::ticker
