// --help and --version of every program, answered before any window system is asked for, so
// that both work without a display.
#pragma once

#include <optional>
#include <string>

namespace veltrune {

struct ProgramUsage
{
    std::string command;  // as typed: "veltrune", "veltrune-manager", ...
    std::string summary;  // one line: what the program does
    std::string synopsis; // the arguments after the command, such as "[OPTION]..."
    std::string options;  // the lines that describe its options, each ending in "\n"
};

// The text --help prints.
std::string UsageText(const ProgramUsage& usage);

// When the arguments ask for --help (-h) or --version, prints the answer to standard output
// and returns the exit code the program ends with; otherwise returns nothing, and the program
// goes on (Qt's own options, such as -display, are left to Qt).
std::optional<int> AnswerStandardOptions(int argc, const char* const* argv,
                                         const ProgramUsage& usage);

} // namespace veltrune
