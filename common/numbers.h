// Whole-number parsing with the strictness of the configuration files.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrune {

// An optional sign followed by decimal digits that fit a 32-bit signed integer; nothing else.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

} // namespace veltrune
