// Runs the built administrator's commands as an administrator deploys them: copied into a
// program folder beside its settings, started without a display.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace veltrune::tools::test {

// Copies the built program `name` into `programFolder` and returns the copy.
std::filesystem::path DeployTool(const std::string& name,
                                 const std::filesystem::path& programFolder);

struct ToolRun
{
    bool finished = false; // within the time given; a program still running is killed
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` and `input` on its standard input, with no display of any
// kind in its environment, for at most `timeoutMs`.
ToolRun RunTool(const std::filesystem::path& program, const QStringList& arguments,
                const QByteArray& input = {}, int timeoutMs = 30000);

} // namespace veltrune::tools::test
