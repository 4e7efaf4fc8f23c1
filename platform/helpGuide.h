// The HTML guide beside each program, which its Help command opens.
#pragma once

#include <filesystem>

namespace veltrune {

// Hands "guide.htm" in `programFolder` to the link opener. False when the file is not there or
// nothing took it: the caller's window says so.
bool OpenHelpGuide(const std::filesystem::path& programFolder);

} // namespace veltrune
