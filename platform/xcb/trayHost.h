// Watches for the notification-area host of the X11 system tray protocol, so that a program can
// make its tray icon when a panel with a tray starts after it, and know when the tray goes away.
#pragma once

#include <QObject>
#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace veltrune {

// The host of the system tray owns the selection _NET_SYSTEM_TRAY_S<screen>. On the xcb platform
// the watch learns of every change of that owner from the X server (XFixes selection events on a
// connection of its own), so it costs nothing while nothing changes. Elsewhere it watches
// nothing and never reports.
class TrayHostWatch final : public QObject
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject* parent = nullptr);
    ~TrayHostWatch() override;

    bool watching() const { return connection_ != nullptr; }
    // Whether a host owns the tray selection now; false when nothing is watched.
    bool hostPresent() const { return owner_ != 0; }

signals:
    // A host appeared, another replaced it (true again), or it went away (false).
    void hostChanged(bool present);

private:
    void Connect();
    void Disconnect();
    void ReadEvents();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    std::uint32_t selection_ = 0;
    std::uint32_t owner_ = 0;
    std::uint8_t selectionNotify_ = 0; // the event code of XFixes selection notifications
};

} // namespace veltrune
