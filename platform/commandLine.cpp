// --help and --version of every program.
#include "platform/commandLine.h"

#include "common/version.h"

#include <cstdio>
#include <string_view>

namespace veltrune {

// Composes the help text and scans the raw arguments for the standard options, using no Qt object.
std::string UsageText(const ProgramUsage& usage)
{
    std::string text = "Usage: " + usage.command;
    if (!usage.synopsis.empty())
        text += " " + usage.synopsis;
    text += "\n" + usage.summary + "\n\n";
    // Appended unchanged: a last option line without its "\n" would run into the -h line.
    text += usage.options;
    text += "  -h, --help     show this help and exit\n";
    text += "      --version  show the version and exit\n";
    return text;
}

std::optional<int> AnswerStandardOptions(int argc, const char* const* argv,
                                         const ProgramUsage& usage)
{
    // Starts past the program name, and the first match wins: "--version -h" prints only the
    // version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments after "--" are not options, so "-- --help" returns nullopt.
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h") {
            std::fputs(UsageText(usage).c_str(), stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("%s %s\n", usage.command.c_str(), kVersion);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace veltrune
