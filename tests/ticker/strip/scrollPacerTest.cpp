// Move ticks and blink steps paced by deadlines, driven with made-up moments: no timers, no real
// time.
#include "ticker/strip/scrollPacer.h"
#include "ticker/settings/dataModule.h"
#include "ticker/strip/scrollEngine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using namespace std::chrono_literals;
using TimePoint = ScrollPacer::TimePoint;

// The pacer turns moments into engine ticks: each call to RunDue runs what is due by the given
// moment and returns whether the picture changed and when to call again. Tests set up the engine
// directly, pass in moments of their choice and then check both the result and the engine's state.
// The pacer keeps its deadlines from call to call, so the moments given to one pacer must not go
// backwards.
class ScrollPacerTest : public testing::Test
{
protected:
    ScrollPacerTest() : dm("."), engine(dm.config) { dm.config.pauseOnOver = 1; }

    // A moment `ms` after the start.
    static TimePoint At(std::chrono::milliseconds ms) { return kStart + ms; }

    TickResult RunDue(std::chrono::milliseconds ms, bool shown = true)
    {
        return pacer.RunDue(At(ms), shown);
    }

    // An hour past the zero time point, so no moment used here equals a default-made TimePoint.
    static constexpr TimePoint kStart = TimePoint{} + 1h;
    Tdm dm;
    ScrollEngine engine;
    int passEnds = 0;
    // Declared after the engine and the counter that it uses. The callback runs at a pass end; its
    // true means that the work it stands for could start, and a test below returns false instead.
    ScrollPacer pacer{engine, [this] {
                          ++passEnds;
                          return true;
                      }};
};

TEST_F(ScrollPacerTest, RunsEveryHorizontalTickDueAndSaysWhenTheNextIsDue)
{
    // The pass would end at 100000 - 600 = 99400, far beyond the few ticks run here.
    engine.PublishMetrics({3, 100000, 300, false});
    engine.SetSpeed({10, 0});
    TickResult r = RunDue(0ms);
    EXPECT_TRUE(r.visibleChange);
    EXPECT_EQ(engine.scrollOffset(), 1) << "the first call starts the ticks";
    EXPECT_EQ(r.next, At(11ms)) << "stepDelay + 1 ms";

    r = RunDue(10ms);
    EXPECT_FALSE(r.visibleChange) << "early: nothing due";
    EXPECT_EQ(engine.scrollOffset(), 1);
    EXPECT_EQ(r.next, At(11ms));

    // Deadlines follow from the previous deadline, not from the time of the call. Five ticks take
    // the offset from 1 to 6, and the next is due at 55 + 11 = 66 ms, not at 58 + 11.
    r = RunDue(58ms); // ticks due at 11, 22, 33, 44 and 55 ms
    EXPECT_TRUE(r.visibleChange);
    EXPECT_EQ(engine.scrollOffset(), 6);
    EXPECT_EQ(r.next, At(66ms));
}

// A frame clock that wakes when the next visible tick is due, but not before one refresh
// interval has passed since the last wake-up.
struct Wakes
{
    int count = 0;
    int withoutChange = 0;
    std::chrono::milliseconds last{0}; // since the start
};

// Calls the pacer as a frame clock would and counts the calls, with the end of the span included.
// It returns early when the pacer reports that nothing more is due.
Wakes RunFramesFor(ScrollPacer& pacer, std::chrono::milliseconds span, bool shown = true)
{
    constexpr auto kInterval = 17ms;
    // Equal to the fixture's kStart, so a pacer already used by a test can be passed in without
    // time jumping.
    const TimePoint start = TimePoint{} + 1h;
    Wakes wakes;
    TimePoint now = start;
    while (now <= start + span) {
        const TickResult r = pacer.RunDue(now, shown);
        ++wakes.count;
        wakes.last = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
        if (!r.visibleChange)
            ++wakes.withoutChange;
        if (!r.next)
            break;
        // When ticks come faster than frames, the later moment wins and the next call catches up
        // on several ticks at once.
        now = std::max(*r.next, now + kInterval);
    }
    return wakes;
}

