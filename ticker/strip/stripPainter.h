// The drawing steps of the scroll engine: one frame of the bar from the strip and the scroll
// state, drawn with any QPainter.
#pragma once

#include "ticker/settings/dataModule.h"
#include "ticker/strip/scrollEngine.h"

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

namespace veltrune::ticker {

class TickerStrip;

// Every frame covers the whole bar, so the bar needs no clearing first. Only rectangle copies
// of the strip's images are drawn while scrolling; text is drawn only into the no-news frame,
// and that once per size, colour mode and composition.
class StripPainter
{
public:
    // One complete frame `size` big: the no-news frame without items, else the horizontal or
    // vertical view of the strip. `blank` fills what no image covers.
    void Paint(QPainter& painter, QSize size, const TickerStrip& strip, const ScrollView& view,
               const tConfigSet& config, const QColor& blank);

    // The strip from x `scrollOffset` on, piece by piece; a bar wider than the strip was
    // composed for shows the lead-out's colour in the rest.
    void HorizontalStep(QPainter& painter, QSize size, const TickerStrip& strip, int scrollOffset,
                        BlinkPhase phase, const QColor& blank);
    // Item `currentLine` (n + 1 is the lead-out) at the left edge, the rest of the bar in its
    // background colour.
    void VerticalStep(QPainter& painter, QSize size, const TickerStrip& strip, int currentLine,
                      BlinkPhase phase, const QColor& blank);
    // "- NO NEWS -" centred, in the pair of the colour mode the collection read.
    void DrawNoNews(QPainter& painter, QSize size, const TickerStrip& strip,
                    const tConfigSet& config);

    // Has the strip draw, in idle time after a frame, the items the next frames may show: the
    // bar's width ahead of `view` (and the start of the next pass near its end) or the next
    // item, and a wheel step back; the blink looks only while `blinking`. Every other item's
    // pixels are released.
    static void PrepareAhead(const TickerStrip& strip, int barWidth, const ScrollView& view,
                             bool blinking);

    // The strip was composed again (font or colours may differ): the no-news frame is redrawn.
    void Forget() { noNewsMode_ = -1; }

private:
    QImage noNewsFrame_;
    int noNewsMode_ = -1;
};

} // namespace veltrune::ticker
