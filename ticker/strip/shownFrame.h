// What the bar shows now, so that the next frame reuses it instead of drawing every column.
#pragma once

#include "ticker/strip/scrollEngine.h"

#include <QSize>
#include <utility>
#include <vector>

namespace veltrune::ticker {

class TickerStrip;

// The strip is one long picture: a frame that only scrolled is the shown one moved by the
// distance scrolled but for the columns that came in, and a blink step changes only the columns
// of the items that look different blinking. Sending the display those columns, not the whole
// bar, is what lets a frame cost a few kilobytes.
class ShownFrame
{
public:
    // How the next frame gets onto the bar: first the shown pixels move `shift` columns to the
    // left (right when negative), then the column spans [from, to) in `columns` are drawn, or
    // the whole bar when `whole` is set.
    struct Update
    {
        bool whole = true;
        int shift = 0;
        std::vector<std::pair<int, int>> columns;
        friend bool operator==(const Update&, const Update&) = default;
    };

    // The next frame, showing `view` of `strip` on a bar `size` big.
    Update Plan(const ScrollView& view, QSize size, const TickerStrip& strip) const;

    // The bar now shows `view` at `size`, complete: the frame Plan planned was painted.
    void Shown(const ScrollView& view, QSize size);
    // The bar was painted otherwise (an expose, a grab) or not at all: what it holds is unknown.
    void Forget() { known_ = false; }
    // The strip was composed again: a new strip looks different at any position.
    void Recomposed() { ++composition_; }

private:
    bool known_ = false;
    ScrollView view_;
    QSize size_;
    int shownComposition_ = 0;
    int composition_ = 0;
};

} // namespace veltrune::ticker
