// The main window's "&Help" button: the guide beside the program.
#pragma once

#include <filesystem>

namespace veltrune::manager {

// Opens "guide.htm" in `programFolder` with the link opener, or shows "ERROR - Cannot open
// help file" when it is not there (or nothing could open it). True when it was handed over.
bool ShowHelp(const std::filesystem::path& programFolder);

} // namespace veltrune::manager
