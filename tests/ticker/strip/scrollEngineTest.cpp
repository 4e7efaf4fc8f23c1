// Scroll engine ticks, driven directly: no timers, no real time.
#include "ticker/strip/scrollEngine.h"
#include "ticker/settings/dataModule.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace veltrune::ticker {
namespace {

// Each test publishes the strip's metrics and speed, then calls the engine one tick at a time and
// reads its state back through the getters. No time passes: a tick only reports in delayMs how
// long its caller should wait. Horizontal tests follow scrollOffset, vertical ones currentLine and
// holdCountdown, and both share passCount.
class ScrollEngineTest : public testing::Test
{
protected:
    // pauseOnOver is set after the engine was built, and one test clears it later still. Both must
    // take effect, so the engine has to read the config in place and not a copy made at
    // construction.
    ScrollEngineTest() : dm("."), engine(dm.config) { dm.config.pauseOnOver = 1; }

    // A strip of `n` items on a bar `width` wide, `length` long in all.
    void Strip(int n, int width, int length, bool blinks = true)
    {
        // The metrics take the length before the width, the reverse of this helper's parameters.
        // All of them are ints, so a swap would compile and only move the pass end.
        engine.PublishMetrics({n, length, width, blinks});
    }

    // A speed with this step delay; holdTicks stays as the test set it.
    void StepDelay(int ms) { engine.SetSpeed({ms, engine.holdTicks()}); }
    // Vertical scrolling at `holdTicks` ticks per item, from the first item.
    void Vertical(int holdTicks)
    {
        // RestartPass comes last because it loads the countdown from the hold ticks in force;
        // called before SetSpeed it would load the old value.
        engine.SetScrollingModel(ScrollingModel::Vertical);
        engine.SetSpeed({0, holdTicks});
        engine.RestartPass();
    }

    ScrollEngine::Tick Tick() { return engine.MoveTick(); }

    // Declared before the engine, which takes dm.config in its constructor; members are built in
    // this order.
    Tdm dm;
    ScrollEngine engine;
};

TEST_F(ScrollEngineTest, HorizontalPassRunsToStripLengthLessTwoBarWidths)
{
    Strip(3, 300, 1000); // the pass ends at 1000 - 600 = 400
    StepDelay(10);
    for (int i = 1; i <= 400; ++i) {
        const ScrollEngine::Tick tick = Tick();
        ASSERT_FALSE(tick.passEnded) << i;
        ASSERT_TRUE(tick.visibleChange);
        ASSERT_EQ(tick.delayMs, 10);
    }
    EXPECT_EQ(engine.scrollOffset(), 400);
    EXPECT_EQ(engine.passCount(), 0);

    // Tick 401 finds the offset already at the limit, so it ends the pass instead of moving. That
    // is why pixelsAdvanced stays at 400 while the offset goes back to 0.
    const ScrollEngine::Tick end = Tick();
    EXPECT_TRUE(end.passEnded);
    EXPECT_EQ(end.delayMs, 0) << "no stepDelay after a pass end";
    EXPECT_EQ(engine.scrollOffset(), 0);
    EXPECT_EQ(engine.passCount(), 1);
    EXPECT_EQ(engine.pixelsAdvanced(), 400);
}

TEST_F(ScrollEngineTest, APassEndIsCountedBeforeTheCallerRunsWhatItBrings)
{
    Strip(0, 100, 300); // no items: the pass is W long
    // W is 100 here, and 300 - 2 * 100 gives 100 as well, so the strip stands at its limit and the
    // next tick must end the pass.
    engine.ScrollTo(100);
    const ScrollEngine::Tick tick = Tick();
    EXPECT_TRUE(tick.passEnded);
    EXPECT_EQ(engine.passCount(), 1);
    EXPECT_EQ(engine.scrollOffset(), 0);
}

TEST_F(ScrollEngineTest, PausedStripHoldsItsPlaceButKeepsThePace)
{
    Strip(2, 100, 500);
    StepDelay(40);
    // An offset other than 0 tells a strip that holds its place from one that was sent back to the
    // start.
    engine.ScrollTo(7);
    ASSERT_TRUE(engine.MouseEnter());
    const ScrollEngine::Tick tick = Tick();
    EXPECT_FALSE(tick.visibleChange);
    EXPECT_EQ(tick.delayMs, 40);
    EXPECT_EQ(engine.scrollOffset(), 7);

    engine.MouseMove(33);
    engine.MouseLeave();
    // -1 stands for no mouse position; the move to 33 gives the leave something to clear.
    EXPECT_EQ(engine.lastMouseX(), -1);
    Tick();
    EXPECT_EQ(engine.scrollOffset(), 8);
}

TEST_F(ScrollEngineTest, MouseOverDoesNotPauseWhenPauseOnOverIsOff)
{
    dm.config.pauseOnOver = 0;
    EXPECT_FALSE(engine.MouseEnter());
    EXPECT_FALSE(engine.scrollPaused());
}

TEST_F(ScrollEngineTest, VerticalItemsHoldForHoldTicksAndItemOneOneTickLessAfterAPass)
{
    // The length can be 0 because a vertical pass is measured in items, not pixels.
    Strip(2, 100, 0);
    Vertical(3);
    // The pass-end tick (6th) draws the blank trailing gap, then item 1 holds for 2 ticks.
    const std::vector<int> lines = {1, 1, 2, 2, 2, 1, 1, 1, 2};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ScrollEngine::Tick tick = Tick();
        EXPECT_EQ(engine.currentLine(), lines[i]) << "tick " << i + 1;
        EXPECT_EQ(tick.passEnded, i == 5) << "tick " << i + 1;
        EXPECT_EQ(tick.delayMs, 0);
    }
    EXPECT_EQ(engine.passCount(), 1);
}

