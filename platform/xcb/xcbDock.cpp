// Docking on X11.
#include "platform/xcb/xcbDock.h"

#include "platform/logging.h"
#include "platform/xcb/xcbDockEvents.h"
#include "platform/xcb/xcbReply.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cstring>

namespace veltrune {

namespace {

// How long after a reading the work area is read again while a depth in it is seen only once.
constexpr int kWorkAreaSettles = 250;

} // namespace

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t MotifHintsDecorations = 1u << 1;
constexpr std::uint32_t MotifDecorAll = 1u << 0;

// The PResizeInc flag of WM_SIZE_HINTS.
constexpr std::uint32_t SizeHintsResizeIncrement = 1u << 6;

// EWMH on _NET_WM_DESKTOP: "0xFFFFFFFF indicates that the window SHOULD appear on all
// desktops."
constexpr std::uint32_t AllDesktops = 0xFFFFFFFF;

// Both hold the twelve values in EWMH order.
static_assert(sizeof(xcb_ewmh_wm_strut_partial_t) == sizeof(StrutPartial));

// The X screen that $DISPLAY names, as Qt and xcb_connect() take it.
int ScreenOfDisplay()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return parsed ? screen : 0;
}

// The reply to a request about a window that may be gone by now. Its error comes back here,
// so that it does not reach Qt's event loop, which would report it.
template <typename Reply, typename Cookie>
XcbReply<Reply> ReplyOrNone(Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                            xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> answer(reply(connection, cookie, &error));
    std::free(error);
    return answer;
}

} // namespace

std::unique_ptr<XcbDesktopDock> XcbDesktopDock::ForApplication()
{
    const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->connection())
        return nullptr;
    auto dock = std::make_unique<XcbDesktopDock>(native->connection(), ScreenOfDisplay());
    if (!dock->ready()) {
        qCWarning(lcDocking) << "the X server does not answer for the EWMH atoms: the bar cannot "
                                "dock and reserves no strip of the screen";
        return nullptr;
    }
    return dock;
}

XcbDesktopDock::XcbDesktopDock(xcb_connection_t* connection, int screen)
{
    // All of EWMH's atoms in one round trip.
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection, &ewmh_);
    const char motif[] = "_MOTIF_WM_HINTS";
    const xcb_intern_atom_cookie_t motifCookie =
        xcb_intern_atom(connection, 0, sizeof motif - 1, motif);
    // A failure frees what the atoms took.
    interned_ = xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr) != 0;
    const XcbReply<xcb_intern_atom_reply_t> motifAtom(
        xcb_intern_atom_reply(connection, motifCookie, nullptr));
    if (motifAtom)
        motifHints_ = motifAtom->atom;
    screen_ = screen >= 0 && screen < ewmh_.nb_screens ? screen : 0;
}

XcbDesktopDock::~XcbDesktopDock()
{
    if (interned_)
        xcb_ewmh_connection_wipe(&ewmh_);
}

// Struts count from the edges of this root.
xcb_window_t XcbDesktopDock::root() const
{
    return ewmh_.screens[screen_]->root;
}

QSize XcbDesktopDock::rootSize()
{
    const XcbReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), root()), nullptr));
    return reply ? QSize(reply->width, reply->height) : QSize();
}

