// Docking arithmetic of the desktop bar: dock strips, placement on a monitor, float size.
#pragma once

#include "platform/appBarShell.h"

#include <QSize>
#include <optional>

namespace veltrune::ticker {

// The strip of `r` that is `size` high at `edge`: from r's top down for Top, from r's bottom
// up for Bottom. Other edges leave `r` as it is.
AppBarRect CutToDockSize(AppBarRect r, AppBarShellEdge edge, int size);

// Where the docked bar goes: across the whole width of `monitor`, as high as `answer` (the
// shell's rectangle). On the primary monitor (index 0) at the answer's top; on any other at
// the monitor's top for barPosition 1, else at its bottom, whatever the shell answered.
AppBarRect DockedBarGeometry(const AppBarRect& answer, const AppBarRect& monitor, int monitorIndex,
                             int barPosition);

// The float rectangle after a size-move that ends floating, with `r` the window's rectangle
// then. Already floating: `r`. Coming from a dock: r's corner, and r's size unless r is at
// least as wide or as tall as the work area (a docked strip is), when the previous float size
// stays.
AppBarRect FloatRectAfterSizeMove(bool wasFloating, const AppBarRect& r,
                                  const AppBarRect& previousFloat, QSize workArea);

// The monitor that `index` names among `count`; one that names none means the primary (0).
int ResolveMonitorIndex(int index, int count);

struct TrackSize
{
    QSize minimum;
    QSize maximum;
    friend bool operator==(const TrackSize&, const TrackSize&) = default;
};

// Size limits of the window: the monitor's width, and the float or dock height limits. None for
// the other edges.
std::optional<TrackSize> TrackSizeFor(AppBarShellEdge edge, int monitorWidth, int minHeight,
                                      int maxHeight, int minHorzDockSize, int maxHorzDockSize);

} // namespace veltrune::ticker