TEST_F(ScrollEngineTest, VerticalCountdownStopsWhilePausedAndThePassEndsAfterTheLastItem)
{
    Strip(1, 100, 0);
    Vertical(3);
    engine.MouseEnter();
    // Ten ticks are more than the hold of 3, so a countdown that ran on during the pause would
    // have ended the pass by now.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(engine.holdCountdown(), 3);
    EXPECT_EQ(engine.currentLine(), 1);

    engine.MouseLeave();
    EXPECT_FALSE(Tick().passEnded);
    EXPECT_FALSE(Tick().passEnded);
    EXPECT_TRUE(Tick().passEnded);
    EXPECT_EQ(engine.passCount(), 1);
}

TEST_F(ScrollEngineTest, WithoutSpeedVerticalModeMovesOnEveryTick)
{
    Strip(3, 100, 0);
    // A hold of 0 leaves nothing to count down, so two ticks go from item 1 to item 3.
    Vertical(0);
    Tick();
    EXPECT_EQ(engine.currentLine(), 2);
    Tick();
    EXPECT_EQ(engine.currentLine(), 3);
}

// One turn of the wheel from a given position. Equal values of before and after mean that the
// wheel is refused, and the test then expects false from the call.
struct WheelCase
{
    bool horizontal;
    bool up;
    int before; // scrollOffset or currentLine
    int after;
};

class WheelTest : public ScrollEngineTest, public testing::WithParamInterface<WheelCase>
{
};

TEST_P(WheelTest, MovesWithinItsLimits)
{
    const WheelCase c = GetParam();
    // This fixes the limits used in the table: 200 + 1000 = 1200 for the offset and 4 for the
    // line.
    Strip(4, 200, 1000);
    engine.SetScrollingModel(c.horizontal ? ScrollingModel::Horizontal : ScrollingModel::Vertical);
    engine.SetSpeed({0, 17});
    engine.RestartPass(); // holdCountdown 17
    // The position is set after RestartPass, which would otherwise put it back to the start.
    if (c.horizontal)
        engine.ScrollTo(c.before);
    else
        engine.ShowLine(c.before);
    const bool changed = c.up ? engine.WheelUp() : engine.WheelDown();
    EXPECT_EQ(c.horizontal ? engine.scrollOffset() : engine.currentLine(), c.after);
    EXPECT_EQ(changed, c.before != c.after);
    EXPECT_EQ(engine.holdCountdown(), 17) << "the wheel never touches the countdown";
}

// A horizontal turn is 50 pixels and a vertical one is one item. Up raises the offset but lowers
// the line number. From 1150 a turn would reach 1200, which is no longer below the limit, so the
// offset stays; it is not cut to fit.
INSTANTIATE_TEST_SUITE_P(
    Limits, WheelTest,
    testing::Values(WheelCase{true, false, 50, 50}, // strictly above 50
                    WheelCase{true, false, 51, 1}, WheelCase{true, false, 300, 250},
                    WheelCase{true, true, 0, 50},
                    WheelCase{true, true, 1149, 1199}, // 1199 < W + stripLength
                    WheelCase{true, true, 1150, 1150},
                    WheelCase{false, false, 3, 4}, // down: towards later items
                    WheelCase{false, false, 4, 4}, // not beyond n
                    WheelCase{false, true, 2, 1}, WheelCase{false, true, 1, 1}));

TEST_F(ScrollEngineTest, WheelPastThePassEndEndsThePassAtTheNextTick)
{
    Strip(1, 100, 400); // limit 200
    engine.ScrollTo(190);
    // The wheel has its own limit, here 100 + 400 = 500, so it may go past the pass end at 200.
    // The tick must therefore end the pass at any offset from the limit on, not just at the exact
    // value.
    engine.WheelUp();
    EXPECT_EQ(engine.scrollOffset(), 240);
    EXPECT_TRUE(Tick().passEnded);
}