TEST_F(ScrollPacerTest, EverySpeedKeepsItsPixelsPerSecondWithAtMostOneWakeUpPerFrame)
{
    engine.PublishMetrics({3, 1000000, 300, false});
    for (const int stepDelay : {40, 10, 5, 0}) {
        engine.ScrollTo(0);
        // A new pacer for each speed, as an old one would carry over deadlines from the last run.
        // The engine is shared, so its offset is set back to 0 as well.
        ScrollPacer fresh(engine, [] { return true; });
        engine.SetSpeed({stepDelay, 0});
        const Wakes wakes = RunFramesFor(fresh, 1000ms);
        // Every tick due by the last wake-up ran, whatever the frames skipped.
        EXPECT_EQ(engine.scrollOffset(), wakes.last.count() / (stepDelay + 1) + 1)
            << "stepDelay " << stepDelay;
        // At delay 40 a tick comes every 41 ms: the last wake-up is at 984 ms, the offset is 984 /
        // 41 + 1 = 25, and at most 24 + 1 wake-ups are allowed. At delay 0 the frames limit the
        // count: the last wake-up is at 58 * 17 = 986 ms, with the offset at 987 after 59
        // wake-ups.
        const int perSecond = 1000 / (stepDelay + 1);
        EXPECT_LE(wakes.count, std::min(perSecond, 1000 / 17) + 1) << "stepDelay " << stepDelay;
        EXPECT_EQ(wakes.withoutChange, 0) << "never woken for nothing";
    }
}

TEST_F(ScrollPacerTest, APassEndWaitsOnlyOneMillisecondAndRunsWhatItBringsOnce)
{
    engine.PublishMetrics({1, 603, 300, false}); // the pass ends at 3
    engine.SetSpeed({10, 0});
    RunDue(0ms);
    // The third tick brings the offset to 3, the limit, but reaching it does not end the pass; the
    // tick after it does.
    RunDue(22ms);
    EXPECT_EQ(passEnds, 0) << "the strip is never replaced mid-pass";
    RunDue(33ms); // ticks at 0, 11 and 22 ms reach 3; the one at 33 ms ends the pass
    EXPECT_EQ(engine.scrollOffset(), 0);
    EXPECT_EQ(engine.passCount(), 1);
    EXPECT_EQ(passEnds, 1);
    // A second call at the same moment finds nothing due and just reports the deadline. The
    // pass-end tick has a delay of 0, so the next one comes 0 + 1 ms later.
    EXPECT_EQ(RunDue(33ms).next, At(34ms));
}

TEST_F(ScrollPacerTest, VerticalItemsWakeOncePerItemAfterHoldTicksMilliseconds)
{
    engine.SetScrollingModel(ScrollingModel::Vertical);
    engine.SetSpeed({0, 500});
    engine.PublishMetrics({2, 0, 300, false});
    // Loads the countdown with 500, so it has to follow SetSpeed.
    engine.RestartPass();
    TickResult r = RunDue(0ms);
    EXPECT_FALSE(r.visibleChange) << "the countdown shows nothing";
    // Tick 1 runs at 0 ms, so tick 500 falls at 499 ms. The ticks between them only count down and
    // need no wake-up of their own.
    EXPECT_EQ(r.next, At(499ms)) << "the 500th tick moves on";

    r = RunDue(499ms);
    EXPECT_TRUE(r.visibleChange);
    EXPECT_EQ(engine.currentLine(), 2);
    EXPECT_EQ(r.next, At(999ms));
}

