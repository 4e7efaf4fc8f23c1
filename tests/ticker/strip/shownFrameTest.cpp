// What the next frame redraws, from what the bar shows: all of it, the columns a scroll brought
// in, or the columns of the items a blink step changed.
#include "ticker/strip/shownFrame.h"
#include "ticker/strip/tickerStrip.h"

#include <gtest/gtest.h>

namespace veltrune::ticker {

// GoogleTest finds this function through the namespace of its argument, so it stands outside the
// unnamed namespace. Column ranges are printed half-open, as they are meant.
void PrintTo(const ShownFrame::Update& update, std::ostream* out)
{
    *out << (update.whole ? "whole" : "shift ") << update.shift << " columns";
    for (const auto& [from, to] : update.columns)
        *out << " [" << from << ", " << to << ")";
}

namespace {

constexpr int kBarWidth = 200;

// Shown records the view and size now on the bar, and Plan compares the next view with that record
// to decide how much to redraw. Both tests share one strip, composed here with an item that blinks
// and one that does not.
class ShownFrameTest : public testing::Test
{
protected:
    ShownFrameTest()
    {
        config.fontName = "DejaVu Sans";
        config.fontSize = 10;
        config.lbc_p1 = 0x0000FF, config.lfc_p1 = 0x00FFFF;
        strip.PrepareFont(config);
        // A priority-1 item, which blinks, then one of priority 2, which does not.
        std::vector<NewsRow> rows(2);
        rows[0].newsPriority = "1";
        rows[0].newsText = "Fire drill";
        rows[1].newsPriority = "2";
        rows[1].newsText = "Lunch is served";
        strip.Compose(std::move(rows), config, 0, kBarWidth);
        // Taken after PrepareFont, which gives the bar its height, and with the same width that
        // the strip was composed for.
        size = QSize(kBarWidth, strip.barHeight());
    }

    static ScrollView At(int offset, BlinkPhase phase = BlinkPhase::White)
    {
        return {ScrollingModel::Horizontal, offset, 1, phase};
    }

    tConfigSet config;
    TickerStrip strip;
    QSize size;
    ShownFrame shown;
};

TEST_F(ShownFrameTest, ScrollsMoveTheShownFrameAndBlinkStepsRedrawOnlyWhatBlinks)
{
    const int first = strip.itemStartX(0);
    const int second = strip.itemStartX(1);
    ASSERT_LT(second - first, kBarWidth) << "both items on the bar at once";
    // A default Update means a whole redraw, so it serves as the expected value for each such
    // case.
    const ShownFrame::Update whole;
    struct Case
    {
        const char* what;
        ScrollView next;
        ShownFrame::Update update;
    };
    // A shift of 7 moves the shown pixels left and leaves columns 193 to 200 to draw; a shift of
    // -50 uncovers 0 to 50. A blink step redraws from item 0's left edge to the start of item 1.
    // From item 1 onwards the blinking item has left the bar, so there is no column to redraw.
    const Case cases[] = {
        {"nothing moved", At(first), whole},
        {"scrolled left", At(first + 7), {false, 7, {{kBarWidth - 7, kBarWidth}}}},
        {"the wheel back", At(first - 50), {false, -50, {{0, 50}}}},
        {"a bar's width or more", At(first + kBarWidth), whole},
        {"blinked", At(first, BlinkPhase::Red), {false, 0, {{0, second - first}}}},
        {"blinked and scrolled", At(first + 1, BlinkPhase::Red), whole},
        {"blinked with no blinking item shown", At(second, BlinkPhase::Red), {false, 0, {}}},
        {"vertical", {ScrollingModel::Vertical, first, 1, BlinkPhase::White}, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The shown state lasts from one case to the next, so it is recorded anew each time, at
        // the offset the case starts from.
        shown.Shown(c.next.scrollOffset == second ? At(second) : At(first), size);
        EXPECT_EQ(shown.Plan(c.next, size, strip), c.update);
    }
}

TEST_F(ShownFrameTest, AnythingButAPlannedFrameOfTheSameStripAndSizeIsDrawnWhole)
{
    const ShownFrame::Update whole;
    const ScrollView next = At(strip.itemStartX(0) + 3);
    EXPECT_EQ(shown.Plan(next, size, strip), whole) << "nothing shown yet";

    shown.Shown(At(strip.itemStartX(0)), size);
    // Shows that this same step is normally a partial redraw, so each whole one that follows is
    // due to the single thing changed before it.
    ASSERT_FALSE(shown.Plan(next, size, strip).whole);
    EXPECT_EQ(shown.Plan(next, size + QSize(1, 0), strip), whole) << "resized";
    shown.Recomposed();
    EXPECT_EQ(shown.Plan(next, size, strip), whole) << "a new strip";

    // A frame must be on record again, or Plan would answer whole with or without the call to
    // Forget.
    shown.Shown(At(strip.itemStartX(0)), size);
    shown.Forget(); // an expose or a grab
    EXPECT_EQ(shown.Plan(next, size, strip), whole);

    strip.Compose({}, config, 0, kBarWidth);
    // The no-news text stays centred at any offset, so moving the old pixels by 3 would put it in
    // the wrong place.
    shown.Shown(At(0), size);
    EXPECT_EQ(shown.Plan(At(3), size, strip), whole) << "the no-news frame";
}

} // namespace
} // namespace veltrune::ticker
