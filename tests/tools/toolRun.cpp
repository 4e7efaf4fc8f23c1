// Running the administrator's commands.
#include "tests/tools/toolRun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace veltrune::tools::test {

// Stages a built program in a folder and runs it as a child process, gathering its outcome into
// one ToolRun. DeployTool's file operations throw on failure, while RunTool reports a failed start
// or a timeout through the result's fields.
std::filesystem::path DeployTool(const std::string& name,
                                 const std::filesystem::path& programFolder)
{
    // With the variable unset, the path is `name` alone, relative to the working directory.
    const std::filesystem::path built =
        std::filesystem::path(qEnvironmentVariable("VELTRUNE_BIN_DIR").toStdString()) / name;
    std::filesystem::create_directories(programFolder);
    const std::filesystem::path copy = programFolder / name;
    std::filesystem::copy_file(built, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

ToolRun RunTool(const std::filesystem::path& program, const QStringList& arguments,
                const QByteArray& input, int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program.string()), arguments);
    ToolRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    // Signals end of input; a program that reads to the end would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // Waits for the kill to take effect, so the exit status read below is final.
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace veltrune::tools::test
