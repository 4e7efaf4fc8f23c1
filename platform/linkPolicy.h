// Which links the programs open: web pages, documents and folders, never anything that would
// start a program. Links come from shared files any editor can write, and the desktop's handler
// runs whatever it is given (a script, an executable, a desktop entry, a javascript: page).
#pragma once

#include <QString>
#include <QUrl>

namespace veltrune {

// How a link's text is read: a URL, or a local path (relative to the current folder).
QUrl LinkUrl(const QString& target);

struct LinkVerdict
{
    bool allowed = true;
    // Why a link is refused, as a sentence for the user.
    QString reason;
};

// Decides on `target` as LinkUrl reads it. Web addresses (http, https, ftp), mail addresses and
// network folders (smb, sftp) are judged by name; a local target is looked at: a folder or a
// document is allowed, a file that is a program by its name or by its first bytes (an
// executable, a script, a desktop entry, a Windows program) and anything that is neither a file
// nor a folder are refused. That look touches the file system, which may be a share that does
// not answer: never call this on the UI thread for a link from a share.
LinkVerdict CheckLink(const QString& target);

// Where a link leads, to show the user: the local path of a file link, else the link as written,
// with control and formatting characters (line breaks, direction overrides) replaced, cut in the
// middle past `maxLength` characters.
QString LinkDestination(const QString& target, int maxLength = 300);

// The message of a refused link, naming it.
QString RefusedLinkMessage(const QString& target, const LinkVerdict& verdict);

} // namespace veltrune
