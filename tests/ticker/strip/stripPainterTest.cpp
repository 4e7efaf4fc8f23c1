// Frames drawn from a composed strip and a scroll state into images, without a window.
#include "ticker/strip/stripPainter.h"
#include "tests/ticker/frameChecks.h"
#include "ticker/settings/colourRules.h"
#include "ticker/strip/tickerStrip.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

constexpr int kBarWidth = 200;

// A test composes a strip, paints one view of it into an image and checks single pixels against
// the configured colours. The colours of the pairs differ, so one background pixel tells which
// item or gap lies there.
class StripPainterTest : public testing::Test
{
protected:
    StripPainterTest()
    {
        config.fontName = "DejaVu Sans";
        config.fontSize = 10;
        config.letterCase = "byposter";
        // Red is in the low byte and blue in the high one, so 0x0000FF is red. WindowsColour turns
        // such a value into a QColor for the comparisons.
        config.lbc_global = 0x000000, config.lfc_global = 0xFFFFFF;
        config.lbc_p1 = 0x0000FF, config.lfc_p1 = 0x00FFFF;
        config.lbc_p2 = 0x00FF00, config.lfc_p2 = 0x000000;
        config.lbc_p3 = 0xFF0000, config.lfc_p3 = 0xFFFFFF;
        strip.PrepareFont(config);
    }

    void Compose(const std::vector<std::string>& priorities, int mode = 0)
    {
        std::vector<NewsRow> rows;
        for (const std::string& priority : priorities) {
            NewsRow row;
            row.newsPriority = priority;
            row.newsText = "Item of priority " + priority;
            row.online = true;
            rows.push_back(row);
        }
        strip.Compose(std::move(rows), config, mode, kBarWidth);
    }

    QImage Frame(const ScrollView& view, int width = kBarWidth)
    {
        QImage frame(width, strip.barHeight(), QImage::Format_RGB32);
        // Magenta is in none of the configured pairs, so an area that the painter leaves out would
        // fail the pixel checks.
        frame.fill(Qt::magenta);
        QPainter p(&frame);
        painter.Paint(p, frame.size(), strip, view, config, Qt::gray);
        return frame;
    }

    static ScrollView Horizontal(int offset, BlinkPhase phase = BlinkPhase::White)
    {
        return {ScrollingModel::Horizontal, offset, 1, phase};
    }

    tConfigSet config;
    TickerStrip strip;
    StripPainter painter;
};

TEST_F(StripPainterTest, HorizontalFramesShowTheStripFromTheOffsetInTheChosenLook)
{
    Compose({"1", "2"});
    const int second = strip.itemStartX(1);
    // The lead-in is one bar wide, so this offset puts item 1 at the left edge. Pixel (1, 1) lies
    // in the space before its text and shows pure background.
    QImage frame = Frame(Horizontal(kBarWidth));
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(config.lbc_p1)) << "item 1 at the left edge";
    EXPECT_EQ(frame.pixelColor(second - kBarWidth + 1, 1), WindowsColour(config.lbc_p2));

    // Only priority 1 changes its look in the Red phase; item 2 must keep its colours.
    frame = Frame(Horizontal(kBarWidth, BlinkPhase::Red));
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(config.lfc_p1)) << "colours swapped";
    EXPECT_EQ(frame.pixelColor(second - kBarWidth + 1, 1), WindowsColour(config.lbc_p2));

    frame = Frame(Horizontal(0));
    EXPECT_EQ(frame.pixelColor(kBarWidth / 2, 1), WindowsColour(config.lbc_global))
        << "blank lead-in";

    // A bar that grew since the composition: past the lead-out, its colour.
    frame = Frame(Horizontal(strip.stripLength() - 2 * kBarWidth), 3 * kBarWidth);
    // The offset leaves two bar widths of strip, but the frame is three wide, so its last column
    // lies past the end of the strip.
    EXPECT_EQ(frame.pixelColor(3 * kBarWidth - 1, 1), WindowsColour(config.lbc_global));
}

TEST_F(StripPainterTest, VerticalFramesShowOneItemAndItsBackgroundToTheRight)
{
    Compose({"3", "2"});
    const ScrollView second{ScrollingModel::Vertical, 0, 2, BlinkPhase::White};
    QImage frame = Frame(second, 2000);
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(config.lbc_p2));
    EXPECT_EQ(frame.pixelColor(1999, 1), WindowsColour(config.lbc_p2));

    const ScrollView leadOut{ScrollingModel::Vertical, 0, 3, BlinkPhase::White};
    frame = Frame(leadOut);
    EXPECT_EQ(frame.pixelColor(kBarWidth / 2, 1), WindowsColour(config.lbc_global));

    TickerStrip uncomposed; // no images at all: the bar's own colour
    // The height is a plain 10, as a strip without a prepared font has none to offer.
    QImage blank(kBarWidth, 10, QImage::Format_RGB32);
    QPainter p(&blank);
    painter.VerticalStep(p, blank.size(), uncomposed, 1, BlinkPhase::White, Qt::gray);
    EXPECT_EQ(blank.pixelColor(5, 5), QColor(Qt::gray));
}

