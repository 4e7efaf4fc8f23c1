// Whole-number parsing.
#include "common/numbers.h"

#include <charconv>

namespace veltrune {

// Parses a signed 32-bit number with from_chars, which takes a minus but no plus: one leading plus
// is stripped first, and "+-5" is refused instead of becoming -5.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace veltrune
