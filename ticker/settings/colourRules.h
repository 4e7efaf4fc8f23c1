// The colour rules of the strip: Windows colour integers, the colour pairs of the configuration,
// the colour mode that every ticker applies, and the pair each item, gap and the no-news frame
// takes in each mode.
#pragma once

#include "ticker/settings/dataModule.h"

#include <QColor>
#include <filesystem>
#include <optional>
#include <string_view>

namespace veltrune::ticker {

// A Windows colour integer, 0x00BBGGRR, as a colour, and a colour as one.
QColor WindowsColour(int colour);
int WindowsColourValue(const QColor& colour);

// (background colour, text colour).
struct ColourPair
{
    QColor back;
    QColor text;

    ColourPair Inverse() const { return {text, back}; }
    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

// Pair 0 is the global pair, 1 .. 5 the priority pairs; any other number is the global pair.
ColourPair PairOf(const tConfigSet& config, int which);

// The colour mode of backcolor.ini: 0 colours each item by its own priority, 1 .. 5 every item
// as if it had that priority. The manager writes only 0 .. 5; anything else, a value that is
// not a number, or no file, is mode 0.
int ReadColourMode(const std::filesystem::path& backcolorFile);
// A mode outside 0 .. 5 is mode 0.
int ValidColourMode(int mode);

// An item's priority as the colours see it: one that is not a whole number is coloured like
// any other number outside 1 .. 5.
int ColourPriority(std::string_view priority);

// The two looks of an item: its normal image and its image in the blink phase.
struct ItemLook
{
    ColourPair normal;
    ColourPair blink;
};
ItemLook FinalLook(const tConfigSet& config, int mode, int priority);

// The lead-in and lead-out: the global pair in mode 0; in modes 1 .. 5 the normal pair of the
// last item, so that they never stand out against the item that enters or leaves next to them,
// or pair M without items.
ColourPair GapPair(const tConfigSet& config, int mode, std::optional<int> lastPriority);

// The no-news frame: the global pair in mode 0, pair M in modes 1 .. 5.
ColourPair NoNewsPair(const tConfigSet& config, int mode);

} // namespace veltrune::ticker
