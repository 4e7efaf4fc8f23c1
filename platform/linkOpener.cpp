// Link opening.
#include "linkOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <atomic>

namespace veltrune {

namespace {

std::atomic<LinkOpener*> g_opener{nullptr};

} // namespace

bool DesktopLinkOpener::open(const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl url = QUrl::fromUserInput(trimmed, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool RecordingLinkOpener::open(const QString& target)
{
    std::lock_guard lock(mutex_);
    opened_ << target;
    return true;
}

QStringList RecordingLinkOpener::opened() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

LinkOpener& CurrentLinkOpener()
{
    static DesktopLinkOpener desktop;
    LinkOpener* opener = g_opener.load();
    return opener ? *opener : desktop;
}

void SetCurrentLinkOpener(LinkOpener* opener)
{
    g_opener.store(opener);
}

} // namespace veltrune
