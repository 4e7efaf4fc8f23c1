// Names of the news store compared as the original platform compares them.
#include "common/asciiCase.h"

#include <algorithm>

namespace veltrune {

// Lowers a name into a new string, or compares two names or a name's ending without a copy, each
// byte going through the char overload of AsciiLower.
std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return AsciiLower(c); });
    return lower;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix)
{
    // The size test must come first: with a shorter name the subtraction would wrap and substr
    // would throw.
    return name.size() >= suffix.size() &&
           SameNameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

} // namespace veltrune
