// The ticker strip: each current item pre-drawn once per reload in its normal and blink looks,
// laid end to end between a blank lead-in and lead-out, plus the per-item lists the news
// properties window reads.
#pragma once

#include "common/newsItem.h"
#include "ticker/dataModule.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace veltrune::ticker {

// A table indexed by strip piece: -1 is the blank lead-in, 0 .. n-1 are the items in strip
// order and n is the blank lead-out.
template <typename T> class PieceTable
{
public:
    const T& operator[](int piece) const { return slots_.at(Slot(piece)); }
    T& operator[](int piece) { return slots_.at(Slot(piece)); }
    // Pieces held, lead-in and lead-out included: n + 2 after a composition of n items.
    int size() const { return static_cast<int>(slots_.size()); }
    void Reset(int items) { slots_.assign(static_cast<std::size_t>(items) + 2, T{}); }

private:
    static std::size_t Slot(int piece) { return static_cast<std::size_t>(piece + 1); }
    std::vector<T> slots_;
};

// Builds the strip on the UI thread. Images are QImages, so composition runs without a window;
// text is measured and drawn with one font on one kind of paint device, so the measured
// widths are the drawn ones. There is no fixed item limit: the tables grow with the list.
class TickerStrip
{
public:
    TickerStrip();

    // Sets the font from `fontName` and `fontSize` (points, regular style) and measures
    // barHeight, the height of "TESTAIUEO" in it. Returns barHeight.
    int PrepareFont(const tConfigSet& config);

    // Rebuilds separatorImage from "iconseparator.bmp" in `userSettingsFolder`, else in
    // `programFolder` (its name matched without regard to case), stretched to barHeight x
    // barHeight. No file: empty image. A file that cannot be read keeps the previous picture.
    void LoadSeparator(const tConfigSet& config);

    // The strip work of RepaintBitmap: PrepareFont, LoadSeparator, re-reads the colour mode from
    // `backcolorFile` into `config.backcolorMode`, then rebuilds the whole strip item table for a
    // bar `barWidth` pixels wide. The three lists are the collection's, parallel, in strip order.
    // Returns barHeight; the caller re-docks the bar when its height differs.
    // `newsItemList` holds, parallel to the lists, the values the collection read from each item
    // file; the strip is composed from them, so it shows what was collected.
    int Compose(tConfigSet& config, const std::vector<std::string>& newsFileList,
                const std::vector<std::string>& newsDateList,
                const std::vector<std::string>& newsPriorityList,
                const std::vector<NewsItem>& newsItemList, int barWidth);
    // The same, reading each item file in newsFileList.
    int Compose(tConfigSet& config, const std::vector<std::string>& newsFileList,
                const std::vector<std::string>& newsDateList,
                const std::vector<std::string>& newsPriorityList, int barWidth);

    // Number of items n of the latest composition.
    int itemCount() const { return static_cast<int>(newsTextList_.size()); }

    // Per-item lists, index 0 .. n-1.
    const std::vector<std::string>& newsTextList() const { return newsTextList_; }
    const std::vector<std::string>& newsLinkList() const { return newsLinkList_; }
    const std::vector<std::string>& newsSubmitterList() const { return newsSubmitterList_; }
    const std::vector<std::string>& newsShowDateList() const { return newsShowDateList_; }
    const std::vector<std::string>& newsExpiredDateList() const { return newsExpiredDateList_; }
    const std::vector<std::string>& newsWidthList() const { return newsWidthList_; }
    // The exact text drawn for each item: date part, offline tag and letter case applied.
    const std::vector<QString>& displayTextList() const { return displayTextList_; }

    // Per-piece tables, piece -1 .. n.
    int itemStartX(int piece) const { return itemStartX_[piece]; }
    int itemEndX(int piece) const { return itemEndX_[piece]; }
    const QImage& itemImages(int piece) const { return itemImages_[piece]; }
    const QImage& itemBlinkImages(int piece) const { return itemBlinkImages_[piece]; }

    // End x of the last item plus twice the bar width (3 x width with no items).
    int stripLength() const { return stripLength_; }
    int barHeight() const { return barHeight_; }
    const QImage& separatorImage() const { return separatorImage_; }
    // The font of the strip, also for the scroll engine's no-news frame.
    const QFont& font() const { return font_; }
    // Width of `text` in the strip font, as the images draw it.
    int TextWidth(const QString& text) const;

private:
    QFont font_;
    QImage metricsDevice_; // the kind of device the items are drawn on, for measuring
    int barHeight_ = 0;
    QImage separatorImage_;
    int stripLength_ = 0;

    std::vector<std::string> newsTextList_;
    std::vector<std::string> newsLinkList_;
    std::vector<std::string> newsSubmitterList_;
    std::vector<std::string> newsShowDateList_;
    std::vector<std::string> newsExpiredDateList_;
    std::vector<std::string> newsWidthList_;
    std::vector<QString> displayTextList_;
    PieceTable<int> itemStartX_;
    PieceTable<int> itemEndX_;
    PieceTable<QImage> itemImages_;
    PieceTable<QImage> itemBlinkImages_;
};

} // namespace veltrune::ticker
