// What reached a virtual X display, read straight from the X server.
#include "tests/support/x11Checks.h"

#include "platform/xcb/xcbReply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <cstring>

namespace veltrune::test {

namespace {

// Talks to the X server over the connection Qt itself holds, so a QGuiApplication on the xcb
// platform must exist before anything here is called. The readers go through one property fetch
// that gives an empty vector when there is nothing to read, and callers poll them with WaitUntil
// until the window manager has answered. The functions that change something only queue requests
// and flush them; they do not wait for the effect. MaximisedGeometry joins both halves: wait for
// the frame, ask, then read until the result is steady.
xcb_connection_t* Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t Root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

xcb_atom_t Atom(const char* name)
{
    // The 0 is only_if_exists: the server creates a name nobody has used yet, so XCB_ATOM_NONE
    // comes back only when there is no reply.
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        Connection(), xcb_intern_atom(Connection(), 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> Read(xcb_window_t window, const char* property)
{
    // The length counts 32-bit units, so at most 1024 values are read and a longer property is cut
    // there.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(Connection(),
                               xcb_get_property(Connection(), 0, window, Atom(property),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr));
    // A property the window does not have is answered with format 0, so it ends here like a failed
    // request or one of 8 or 16 bits. An empty result does not tell these apart.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + reply->value_len};
}

void Change(xcb_window_t window, const char* property, xcb_atom_t type,
            const std::vector<std::uint32_t>& values)
{
    // Only queued: the functions that call this flush once after their last request.
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, Atom(property), type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

} // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Time may have run out while events were being processed, so the condition gets one last
        // look. It can therefore run twice in quick succession, and it runs at least once even
        // with a limit of 0.
        if (timer.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        QThread::msleep(10);
    }
    return true;
}

std::vector<std::uint32_t> ReadCardinals(WId window, const char* property)
{
    return Read(static_cast<xcb_window_t>(window), property);
}

std::vector<std::uint32_t> ReadRootCardinals(const char* property)
{
    return Read(Root(), property);
}

QStringList ReadAtomNames(WId window, const char* property)
{
    QStringList names;
    for (std::uint32_t atom : Read(static_cast<xcb_window_t>(window), property)) {
        XcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), atom), nullptr));
        // An atom the server cannot name is left out, so the list can be shorter than the
        // property.
        if (reply)
            names << QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                         xcb_get_atom_name_name_length(reply.get()));
    }
    return names;
}

void DeleteProperty(WId window, const char* property)
{
    xcb_delete_property(Connection(), static_cast<xcb_window_t>(window), Atom(property));
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(Connection());
}

bool PopupOnRoot(WId id)
{
    const auto window = static_cast<xcb_window_t>(id);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        Connection(), xcb_get_window_attributes(Connection(), window), nullptr));
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), window), nullptr));
    // A window that is already gone gives no replies and counts as false.
    return attributes && tree && attributes->override_redirect && tree->parent == Root();
}

QRect WorkArea()
{
    const std::vector<std::uint32_t> area = ReadRootCardinals("_NET_WORKAREA");
    // The property holds four values for each desktop; without it the answer is a null rectangle.
    if (area.size() < 4)
        return {};
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
}

