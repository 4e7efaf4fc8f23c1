// Opening a news link or a menu link off the UI thread, so that a slow desktop handler never
// holds up the bar.
#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <chrono>

namespace veltrune::ticker {

// Opens one link through OpenLink on a thread of its own, then frees itself: the check of a
// link to a file on a share waits for the share here, never on the UI thread.
class TOpenLinkThread final : public QThread
{
public:
    explicit TOpenLinkThread(QString link);

    // Waits for the openers LinksMenu::OpenLinkInBackground started that still run, at most
    // `limit` for all of them together, and frees those that have ended. False when one still
    // runs. UI thread only.
    static bool WaitForAll(std::chrono::milliseconds limit);

protected:
    void run() override;

private:
    QString link_;
};

// Starts a TOpenLinkThread for `link` and keeps track of it; the UI never waits for the
// opener, only the end of the program does (EndAfterLinkOpeners).
void OpenLinkInBackground(const QString& link);

// The end of the program: returns `exitCode` once every link opener has ended, waiting at most
// `limit` in all. An opener still running then may hang in the desktop's handler for good, and it
// uses what the application frees on its way out, so the process ends at once instead, with
// `exitCode`.
int EndAfterLinkOpeners(int exitCode, std::chrono::milliseconds limit);

} // namespace veltrune::ticker
