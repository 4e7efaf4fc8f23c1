// Docking arithmetic of the desktop bar.
#include "ticker/bar/appBarPlacement.h"

#include <QtMath>

namespace veltrune::ticker {

int ToDevicePixels(int logicalLength, qreal factor)
{
    return qRound(logicalLength * factor);
}

int ToLogical(int deviceLength, qreal factor)
{
    return factor > 0 ? qRound(deviceLength / factor) : deviceLength;
}

AppBarRect ToDevicePixels(const QRect& logical, const ScreenScale& scale)
{
    const QPoint o = scale.origin;
    const int left = o.x() + ToDevicePixels(logical.x() - o.x(), scale.factor);
    const int top = o.y() + ToDevicePixels(logical.y() - o.y(), scale.factor);
    return {left, top, left + ToDevicePixels(logical.width(), scale.factor),
            top + ToDevicePixels(logical.height(), scale.factor)};
}

QRect ToLogical(const AppBarRect& device, const ScreenScale& scale)
{
    const QPoint o = scale.origin;
    return QRect(o.x() + ToLogical(device.left - o.x(), scale.factor),
                 o.y() + ToLogical(device.top - o.y(), scale.factor),
                 ToLogical(device.width(), scale.factor), ToLogical(device.height(), scale.factor));
}

AppBarRect CutToDockSize(AppBarRect r, AppBarShellEdge edge, int size)
{
    if (edge == AppBarShellEdge::Top)
        r.bottom = r.top + size;
    else if (edge == AppBarShellEdge::Bottom)
        r.top = r.bottom - size;
    return r;
}

AppBarRect DockedBarGeometry(const AppBarRect& answer, const AppBarRect& monitor, int monitorIndex,
                             int barPosition)
{
    const int height = answer.height();
    int top = answer.top;
    if (monitorIndex > 0)
        top = barPosition == 1 ? monitor.top : monitor.bottom - height;
    return {monitor.left, top, monitor.right, top + height};
}

AppBarRect FloatRectAfterSizeMove(bool wasFloating, const AppBarRect& r,
                                  const AppBarRect& previousFloat, QSize workArea)
{
    if (wasFloating)
        return r;
    int width = r.width();
    int height = r.height();
    if (width >= workArea.width() || height >= workArea.height()) {
        width = previousFloat.width();
        height = previousFloat.height();
    }
    return {r.left, r.top, r.left + width, r.top + height};
}

int ResolveMonitorIndex(int index, int count)
{
    return index >= 0 && index < count ? index : 0;
}

std::optional<TrackSize> TrackSizeFor(AppBarShellEdge edge, int monitorWidth, int minHeight,
                                      int maxHeight, int minHorzDockSize, int maxHorzDockSize)
{
    switch (edge) {
    case AppBarShellEdge::Float:
        return TrackSize{{monitorWidth, minHeight}, {monitorWidth, maxHeight}};
    case AppBarShellEdge::Top:
    case AppBarShellEdge::Bottom:
        return TrackSize{{monitorWidth, minHorzDockSize}, {monitorWidth, maxHorzDockSize}};
    default:
        return std::nullopt;
    }
}

} // namespace veltrune::ticker
