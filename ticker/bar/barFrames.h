// The bar's frames: when one is due, and getting it onto the bar with as few pixels as it takes.
#pragma once

#include "ticker/strip/frameClock.h"
#include "ticker/strip/frameStatistics.h"
#include "ticker/strip/scrollPacer.h"
#include "ticker/strip/shownFrame.h"
#include "ticker/strip/stripPainter.h"

#include <functional>

class QPainter;
class QWidget;

namespace veltrune::ticker {

class ScrollEngine;
class TickerStrip;
struct tConfigSet;

// Runs the move ticks and blink steps on the frame clock, and draws each frame into the bar: the
// shown frame moved by the distance scrolled, then only the columns that changed, or the whole
// bar when nothing of the shown frame can be kept. The bar's paint event calls Paint.
class BarFrames
{
public:
    // `passEnded` runs at every pass end (see ScrollPacer).
    BarFrames(QWidget& bar, ScrollEngine& engine, const TickerStrip& strip,
              const tConfigSet& config, std::function<bool()> passEnded);

    void StartMoveTicks();
    void StartBlinking();
    void StopTicks() { clock_.StopTicks(); }
    bool ticking() const { return clock_.ticking(); }
    // A hidden bar draws no frames; its ticks run as quiet ones and blinking sleeps.
    void SetShown(bool shown) { clock_.SetShown(shown); }
    // The bar shows something new: it is drawn at the next frame.
    void Request() { clock_.Request(); }
    // The ticks may be due sooner than planned.
    void Replan() { clock_.Replan(); }
    // The strip was composed again: it looks different at any position.
    void Recomposed();
    void ReloadShown() { statistics_.ReloadRun(); }

    // The bar's paint event: the frame of the strip, or, until the first collection is shown
    // (`collected` false), a blank bar rather than "no news".
    void Paint(QPainter& painter, bool collected);

    // Frames painted and reloads shown since start-up.
    int framesDrawn() const { return statistics_.frames(); }
    int reloadCount() const { return statistics_.reloads(); }
    // Frames that moved the previous one and drew only the columns that came in.
    int framesShifted() const { return framesShifted_; }

private:
    void DrawFrame();

    QWidget& bar_;
    ScrollEngine& engine_;
    const TickerStrip& strip_;
    const tConfigSet& config_;
    ScrollPacer pacer_;
    FrameClock clock_;
    StripPainter painter_;
    // What the bar's backing store holds; any paint that DrawFrame did not ask for makes it
    // unknown.
    ShownFrame shown_;
    FrameStatistics statistics_;
    bool drawing_ = false;
    int framePaints_ = 0;
    int framesShifted_ = 0;
};

} // namespace veltrune::ticker
