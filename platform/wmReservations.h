// What a window manager keeps at the screen edges for panels of its own, which no client sees.
#pragma once

#include "platform/dockStruts.h"

#include <array>
#include <optional>
#include <set>

namespace veltrune {

// A window manager's own taskbar (IceWM's) is no client and has no strut that another dock could
// read; it shows only in the work area the window manager publishes. EWMH on _NET_WORKAREA: "The
// Window Manager SHOULD calculate this space by taking the current page minus space occupied by
// dock and panel windows, as indicated by the _NET_WM_STRUT or _NET_WM_STRUT_PARTIAL properties
// set on client windows." So the work area already takes out every client's strut, the bar's
// own included, and at an edge it tells something of its own only where it reaches deeper than
// all of them. Where it does not, the bar's own strut hides whatever lies under the bar, and what
// was learnt before stays; going by the clients' struts alone there would chase the bar's own
// reservation: off the window manager's panel, then back above it, and so on.
//
// The work area and the struts are read one after the other, and either may change in between.
// A work area read just after a strut went may not count the change yet: it then reaches as
// deep as that strut did. So a depth that some strut had since the work area last agreed with
// the struts is never taken for the window manager's own; and a depth that a client's strut
// reaches is the client's, whatever was learnt of it before (a dock the window manager counted
// in its work area before it listed it among its clients). A dock may also come and go between
// two readings, its strut never seen, and a work area read just after still counts it: so a depth
// is taken for the window manager's own only when a second reading still shows it.
class WmReservations
{
public:
    // One reading: the work area (root coordinates, over the whole root) and the struts of every
    // client the window manager manages, and the bar's own.
    void read(const DockRect& workArea, const std::vector<StrutPartial>& struts, QSize root);
    // Another window manager took over: what the last one kept says nothing of this one.
    void forget() { edges_ = {}; }
    // How far in from `edge` the window manager keeps space of its own, in root coordinates;
    // none when nothing of the kind shows.
    std::optional<int> reachesTo(DockEdge edge) const { return edges_[Index(edge)].kept; }
    // A depth waits for a second reading: the caller reads again shortly.
    bool settling() const;

private:
    struct Edge
    {
        std::optional<int> kept;
        std::optional<int> candidate; // seen at the last reading only
        // The struts' depths since the work area last agreed with them.
        std::set<int> seen;
    };
    static std::size_t Index(DockEdge edge) { return static_cast<std::size_t>(edge); }

    std::array<Edge, 4> edges_{};
};

} // namespace veltrune
