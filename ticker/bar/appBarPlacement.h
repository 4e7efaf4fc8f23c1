// Docking arithmetic of the desktop bar: dock strips, placement on a monitor, float size.
#pragma once

#include "platform/desktopDock.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace veltrune::ticker {

// The bar's edges; the first four are the window manager's. The bar applies only abeTop and
// abeBottom (docked), abeFloat (stand-by) and abeUnknown (destruction).
enum TAppBarEdge
{
    abeLeft,
    abeTop,
    abeRight,
    abeBottom,
    abeUnknown,
    abeFloat
};

// Whether the bar is listed in taskbars: always, never, or only while floating.
enum TAppBarTaskEntry
{
    abtShow,
    abtHide,
    abtFloatDependent
};

// How Qt maps the coordinates of one screen: its top-left corner is the same point in logical
// coordinates and in device pixels (the X server's), and lengths from it scale by the screen's
// device pixel ratio (QT_SCALE_FACTOR, or the one Qt derives from Xft.dpi).
struct ScreenScale
{
    QPoint origin;
    qreal factor = 1.0;
};

// A logical rectangle on that screen in device pixels: its corner and size each rounded to the
// nearest pixel.
DockRect ToDevicePixels(const QRect& logical, const ScreenScale& scale);
// The logical rectangle nearest to a rectangle in device pixels: what Qt is given, while the
// window itself is placed in device pixels.
QRect ToLogical(const DockRect& device, const ScreenScale& scale);
int ToDevicePixels(int logicalLength, qreal factor);
int ToLogical(int deviceLength, qreal factor);

// The strip of `r` that is `size` high at `edge`: from r's top down for Top, from r's bottom
// up for Bottom. Other edges leave `r` as it is.
DockRect CutToDockSize(DockRect r, TAppBarEdge edge, int size);

// Where the docked bar goes: across the whole width of `monitor`, as high as `answer` (its
// strip within the room other docks leave). On the primary monitor (index 0) at the answer's
// top; on any other at the monitor's top for barPosition 1, else at its bottom, whatever room
// the other docks left.
DockRect DockedBarGeometry(const DockRect& answer, const DockRect& monitor, int monitorIndex,
                           int barPosition);

// The float rectangle after a size-move that ends floating, with `r` the window's rectangle
// then. Already floating: `r`. Coming from a dock: r's corner, and r's size unless r is at
// least as wide or as tall as the work area (a docked strip is), when the previous float size
// stays.
DockRect FloatRectAfterSizeMove(bool wasFloating, const DockRect& r, const DockRect& previousFloat,
                                QSize workArea);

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
std::optional<TrackSize> TrackSizeFor(TAppBarEdge edge, int monitorWidth, int minHeight,
                                      int maxHeight, int minHorzDockSize, int maxHorzDockSize);

} // namespace veltrune::ticker
