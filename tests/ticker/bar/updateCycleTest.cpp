// The reload countdown: a reload falls due below one second and the countdown runs on while it
// waits; a reload starts it again; it runs once a second on the event loop until stopped.
#include "ticker/bar/updateCycle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

TEST(UpdateCycleTest, CountdownMakesAReloadDueBelowOneAndAReloadStartsItAgain)
{
    int due = 0;
    UpdateCycle cycle([&] { ++due; });
    EXPECT_EQ(cycle.secondsToReload(), 600) << "until the first reload";
    cycle.ReloadDone(2);
    cycle.CountDownReload();
    EXPECT_EQ(due, 0);
    cycle.CountDownReload();
    EXPECT_EQ(due, 1);
    cycle.CountDownReload();
    EXPECT_EQ(cycle.secondsToReload(), -1) << "runs on while the reload waits for the pass end";
    EXPECT_EQ(due, 2) << "and says so each second";

    cycle.ReloadDone(60);
    EXPECT_EQ(cycle.secondsToReload(), 60);
    cycle.CountDownReload();
    EXPECT_EQ(due, 2);
}

TEST(UpdateCycleTest, CountsOnceASecondOnTheEventLoopUntilStopped)
{
    UpdateCycle cycle([] {});
    cycle.ReloadDone(60);
    EXPECT_FALSE(cycle.running());
    cycle.Start();
    cycle.Start(); // already running: one countdown, not two
    EXPECT_TRUE(cycle.running());
    QElapsedTimer timer;
    timer.start();
    while (cycle.secondsToReload() == 60 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(timer.elapsed(), 900) << "once a second";
    EXPECT_EQ(cycle.secondsToReload(), 59);

    cycle.Stop();
    EXPECT_FALSE(cycle.running());
    cycle.Start();
    EXPECT_FALSE(cycle.running()) << "stopped for good";
}

} // namespace
} // namespace veltrune::ticker
