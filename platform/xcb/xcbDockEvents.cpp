// Watching an X screen for changes of the room that docks leave.
#include "platform/xcb/xcbDockEvents.h"

#include "platform/logging.h"
#include "platform/xcb/xcbReply.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace veltrune {

namespace {

// Keeps a separate X connection open and condenses its events into one changed() signal. Connect
// interns the atoms, selects property changes on the root, reads the client list and hangs a
// socket notifier on the connection. From then on ReadEvents drives the rest: it calls
// WatchClients when the client list changes and NoteStrut when a client's strut does. Those two
// maintain clients_ and strutted_, which ReadEvents uses to tell events that matter from noise. A
// failed start or a broken connection ends in Disconnect, after which no more signals come.
constexpr const char* AtomNames[] = {
    "_NET_WORKAREA",        "_NET_CLIENT_LIST",         "_NET_CLIENT_LIST_STACKING",
    "_NET_CURRENT_DESKTOP", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL"};

// The 32-bit values of a property.
std::vector<std::uint32_t> Cardinals(xcb_get_property_reply_t* reply)
{
    // A property that is not set comes back with format 0, so it gives an empty list just as a
    // failed request does.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The length is in bytes: 48 bytes make the 12 values of a full partial strut.
    return {values, values + xcb_get_property_value_length(reply) / 4};
}

} // namespace

// Connect can fail with the connection already open, when an atom is not answered; Disconnect
// closes it, so that watching() is false after either kind of failure.
XcbDockEvents::XcbDockEvents(QObject* parent) : QObject(parent)
{
    if (!Connect())
        Disconnect();
}

XcbDockEvents::~XcbDockEvents()
{
    // The notifier goes before the socket it watches.
    delete notifier_;
    // Disconnect would otherwise call into the notifier just deleted.
    notifier_ = nullptr;
    Disconnect();
}

bool XcbDockEvents::Connect()
{
    const XcbOwnConnection own = XcbConnectOwn();
    connection_ = own.connection;
    if (!connection_) {
        qCWarning(lcDocking) << "cannot reach the X display to watch the other docks: the bar "
                                "moves only when it is docked again";
        return false;
    }
    root_ = own.root;

    // All the requests go out before the first reply is awaited, so the names share one round trip
    // instead of taking one each. The 0 passed to each request creates an atom that does not exist
    // yet, so a window manager started later uses the same number.
    xcb_intern_atom_cookie_t cookies[AtomCount];
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(
            connection_, 0, static_cast<std::uint16_t>(std::strlen(AtomNames[i])), AtomNames[i]);
    for (int i = 0; i < AtomCount; ++i) {
        const XcbReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        if (!atom)
            return false;
        // AtomNames stands in the order of AtomIndex, so i serves both. A name added to one needs
        // its place in the other, or events are compared with the wrong atom.
        atoms_[i] = atom->atom;
    }

    // Listen first, then look: a change in between is reported, not missed.
    const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootMask);
    WatchClients();

    notifier_ = new QSocketNotifier(static_cast<qintptr>(xcb_get_file_descriptor(connection_)),
                                    QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &XcbDockEvents::ReadEvents);
    // Events that arrived with the replies above are already off the socket.
    ReadEvents();
    return true;
}

// Can be called at any stage of Connect and more than once, since each pointer is tested and then
// cleared.
void XcbDockEvents::Disconnect()
{
    // Also called from the notifier's own signal: it goes once that has returned.
    if (notifier_) {
        // Deletion waits for the event loop, while the socket is closed just below; a disabled
        // notifier does not watch a dead descriptor in between.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    notifier_ = nullptr;
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
    clients_.clear();
    strutted_.clear();
}

// Compares the new client list with clients_ and works only on the difference. With clients_ {1,
// 2} and a new list {1, 3}, window 3 is selected and its strut read, window 1 is left alone, and 2
// leaves both sets. A failed or empty reply empties both.
void XcbDockEvents::WatchClients()
{
    // The 4096 counts 32-bit units, so it is also the largest number of windows read.
    const XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, atoms_[ClientList], XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    const std::vector<std::uint32_t> windows = Cardinals(list.get());
    std::set<std::uint32_t> current(windows.begin(), windows.end());

    // A mask set on this connection is this connection's alone. A window that is already gone
    // answers with an error event, which ReadEvents passes over.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    for (const std::uint32_t window : current) {
        if (!clients_.contains(window)) {
            // Selected before the strut is read, so a strut written in between still raises an
            // event.
            xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
            NoteStrut(window);
        }
    }
    std::erase_if(strutted_, [&](std::uint32_t window) { return !current.contains(window); });
    // Replaced last, because the loop above needs the old set to recognise new windows.
    clients_ = std::move(current);
}

