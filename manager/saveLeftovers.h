// What saves of ours leave in a news folder when they are cut short: the temporary that a file
// is written under before it is renamed over the file (".<name>.XXXXXX", see Folder::Replace).
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace veltrune::manager {

// No save takes anywhere near this long, even on a slow share: a temporary this old belongs to
// a save that was killed or lost its machine, and nobody will rename it any more.
inline constexpr std::chrono::seconds kAbandonedAfter{3600};

// Whether `name` is the temporary of a save of an item file or of lastupdate.txt: a dot, a name
// ending in ".txt", a dot and six letters or digits.
bool IsSaveTemporary(std::string_view name);

// Removes the save temporaries of `folder` that are regular files last written more than
// kAbandonedAfter before `now`, a moment read from the clock of the folder's own server (the
// last-write time of a file just saved there), so that a server clock apart from this
// machine's makes no fresh temporary look old. Links, folders, fresh temporaries and every
// other name stay. Returns how many were removed.
int RemoveAbandonedTemporaries(const std::filesystem::path& folder, const timespec& now);

} // namespace veltrune::manager
