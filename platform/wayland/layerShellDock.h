// Docking on Wayland compositors as a layer surface (the layer-shell protocol, through
// layer-shell-qt).
#pragma once

#include "platform/desktopDock.h"

namespace veltrune {

// A layer surface anchored to the top or bottom edge of its output and to both sides, on the
// layer above normal windows, with an exclusive zone of its height: the compositor keeps tiled and
// maximised windows clear of that strip and lays out other panels' zones beside it. The
// compositor places the surface itself; the output it is on is fixed when it is shown.
class LayerShellDesktopDock final : public DesktopDock
{
public:
    // Whatever other panels hold at the edge, the compositor stacks the bar beside them: the room
    // asked for is the whole monitor.
    DockRect roomFor(QWindow*, DockEdge, const DockRect& monitor) override { return monitor; }
    // The protocol tells clients nothing of what other surfaces reserve.
    DockRect workArea(const DockRect& monitor) override { return monitor; }
    void reserveStrip(QWindow* window, DockEdge edge, const DockRect& strip) override;
    void freeStrip(QWindow* window) override;
    // A layer surface is always above normal windows and never listed in a taskbar; the bar
    // floats only while it is hidden (stand-by), when it has no surface at all.
    void applyWindowStyle(QWindow*, const DockWindowStyle&) override {}
    // The compositor places the surface; its size follows the window's.
    void placeWindow(QWindow*, const DockRect&) override {}
    bool keepsMonitorWhileShown() const override { return true; }
    void preparePopup(QWindow* popup, QWindow* window, DockEdge edge, QPoint local) override;
};

} // namespace veltrune
