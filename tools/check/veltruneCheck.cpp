// veltrune-check: tells an administrator whether users see news, without a display.
#include "platform/commandLine.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "tools/check/newsCheck.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    veltrune::InstallLogFormat(QStringLiteral("veltrune-check"));
    if (const auto answered =
            veltrune::AnswerStandardOptions(argc, argv, veltrune::check::kCheckUsage))
        return *answered;
    QCoreApplication application(argc, argv);
    // What loading the ticker's settings finds is reported as findings of the check's own.
    QLoggingCategory::setFilterRules(QStringLiteral("veltrune.settings=false"));
    bool abandonedWork = false;
    const int exitCode = veltrune::check::RunCheckProgram(
        QCoreApplication::arguments().mid(1), veltrune::ProgramFolder(), std::cout, abandonedWork);
    // A thread still waits on a server that does not answer: end without waiting for it.
    if (abandonedWork)
        std::_Exit(exitCode);
    return exitCode;
}
