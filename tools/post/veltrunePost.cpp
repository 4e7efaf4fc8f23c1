// veltrune-post: writes one news item from a script, without a display.
#include "platform/commandLine.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "tools/post/newsPoster.h"
#include "tools/post/postRequest.h"

#include <QCoreApplication>
#include <iostream>

// Answers the standard options before any Qt application exists; otherwise RunPost does the work
// and its result becomes the exit status.
int main(int argc, char** argv)
{
    veltrune::InstallLogFormat(QStringLiteral("veltrune-post"));
    // Tests presence, not value: an answer of 0 still ends the program here.
    if (const auto answered =
            veltrune::AnswerStandardOptions(argc, argv, veltrune::post::kPostUsage))
        return *answered;
    QCoreApplication application(argc, argv);
    // mid(1) drops the program name; arguments() needs the application object constructed first.
    return veltrune::post::RunPost(QCoreApplication::arguments().mid(1), veltrune::ProgramFolder(),
                                   std::cin, std::cout);
}
