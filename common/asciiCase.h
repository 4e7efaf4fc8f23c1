// Names of the news store compared as the original platform compares them.
#pragma once

#include <string>
#include <string_view>

namespace veltrune {

// File, section and key names match without regard to the case of ASCII letters; every other
// byte matches only itself. The locale plays no part: under tr_TR, "I" has no lower case for
// std::tolower, yet "IconSeparator.bmp" names the same file as "iconseparator.bmp".
constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string_view text);

bool SameNameIgnoringCase(std::string_view a, std::string_view b);

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

} // namespace veltrune
