// The ticker strip: the current items laid out once per reload end to end between a blank
// lead-in and lead-out, and drawn in their normal and blink looks when they near the bar.
#pragma once

#include "ticker/news/newsRow.h"
#include "ticker/settings/dataModule.h"
#include "ticker/strip/itemImageCache.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace veltrune::ticker {

// Builds the strip on the UI thread. Images are QImages, so composition runs without a window;
// text is measured and drawn with one font on one kind of paint device, so the measured
// widths are the drawn ones. There is no fixed item limit. Composition measures; the pixels of
// an item exist only while it is near the bar (PrepareImages), so memory does not grow with
// the number of items.
//
// Pieces are numbered -1 (the blank lead-in), 0 .. n-1 (the rows, in strip order) and n (the
// blank lead-out); the per-piece accessors take a piece number and throw std::out_of_range
// for any other.
class TickerStrip
{
public:
    TickerStrip();
    // The image cache draws from this strip's rows.
    TickerStrip(const TickerStrip&) = delete;
    TickerStrip& operator=(const TickerStrip&) = delete;

    // Sets the font from `fontName` and `fontSize` (points, regular style) and measures
    // barHeight, the height of "TESTAIUEO" in it. Returns barHeight.
    int PrepareFont(const tConfigSet& config);

    // Rebuilds separatorImage from "iconseparator.bmp" in `userSettingsFolder`, else in
    // `programFolder` (its name matched without regard to case), stretched to barHeight x
    // barHeight. No file: empty image. A file that cannot be read keeps the previous picture.
    void LoadSeparator(const tConfigSet& config);

    // Lays out and draws `rows` (the collection's, in strip order) in the font and with the
    // separator prepared above, coloured by `colourMode`, for a bar `barWidth` pixels wide, and
    // keeps them. Reads nothing but its arguments: RepaintBitmap prepares the font (and re-docks
    // the bar at the new height) and loads the separator first.
    void Compose(std::vector<NewsRow> rows, const tConfigSet& config, int colourMode, int barWidth);

    // Releases the rows and every image.
    void Clear();

    // The rows of the latest composition, in strip order.
    const std::vector<NewsRow>& rows() const { return rows_; }
    // Number of items n of the latest composition.
    int itemCount() const { return static_cast<int>(rows_.size()); }

    int itemStartX(int piece) const;
    int itemEndX(int piece) const;
    // The piece's images; an item's are drawn now unless PrepareImages drew them already.
    // References stay valid until the next PrepareImages or composition.
    const QImage& itemImages(int piece) const;
    const QImage& itemBlinkImages(int piece) const;

    // Draws the images of the items that overlap the strip spans [from, to) in `spans`, the
    // blink looks too when `withBlink` is set, and releases those of every other item.
    void PrepareImages(const std::vector<std::pair<int, int>>& spans, bool withBlink) const;
    // The item whose piece holds strip x `x`: -1 before the first, itemCount() past the last.
    int ItemAt(int x) const;
    // Item images a frame had to draw because they were not prepared, since the composition.
    int lateDraws() const { return images_.lateDraws(); }
    // Items that hold pixels now.
    int itemsHeld() const { return images_.itemsHeld(); }

    // End x of the last item plus twice the bar width (3 x width with no items).
    int stripLength() const { return stripLength_; }
    // Whether any item looks different in the blink phase; whether piece `piece` does (the
    // lead-in and lead-out never do).
    bool blinks() const { return blinks_; }
    bool PieceBlinks(int piece) const;
    int barHeight() const { return barHeight_; }
    // The colour mode of the latest composition.
    int colourMode() const { return colourMode_; }
    const QImage& separatorImage() const { return separatorImage_; }
    // The font of the strip, also for the no-news frame.
    const QFont& font() const { return font_; }
    // Width of `text` in the strip font, as the images draw it.
    int TextWidth(const QString& text) const;

private:
    const NewsRow& Row(int piece) const;

    QFont font_;
    QImage metricsDevice_; // the kind of device the items are drawn on, for measuring
    int barHeight_ = 0;
    int colourMode_ = 0;
    QImage separatorImage_;

    std::vector<NewsRow> rows_;
    // Lead-in and lead-out: one blank image of the bar's width, for both looks.
    QImage gap_;
    int barWidth_ = 0;
    int leadOutX_ = 0; // where the lead-out begins: the end of the last item
    int stripLength_ = 0;
    bool blinks_ = false;
    // Drawn on demand from the rows, the looks and the font and separator of the composition.
    mutable ItemImageCache images_;
};

} // namespace veltrune::ticker
