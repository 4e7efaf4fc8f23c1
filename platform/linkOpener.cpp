// Link opening.
#include "platform/linkOpener.h"

#include "common/replaceable.h"
#include "platform/linkPolicy.h"
#include "platform/logging.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>

namespace veltrune {

// Passes links through a policy check and on to the desktop. OpenLink asks CheckLink first and
// calls the current opener only for an allowed link; a refusal is logged and, if an application
// object exists, shown. The desktop opener parses with the same LinkUrl as the check.
bool DesktopLinkOpener::open(const QString& target)
{
    // CheckLink lets blank text pass, so it is turned down here.
    if (target.trimmed().isEmpty())
        return false;
    const QUrl url = LinkUrl(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

LinkOpener& CurrentLinkOpener()
{
    static DesktopLinkOpener desktop;
    return Replaceable<LinkOpener>::Get(desktop);
}

bool OpenLink(const QString& target)
{
    const LinkVerdict verdict = CheckLink(target);
    if (verdict.allowed)
        return CurrentLinkOpener().open(target);
    qCWarning(lcLinks).noquote() << "not opened:" << LinkDestination(target) << "-"
                                 << verdict.reason;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object no box can be shown, and the log line has to do.
    if (!app)
        return false;
    const QString message = RefusedLinkMessage(target, verdict);
    // Message boxes belong to the UI thread; an opener's thread only asks for one.
    if (QThread::currentThread() == app->thread())
        CurrentPrompt().warning(message);
    else
        QMetaObject::invokeMethod(
            app, [message] { CurrentPrompt().warning(message); }, Qt::QueuedConnection);
    return false;
}

} // namespace veltrune
