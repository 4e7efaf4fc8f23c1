// The ticker program: configuration, the bar and the hidden breaking news window.
#include "criticalNews.h"
#include "data_module.h"
#include "main.h"
#include "platformChoice.h"
#include "systemPaths.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// A session that ends sends SIGTERM: the bar then closes as "E&xit" would, so that its
// threads stop and its reserved screen strip is given back.
void CloseOnTerminate(QWidget& bar)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &bar);
    QObject::connect(notifier, &QSocketNotifier::activated, &bar, [&bar] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        bar.close();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    // Each frame of the bar is one small image. Through shared memory every frame costs a
    // round trip to the X server and a wake-up of Qt's event reader; sent over the socket it
    // costs neither, and the copy is small.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    const auto session = veltrune::ticker::SessionEnvironment::FromProcess(argc, argv);
    const QByteArray platform = veltrune::ticker::ChoosePlatform(session);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    // Programs the ticker opens (links, the guide) keep the session's own choice.
    if (!platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    const QString notice = veltrune::ticker::DockingNotice(session, QApplication::platformName());
    if (!notice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(notice));
    // The name only: a display name would be appended to every window caption on X11.
    QApplication::setApplicationName(QStringLiteral("Veltrune Ticker"));
    // The bar lives on while hidden in stand-by; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    veltrune::ticker::Tdm dm(veltrune::ProgramFolder());
    if (!dm.LoadConfiguration())
        return 1;

    veltrune::ticker::TFormMain bar(dm);
    veltrune::ticker::TFormCriticalNews criticalNews(dm);
    bar.SetCriticalNewsWindow(&criticalNews);
    CloseOnTerminate(bar);
    bar.show();
    return QApplication::exec();
}