QRect OuterGeometry(WId id)
{
    const auto window = static_cast<xcb_window_t>(id);
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(Connection(), xcb_get_geometry(Connection(), window), nullptr));
    // The position in the geometry reply is relative to the parent, which is the frame once the
    // window manager has reparented the window. Translating the window's own corner to the root
    // gives its place on the screen.
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        Connection(), xcb_translate_coordinates(Connection(), window, Root(), 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    QRect r(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const std::vector<std::uint32_t> frame = ReadCardinals(id, "_NET_FRAME_EXTENTS");
    // With extents 1, 1, 30, 1 a client of 300x200 at 200,200 becomes 302x231 at 199,170. Without
    // the property the client's rectangle stands alone.
    if (frame.size() == 4)
        r.adjust(-static_cast<int>(frame[0]), -static_cast<int>(frame[2]),
                 static_cast<int>(frame[1]), static_cast<int>(frame[3]));
    return r;
}

void Maximise(WId id)
{
    // EWMH _NET_WM_STATE request: add, both maximised states, source: a normal application.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(id);
    event.type = Atom("_NET_WM_STATE");
    event.data.data32[0] = 1;
    event.data.data32[1] = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[2] = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[3] = 1;
    // Sent to the root with the substructure masks, since that is where a window manager listens
    // for such requests.
    xcb_send_event(Connection(), 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(Connection());
}

QRect MaximisedOuterGeometry(QWidget& window)
{
    // Starts well below the 1000 and 500 pixels that MaximisedGeometry waits for, so the
    // unmaximised window cannot pass for a maximised one.
    window.setGeometry(200, 200, 300, 200);
    window.show();
    return MaximisedGeometry(window.winId());
}

QRect MaximisedGeometry(WId id)
{
    // The frame extents show that the window manager has taken the window on. A wait that times
    // out is not reported; the steps go on and the caller sees the rectangle last read.
    WaitUntil([id] { return ReadCardinals(id, "_NET_FRAME_EXTENTS").size() == 4; });
    Maximise(id);
    WaitUntil([id] { return OuterGeometry(id).width() > 1000; });
    QRect outer;
    // Settled when two readings agree.
    WaitUntil([&] {
        // The first reading is compared with a null rectangle, so a real one needs a second to
        // confirm it. Failed readings agree too, but their height of 0 is refused.
        const QRect now = OuterGeometry(id);
        const bool same = now == outer;
        outer = now;
        return same && now.height() > 500;
    });
    return outer;
}

WId CreatePanel(const QRect& geometry, const std::vector<std::uint32_t>& strut)
{
    xcb_connection_t* c = Connection();
    const xcb_window_t panel = xcb_generate_id(c);
    xcb_create_window(
        c, XCB_COPY_FROM_PARENT, panel, Root(), static_cast<std::int16_t>(geometry.x()),
        static_cast<std::int16_t>(geometry.y()), static_cast<std::uint16_t>(geometry.width()),
        static_cast<std::uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    // Type, hints and strut are all set before the window is mapped, so they are there when the
    // window manager first looks at it.
    Change(panel, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {Atom("_NET_WM_WINDOW_TYPE_DOCK")});
    // ICCCM WM_NORMAL_HINTS with USPosition and USSize: a panel says where it goes, and the
    // window manager leaves it there instead of placing it as it would a new window.
    std::vector<std::uint32_t> hints(18, 0);
    hints[0] = 1u << 0 | 1u << 1;
    hints[1] = static_cast<std::uint32_t>(geometry.x());
    hints[2] = static_cast<std::uint32_t>(geometry.y());
    hints[3] = static_cast<std::uint32_t>(geometry.width());
    hints[4] = static_cast<std::uint32_t>(geometry.height());
    Change(panel, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, hints);
    Change(panel, strut.size() == 4 ? "_NET_WM_STRUT" : "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL,
           strut);
    xcb_map_window(c, panel);
    xcb_flush(c);
    return panel;
}

void MovePanel(WId id, const QRect& geometry, const std::vector<std::uint32_t>& strut)
{
    const auto panel = static_cast<xcb_window_t>(id);
    // The server takes the values in the order of the mask bits: x, y, width, height.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()),
                                    static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(geometry.width()),
                                    static_cast<std::uint32_t>(geometry.height())};
    xcb_configure_window(Connection(), panel,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    Change(panel, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, strut);
    xcb_flush(Connection());
}

void DestroyPanel(WId panel)
{
    // The strut is a property of the window and goes with it.
    xcb_destroy_window(Connection(), static_cast<xcb_window_t>(panel));
    xcb_flush(Connection());
}

} // namespace veltrune::test
