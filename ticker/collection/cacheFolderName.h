// The name of a news folder's cache subfolder, made from its display name.
#pragma once

#include "common/serverConfig.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The cache subfolder of each configured news folder, in order. A folder whose display name
// repeats an earlier folder's gets a subfolder of its own, so that neither replaces the other's
// copy nor marks it: the name followed by "%#" and how many folders of that name there are up
// to it (CacheFolderName never writes "%" but before two hex digits, so no display name gives
// that name). A folder that repeats an earlier one's name and path gets none: its items are
// the earlier one's. The first folder of a name keeps the subfolder caches made before use.
std::vector<std::string> CacheFolderNames(const std::vector<NewsFolder>& folders);

} // namespace veltrune::ticker