// Blocks until the server has answered both requests. A window already gone gives two null replies
// and so counts as having no strut.
void XcbDockEvents::NoteStrut(std::uint32_t window)
{
    const xcb_get_property_cookie_t partial =
        xcb_get_property(connection_, 0, window, atoms_[StrutPartial], XCB_ATOM_CARDINAL, 0, 12);
    const xcb_get_property_cookie_t legacy =
        xcb_get_property(connection_, 0, window, atoms_[Strut], XCB_ATOM_CARDINAL, 0, 4);
    const XcbReply<xcb_get_property_reply_t> partialReply(
        xcb_get_property_reply(connection_, partial, nullptr));
    const XcbReply<xcb_get_property_reply_t> legacyReply(
        xcb_get_property_reply(connection_, legacy, nullptr));
    const auto reserves = [](const std::vector<std::uint32_t>& values) {
        // The first four values are the widths at the left, right, top and bottom; the rest of a
        // partial strut only says where along the edge they apply. So 0, 0, 30, 0 reserves,
        // whatever follows. The minimum keeps the range inside a shorter or empty property.
        return std::any_of(values.begin(), values.begin() + std::min<std::size_t>(values.size(), 4),
                           [](std::uint32_t v) { return v != 0; });
    };
    if (reserves(Cardinals(partialReply.get())) || reserves(Cardinals(legacyReply.get())))
        strutted_.insert(window);
    else
        strutted_.erase(window);
}

void XcbDockEvents::ReadEvents()
{
    if (!connection_)
        return;
    bool relevant = false;
    // Must run until the queue is empty: the notifier reports only new data on the socket, not
    // events xcb has already read. The replies awaited in WatchClients and NoteStrut can queue
    // more events during this loop, and it picks those up too.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const XcbReply<xcb_generic_event_t> held(event);
        // The top bit marks an event sent by another client; without the mask a sent
        // ConfigureNotify, 22 + 128 = 150, would match no case.
        switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == root_) {
                const xcb_atom_t atom = notify->atom;
                // Done at once, so that later events in this same batch are checked against the
                // new clients.
                if (atom == atoms_[ClientList] || atom == atoms_[ClientListStacking])
                    WatchClients();
                relevant = relevant || atom == atoms_[WorkArea] || atom == atoms_[ClientList] ||
                           atom == atoms_[ClientListStacking] || atom == atoms_[CurrentDesktop] ||
                           atom == atoms_[SupportingWmCheck];
            } else if ((notify->atom == atoms_[Strut] || notify->atom == atoms_[StrutPartial]) &&
                       clients_.contains(notify->window)) {
                NoteStrut(notify->window);
                // Set even when the strut has just been emptied, since the room then grows.
                relevant = true;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            relevant = relevant || strutted_.contains(notify->window);
            break;
        }
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY: {
            // Both start with the event's window and the window concerned.
            const auto* notify = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            relevant = relevant || strutted_.contains(notify->window);
            break;
        }
        default:
            break; // errors for windows that went before they were watched, among others
        }
    }
    // The display went away: nothing more will come.
    if (xcb_connection_has_error(connection_)) {
        Disconnect();
        return;
    }
    // Emitted once, after the queue is drained and both sets are up to date.
    if (relevant)
        emit changed();
}

} // namespace veltrune
