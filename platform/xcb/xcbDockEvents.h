// Watches an X screen for whatever may change the room that docks leave for a bar.
#pragma once

#include <QObject>
#include <cstdint>
#include <set>

class QSocketNotifier;
struct xcb_connection_t;

namespace veltrune {

// Reports, from the X server's own events, every change that may move the bar's strip: the
// window manager's work area, its client list (a dock mapped or gone), the current desktop (each
// has a work area), another window manager taking over, and a managed window's strut, or the
// position and size of a window that has one. Runs on a connection of its own, so that its event
// masks on the root and on other programs' windows cannot disturb the ones Qt keeps there; costs
// nothing while nothing changes.
class XcbDockEvents final : public QObject
{
    Q_OBJECT

public:
    // On $DISPLAY; watches nothing when that display cannot be reached.
    explicit XcbDockEvents(QObject* parent = nullptr);
    ~XcbDockEvents() override;

    bool watching() const { return connection_ != nullptr; }

signals:
    // Something changed; what, the dock reads for itself. Several changes that arrive together
    // come as one.
    void changed();

private:
    enum AtomIndex
    {
        WorkArea,
        ClientList,
        ClientListStacking,
        CurrentDesktop,
        SupportingWmCheck,
        Strut,
        StrutPartial,
        AtomCount
    };

    bool Connect();
    void Disconnect();
    void ReadEvents();
    // Listens to every managed window, and notes which of them reserve a strut.
    void WatchClients();
    void NoteStrut(std::uint32_t window);

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t atoms_[AtomCount] = {};
    std::set<std::uint32_t> clients_;
    // Clients whose strut is not empty: only their moves and sizes matter.
    std::set<std::uint32_t> strutted_;
};

} // namespace veltrune
