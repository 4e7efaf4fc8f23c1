// Opening links off the UI thread.
#include "ticker/news/openLinkThread.h"

#include "platform/linkOpener.h"

#include <QDeadlineTimer>
#include <cstdlib>
#include <vector>

namespace veltrune::ticker {

namespace {

// The openers started and not yet freed; touched on the UI thread only.
std::vector<QPointer<TOpenLinkThread>>& Openers()
{
    static std::vector<QPointer<TOpenLinkThread>> openers;
    return openers;
}

} // namespace

TOpenLinkThread::TOpenLinkThread(QString link) : link_(std::move(link))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TOpenLinkThread::run()
{
    OpenLink(link_);
}

bool TOpenLinkThread::WaitForAll(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    bool allEnded = true;
    for (QPointer<TOpenLinkThread>& opener : Openers()) {
        if (!opener)
            continue;
        if (opener->wait(deadline))
            delete opener.data(); // its own deleteLater may never run once the loop is over
        else
            allEnded = false;
    }
    std::erase_if(Openers(), [](const QPointer<TOpenLinkThread>& opener) { return !opener; });
    return allEnded;
}

int EndAfterLinkOpeners(int exitCode, std::chrono::milliseconds limit)
{
    if (!TOpenLinkThread::WaitForAll(limit))
        std::_Exit(exitCode);
    return exitCode;
}

void OpenLinkInBackground(const QString& link)
{
    std::vector<QPointer<TOpenLinkThread>>& openers = Openers();
    std::erase_if(openers, [](const QPointer<TOpenLinkThread>& opener) { return !opener; });
    auto* opener = new TOpenLinkThread(link);
    openers.emplace_back(opener);
    opener->start();
}

} // namespace veltrune::ticker
