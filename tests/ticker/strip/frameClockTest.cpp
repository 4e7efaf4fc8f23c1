// The frame clock: at most one frame per interval, none without a request, none while hidden,
// and a wake-up only when a tick is due.
#include "ticker/strip/frameClock.h"
#include "tests/ticker/frameChecks.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <optional>

namespace veltrune::ticker {
namespace {

// The waits and limits below are reckoned from this: 300 ms has room for about 15 frames.
constexpr int kIntervalMs = 20;

using test::ProcessEventsFor;

class FrameClockTest : public testing::Test
{
protected:
    // Frames are drawn only while shown, so each test starts from the shown state.
    FrameClockTest() { clock.SetShown(true); }

    // Stands before the clock, whose callback counts into it.
    int frames = 0;
    FrameClock clock{kIntervalMs, [this] { ++frames; }};
};

TEST_F(FrameClockTest, ManyRequestsGiveAtMostOneFramePerInterval)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 300) {
        clock.Request(); // far more often than the interval
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const int ms = static_cast<int>(elapsed.elapsed());
    // The lower limit is loose, for a busy machine. The upper one is strict: 300 / 20 + 2 gives
    // 17, however many requests were made.
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, ms / kIntervalMs + 2);
}

TEST_F(FrameClockTest, NothingChangedDrawsNothingAndTheClockStops)
{
    clock.Request();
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
    clock.SetShown(false);
    for (int i = 0; i < 10; ++i)
        clock.Request();
    ProcessEventsFor(5 * kIntervalMs);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(clock.running());
}

TEST_F(FrameClockTest, TicksDueFasterThanFramesRunInTheWakeUpThatDrawsThem)
{
    int wakes = 0;
    // Each tick reports a visible change and the time of the next one. At 1 ms the ticks are due
    // twenty times as often as frames, so they have to wait for the frame's wake-up and not cause
    // their own.
    clock.StartTicks([&](FrameClock::Clock::time_point now, bool) {
        ++wakes;
        return TickResult{true, now + std::chrono::milliseconds(1)}; // a tick every millisecond
    });
    QElapsedTimer elapsed;
    elapsed.start();
    ProcessEventsFor(300);
    const int ms = static_cast<int>(elapsed.elapsed());
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, ms / kIntervalMs + 2) << "at most one frame per interval";
    EXPECT_LE(wakes, frames + 1) << "one wake-up moves and draws";
}

TEST_F(FrameClockTest, SleepsUntilTheNextVisibleTickAndWithoutOneUntilReplanned)
{
    int wakes = 0;
    // Ticks 100 ms apart fall about three times into 350 ms, with room for one at the start and
    // one of timing.
    std::optional<FrameClock::Clock::duration> next = std::chrono::milliseconds(100);
    clock.StartTicks([&](FrameClock::Clock::time_point now, bool) {
        ++wakes;
        return TickResult{false, next ? std::optional(now + *next) : std::nullopt};
    });
    ProcessEventsFor(350);
    EXPECT_GE(wakes, 3);
    EXPECT_LE(wakes, 5) << "no wake-up between two ticks due";
    EXPECT_EQ(frames, 0) << "nothing visible changed";

    // The tick callback holds next by reference. The wake-up already planned still comes and
    // returns no next time, after which the clock stops; 150 ms is long enough for that.
    next.reset(); // paused
    ProcessEventsFor(150);
    EXPECT_FALSE(clock.running());
    const int paused = wakes;
    ProcessEventsFor(100);
    EXPECT_EQ(wakes, paused);
    // The clock has nothing planned by now, so only this call can bring the one further wake-up.
    clock.Replan(); // the pause ended
    ProcessEventsFor(10);
    EXPECT_EQ(wakes, paused + 1);
}

} // namespace
} // namespace veltrune::ticker
