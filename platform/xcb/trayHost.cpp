// The system tray host watch.
#include "platform/xcb/trayHost.h"

#include "platform/logging.h"
#include "platform/xcb/xcbReply.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <xcb/xfixes.h>

namespace veltrune {

TrayHostWatch::TrayHostWatch(QObject* parent) : QObject(parent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        Connect();
}

TrayHostWatch::~TrayHostWatch()
{
    // The notifier goes before the socket it watches.
    delete notifier_;
    notifier_ = nullptr;
    Disconnect();
}

// A connection of its own: its events never pass through Qt's, and its event mask on the root
// window cannot disturb the one Qt keeps there.
void TrayHostWatch::Connect()
{
    const XcbOwnConnection own = XcbConnectOwn();
    connection_ = own.connection;
    if (!connection_)
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    // XFixes answers nothing before a client has told it which version it speaks.
    XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, 1, 0), nullptr));
    if (!xfixes || !xfixes->present || !version) {
        qCWarning(lcDocking) << "the X server has no XFixes extension: a tray that starts after "
                                "the ticker goes unnoticed";
        Disconnect();
        return;
    }
    selectionNotify_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;

    const xcb_window_t root = own.root;

    // The system tray protocol: the host of screen N owns the selection _NET_SYSTEM_TRAY_SN.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(own.screenNumber);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr));
    if (!atom) {
        Disconnect();
        return;
    }
    selection_ = atom->atom;

    // Listen first, then ask: an owner that comes in between is reported, not missed.
    xcb_xfixes_select_selection_input(connection_, root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
    owner_ = owner ? owner->owner : 0;

    notifier_ = new QSocketNotifier(static_cast<qintptr>(xcb_get_file_descriptor(connection_)),
                                    QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TrayHostWatch::ReadEvents);
    // Events that arrived with the replies above are already off the socket.
    ReadEvents();
}

void TrayHostWatch::Disconnect()
{
    // Also called from the notifier's own signal: it goes once that has returned.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }
    notifier_ = nullptr;
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
    owner_ = 0;
}

void TrayHostWatch::ReadEvents()
{
    if (!connection_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const XcbReply<xcb_generic_event_t> held(event);
        if ((event->response_type & 0x7F) != selectionNotify_)
            continue;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != selection_)
            continue;
        // A new owner, or none once the old one's window or connection is gone.
        const std::uint32_t owner =
            notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? notify->owner : 0;
        if (owner == owner_)
            continue;
        owner_ = owner;
        emit hostChanged(owner_ != 0);
    }
    // The display went away: nothing more will come.
    if (xcb_connection_has_error(connection_)) {
        const bool had = owner_ != 0;
        Disconnect();
        if (had)
            emit hostChanged(false);
    }
}

} // namespace veltrune
