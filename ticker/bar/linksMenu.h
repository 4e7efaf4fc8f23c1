// The Links sub-menu of the bar, rebuilt from links.ini.
#pragma once

#include "common/serverConfig.h"

#include <QPointer>
#include <QString>
#include <filesystem>
#include <vector>

class QAction;
class QMenu;

namespace veltrune::ticker {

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

    // Opens the address an entry carries (its status tip) through OpenLinkInBackground, which
    // refuses, naming it, a link that would start a program.
    static void LinkClicked(const QAction* entry);

private:
    QMenu* popLinks_;
    std::vector<QPointer<QObject>> entries_; // actions and submenus made by the latest rebuild
};

} // namespace veltrune::ticker
