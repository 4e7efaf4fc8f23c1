// veltrune-post: writes one news item from a script, without a display.
#include "platform/commandLine.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "tools/post/newsPoster.h"
#include "tools/post/postRequest.h"

#include <QCoreApplication>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    veltrune::InstallLogFormat(QStringLiteral("veltrune-post"));
    if (const auto answered =
            veltrune::AnswerStandardOptions(argc, argv, veltrune::post::kPostUsage))
        return *answered;
    QCoreApplication application(argc, argv);
    bool abandonedWork = false;
    const int exitCode = veltrune::post::RunPost(QCoreApplication::arguments().mid(1),
                                                 veltrune::ProgramFolder(), std::cin, std::cout,
                                                 &abandonedWork);
    // A thread still waits on a share that does not answer: end without waiting for it.
    if (abandonedWork) {
        std::cout.flush();
        std::_Exit(exitCode);
    }
    return exitCode;
}
