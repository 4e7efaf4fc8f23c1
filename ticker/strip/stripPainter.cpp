// The drawing steps of the scroll engine.
#include "ticker/strip/stripPainter.h"

#include "ticker/settings/colourRules.h"
#include "ticker/strip/tickerStrip.h"

#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

namespace veltrune::ticker {

namespace {

// How far one wheel step moves the strip back.
constexpr int kWheelStep = 50;

// The lead-in and lead-out give the same image in both phases, so the phase matters only for
// items.
const QImage& PieceImage(const TickerStrip& strip, int piece, BlinkPhase phase)
{
    return phase == BlinkPhase::White ? strip.itemImages(piece) : strip.itemBlinkImages(piece);
}

} // namespace

// The item count is tested first because the no-news frame replaces both scrolling models when the
// strip is empty.
void StripPainter::Paint(QPainter& painter, QSize size, const TickerStrip& strip,
                         const ScrollView& view, const tConfigSet& config, const QColor& blank)
{
    if (strip.itemCount() == 0)
        DrawNoNews(painter, size, strip, config);
    else if (view.model == ScrollingModel::Horizontal)
        HorizontalStep(painter, size, strip, view.scrollOffset, view.blinkPhase, blank);
    else
        VerticalStep(painter, size, strip, view.currentLine, view.blinkPhase, blank);
}

void StripPainter::HorizontalStep(QPainter& painter, QSize size, const TickerStrip& strip,
                                  int scrollOffset, BlinkPhase phase, const QColor& blank)
{
    const int n = strip.itemCount();
    const int w = size.width();
    const auto copies = HorizontalFrame(
        scrollOffset, w, n, [&](int k) { return strip.itemStartX(k); },
        [&](int k) { return strip.itemEndX(k); });
    // End of the last copy; it stays 0 when the window lies past the strip, and the whole bar is
    // then filled below.
    int covered = 0;
    for (const PieceCopy& copy : copies) {
        painter.drawImage(QPoint(copy.destX, 0), PieceImage(strip, copy.piece, phase),
                          QRect(copy.sourceX, 0, copy.width, size.height()));
        covered = copy.destX + copy.width;
    }
    if (covered < w) {
        // The lead-out is filled with one colour, so its first pixel stands for all of it. It is
        // null when the strip was composed with no width or height, and `blank` takes over.
        const QImage& gap = strip.itemImages(n);
        painter.fillRect(covered, 0, w - covered, size.height(),
                         gap.isNull() ? blank : gap.pixelColor(0, 0));
    }
}

void StripPainter::VerticalStep(QPainter& painter, QSize size, const TickerStrip& strip,
                                int currentLine, BlinkPhase phase, const QColor& blank)
{
    const int piece = std::clamp(currentLine - 1, -1, strip.itemCount());
    const QImage& image = PieceImage(strip, piece, phase);
    // The right-most column is the space after the text: the item's background colour.
    const QColor background = image.isNull() ? blank : image.pixelColor(image.width() - 1, 0);
    painter.fillRect(QRect(QPoint(0, 0), size), background);
    painter.drawImage(QPoint(0, 0), image);
}

void StripPainter::PrepareAhead(const TickerStrip& strip, int barWidth, const ScrollView& view,
                                bool blinking)
{
    const int n = strip.itemCount();
    // Besides having nothing to draw, an empty strip would give the clamp below an upper bound of
    // -1, under its lower one.
    if (n == 0)
        return;
    std::vector<std::pair<int, int>> spans;
    if (view.model == ScrollingModel::Horizontal) {
        const int from = view.scrollOffset;
        // The width in view plus one more: offset 1000 on a bar 800 wide asks for [950, 2600), the
        // wheel step back included.
        const int to = from + 2 * barWidth;
        spans.emplace_back(from - kWheelStep, to);
        // The pass ends once the last item has left: the next frames show the strip's start.
        if (to > strip.itemStartX(n))
            spans.emplace_back(0, 2 * barWidth);
    } else {
        // Vertical: the item shown, its neighbours and the first (the next pass).
        for (const int piece : {view.currentLine - 2, view.currentLine - 1, view.currentLine, 0}) {
            const int item = std::clamp(piece, 0, n - 1);
            spans.emplace_back(strip.itemStartX(item), strip.itemEndX(item));
        }
    }
    // All spans go in one call, because PrepareImages ends by releasing what was not asked for.
    strip.PrepareImages(spans, blinking);
}

void StripPainter::DrawNoNews(QPainter& painter, QSize size, const TickerStrip& strip,
                              const tConfigSet& config)
{
    const int mode = strip.colourMode();
    if (noNewsMode_ != mode || noNewsFrame_.size() != size) {
        const ColourPair pair = NoNewsPair(config, mode);
        // A new QImage has undefined pixels, so the fill must come before the text.
        noNewsFrame_ = QImage(size, QImage::Format_RGB32);
        noNewsFrame_.fill(pair.back);
        QPainter frame(&noNewsFrame_);
        frame.setFont(strip.font());
        frame.setPen(pair.text);
        const QString caption = QStringLiteral("- NO NEWS -");
        const int textWidth = strip.TextWidth(caption);
        // A bar of 801 and a text of 90 give x = 400 - 45 = 355. A text wider than the bar gets a
        // negative x and loses both ends.
        frame.drawText(QRect(NoNewsTextX(size.width(), textWidth), 0, textWidth + 1, size.height()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        // Recorded so that later frames only copy the image. The block also ends here, which
        // finishes the painter on the frame before it is drawn onto the bar.
        noNewsMode_ = mode;
    }
    painter.drawImage(QPoint(0, 0), noNewsFrame_);
}

} // namespace veltrune::ticker
