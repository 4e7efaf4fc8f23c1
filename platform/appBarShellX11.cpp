// The desktop-toolbar shell on X11.
#include "platform/appBarShellX11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace veltrune {

namespace {

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t MotifHintsDecorations = 1u << 1;
constexpr std::uint32_t MotifDecorAll = 1u << 0;

// _NET_WM_STATE client message actions and the source indication of a normal application.
constexpr std::uint32_t NetWmStateRemove = 0;
constexpr std::uint32_t NetWmStateAdd = 1;
constexpr std::uint32_t SourceApplication = 1;

// The PResizeInc flag of WM_SIZE_HINTS.
constexpr std::uint32_t SizeHintsResizeIncrement = 1u << 6;

// _NET_WM_DESKTOP value for "on every desktop".
constexpr std::uint32_t AllDesktops = 0xFFFFFFFF;

} // namespace

X11AppBarShell::X11AppBarShell(xcb_connection_t* connection) : connection_(connection) {}

std::uint32_t X11AppBarShell::atom(const char* name)
{
    const auto found = atoms_.find(name);
    if (found != atoms_.end())
        return found->second;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
    const std::uint32_t value = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    atoms_[name] = value;
    return value;
}

// The first screen's root: Qt runs on one X screen, and struts count from its root's edges.
std::uint32_t X11AppBarShell::root() const
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

QSize X11AppBarShell::rootSize()
{
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root()), nullptr));
    return reply ? QSize(reply->width, reply->height) : QSize();
}

std::vector<std::uint32_t> X11AppBarShell::readCardinals(std::uint32_t window,
                                                         std::uint32_t property, std::uint32_t type)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + reply->value_len);
}

void X11AppBarShell::writeCardinals(std::uint32_t window, std::uint32_t property,
                                    std::uint32_t type, const std::uint32_t* values,
                                    std::uint32_t count)
{
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32, count,
                        values);
}