TEST_F(ScrollPacerTest, APausedStripStopsTheTicksAndTheyStartAgainFromTheNextCall)
{
    engine.PublishMetrics({3, 100000, 300, false});
    engine.SetSpeed({10, 0});
    RunDue(0ms);
    ASSERT_TRUE(engine.MouseEnter());
    TickResult r = RunDue(11ms);
    EXPECT_FALSE(r.visibleChange);
    EXPECT_FALSE(r.next) << "nothing is due until the pause ends";

    engine.MouseLeave();
    // More than 400 deadlines went by during the pause. They are dropped: one tick runs at once,
    // and the new deadlines count from this call.
    r = RunDue(5000ms);
    EXPECT_EQ(engine.scrollOffset(), 2) << "no catching up on the paused time";
    EXPECT_EQ(r.next, At(5011ms));
}

TEST_F(ScrollPacerTest, AHiddenBarWakesOnlyAtThePassEndAndShownAgainStandsWhereItWouldHave)
{
    engine.PublishMetrics({1, 1600, 300, false}); // the pass ends at 1000
    engine.SetSpeed({0, 0});
    // A hidden bar gets no wake-up for single pixels, yet the engine is not run ahead: the offset
    // is 1 after the tick at 0 ms, though the next call is due only at 1000 ms.
    TickResult r = RunDue(0ms, false);
    EXPECT_EQ(r.next, At(1000ms)) << "ticks 0 .. 999 change nothing anybody sees";
    EXPECT_EQ(engine.scrollOffset(), 1);

    // Ticks 0 to 400 are due by now, 401 in all. Once shown, the bar is woken for the very next
    // tick again.
    r = RunDue(400ms, true);
    EXPECT_EQ(engine.scrollOffset(), 401) << "the ticks whose time has come, no more";
    EXPECT_EQ(r.next, At(401ms));

    RunDue(500ms, false);
    RunDue(1000ms, false);
    EXPECT_EQ(engine.passCount(), 1);
    EXPECT_EQ(passEnds, 1) << "a due reload still runs at the pass end";

    // Passes of 1001 ms: 1000 one-pixel ticks and the pass end's.
    ScrollPacer hidden(engine, [] { return true; });
    // The engine is shared with the fixture's pacer, so the offset is reset and the passes are
    // counted from here.
    engine.ScrollTo(0);
    const int passes = engine.passCount();
    const Wakes wakes = RunFramesFor(hidden, 10000ms, false);
    // The pass ends fall at 1000, 2001 and so on up to 9008 ms; the tenth would come at 10009 ms,
    // after the span.
    EXPECT_EQ(engine.passCount() - passes, 9);
    EXPECT_EQ(wakes.count, 1 + 9) << "the first, then one wake-up per pass";
}

TEST_F(ScrollPacerTest, TheNoNewsFrameIsDrawnOnlyAtPassEnds)
{
    engine.PublishMetrics({0, 900, 300, false}); // no items: the pass is one bar long
    engine.SetSpeed({0, 0});
    // The text stands still while the offset runs underneath, so these ticks report no change. 300
    // of them reach the limit, and the one at 300 ms ends the pass.
    const TickResult r = RunDue(0ms);
    EXPECT_FALSE(r.visibleChange);
    EXPECT_EQ(r.next, At(300ms));
    EXPECT_TRUE(RunDue(300ms).visibleChange);
    EXPECT_EQ(engine.passCount(), 1);
}

TEST_F(ScrollPacerTest, AReloadThatCouldNotStartWaitsASecondAndAStallDoesNotRaceThroughTicks)
{
    ScrollPacer failing(engine, [] { return false; });
    // The limit is 600 - 2 * 300 = 0, so the very first tick ends a pass and calls the failing
    // callback.
    engine.PublishMetrics({1, 600, 300, false}); // every tick at the limit ends a pass
    // The usual 1 ms after a pass end plus the wait of 1000 ms.
    EXPECT_EQ(failing.RunDue(At(0ms), true).next, At(1001ms));

    engine.PublishMetrics({3, 100000, 300, false});
    engine.SetSpeed({0, 0});
    engine.ScrollTo(0);
    RunDue(0ms);
    // At 1 ms per tick, 60000 ticks are overdue. Most are given up, and the next deadline counts
    // from the present moment, so no backlog is left for later calls.
    RunDue(60000ms); // the process was stopped for a minute
    EXPECT_LT(engine.scrollOffset(), 200);
    EXPECT_EQ(RunDue(60000ms).next, At(60001ms));
}

