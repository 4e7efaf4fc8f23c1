// Pixels of the strip's items, drawn when they are about to be shown.
#include "ticker/strip/itemImageCache.h"

#include <algorithm>

namespace veltrune::ticker {

// Keeps one slot per strip item and fills it through the draw callback when first needed. Hold
// lists the slots in use, so Release walks that list and not the whole strip. Reset sets the
// number of slots and has to come before images are asked for.
void ItemImageCache::Reset(DrawItem draw, std::vector<bool> blinkDiffers)
{
    draw_ = std::move(draw);
    slots_.clear();
    slots_.resize(blinkDiffers.size());
    blinkDiffers_ = std::move(blinkDiffers);
    held_.clear();
    lateDraws_ = 0;
}

ItemImageCache::Slot& ItemImageCache::Hold(int item)
{
    Slot& slot = slots_.at(static_cast<std::size_t>(item));
    // The flag keeps an item from being listed twice.
    if (!slot.held) {
        slot.held = true;
        held_.push_back(item);
    }
    return slot;
}

const QImage& ItemImageCache::DrawNormal(Slot& slot, int item)
{
    if (slot.normal.isNull())
        slot.normal = draw_(item, false);
    return slot.normal;
}

const QImage& ItemImageCache::Normal(int item)
{
    Slot& slot = Hold(item);
    // Counted here and not in DrawNormal, which Prepare also uses for drawing ahead of time.
    if (slot.normal.isNull())
        ++lateDraws_;
    return DrawNormal(slot, item);
}

const QImage& ItemImageCache::Blink(int item)
{
    if (!blinkDiffers_.at(static_cast<std::size_t>(item)))
        return Normal(item);
    Slot& slot = Hold(item);
    if (slot.blink.isNull()) {
        ++lateDraws_;
        slot.blink = draw_(item, true);
    }
    return slot.blink;
}

void ItemImageCache::Prepare(int first, int last, bool withBlink)
{
    first = std::max(first, 0);
    // With no items `last` becomes -1 and the loop does not run.
    last = std::min(last, static_cast<int>(slots_.size()) - 1);
    for (int item = first; item <= last; ++item) {
        Slot& slot = Hold(item);
        slot.wanted = true;
        DrawNormal(slot, item);
        if (withBlink && blinkDiffers_[static_cast<std::size_t>(item)] && slot.blink.isNull())
            slot.blink = draw_(item, true);
    }
}

void ItemImageCache::Release()
{
    // The test also does the work: a wanted item stays but loses its mark, so it needs another
    // Prepare to outlive the next Release.
    std::erase_if(held_, [this](int item) {
        Slot& slot = slots_[static_cast<std::size_t>(item)];
        if (slot.wanted) {
            slot.wanted = false;
            return false;
        }
        slot = Slot();
        return true;
    });
}

} // namespace veltrune::ticker