bool X11AppBarShell::isMapped(std::uint32_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

// EWMH: a mapped window asks the window manager to change its state or desktop by a client
// message to the root window; writing the property itself is only honoured before mapping.
void X11AppBarShell::sendToRoot(std::uint32_t window, std::uint32_t messageType,
                                const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = messageType;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection_, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

std::vector<StrutPartial> X11AppBarShell::strutsOfOthers(std::uint32_t self)
{
    const QSize size = rootSize();
    const std::uint32_t partialAtom = atom("_NET_WM_STRUT_PARTIAL");
    const std::uint32_t strutAtom = atom("_NET_WM_STRUT");
    std::vector<std::uint32_t> clients =
        readCardinals(root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    std::erase(clients, self);

    // Ask for every window's struts first, then collect: one round trip, not one per window.
    std::vector<xcb_get_property_cookie_t> partial;
    std::vector<xcb_get_property_cookie_t> legacy;
    for (std::uint32_t client : clients) {
        partial.push_back(
            xcb_get_property(connection_, 0, client, partialAtom, XCB_ATOM_CARDINAL, 0, 12));
        legacy.push_back(
            xcb_get_property(connection_, 0, client, strutAtom, XCB_ATOM_CARDINAL, 0, 4));
    }
    std::vector<StrutPartial> struts;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(connection_, partial[i], nullptr));
        Reply<xcb_get_property_reply_t> l(xcb_get_property_reply(connection_, legacy[i], nullptr));
        // EWMH: a window manager prefers the partial strut and falls back to the legacy one.
        if (p && p->format == 32 && p->value_len >= 12) {
            StrutPartial s{};
            std::memcpy(s.data(), xcb_get_property_value(p.get()), sizeof(s));
            struts.push_back(s);
        } else if (l && l->format == 32 && l->value_len >= 4) {
            std::array<std::uint32_t, 4> s{};
            std::memcpy(s.data(), xcb_get_property_value(l.get()), sizeof(s));
            struts.push_back(StrutFromLegacy(s, size));
        }
    }
    return struts;
}

bool X11AppBarShell::newBar(const AppBarData& data)
{
    return data.window != 0;
}

void X11AppBarShell::remove(const AppBarData& data)
{
    if (data.window == 0)
        return;
    const auto window = static_cast<std::uint32_t>(data.window);
    xcb_delete_property(connection_, window, atom("_NET_WM_STRUT_PARTIAL"));
    xcb_delete_property(connection_, window, atom("_NET_WM_STRUT"));
    xcb_flush(connection_);
}

void X11AppBarShell::queryPosition(AppBarData& data)
{
    data.rc = RoomLeftBy(data.rc, data.edge,
                         strutsOfOthers(static_cast<std::uint32_t>(data.window)), rootSize());
}

void X11AppBarShell::setPosition(AppBarData& data)
{
    if (data.window == 0)
        return;
    const auto window = static_cast<std::uint32_t>(data.window);
    const StrutPartial strut = StrutForBar(data.edge, data.rc, rootSize());
    // Both forms: window managers that predate the partial strut read only the first four.
    writeCardinals(window, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, strut.data(),
                   StrutValueCount);
    writeCardinals(window, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, strut.data(), 4);
    xcb_flush(connection_);
}

// The window manager follows a dock window's activation and moves by itself.
void X11AppBarShell::activate(const AppBarData&) {}
void X11AppBarShell::windowPositionChanged(const AppBarData&) {}

void X11AppBarShell::applyWindowStyle(WId id, const AppBarWindowStyle& style)
{
    if (id == 0)
        return;
    const auto window = static_cast<std::uint32_t>(id);
    const bool mapped = isMapped(window);

    const std::uint32_t type =
        atom(style.docked ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_NORMAL");
    writeCardinals(window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, &type, 1);

    const std::uint32_t motif[5] = {MotifHintsDecorations, 0, style.docked ? 0 : MotifDecorAll, 0,
                                    0};
    const std::uint32_t motifAtom = atom("_MOTIF_WM_HINTS");
    writeCardinals(window, motifAtom, motifAtom, motif, 5);

    const std::uint32_t stateAtom = atom("_NET_WM_STATE");
    const std::pair<std::uint32_t, bool> states[] = {
        {atom("_NET_WM_STATE_ABOVE"), style.alwaysOnTop},
        {atom("_NET_WM_STATE_SKIP_TASKBAR"), !style.taskEntry},
        {atom("_NET_WM_STATE_SKIP_PAGER"), !style.taskEntry},
    };
    const std::uint32_t desktopAtom = atom("_NET_WM_DESKTOP");
    if (mapped) {
        for (const auto& [state, on] : states)
            sendToRoot(window, stateAtom,
                       {on ? NetWmStateAdd : NetWmStateRemove, state, 0, SourceApplication, 0});
        sendToRoot(window, desktopAtom, {AllDesktops, SourceApplication, 0, 0, 0});
    } else {
        // Keep the states others set (Qt writes its own before mapping), change only ours.
        std::vector<std::uint32_t> current = readCardinals(window, stateAtom, XCB_ATOM_ATOM);
        for (const auto& [state, on] : states) {
            std::erase(current, state);
            if (on)
                current.push_back(state);
        }
        writeCardinals(window, stateAtom, XCB_ATOM_ATOM, current.data(),
                       static_cast<std::uint32_t>(current.size()));
        writeCardinals(window, desktopAtom, XCB_ATOM_CARDINAL, &AllDesktops, 1);
    }
    xcb_flush(connection_);
}

void X11AppBarShell::placeWindow(WId id, const AppBarRect& rc)
{
    if (id == 0 || rc.width() <= 0 || rc.height() <= 0)
        return;
    const auto window = static_cast<std::uint32_t>(id);
    // ICCCM WM_NORMAL_HINTS: Qt asks for a resize increment of one logical pixel, which at a
    // fractional scale is more than one device pixel, and the window manager would round the
    // bar's height to it. A dock is sized by its program, so the increment goes.
    std::vector<std::uint32_t> hints =
        readCardinals(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    if (!hints.empty() && (hints[0] & SizeHintsResizeIncrement)) {
        hints[0] &= ~SizeHintsResizeIncrement;
        writeCardinals(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(),
                       static_cast<std::uint32_t>(hints.size()));
    }
    // Sent after Qt's own request for the nearest logical rectangle, so this one is the last.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(rc.left), static_cast<std::uint32_t>(rc.top),
        static_cast<std::uint32_t>(rc.width()), static_cast<std::uint32_t>(rc.height())};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_);
}

} // namespace veltrune