TEST_F(ScrollPacerTest, BlinkingFlipsEveryQuarterSecondUntilThePassEndsAndAgainWhenRestarted)
{
    // With no items the pixels change only at flips and pass ends, so each wake-up below can be
    // put down to one of the two.
    engine.PublishMetrics({0, 900, 300, true}); // the pass ends at 300 ms
    engine.SetSpeed({0, 0});
    pacer.StartBlinking();
    TickResult r = RunDue(0ms);
    EXPECT_TRUE(r.visibleChange) << "the first flip comes at once";
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::White);
    EXPECT_EQ(r.next, At(250ms));

    r = RunDue(250ms);
    EXPECT_TRUE(r.visibleChange);
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::Red);
    // The earlier of two deadlines is returned: the next flip would be at 500 ms.
    EXPECT_EQ(r.next, At(300ms)) << "the pass end";
    RunDue(300ms);
    ASSERT_EQ(engine.passCount(), 1);

    r = RunDue(500ms);
    EXPECT_TRUE(r.visibleChange);
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::White) << "normal looks once the pass ended";
    // The pass that began after the tick at 300 ms needs 300 moves, at 301 to 600 ms, and ends
    // with the tick at 601 ms.
    EXPECT_EQ(r.next, At(601ms)) << "no more flips: only the next pass end";

    engine.RestartBlinking(); // a changed set of priority-1 items
    r = RunDue(550ms);
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::Red);
    EXPECT_EQ(r.next, At(601ms));
    // The flip at 550 ms set the next one for 550 + 250 = 800 ms, which comes before the following
    // pass end at 902 ms.
    EXPECT_EQ(RunDue(601ms).next, At(800ms));
}

TEST_F(ScrollPacerTest, BlinkingSleepsWhileTheBarIsHiddenAndFlipsAtOnceWhenItShows)
{
    engine.PublishMetrics({3, 100000, 300, true});
    engine.SetSpeed({40, 0});
    pacer.StartBlinking();
    // StartBlinking makes a flip due at once, but a hidden bar leaves it waiting. It is still due
    // at 2010 ms, when the bar shows.
    RunDue(0ms, false);
    const BlinkPhase hidden = engine.blinkPhase();
    RunDue(2000ms, false);
    EXPECT_EQ(engine.blinkPhase(), hidden) << "no flips that nobody sees";
    RunDue(2010ms, true);
    EXPECT_NE(engine.blinkPhase(), hidden);
}

TEST_F(ScrollPacerTest, APausedStripThatBlinksWakesOncePerFlip)
{
    engine.PublishMetrics({3, 100000, 300, true});
    engine.SetSpeed({10, 0});
    pacer.StartBlinking();
    // Paused before the first call, so no tick ever moves the strip and the flips alone cause the
    // wake-ups.
    ASSERT_TRUE(engine.MouseEnter());
    const Wakes wakes = RunFramesFor(pacer, 1000ms);
    EXPECT_EQ(wakes.count, 5) << "at 0, 250, 500, 750 and 1000 ms";
    EXPECT_EQ(wakes.withoutChange, 0);
    EXPECT_EQ(engine.scrollOffset(), 0);

    // Blinking ends with the pass: a paused strip then sleeps.
    engine.RestartPass();
    // The pause must be lifted first, since a paused strip does not tick and so could not end its
    // pass.
    engine.MouseLeave();
    // 100000 - 2 * 300 is the limit, so the next tick ends the pass.
    engine.ScrollTo(100000 - 600);
    RunDue(2000ms); // the pass ends
    ASSERT_TRUE(engine.MouseEnter());
    EXPECT_FALSE(RunDue(2250ms).next);
}

} // namespace
} // namespace veltrune::ticker