XcbDesktopDock::DockSurvey XcbDesktopDock::surveyDocks(xcb_window_t self)
{
    std::vector<xcb_window_t> clients;
    xcb_ewmh_get_windows_reply_t list;
    if (xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, screen_), &list,
                                       nullptr)) {
        clients.assign(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
    }

    // Ask for every window's struts first, then collect: one round trip, not one per window.
    std::vector<xcb_get_property_cookie_t> partial;
    std::vector<xcb_get_property_cookie_t> legacy;
    for (const xcb_window_t client : clients) {
        partial.push_back(xcb_ewmh_get_wm_strut_partial(&ewmh_, client));
        legacy.push_back(xcb_ewmh_get_wm_strut(&ewmh_, client));
    }
    DockSurvey survey;
    survey.root = rootSize();
    // What this dock reserved it knows without asking, and the window manager may count it in
    // its work area before it lists the window. A window that Qt replaced went without giving
    // its strip back.
    std::vector<std::pair<xcb_window_t, xcb_get_geometry_cookie_t>> unlisted;
    for (const auto& entry : strips_) {
        if (std::find(clients.begin(), clients.end(), entry.first) == clients.end())
            unlisted.emplace_back(entry.first, xcb_get_geometry(connection(), entry.first));
    }
    for (const auto& [window, cookie] : unlisted) {
        if (!ReplyOrNone(xcb_get_geometry_reply, connection(), cookie))
            strips_.erase(window);
    }
    for (const auto& [window, strip] : strips_)
        survey.struts.push_back(strip.strut);
    std::vector<xcb_window_t> others;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        xcb_ewmh_wm_strut_partial_t p{};
        xcb_ewmh_get_extents_reply_t l{};
        // A window that went since the list was read answers with an error, kept from Qt's
        // event loop as ReplyOrNone does.
        xcb_generic_error_t* errors[2] = {};
        const bool hasPartial =
            xcb_ewmh_get_wm_strut_partial_reply(&ewmh_, partial[i], &p, &errors[0]) != 0;
        const bool hasLegacy = xcb_ewmh_get_wm_strut_reply(&ewmh_, legacy[i], &l, &errors[1]) != 0;
        std::free(errors[0]);
        std::free(errors[1]);
        // EWMH on _NET_WM_STRUT_PARTIAL: "If both this property and the _NET_WM_STRUT property
        // are set, the Window Manager MUST ignore the _NET_WM_STRUT property values and use
        // instead the values for _NET_WM_STRUT_PARTIAL."
        StrutPartial strut{};
        if (hasPartial)
            strut = std::bit_cast<StrutPartial>(p);
        else if (hasLegacy)
            strut = StrutFromLegacy({l.left, l.right, l.top, l.bottom}, survey.root);
        else
            continue;
        if (!strips_.contains(clients[i]))
            survey.struts.push_back(strut);
        if (clients[i] != self) {
            others.push_back(clients[i]);
            survey.others.push_back({strut, {}});
        }
    }

    // Where the other docks' windows are on the root, again in one round trip. One that went
    // meanwhile reserves nothing any more.
    std::vector<xcb_get_geometry_cookie_t> sizes;
    std::vector<xcb_translate_coordinates_cookie_t> origins;
    for (const xcb_window_t window : others) {
        sizes.push_back(xcb_get_geometry(connection(), window));
        origins.push_back(xcb_translate_coordinates(connection(), window, root(), 0, 0));
    }
    std::vector<OtherDock> placed;
    for (std::size_t i = 0; i < others.size(); ++i) {
        const auto size = ReplyOrNone(xcb_get_geometry_reply, connection(), sizes[i]);
        const auto origin = ReplyOrNone(xcb_translate_coordinates_reply, connection(), origins[i]);
        if (!size || !origin)
            continue;
        OtherDock dock = survey.others[i];
        dock.window = {origin->dst_x, origin->dst_y, origin->dst_x + size->width,
                       origin->dst_y + size->height};
        placed.push_back(dock);
    }
    survey.others = std::move(placed);
    return survey;
}

std::optional<DockRect> XcbDesktopDock::rootWorkArea()
{
    const xcb_get_property_cookie_t desktopCookie = xcb_ewmh_get_current_desktop(&ewmh_, screen_);
    const xcb_get_property_cookie_t areaCookie = xcb_ewmh_get_workarea(&ewmh_, screen_);
    std::uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(&ewmh_, desktopCookie, &desktop, nullptr))
        desktop = 0;
    xcb_ewmh_get_workarea_reply_t areas;
    if (!xcb_ewmh_get_workarea_reply(&ewmh_, areaCookie, &areas, nullptr))
        return std::nullopt;
    // EWMH on _NET_WORKAREA: "Contains a geometry for each desktop." The current desktop's,
    // over the whole root.
    std::optional<DockRect> area;
    if (areas.workarea_len > 0) {
        const xcb_ewmh_geometry_t& a = areas.workarea[std::min(desktop, areas.workarea_len - 1)];
        area = DockRect::fromQRect(QRect(static_cast<int>(a.x), static_cast<int>(a.y),
                                         static_cast<int>(a.width), static_cast<int>(a.height)));
    }
    xcb_ewmh_get_workarea_reply_wipe(&areas);
    return area;
}

void XcbDesktopDock::followWindowManager(const DockSurvey& survey)
{
    xcb_window_t manager = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, root()), &manager, nullptr))
        manager = XCB_NONE;
    if (manager != windowManager_) {
        windowManager_ = manager;
        wmReservations_.forget();
    }
    if (const std::optional<DockRect> area = rootWorkArea(); area && area->width() > 0)
        wmReservations_.read(*area, survey.struts, survey.root);
    // A depth seen once is looked at again once the window manager has had time to count the
    // docks that came or went.
    if (wmReservations_.settling()) {
        if (const std::shared_ptr<XcbDockEvents> events = events_.lock()) {
            QTimer::singleShot(kWorkAreaSettles, events.get(),
                               [watch = events.get()] { emit watch->changed(); });
        }
    }
}

