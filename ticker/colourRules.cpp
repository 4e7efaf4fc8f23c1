// The colour rules of the strip.
#include "ticker/colourRules.h"

#include "common/serverConfig.h"

#include <optional>

namespace veltrune::ticker {

int ValidColourMode(int mode)
{
    return mode >= 0 && mode <= 5 ? mode : 0;
}

int ReadColourMode(const std::filesystem::path& backcolorFile)
{
    return ValidColourMode(ReadBackColorMode(backcolorFile).value_or(0));
}

} // namespace veltrune::ticker