TEST_F(StripPainterTest, NoNewsFrameIsCentredInThePairOfTheColourMode)
{
    // Mode 3 brings its own pair even without items. Mode 0, and 9 as a value out of range, use
    // the global one.
    for (const int mode : {0, 3, 9}) {
        SCOPED_TRACE(mode);
        Compose({}, mode);
        const QImage frame = Frame(Horizontal(0));
        const QColor back = WindowsColour(mode == 3 ? config.lbc_p3 : config.lbc_global);
        const test::InkColumns ink = test::FindInk(frame, back);
        // Without ink the mean of the two edges would say nothing about the centre. The 3 pixels
        // of slack allow for rounding and for the blank margins of the glyphs.
        ASSERT_GE(ink.right, ink.left) << "the text is drawn";
        EXPECT_NEAR((ink.left + ink.right) / 2.0, kBarWidth / 2.0, 3.0);
        EXPECT_EQ(frame.pixelColor(0, 0), back);
    }
}

// The bar draws items only as they near it; what it shows must be what a strip with every item
// drawn in advance shows, in both looks, pass after pass, without a frame ever drawing text.
TEST_F(StripPainterTest, LazilyDrawnStripShowsTheFramesOfAStripDrawnInAdvance)
{
    // Both strips get equal rows of their own, as Compose takes them over. Priorities 1 to 5 bring
    // blinking and steady items, and up to six extra letters vary the widths.
    const auto rows = [] {
        std::vector<NewsRow> rows;
        for (int i = 0; i < 2000; ++i) {
            NewsRow row;
            row.newsPriority = std::to_string(1 + i % 5);
            row.newsText =
                "News " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), 'w');
            row.online = i % 3 != 0;
            rows.push_back(row);
        }
        return rows;
    };
    strip.Compose(rows(), config, 0, kBarWidth);
    TickerStrip eager;
    eager.PrepareFont(config);
    eager.Compose(rows(), config, 0, kBarWidth);
    // Asking for an image draws it, so this loop fills the second strip completely. Pieces -1 and
    // itemCount() are the gaps, which itemsHeld leaves out: 2000, not 2002.
    for (int piece = -1; piece <= eager.itemCount(); ++piece) {
        eager.itemImages(piece);
        eager.itemBlinkImages(piece);
    }
    ASSERT_EQ(eager.itemsHeld(), 2000);

    const auto frameOf = [&](const TickerStrip& from, const ScrollView& view) {
        QImage frame(kBarWidth, from.barHeight(), QImage::Format_RGB32);
        frame.fill(Qt::magenta);
        QPainter p(&frame);
        // A new painter for each frame, so no picture can profit from what an earlier one left
        // behind.
        StripPainter().Paint(p, frame.size(), from, view, config, Qt::gray);
        return frame;
    };

    const int passEnd = strip.stripLength() - 2 * kBarWidth;
    int offset = 0;
    int compared = 0;
    int maxHeld = 0;
    // Three passes: the first blinks, like the first pass after a reload; steps of 23 pixels
    // put the compared frames at other offsets in every pass.
    for (int pass = 0, frame = 0; pass < 3; ++frame) {
        const bool blinking = pass == 0;
        const ScrollView view =
            Horizontal(offset, blinking && frame % 2 == 1 ? BlinkPhase::Red : BlinkPhase::White);
        const QImage shown = frameOf(strip, view);
        // Painting each frame twice would be slow, so the comparison covers both ends of a pass
        // and a sample between them. With steps of 23, the first 600 pixels give 27 frames and the
        // last 200 at least 8. Three passes thus give at least 105, which the check for more than
        // 100 relies on.
        if (frame % 997 == 0 || offset < 3 * kBarWidth || offset > passEnd - kBarWidth) {
            ASSERT_TRUE(shown == frameOf(eager, view)) << "pass " << pass << ", offset " << offset;
            ++compared;
        }
        // Runs after a frame, to draw what the following ones need. The first frame can do without
        // it because at offset 0 the bar shows just the blank lead-in.
        StripPainter::PrepareAhead(strip, kBarWidth, view, blinking);
        maxHeld = std::max(maxHeld, strip.itemsHeld());
        offset += 23;
        // Starts the next pass at the limit, as the engine does, so the items at the front are
        // needed again after the strip has been at its far end.
        if (offset >= passEnd) {
            offset = 0;
            ++pass;
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(strip.lateDraws(), 0) << "every image was drawn ahead of its frame";
    EXPECT_LT(maxHeld, 40) << "only the items near the bar hold pixels";
}

} // namespace
} // namespace veltrune::ticker
