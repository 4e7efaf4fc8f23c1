// Docking on Wayland compositors as a layer surface.
#include "platform/wayland/layerShellDock.h"

#include "platform/layerShell.h"

#include <LayerShellQt/Window>
#include <QVariant>
#include <QWindow>
#include <QtMath>

namespace veltrune {

namespace {

using LayerWindow = LayerShellQt::Window;

// xdg_positioner's constraint_adjustment flags, which Qt's xdg-shell takes as they are.
constexpr unsigned SlideX = 1;
constexpr unsigned SlideY = 2;

// The layer-shell side of a window the dock has made a layer surface, without making one.
LayerWindow* LayerOf(QWindow* window)
{
    return window ? window->findChild<LayerWindow*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

void LayerShellDesktopDock::reserveStrip(QWindow* window, DockEdge edge, const DockRect& strip)
{
    if (!window || !window->handle())
        return;
    // Set before the window is first shown, this makes its surface a layer surface; every later
    // show makes a new one with what is set here.
    LayerWindow* layer = LayerWindow::get(window);
    layer->setLayer(LayerWindow::LayerTop);
    layer->setKeyboardInteractivity(LayerWindow::KeyboardInteractivityNone);
    layer->setScope(QStringLiteral("veltrune"));
    layer->setScreenConfiguration(LayerWindow::ScreenFromQWindow);
    // A compositor that dismisses the surface (KWin, when its output goes away) must not close
    // the bar, which would end the ticker: the bar moves to another monitor by itself.
    layer->setCloseOnDismissed(false);
    const LayerWindow::Anchor side =
        edge == DockEdge::Top ? LayerWindow::AnchorTop : LayerWindow::AnchorBottom;
    layer->setAnchors(
        LayerWindow::Anchors(side | LayerWindow::AnchorLeft | LayerWindow::AnchorRight));
    // The zone is in the surface's coordinates, the strip in device pixels.
    layer->setExclusiveZone(qRound(strip.height() / window->devicePixelRatio()));
}

void LayerShellDesktopDock::freeStrip(QWindow* window)
{
    if (LayerWindow* layer = LayerOf(window))
        layer->setExclusiveZone(0);
}

// An xdg popup of a layer surface is placed by the positioner alone: the compositor knows
// nothing of the bar's position on the screen, and sway does not flip a popup that runs off the
// output below a bottom bar. So the menu opens at the column clicked, wholly above a bottom bar
// and below a top one, and slides along the edge to stay on the output. Its parent is named: Qt
// would otherwise guess it from the last input, and the menu of the tray icon's click, or of no
// click at all, would have none and open as a window of its own.
void LayerShellDesktopDock::preparePopup(QWindow* popup, QWindow* window, DockEdge edge,
                                         QPoint local)
{
    if (!popup)
        return;
    popup->setTransientParent(window);
    const bool above = edge != DockEdge::Top;
    const Qt::Edges toward = above ? Qt::TopEdge : Qt::BottomEdge;
    // The column clicked, across the bar's whole height: the menu clears the bar.
    const int barHeight = window ? window->height() : 1;
    popup->setProperty("_q_waylandPopupAnchorRect", QRect(local.x(), 0, 1, barHeight));
    popup->setProperty("_q_waylandPopupAnchor", QVariant::fromValue(toward));
    popup->setProperty("_q_waylandPopupGravity", QVariant::fromValue(toward | Qt::RightEdge));
    popup->setProperty("_q_waylandPopupConstraintAdjustment", SlideX | SlideY);
}

// Without the protocol the ticker has said at start why the bar cannot dock.
std::unique_ptr<DesktopDock> LayerShellDockForApplication()
{
    if (!CompositorOffersLayerShell())
        return nullptr;
    return std::make_unique<LayerShellDesktopDock>();
}

} // namespace veltrune
