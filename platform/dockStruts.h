// Strut arithmetic for docked bars: what a bar reserves, and what others leave for a new one.
#pragma once

#include "platform/desktopDock.h"

#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

namespace veltrune {

// The twelve values of _NET_WM_STRUT_PARTIAL, in EWMH order. The first four alone are
// _NET_WM_STRUT. Widths count from the edges of the root window, not of a monitor; the start
// and end coordinates are inclusive.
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

// A legacy _NET_WM_STRUT (four widths) reserves its band along the whole root edge.
StrutPartial StrutFromLegacy(const std::array<std::uint32_t, 4>& strut, QSize root);

// `monitor` shrunk along `edge` by the bands that `others` reserve over that monitor at the
// same edge. Bands at other edges are ignored: a bar keeps the monitor's full length.
DockRect RoomLeftBy(const DockRect& monitor, DockEdge edge, const std::vector<StrutPartial>& others,
                    QSize root);

} // namespace veltrune
