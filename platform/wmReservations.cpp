// What a window manager keeps at the screen edges for panels of its own.
#include "platform/wmReservations.h"

namespace veltrune {

namespace {

int WorkAreaSide(const DockRect& area, DockEdge edge)
{
    switch (edge) {
    case DockEdge::Left:
        return area.left;
    case DockEdge::Right:
        return area.right;
    case DockEdge::Top:
        return area.top;
    case DockEdge::Bottom:
        return area.bottom;
    }
    return 0;
}

// The root's own side: where a band of no depth ends.
int RootSide(QSize root, DockEdge edge)
{
    return WorkAreaSide({0, 0, root.width(), root.height()}, edge);
}

} // namespace

void WmReservations::read(const DockRect& workArea, const std::vector<StrutPartial>& struts,
                          QSize root)
{
    for (const DockEdge edge : {DockEdge::Left, DockEdge::Top, DockEdge::Right, DockEdge::Bottom}) {
        Edge& e = edges_[Index(edge)];
        std::set<int> depths;
        int deepest = RootSide(root, edge);
        for (const StrutPartial& strut : struts) {
            if (const std::optional<int> inner = InnerEdge(strut, edge, root)) {
                depths.insert(*inner);
                if (Deeper(edge, *inner, deepest))
                    deepest = *inner;
            }
        }
        if (e.kept && depths.contains(*e.kept))
            e.kept.reset();
        const int area = WorkAreaSide(workArea, edge);
        if (area == deepest) {
            // The work area agrees with the struts: nothing of the window manager's own reaches
            // deeper, so what was learnt deeper than this is gone.
            if (e.kept && Deeper(edge, *e.kept, area))
                e.kept.reset();
            e.candidate.reset();
            e.seen = std::move(depths);
        } else {
            if (Deeper(edge, area, deepest) && !e.seen.contains(area)) {
                if (e.candidate == area)
                    e.kept = area;
                e.candidate = e.kept == area ? std::nullopt : std::optional<int>(area);
            } else {
                e.candidate.reset();
            }
            // Shallower than the struts: the window manager has not counted the latest yet.
            e.seen.merge(depths);
        }
    }
}

bool WmReservations::settling() const
{
    for (const Edge& e : edges_) {
        if (e.candidate)
            return true;
    }
    return false;
}

} // namespace veltrune
