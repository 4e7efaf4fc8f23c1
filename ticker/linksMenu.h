// The Links sub-menu of the bar, rebuilt from links.ini, and opening links off the UI thread.
#pragma once

#include "common/serverConfig.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <vector>

class QAction;
class QMenu;

namespace veltrune::ticker {

// Opens one link through the current link opener on a thread of its own, then frees itself.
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

// Fills a menu the bar form owns ("&Links", popLinks). A link name nests up to three levels
// at "/": links sharing a first part share a submenu, links sharing the first two parts share
// a second-level submenu. Captions are plain text ("&" is no mnemonic).
class LinksMenu
{
public:
    explicit LinksMenu(QMenu* popLinks);
    ~LinksMenu();
    LinksMenu(const LinksMenu&) = delete;
    LinksMenu& operator=(const LinksMenu&) = delete;

    // Releases the entries of the previous rebuild and builds the menu from `linksFile`
    // (numbers 1 .. 255, gaps skipped). A missing file leaves the menu empty. Empty parts
    // before a non-empty one ("/A", "A//B") are dropped, so "A//B" nests B under A.
    void FetchLinks(const std::filesystem::path& linksFile);
    // The same from a list read earlier (off the UI thread, as a collection reads it).
    void FetchLinks(const std::vector<LinkEntry>& links);

    // The handler of "&Links": the information message when the menu has no entries.
    void popLinksClick() const;
    bool isEmpty() const;

    // Opens the address an entry carries (its status tip) through OpenLinkInBackground.
    static void LinkClicked(const QAction* entry);
    // Starts a TOpenLinkThread for `link` and keeps track of it; the UI never waits for the
    // opener, only the end of the program does (EndAfterLinkOpeners).
    static void OpenLinkInBackground(const QString& link);

private:
    QMenu* popLinks_;
    std::vector<QPointer<QObject>> entries_; // actions and submenus made by the latest rebuild
};

// The end of the program: returns `exitCode` once every link opener has ended, waiting at most
// `limit` in all. An opener still running then may hang in the desktop's handler for good, and it
// uses what the application frees on its way out, so the process ends at once instead, with
// `exitCode`.
int EndAfterLinkOpeners(int exitCode, std::chrono::milliseconds limit);

} // namespace veltrune::ticker
