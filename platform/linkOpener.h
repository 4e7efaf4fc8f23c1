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

// QDesktopServices with the text read as a URL or a local path; no shell ever sees it.
class DesktopLinkOpener final : public LinkOpener
{
public:
    bool open(const QString& target) override;
};

// The desktop opener unless a test installed another (ScopedReplacement<LinkOpener>).
LinkOpener& CurrentLinkOpener();

} // namespace veltrune
