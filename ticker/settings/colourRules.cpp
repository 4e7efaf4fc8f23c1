// The colour rules of the strip.
#include "ticker/settings/colourRules.h"

#include "common/numbers.h"
#include "common/serverConfig.h"

namespace veltrune::ticker {

// Turns configured colour integers into background and text pairs and decides which pair an item,
// a gap or the no-news frame gets. PairOf is the way from the record to a pair, and FinalLook
// holds the choice by mode and priority, which GapPair reuses for the last item.
QColor WindowsColour(int colour)
{
    // The low byte is red: 33023 is 0x0080FF, so red 255, green 128, blue 0.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int WindowsColourValue(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

ColourPair PairOf(const tConfigSet& config, int which)
{
    return {WindowsColour(config.PriorityBackColor(which)),
            WindowsColour(config.PriorityTextColor(which))};
}

int ValidColourMode(int mode)
{
    return mode >= 0 && mode <= 5 ? mode : 0;
}

int ReadColourMode(const std::filesystem::path& backcolorFile)
{
    return ValidColourMode(ReadBackColorMode(backcolorFile).value_or(0));
}

int ColourPriority(std::string_view priority)
{
    return ParseWholeNumber(priority).value_or(0);
}

ItemLook FinalLook(const tConfigSet& config, int mode, int priority)
{
    const ColourPair one = PairOf(config, 1);
    // Tested before the other modes, so a priority 1 item keeps pair 1 and blinks inverted even in
    // mode 3.
    if (priority == 1 || mode == 1)
        return {one, one.Inverse()};
    if (mode == 0) {
        if (priority >= 2 && priority <= 5)
            return {PairOf(config, priority), PairOf(config, priority)};
        const ColourPair global = PairOf(config, 0);
        return {global, global.Inverse()};
    }
    return {PairOf(config, mode), PairOf(config, mode)};
}

ColourPair GapPair(const tConfigSet& config, int mode, std::optional<int> lastPriority)
{
    if (mode == 0)
        return PairOf(config, 0);
    if (!lastPriority)
        return PairOf(config, mode);
    // In mode 4 a last item of priority 1 gives pair 1, not pair 4.
    return FinalLook(config, mode, *lastPriority).normal;
}

ColourPair NoNewsPair(const tConfigSet& config, int mode)
{
    return PairOf(config, ValidColourMode(mode));
}

} // namespace veltrune::ticker
