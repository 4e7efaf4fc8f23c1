// The bar's frames.
#include "ticker/bar/barFrames.h"

#include "ticker/settings/dataModule.h"
#include "ticker/strip/scrollEngine.h"
#include "ticker/strip/tickerStrip.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace veltrune::ticker {

BarFrames::BarFrames(QWidget& bar, ScrollEngine& engine, const TickerStrip& strip,
                     const tConfigSet& config, std::function<bool()> passEnded)
    : bar_(bar), engine_(engine), strip_(strip), config_(config),
      pacer_(engine, std::move(passEnded)),
      clock_(FrameClock::DisplayIntervalMs(), [this] { DrawFrame(); }),
      statistics_([this] { return static_cast<double>(engine_.pixelsAdvanced()); })
{
}

void BarFrames::StartMoveTicks()
{
    clock_.StartTicks([this](FrameClock::Clock::time_point now, bool shown) {
        return pacer_.RunDue(now, shown);
    });
}

void BarFrames::StartBlinking()
{
    pacer_.StartBlinking();
    clock_.Replan();
}

void BarFrames::Recomposed()
{
    painter_.Forget();
    shown_.Recomposed();
}

void BarFrames::DrawFrame()
{
    if (!bar_.isVisible())
        return;
    const ScrollView view = engine_.View();
    const QSize size = bar_.size();
    const ShownFrame::Update update = shown_.Plan(view, size, strip_);
    drawing_ = true;
    framePaints_ = 0;
    if (update.whole) {
        bar_.repaint();
    } else {
        // Qt moves the pixels where the bar's are kept (on the X server), so a frame sends the
        // display the columns it draws, not the bar.
        if (update.shift != 0) {
            bar_.scroll(-update.shift, 0);
            ++framesShifted_;
        }
        QRegion columns;
        for (const auto& [from, to] : update.columns)
            columns += QRect(from, 0, to - from, size.height());
        if (!columns.isEmpty())
            bar_.repaint(columns);
        else if (update.shift == 0)
            shown_.Shown(view, size); // a blink step that changed nothing on the bar
    }
    drawing_ = false;
    // Not painted (the window is not exposed): what the bar holds is not known any more.
    if (framePaints_ == 0 && (update.whole || !update.columns.empty()))
        shown_.Forget();

    // With the frame on its way, draw what the next ones will need.
    StripPainter::PrepareAhead(strip_, size.width(), view,
                               view.blinkPhase == BlinkPhase::Red || engine_.passCount() <= 0);
}

void BarFrames::Paint(QPainter& painter, bool collected)
{
    statistics_.FrameDrawn();
    const ScrollView view = engine_.View();
    const QSize size = bar_.size();
    const QColor blank = bar_.palette().window().color();
    if (collected)
        painter_.Paint(painter, size, strip_, view, config_, blank);
    else
        painter.fillRect(QRect(QPoint(0, 0), size), blank);
    ++framePaints_;
    if (drawing_ && collected)
        shown_.Shown(view, size);
    else
        shown_.Forget();
}

} // namespace veltrune::ticker
