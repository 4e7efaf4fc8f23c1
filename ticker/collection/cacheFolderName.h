// The name of a news folder's cache subfolder, made from its display name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrune::ticker {

// Longest display name kept as its own folder name; shortened names are always longer, so the
// two kinds never meet.
inline constexpr std::size_t kMaxPlainCacheNameLength = 160;

// Display names are free text; a cache subfolder needs one plain entry name. A name that is one
// already stays as it is, so caches made before keep working. Otherwise "/", "\", "%", control
// characters and a leading "." are written as "%" and two hex digits, and a name that is then
// longer than kMaxPlainCacheNameLength keeps its start and ends in "~" and a 64-bit hash of the
// whole name. Different names give different folders (short of that hash colliding for two
// long names that start alike). Empty for an empty name.
std::string CacheFolderName(std::string_view displayName);

} // namespace veltrune::ticker
