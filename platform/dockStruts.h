// Strut arithmetic for docked bars: what a bar reserves, and what others leave for a new one.
#pragma once

#include "platform/desktopDock.h"

#include <QSize>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace veltrune {

// The twelve values of _NET_WM_STRUT_PARTIAL, in EWMH order. The first four alone are
// _NET_WM_STRUT. Widths count from the edges of the root window, not of a monitor; EWMH on
// _NET_WM_STRUT_PARTIAL: "Struts MUST be specified in root window coordinates, that is, they are
// not relative to the edges of any view port or Xinerama monitor." The start and end
// coordinates are inclusive, as in its example of a panel along a 1024-pixel-wide monitor that
// begins at x 1280: "it should set a bottom strut of 306, with bottom_start_x of 1280, and
// bottom_end_x of 2303."
enum StrutValue
{
    StrutLeft,
    StrutRight,
    StrutTop,
    StrutBottom,
    StrutLeftStartY,
    StrutLeftEndY,
    StrutRightStartY,
    StrutRightEndY,
    StrutTopStartX,
    StrutTopEndX,
    StrutBottomStartX,
    StrutBottomEndX,
    StrutValueCount
};

using StrutPartial = std::array<std::uint32_t, StrutValueCount>;

// The partial strut that reserves `rc` at `edge` on a root window of `root` size; all zero for
// an empty rectangle.
StrutPartial StrutForBar(DockEdge edge, const DockRect& rc, QSize root);

// A legacy _NET_WM_STRUT (four widths) reserves its band along the whole root edge. EWMH on
// _NET_WM_STRUT: "This property is equivalent to a _NET_WM_STRUT_PARTIAL property where all start
// values are 0 and all end values are the height or width of the logical screen." The ends are
// the last row and column, inclusive as every end is.
StrutPartial StrutFromLegacy(const std::array<std::uint32_t, 4>& strut, QSize root);

// `monitor` shrunk along `edge` by the bands that `others` reserve over that monitor at the
// same edge. Bands at other edges are ignored: a bar keeps the monitor's full length.
DockRect RoomLeftBy(const DockRect& monitor, DockEdge edge, const std::vector<StrutPartial>& others,
                    QSize root);

// The inner side of the band that `strut` reserves at `edge`, in root coordinates: the first
// row or column past the band for Top and Left, the first one of the band for Bottom and Right.
// None when it reserves nothing there.
std::optional<int> InnerEdge(const StrutPartial& strut, DockEdge edge, QSize root);
// Whether root coordinate `a` lies further in from `edge` than `b`: a band reaching to `a`
// takes more of the screen than one reaching to `b`.
bool Deeper(DockEdge edge, int a, int b);

// Another program's dock: the band it reserves and where its window is.
struct OtherDock
{
    StrutPartial strut{};
    DockRect window;
};

// The struts that a bar docked in `strip` at `edge` stays clear of. A strut says only how far
// in from the root's edge a dock reserves, not where the dock sits (EWMH on
// _NET_WM_STRUT_PARTIAL: "Note that the strut is relative to the screen edge, and not the edge
// of the xinerama monitor."), and a dock stacked beyond
// the bar reserves across the bar's strip too. So every dock counts but one stacked beyond: its
// window wholly past the strip's inner side, its strut reaching at least as far in. A bar with
// no strip at that edge yet goes beyond all of them.
std::vector<StrutPartial> StrutsTowardEdge(DockEdge edge, const std::vector<OtherDock>& docks,
                                           const std::optional<DockRect>& strip, QSize root);

// `room` kept clear of a band that reaches from `edge` in to root coordinate `reachesTo`, where
// that falls inside `monitor` (WmReservations).
DockRect KeepClearOf(DockRect room, const DockRect& monitor, DockEdge edge,
                     std::optional<int> reachesTo);

} // namespace veltrune
