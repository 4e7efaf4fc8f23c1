// Docking arithmetic of the desktop bar.
#include "ticker/bar/appBarPlacement.h"

#include <QtMath>

namespace veltrune::ticker {

// Stateless arithmetic that converts lengths and rectangles between Qt's logical coordinates and
// device pixels, then works out where the bar goes and how large it may be. A docked strip is
// first cut from the available room by CutToDockSize, and DockedBarGeometry then stretches it
// across the monitor. The rectangle conversions build on the two length conversions, so both round
// alike.
int ToDevicePixels(int logicalLength, qreal factor)
{
    return qRound(logicalLength * factor);
}

int ToLogical(int deviceLength, qreal factor)
{
    return factor > 0 ? qRound(deviceLength / factor) : deviceLength;
}

DockRect ToDevicePixels(const QRect& logical, const ScreenScale& scale)
{
    const QPoint o = scale.origin;
    // Only the distance from the origin scales: with origin 1920 and factor 1.5, logical x 2020
    // becomes 1920 + 150 = 2070.
    const int left = o.x() + ToDevicePixels(logical.x() - o.x(), scale.factor);
    const int top = o.y() + ToDevicePixels(logical.y() - o.y(), scale.factor);
    return {left, top, left + ToDevicePixels(logical.width(), scale.factor),
            top + ToDevicePixels(logical.height(), scale.factor)};
}

QRect ToLogical(const DockRect& device, const ScreenScale& scale)
{
    const QPoint o = scale.origin;
    return QRect(o.x() + ToLogical(device.left - o.x(), scale.factor),
                 o.y() + ToLogical(device.top - o.y(), scale.factor),
                 ToLogical(device.width(), scale.factor), ToLogical(device.height(), scale.factor));
}

DockRect CutToDockSize(DockRect r, TAppBarEdge edge, int size)
{
    if (edge == abeTop)
        r.bottom = r.top + size;
    else if (edge == abeBottom)
        r.top = r.bottom - size;
    return r;
}

DockRect DockedBarGeometry(const DockRect& answer, const DockRect& monitor, int monitorIndex,
                           int barPosition)
{
    const int height = answer.height();
    int top = answer.top;
    if (monitorIndex > 0)
        top = barPosition == 1 ? monitor.top : monitor.bottom - height;
    return {monitor.left, top, monitor.right, top + height};
}

DockRect FloatRectAfterSizeMove(bool wasFloating, const DockRect& r, const DockRect& previousFloat,
                                QSize workArea)
{
    if (wasFloating)
        return r;
    int width = r.width();
    int height = r.height();
    // One matching side is enough: a 1920 by 24 strip in a 1920 by 1056 work area takes the
    // previous float size.
    if (width >= workArea.width() || height >= workArea.height()) {
        width = previousFloat.width();
        height = previousFloat.height();
    }
    return {r.left, r.top, r.left + width, r.top + height};
}

int ResolveMonitorIndex(int index, int count)
{
    // A count of 0 also gives 0, so callers must check for an empty list before indexing.
    return index >= 0 && index < count ? index : 0;
}

std::optional<TrackSize> TrackSizeFor(TAppBarEdge edge, int monitorWidth, int minHeight,
                                      int maxHeight, int minHorzDockSize, int maxHorzDockSize)
{
    switch (edge) {
    case abeFloat:
        // Equal minimum and maximum widths pin the bar to the monitor's width; only its height can
        // vary.
        return TrackSize{{monitorWidth, minHeight}, {monitorWidth, maxHeight}};
    case abeTop:
    case abeBottom:
        return TrackSize{{monitorWidth, minHorzDockSize}, {monitorWidth, maxHorzDockSize}};
    default:
        return std::nullopt;
    }
}

} // namespace veltrune::ticker
