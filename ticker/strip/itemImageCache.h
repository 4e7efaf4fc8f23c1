// Pixels of the strip's items, drawn when they are about to be shown rather than all at once.
#pragma once

#include <QImage>
#include <functional>
#include <vector>

namespace veltrune::ticker {

// Holds the normal and blink images of the few items near the bar. The bar asks for the
// items it will show next while it is idle (Prepare), so that a frame only copies images
// already drawn; an image a frame asks for before it was prepared is drawn there and then,
// and counted, since in steady state that should never happen. Only for the UI thread.
class ItemImageCache
{
public:
    // Draws item `item` in its normal look, or in its blink look when `blink` is set.
    using DrawItem = std::function<QImage(int item, bool blink)>;

    // Forgets every image. `blinkDiffers[i]` says whether item i looks different when blinking;
    // if not, its blink image is its normal one.
    void Reset(DrawItem draw, std::vector<bool> blinkDiffers);

    // The images of `item`, drawn now if they were not prepared. References stay valid until
    // the next Release or Reset.
    const QImage& Normal(int item);
    const QImage& Blink(int item);

    // Draws the images of items `first` .. `last` (clamped to the items there are), the blink
    // ones only when `withBlink` is set and the look differs, and releases those of every
    // item outside the ranges given since the last Release.
    void Prepare(int first, int last, bool withBlink);
    // Releases every item no Prepare has asked for since the previous Release.
    void Release();

    // Whether item `item` looks different when blinking.
    bool BlinkDiffers(int item) const { return blinkDiffers_.at(static_cast<std::size_t>(item)); }

    // Images that a frame had to wait for since the last Reset.
    int lateDraws() const { return lateDraws_; }
    // Items that hold pixels now.
    int itemsHeld() const { return static_cast<int>(held_.size()); }

private:
    struct Slot
    {
        QImage normal;
        QImage blink;
        bool wanted = false; // asked for since the last Release
        bool held = false;
    };
    Slot& Hold(int item);
    const QImage& DrawNormal(Slot& slot, int item);

    DrawItem draw_;
    std::vector<bool> blinkDiffers_;
    std::vector<Slot> slots_;
    std::vector<int> held_; // items whose slot holds pixels
    int lateDraws_ = 0;
};

} // namespace veltrune::ticker
