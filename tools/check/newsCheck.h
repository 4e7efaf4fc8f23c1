// veltrune-check: the ticker's settings, every news folder and the configuration folder looked
// at as a ticker on this desk sees them, each folder under the ticker's own time limit.
#pragma once

#include "platform/commandLine.h"
#include "tools/check/checkReport.h"

#include <QStringList>
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace veltrune::check {

// How the program ends, in the monitoring plug-in convention; --help and the manual page list
// them.
enum ExitCode : int
{
    kOk = static_cast<int>(PluginState::Ok),             // users see news (there may be notes)
    kWarning = static_cast<int>(PluginState::Warning),   // something is off; users see news
    kCritical = static_cast<int>(PluginState::Critical), // something keeps news from users
    kUnknown = static_cast<int>(PluginState::Unknown),   // bad usage, unreadable settings
};

extern const ProgramUsage kCheckUsage;

// How far a server's clock may be from this desk's before it is reported.
inline constexpr double kClockToleranceSeconds = 120;
// The settings are read before the folders' time limit is known: they get the ticker's default.
inline constexpr int kSettingsTimeLimitSeconds = 10;
// What a run under --timeout keeps of its time for reporting and ending.
inline constexpr std::chrono::milliseconds kReportMargin{250};

struct CheckOptions
{
    bool json = false;
    // Make and remove a file in each folder: the sure test of the rights, and of a server's
    // clock running behind. Moves each folder's last-write time, so tickers list it again.
    bool writeTest = false;
    // The whole run ends within this many seconds, each folder given what is left of them when
    // that is less than the ticker's folder_timeout.
    std::optional<int> timeoutSeconds;
};

struct CheckRun
{
    CheckReport report;
    // A folder's server has not answered, and the thread that asked it still waits.
    bool abandonedWork = false;
};

// Checks the settings of the ticker in `programFolder`, then every news folder and the
// configuration folder at once, giving up on each when the ticker would (folder_timeout) or
// when the run's --timeout would be up.
CheckRun RunCheck(const std::filesystem::path& programFolder, const CheckOptions& options);

// Everything veltrune-check does after --help and --version were answered: reads its options
// (the arguments after the program's name), runs the check and prints the report on `output`.
// Returns the exit code; `abandonedWork` tells the program not to wait for a folder's thread.
int RunCheckProgram(const QStringList& arguments, const std::filesystem::path& programFolder,
                    std::ostream& output, bool& abandonedWork);

} // namespace veltrune::check
