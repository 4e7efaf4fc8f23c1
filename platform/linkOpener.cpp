// Link opening.
#include "platform/linkOpener.h"

#include "common/replaceable.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <atomic>

namespace veltrune {

bool DesktopLinkOpener::open(const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl url = QUrl::fromUserInput(trimmed, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

LinkOpener& CurrentLinkOpener()
{
    static DesktopLinkOpener desktop;
    return Replaceable<LinkOpener>::Get(desktop);
}

} // namespace veltrune
