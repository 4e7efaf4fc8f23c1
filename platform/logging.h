// The one logging path of the programs: a Qt logging category per part, written to standard
// error as "<program>: <part>: <message>", so that a desktop session's journal keeps what a user
// or an administrator must act on.
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace veltrune {

// The ticker's parts.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)   // settings files: missing, unreadable, not written
Q_DECLARE_LOGGING_CATEGORY(lcCollection) // news folders and the local cache
Q_DECLARE_LOGGING_CATEGORY(lcStrip)      // composition, item images, scrolling
Q_DECLARE_LOGGING_CATEGORY(lcBar)        // the bar window, its menus, reloads, stand-by
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)    // the bar's dialogs
// Platform services.
Q_DECLARE_LOGGING_CATEGORY(lcDocking) // the desktop toolbar and the tray host
Q_DECLARE_LOGGING_CATEGORY(lcSound)   // the beeper
Q_DECLARE_LOGGING_CATEGORY(lcLinks)   // opening links
// The manager and the news store it writes.
Q_DECLARE_LOGGING_CATEGORY(lcManager)
Q_DECLARE_LOGGING_CATEGORY(lcNewsStore)

// Installs the handler that writes every message as "<program>: <part>: <message>" (the part is
// the category's name after "veltrune."), warnings and worse always, debug output only where
// QT_LOGGING_RULES turns it on. Call first thing in main(), before any message.
void InstallLogFormat(const QString& program);

// The line InstallLogFormat writes for one message of `category`.
QString FormatLogLine(const QString& program, const char* category, const QString& message);

} // namespace veltrune