// Where a bar may go: the monitor less the bands of the docks between the bar's strip and the
// edge (StrutsTowardEdge), less what the window manager keeps there for panels of its own
// (WmReservations). The bar's own strut never narrows its room: it is none of the other docks',
// and the work area, which has it folded in, is read against it.
DockRect XcbDesktopDock::roomFor(WId window, DockEdge edge, const DockRect& monitor)
{
    const auto self = static_cast<xcb_window_t>(window);
    const DockSurvey survey = surveyDocks(self);
    followWindowManager(survey);
    std::optional<DockRect> strip;
    if (const auto own = strips_.find(self); own != strips_.end() && own->second.edge == edge) {
        const DockRect& rc = own->second.rc;
        const bool across = edge == DockEdge::Top || edge == DockEdge::Bottom;
        if (across ? rc.left < monitor.right && rc.right > monitor.left
                   : rc.top < monitor.bottom && rc.bottom > monitor.top)
            strip = rc;
    }
    const DockRect room = RoomLeftBy(
        monitor, edge, StrutsTowardEdge(edge, survey.others, strip, survey.root), survey.root);
    return KeepClearOf(room, monitor, edge, wmReservations_.reachesTo(edge));
}

DockRect XcbDesktopDock::workArea(const DockRect& monitor)
{
    const std::optional<DockRect> area = rootWorkArea();
    if (!area)
        return monitor;
    const QRect onMonitor = area->toQRect() & monitor.toQRect();
    return onMonitor.isEmpty() ? monitor : DockRect::fromQRect(onMonitor);
}

namespace {

// Ends its callback's part in the shared watch when it goes.
class XcbRoomWatch final : public DockWatch
{
public:
    XcbRoomWatch(std::shared_ptr<XcbDockEvents> events, std::function<void()> changed)
        : events_(std::move(events)),
          connection_(QObject::connect(events_.get(), &XcbDockEvents::changed, std::move(changed)))
    {
    }
    ~XcbRoomWatch() override { QObject::disconnect(connection_); }
    XcbRoomWatch(const XcbRoomWatch&) = delete;
    XcbRoomWatch& operator=(const XcbRoomWatch&) = delete;

private:
    std::shared_ptr<XcbDockEvents> events_;
    QMetaObject::Connection connection_;
};

} // namespace

std::unique_ptr<DockWatch> XcbDesktopDock::watchRoom(std::function<void()> changed)
{
    std::shared_ptr<XcbDockEvents> events = events_.lock();
    if (!events) {
        events = std::make_shared<XcbDockEvents>();
        if (!events->watching())
            return nullptr;
        events_ = events;
    }
    return std::make_unique<XcbRoomWatch>(std::move(events), std::move(changed));
}

void XcbDesktopDock::writeStrut(xcb_window_t window, const StrutPartial& strut)
{
    // Both forms. EWMH on _NET_WM_STRUT: "_NET_WM_STRUT_PARTIAL was introduced later than
    // _NET_WM_STRUT, however, so clients MAY set this property in addition to
    // _NET_WM_STRUT_PARTIAL to ensure backward compatibility with Window Managers supporting
    // older versions of [EWMH]."
    const xcb_void_cookie_t partial = xcb_ewmh_set_wm_strut_partial_checked(
        &ewmh_, window, std::bit_cast<xcb_ewmh_wm_strut_partial_t>(strut));
    const xcb_void_cookie_t legacy = xcb_ewmh_set_wm_strut_checked(
        &ewmh_, window, strut[StrutLeft], strut[StrutRight], strut[StrutTop], strut[StrutBottom]);
    const char* what = "the bar's strut, which keeps maximised windows clear of the bar";
    if (XcbAccepted(connection(), partial, what))
        XcbAccepted(connection(), legacy, what);
    else
        xcb_discard_reply(connection(), legacy.sequence); // refused for the same reason
}

void XcbDesktopDock::reserveStrip(WId window, DockEdge edge, const DockRect& strip)
{
    if (window == 0)
        return;
    const auto id = static_cast<xcb_window_t>(window);
    const StrutPartial strut = StrutForBar(edge, strip, rootSize());
    writeStrut(id, strut);
    if (strip.width() > 0 && strip.height() > 0)
        strips_[id] = {edge, strip, strut};
    else
        strips_.erase(id);
}

void XcbDesktopDock::freeStrip(WId window)
{
    if (window == 0)
        return;
    writeStrut(static_cast<xcb_window_t>(window), StrutPartial{});
    strips_.erase(static_cast<xcb_window_t>(window));
}

