// Strut arithmetic for docked bars.
#include "platform/dockStruts.h"

#include <algorithm>

namespace veltrune {

namespace {

// Converts between bar rectangles and struts, and works out how much of a monitor other docks
// leave free. The functions keep no state and ask the window system nothing: callers pass in the
// root size and the struts. StrutsTowardEdge picks the struts that matter to one bar, in the form
// RoomLeftBy takes to shrink the monitor, and KeepClearOf can narrow such a room further.
// Coordinates are root pixels throughout.
std::uint32_t Cardinal(int value)
{
    // A plain cast would turn -1 into 4294967295, a band wider than any screen.
    return static_cast<std::uint32_t>(std::max(0, value));
}

// Whether the inclusive range [start, end] meets [low, high).
bool Overlaps(std::uint32_t start, std::uint32_t end, int low, int high)
{
    // Both sides are widened because a monitor left of or above the origin has negative bounds,
    // which an unsigned comparison would misread. A band ending at 1279 does not meet a monitor
    // starting at 1280.
    return static_cast<long long>(start) < high && static_cast<long long>(end) >= low;
}

} // namespace

StrutPartial StrutForBar(DockEdge edge, const DockRect& rc, QSize root)
{
    StrutPartial s{};
    if (rc.width() <= 0 || rc.height() <= 0)
        return s;
    switch (edge) {
    case DockEdge::Left:
        s[StrutLeft] = Cardinal(rc.right);
        s[StrutLeftStartY] = Cardinal(rc.top);
        s[StrutLeftEndY] = Cardinal(rc.bottom - 1); // inclusive end
        break;
    case DockEdge::Right:
        // Counted from the root's edge, so monitors further right are included: on a root 3200
        // wide, a bar whose left is 1880 gives 1320.
        s[StrutRight] = Cardinal(root.width() - rc.left);
        s[StrutRightStartY] = Cardinal(rc.top);
        s[StrutRightEndY] = Cardinal(rc.bottom - 1);
        break;
    case DockEdge::Top:
        s[StrutTop] = Cardinal(rc.bottom);
        s[StrutTopStartX] = Cardinal(rc.left);
        s[StrutTopEndX] = Cardinal(rc.right - 1);
        break;
    case DockEdge::Bottom:
        s[StrutBottom] = Cardinal(root.height() - rc.top);
        s[StrutBottomStartX] = Cardinal(rc.left);
        s[StrutBottomEndX] = Cardinal(rc.right - 1);
        break;
    }
    return s;
}

StrutPartial StrutFromLegacy(const std::array<std::uint32_t, 4>& strut, QSize root)
{
    StrutPartial s{};
    // The four legacy widths have the same indices as the first four partial values; the start
    // values stay 0 from the initialisation.
    std::copy(strut.begin(), strut.end(), s.begin());
    const std::uint32_t lastX = Cardinal(root.width() - 1);
    const std::uint32_t lastY = Cardinal(root.height() - 1);
    s[StrutLeftEndY] = lastY;
    s[StrutRightEndY] = lastY;
    s[StrutTopEndX] = lastX;
    s[StrutBottomEndX] = lastX;
    return s;
}

DockRect RoomLeftBy(const DockRect& monitor, DockEdge edge, const std::vector<StrutPartial>& others,
                    QSize root)
{
    // Each band is clamped to the monitor, so a band that covers it all leaves an empty
    // rectangle on the monitor's far side, never a negative size.
    DockRect r = monitor;
    for (const StrutPartial& s : others) {
        switch (edge) {
        case DockEdge::Top:
            // The current r.top is the lower bound, so bands of 30 and 50 give 50 in either order.
            // On a monitor starting at y 1080, a band of 30 changes nothing.
            if (s[StrutTop] > 0 &&
                Overlaps(s[StrutTopStartX], s[StrutTopEndX], monitor.left, monitor.right))
                r.top = std::clamp<long long>(s[StrutTop], r.top, monitor.bottom);
            break;
        case DockEdge::Bottom:
            // The mirror case: with a root height of 1080, a strut of 40 moves the bottom up to
            // 1040. A strut larger than the root goes negative and is clamped to the monitor's
            // top.
            if (s[StrutBottom] > 0 &&
                Overlaps(s[StrutBottomStartX], s[StrutBottomEndX], monitor.left, monitor.right))
                r.bottom = std::clamp<long long>(
                    root.height() - static_cast<long long>(s[StrutBottom]), monitor.top, r.bottom);
            break;
        case DockEdge::Left:
            if (s[StrutLeft] > 0 &&
                Overlaps(s[StrutLeftStartY], s[StrutLeftEndY], monitor.top, monitor.bottom))
                r.left = std::clamp<long long>(s[StrutLeft], r.left, monitor.right);
            break;
        case DockEdge::Right:
            if (s[StrutRight] > 0 &&
                Overlaps(s[StrutRightStartY], s[StrutRightEndY], monitor.top, monitor.bottom))
                r.right = std::clamp<long long>(
                    root.width() - static_cast<long long>(s[StrutRight]), monitor.left, r.right);
            break;
        }
    }
    return r;
}

std::optional<int> InnerEdge(const StrutPartial& strut, DockEdge edge, QSize root)
{
    switch (edge) {
    case DockEdge::Left:
        return strut[StrutLeft] > 0 ? std::optional<int>(static_cast<int>(strut[StrutLeft]))
                                    : std::nullopt;
    case DockEdge::Right:
        return strut[StrutRight] > 0
                   ? std::optional<int>(root.width() - static_cast<int>(strut[StrutRight]))
                   : std::nullopt;
    case DockEdge::Top:
        return strut[StrutTop] > 0 ? std::optional<int>(static_cast<int>(strut[StrutTop]))
                                   : std::nullopt;
    case DockEdge::Bottom:
        return strut[StrutBottom] > 0
                   ? std::optional<int>(root.height() - static_cast<int>(strut[StrutBottom]))
                   : std::nullopt;
    }
    return std::nullopt;
}

bool Deeper(DockEdge edge, int a, int b)
{
    // Equal coordinates are not deeper, at any edge; StrutsTowardEdge relies on this for a band
    // that ends exactly at the strip's inner side.
    return edge == DockEdge::Top || edge == DockEdge::Left ? a > b : a < b;
}

std::vector<StrutPartial> StrutsTowardEdge(DockEdge edge, const std::vector<OtherDock>& docks,
                                           const std::optional<DockRect>& strip, QSize root)
{
    std::vector<StrutPartial> struts;
    for (const OtherDock& dock : docks) {
        // Stays false without a strip, so every dock's strut is then kept.
        bool beyond = false;
        if (strip) {
            const DockRect& w = dock.window;
            int inner = 0; // the strip's side away from the edge
            switch (edge) {
            case DockEdge::Top:
                inner = strip->bottom;
                beyond = w.top >= inner;
                break;
            case DockEdge::Bottom:
                inner = strip->top;
                beyond = w.bottom <= inner;
                break;
            case DockEdge::Left:
                inner = strip->right;
                beyond = w.left >= inner;
                break;
            case DockEdge::Right:
                inner = strip->left;
                beyond = w.right <= inner;
                break;
            }
            const std::optional<int> reaches = InnerEdge(dock.strut, edge, root);
            // For a top strip from 0 to 40 and a dock window starting at 40, a strut of 70 counts
            // as beyond and is left out, while one of 30 is kept. A dock reserving nothing at this
            // edge is kept too, and RoomLeftBy skips its zero width.
            beyond = beyond && reaches && !Deeper(edge, inner, *reaches);
        }
        if (!beyond)
            struts.push_back(dock.strut);
    }
    return struts;
}

DockRect KeepClearOf(DockRect room, const DockRect& monitor, DockEdge edge,
                     std::optional<int> reachesTo)
{
    if (!reachesTo)
        return room;
    const int to = *reachesTo;
    switch (edge) {
    case DockEdge::Top:
        // A coordinate on or outside the monitor's borders changes nothing. Otherwise the room
        // only shrinks: with room.top at 30, reaching to 50 gives 50, reaching to 20 leaves 30.
        // The inner max keeps the clamp bounds in order, as std::clamp requires, even when the
        // room is inverted.
        if (to > monitor.top && to < monitor.bottom)
            room.top = std::clamp(to, room.top, std::max(room.top, room.bottom));
        break;
    case DockEdge::Bottom:
        if (to > monitor.top && to < monitor.bottom)
            room.bottom = std::clamp(to, std::min(room.top, room.bottom), room.bottom);
        break;
    case DockEdge::Left:
        if (to > monitor.left && to < monitor.right)
            room.left = std::clamp(to, room.left, std::max(room.left, room.right));
        break;
    case DockEdge::Right:
        if (to > monitor.left && to < monitor.right)
            room.right = std::clamp(to, std::min(room.left, room.right), room.right);
        break;
    }
    return room;
}

} // namespace veltrune