TEST_F(ScrollEngineTest, BlinksOnlyDuringTheFirstPassAfterAReset)
{
    engine.Reset(ScrollingModel::Horizontal);
    std::vector<BlinkPhase> phases;
    // No tick runs in this loop, so the pass count stays at 0 and the phases keep alternating.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(engine.BlinkStep());
        phases.push_back(engine.blinkPhase());
    }
    EXPECT_EQ(phases, (std::vector<BlinkPhase>{BlinkPhase::White, BlinkPhase::Red,
                                               BlinkPhase::White, BlinkPhase::Red}));

    Tick(); // an empty strip: every tick ends a pass
    ASSERT_EQ(engine.passCount(), 1);
    // The last phase was Red, so one more step is needed to bring the normal images back before
    // the steps stop reporting changes.
    EXPECT_TRUE(engine.BlinkStep());
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::White);
    EXPECT_FALSE(engine.BlinkStep()) << "normal images from then on, nothing to redraw";

    engine.RestartBlinking(); // a changed set of priority-1 items
    EXPECT_TRUE(engine.BlinkStep());
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::Red);

    // The phase is Red at this point. The next step still sets it back to White but returns false,
    // because no pixels differ between the two looks.
    Strip(0, 0, 0, false); // no item looks different in the blink phase
    EXPECT_FALSE(engine.BlinkStep()) << "nothing to redraw";
    EXPECT_EQ(engine.blinkPhase(), BlinkPhase::White);
}

TEST(HorizontalFrameTest, CopiesOnlyTheVisiblePartsOfThePieces)
{
    // Lead-in 0-100, items 100-160 and 160-400, lead-out 400-500 on a bar 100 wide.
    const std::vector<int> start = {0, 100, 160, 400};
    const std::vector<int> end = {100, 160, 400, 500};
    auto frame = [&](int offset) {
        // Pieces are numbered from -1, the lead-in, to the item count, the lead-out, hence k + 1
        // as the index. A PieceCopy holds the piece, the first column taken from it, the number of
        // columns and the column on the bar.
        return HorizontalFrame(
            offset, 100, 2, [&](int k) { return start[k + 1]; }, [&](int k) { return end[k + 1]; });
    };
    // Item 0 starts at 100, exactly the right edge of the bar, and must not appear as a copy of
    // width 0.
    EXPECT_EQ(frame(0), (std::vector<PieceCopy>{{-1, 0, 100, 0}}));
    // Of the lead-in, columns 30 to 100 remain, which is 70 wide; item 0 fills the other 30 from
    // bar column 70.
    EXPECT_EQ(frame(30), (std::vector<PieceCopy>{{-1, 30, 70, 0}, {0, 0, 30, 70}}));
    EXPECT_EQ(frame(120), (std::vector<PieceCopy>{{0, 20, 40, 0}, {1, 0, 60, 40}}))
        << "the wide item is cut at the right edge";
    EXPECT_EQ(frame(200), (std::vector<PieceCopy>{{1, 40, 100, 0}}))
        << "an item wider than the bar fills it";
    EXPECT_EQ(frame(400), (std::vector<PieceCopy>{{2, 0, 100, 0}})) << "the blank lead-out";
}

TEST(NoNewsTextTest, IsCentredWithIntegerHalves)
{
    // Each half is rounded down by itself: 960 - 50 = 910, whereas (1920 - 101) / 2 would give
    // 909.
    EXPECT_EQ(NoNewsTextX(1920, 101), 910);
    EXPECT_EQ(NoNewsTextX(101, 20), 40);
}

TEST(SpeedTest, WordsSetDelayAndHoldTicksAndUnknownWordsNothing)
{
    struct Row
    {
        const char* word;
        bool known;
        int stepDelay;
        int holdTicks;
    };
    for (const Row& row :
         {Row{"slow", true, 40, 3500}, Row{"medium", true, 10, 2500}, Row{"fast", true, 5, 1500},
          Row{"ultra", true, 0, 500}, Row{"Slow", false, -1, -1}, Row{"", false, -1, -1}}) {
        // The -1 values show whether an unknown word wrote anything. "Slow" is such a word, so the
        // match depends on case.
        SpeedValues values{-1, -1};
        EXPECT_EQ(SpeedFromWord(row.word, values), row.known) << row.word;
        EXPECT_EQ(values.stepDelay, row.stepDelay) << row.word;
        EXPECT_EQ(values.holdTicks, row.holdTicks) << row.word;
    }
}

} // namespace
} // namespace veltrune::ticker
