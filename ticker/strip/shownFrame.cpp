// What the bar shows now, so that the next frame reuses it.
#include "ticker/strip/shownFrame.h"

#include "ticker/strip/tickerStrip.h"

#include <cstdlib>

namespace veltrune::ticker {

ShownFrame::Update ShownFrame::Plan(const ScrollView& view, QSize size,
                                    const TickerStrip& strip) const
{
    const Update whole;
    // A frame can be derived from the shown one only if the bar's content is known, the strip and
    // size are unchanged, and both views are horizontal with items.
    if (!known_ || shownComposition_ != composition_ || size_ != size || strip.itemCount() == 0 ||
        view.model != ScrollingModel::Horizontal || view_.model != ScrollingModel::Horizontal)
        return whole;
    const int shift = view.scrollOffset - view_.scrollOffset;
    // Where nothing blinks, both phases draw the same images.
    const bool sameLook = view.blinkPhase == view_.blinkPhase || !strip.blinks();
    if (sameLook) {
        if (shift == 0 || std::abs(shift) >= size.width())
            return whole;
        // Scrolling from 300 to 303 on a bar 800 wide moves the pixels 3 columns left and draws
        // [797, 800); a shift of -50 draws [0, 50).
        return {false,
                shift,
                {shift > 0 ? std::pair(size.width() - shift, size.width()) : std::pair(0, -shift)}};
    }
    // Moved pixels would keep the old blink phase, so a shift together with a visible phase change
    // needs the whole bar.
    if (shift != 0)
        return whole;
    Update blink{false, 0, {}};
    // The same split as in StripPainter::HorizontalStep, so the spans match the copies painted
    // there.
    const auto copies = HorizontalFrame(
        view.scrollOffset, size.width(), strip.itemCount(),
        [&](int k) { return strip.itemStartX(k); }, [&](int k) { return strip.itemEndX(k); });
    for (const PieceCopy& copy : copies) {
        if (strip.PieceBlinks(copy.piece))
            blink.columns.emplace_back(copy.destX, copy.destX + copy.width);
    }
    return blink;
}

void ShownFrame::Shown(const ScrollView& view, QSize size)
{
    known_ = true;
    view_ = view;
    size_ = size;
    shownComposition_ = composition_;
}

} // namespace veltrune::ticker
