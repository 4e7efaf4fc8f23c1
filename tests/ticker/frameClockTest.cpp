// The frame clock: at most one frame per interval, none without a request, none while hidden.
#include "tests/ticker/frameChecks.h"
#include "ticker/frameClock.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace veltrune::ticker {
namespace {

// Counts how often a real clock calls back while the test thread runs the event loop for a number
// of intervals, then checks the count and, in the idle cases, that the clock has stopped.
constexpr int kIntervalMs = 20;

using test::ProcessEventsFor;

class FrameClockTest : public testing::Test
{
protected:
    FrameClockTest() { clock.SetShown(true); }

    int frames = 0;
    // Declared after `frames`, so the counter is set before the clock exists and outlives it.
    FrameClock clock{kIntervalMs, [this] { ++frames; }};
};

TEST_F(FrameClockTest, ManyRequestsFromAnotherThreadGiveAtMostOneFramePerInterval)
{
    std::atomic<bool> done{false};
    std::thread requester([&] {
        while (!done.load())
            clock.Request(); // far more often than the interval
    });
    QElapsedTimer elapsed;
    elapsed.start();
    ProcessEventsFor(300);
    done = true;
    requester.join();
    // Read after the join, so the time covers every request made. The limit grows with it on a
    // slow machine: 300 ms allows 300 / 20 + 2 = 17 frames.
    const int ms = static_cast<int>(elapsed.elapsed());
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, ms / kIntervalMs + 2);
}

TEST_F(FrameClockTest, NothingChangedDrawsNothingAndTheClockStops)
{
    clock.Request();
    // Five intervals leave room for surplus frames to show up in the count.
    ProcessEventsFor(5 * kIntervalMs);
    EXPECT_EQ(frames, 1) << "one request, one frame";
    EXPECT_FALSE(clock.running()) << "an idle clock costs nothing";

    ProcessEventsFor(5 * kIntervalMs);
    EXPECT_EQ(frames, 1);
    clock.Request();
    ProcessEventsFor(3 * kIntervalMs);
    EXPECT_EQ(frames, 2) << "the next request starts it again";
}

TEST_F(FrameClockTest, HiddenFramesAreNeverDrawn)
{
    // Undoes the fixture's `SetShown(true)` before the first request.
    clock.SetShown(false);
    for (int i = 0; i < 10; ++i)
        clock.Request();
    ProcessEventsFor(5 * kIntervalMs);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(clock.running());
}

} // namespace
} // namespace veltrune::ticker
