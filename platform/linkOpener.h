// Opens a web address, document or folder with the desktop's handler for it.
#pragma once

#include <QString>

namespace veltrune {

class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    // May run on any thread. False when no handler took the link.
    virtual bool open(const QString& target) = 0;
};

// QDesktopServices with the text read as LinkUrl reads it; no shell ever sees it.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool open(const QString& target) override;
};

// The desktop opener unless a test installed another (ScopedReplacement<LinkOpener>).
LinkOpener& CurrentLinkOpener();

// Every link the programs open goes through here: the current link opener opens it unless
// CheckLink refuses it. A refused link is logged and shown to the user, named, in a warning
// on the UI thread (asked for from any other). May run on any thread, and looks at a local
// target's file first: run it off the UI thread for a link from a share. False when the link
// was refused or no handler took it.
bool OpenLink(const QString& target);

} // namespace veltrune