void XcbDesktopDock::applyWindowStyle(WId id, const DockWindowStyle& style)
{
    if (id == 0)
        return;
    const auto window = static_cast<xcb_window_t>(id);
    xcb_atom_t type =
        style.docked ? ewmh_._NET_WM_WINDOW_TYPE_DOCK : ewmh_._NET_WM_WINDOW_TYPE_NORMAL;
    const xcb_void_cookie_t typeSet = xcb_ewmh_set_wm_window_type_checked(&ewmh_, window, 1, &type);
    const std::uint32_t motif[5] = {MotifHintsDecorations, 0, style.docked ? 0 : MotifDecorAll, 0,
                                    0};
    if (motifHints_ != XCB_ATOM_NONE)
        xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, motifHints_, motifHints_,
                            32, 5, motif);
    setStates(window, style);
    XcbAccepted(connection(), typeSet, "the bar's window type");
    xcb_flush(connection());
}

// A mapped window asks by client messages to the root window; the properties it writes itself
// count only when it is mapped from withdrawn. EWMH on _NET_WM_STATE: "The Window Manager SHOULD
// honor _NET_WM_STATE whenever a withdrawn window requests to be mapped." and "To change the state
// of a mapped window, a Client MUST send a _NET_WM_STATE client message to the root window". On
// _NET_WM_DESKTOP: "The Window Manager should honor _NET_WM_DESKTOP whenever a withdrawn window
// requests to be mapped." and "A Client can request a change of desktop for a non-withdrawn
// window by sending a _NET_WM_DESKTOP client message to the root window".
void XcbDesktopDock::setStates(xcb_window_t window, const DockWindowStyle& style)
{
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection(), xcb_get_window_attributes(connection(), window), nullptr));
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    const xcb_atom_t above = ewmh_._NET_WM_STATE_ABOVE;
    const xcb_atom_t skipTaskbar = ewmh_._NET_WM_STATE_SKIP_TASKBAR;
    const xcb_atom_t skipPager = ewmh_._NET_WM_STATE_SKIP_PAGER;
    if (mapped) {
        const auto action = [](bool on) {
            return on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE;
        };
        const auto source = XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL;
        xcb_ewmh_request_change_wm_state(&ewmh_, screen_, window, action(style.alwaysOnTop), above,
                                         0, source);
        xcb_ewmh_request_change_wm_state(&ewmh_, screen_, window, action(!style.taskEntry),
                                         skipTaskbar, skipPager, source);
        xcb_ewmh_request_change_wm_desktop(&ewmh_, screen_, window, AllDesktops, source);
        return;
    }
    // Keep the states others set (Qt writes its own before mapping), change only ours.
    std::vector<xcb_atom_t> states;
    xcb_ewmh_get_atoms_reply_t current;
    if (xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &current,
                                    nullptr)) {
        states.assign(current.atoms, current.atoms + current.atoms_len);
        xcb_ewmh_get_atoms_reply_wipe(&current);
    }
    const std::pair<xcb_atom_t, bool> ours[] = {
        {above, style.alwaysOnTop}, {skipTaskbar, !style.taskEntry}, {skipPager, !style.taskEntry}};
    for (const auto& [state, on] : ours) {
        std::erase(states, state);
        if (on)
            states.push_back(state);
    }
    xcb_ewmh_set_wm_state(&ewmh_, window, static_cast<std::uint32_t>(states.size()), states.data());
    xcb_ewmh_set_wm_desktop(&ewmh_, window, AllDesktops);
}

// ICCCM WM_NORMAL_HINTS: Qt asks for a resize increment of one logical pixel, which at a
// fractional scale is more than one device pixel, and the window manager would round the bar's
// height to it. A dock is sized by its program, so the increment goes.
void XcbDesktopDock::dropResizeIncrement(xcb_window_t window)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, window, XCB_ATOM_WM_NORMAL_HINTS,
                                                XCB_ATOM_WM_SIZE_HINTS, 0, 1024),
                               nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WM_SIZE_HINTS ||
        reply->value_len == 0)
        return;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    std::vector<std::uint32_t> hints(values, values + reply->value_len);
    if (!(hints[0] & SizeHintsResizeIncrement))
        return;
    hints[0] &= ~SizeHintsResizeIncrement;
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(hints.size()),
                        hints.data());
}

void XcbDesktopDock::placeWindow(WId id, const DockRect& rc)
{
    if (id == 0 || rc.width() <= 0 || rc.height() <= 0)
        return;
    const auto window = static_cast<xcb_window_t>(id);
    dropResizeIncrement(window);
    // Sent after Qt's own request for the nearest logical rectangle, so this one is the last.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(rc.left), static_cast<std::uint32_t>(rc.top),
        static_cast<std::uint32_t>(rc.width()), static_cast<std::uint32_t>(rc.height())};
    xcb_configure_window(connection(), window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection());
}

} // namespace veltrune
