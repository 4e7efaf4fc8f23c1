// --help and --version of the three installed programs, answered where no display exists: no
// DISPLAY, no WAYLAND_DISPLAY and no platform chosen, as on a server or in a package script.
#include "common/version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct Program
{
    const char* binary;  // in the build's program folder
    const char* command; // as it is installed on PATH
};

struct Answer
{
    int exitCode = -1; // -1: crashed or killed
    QString output;
};

Answer RunProgram(const char* binary, const QString& option)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("VELTRUNE_BIN_DIR") + '/' + QString::fromLatin1(binary),
                  {option});
    // A program that went on to open its windows would not end by itself.
    if (!process.waitForFinished(20000) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // A crash (Qt aborts when it finds no display) or a kill: what it said on standard error.
    if (process.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromUtf8(process.readAllStandardError())};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class ProgramOptionsTest : public testing::TestWithParam<Program>
{
};

TEST_P(ProgramOptionsTest, VersionAndHelpAnswerWithoutADisplay)
{
    const Program program = GetParam();
    const Answer version = RunProgram(program.binary, QStringLiteral("--version"));
    EXPECT_EQ(version.exitCode, 0) << version.output.toStdString();
    EXPECT_EQ(version.output, QStringLiteral("%1 %2\n").arg(program.command, veltrune::kVersion));

    const Answer help = RunProgram(program.binary, QStringLiteral("--help"));
    EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: %1 ").arg(program.command)))
        << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--version"))) << help.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptionsTest,
                         testing::Values(Program{"Veltrune", "veltrune"},
                                         Program{"VeltruneTickerManager", "veltrune-manager"},
                                         Program{"DriveMapper", "drivemapper"}),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.binary);
                         });

} // namespace
