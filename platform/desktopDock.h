// Docking a bar window at a screen edge: the window's dock type and states, the strip of the
// screen it reserves, and the room other docks leave for it.
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <qwindowdefs.h>

class QWindow;

namespace veltrune {

// A screen rectangle in device pixels, the X server's coordinates, whatever scale Qt applies to
// its own. Right and bottom are exclusive, so width = right - left (unlike QRect::right(), which
// is inclusive).
struct DockRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    static DockRect fromQRect(const QRect& r)
    {
        return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    friend bool operator==(const DockRect&, const DockRect&) = default;
};

enum class DockEdge
{
    Left,
    Top,
    Right,
    Bottom
};

// How the window manager should treat the bar window.
struct DockWindowStyle
{
    bool docked = false;     // a dock window without decorations, else a normal captioned one
    bool alwaysOnTop = true; // above normal windows
    bool taskEntry = true;   // listed in taskbars and pagers
    friend bool operator==(const DockWindowStyle&, const DockWindowStyle&) = default;
};

// A watch on the room that docks leave, kept while it lives (DesktopDock::watchRoom).
class DockWatch
{
public:
    virtual ~DockWatch() = default;
};

// Every operation takes the bar's window; those that change it do nothing for a window that has
// no native window yet (or none at all).
class DesktopDock
{
public:
    virtual ~DesktopDock() = default;

    // `monitor` shrunk along `edge` by the strips that other docks already reserve over it at
    // that edge: where a bar at that edge may go.
    virtual DockRect roomFor(QWindow* window, DockEdge edge, const DockRect& monitor) = 0;
    // The part of `monitor` that the docks (this one included) leave to other windows.
    virtual DockRect workArea(const DockRect& monitor) = 0;
    // Calls `changed`, from the event loop, whenever roomFor() may answer otherwise than before:
    // another dock came, went or changed its strip, or the window manager changed its work area.
    // None where the platform tells nothing of the kind.
    virtual std::unique_ptr<DockWatch> watchRoom(std::function<void()> changed)
    {
        (void)changed;
        return nullptr;
    }
    // Reserves `strip`, the bar's rectangle at `edge`, so that maximised windows stop short of it.
    // A later call replaces the reservation.
    virtual void reserveStrip(QWindow* window, DockEdge edge, const DockRect& strip) = 0;
    // Gives the reserved strip back.
    virtual void freeStrip(QWindow* window) = 0;
    // Sets the window type, states and decorations of the bar window. Called before the window
    // is first mapped and again before every later show, since window managers drop some of
    // them when a window is withdrawn.
    virtual void applyWindowStyle(QWindow* window, const DockWindowStyle& style) = 0;
    // Moves and sizes the bar window to exactly `rc`. Qt places a window in logical
    // coordinates, and at a fractional scale no logical rectangle covers the reserved strip
    // to the pixel.
    virtual void placeWindow(QWindow* window, const DockRect& rc) = 0;
    // True where a shown bar stays on the monitor it was shown on whatever its geometry says
    // (a Wayland layer surface is made for one output): it goes to another monitor only by being
    // hidden, moved there and shown again.
    virtual bool keepsMonitorWhileShown() const { return false; }
    // Asks that `popup`, about to open at `local` in the bar `window` docked at `edge`, open as
    // the bar's own popup away from that edge, wholly on the monitor. Where the platform places
    // menus by screen position and keeps them on screen itself (X11), nothing is needed.
    virtual void preparePopup(QWindow* popup, QWindow* window, DockEdge edge, QPoint local)
    {
        (void)popup;
        (void)window;
        (void)edge;
        (void)local;
    }
};

// The native window of `window`, without making one: 0 when it has none.
WId NativeWindowOf(const QWindow* window);

// For platforms without docks (offscreen, Wayland without layer-shell): reserves nothing and
// leaves every monitor whole; the bar still places itself through Qt.
class NoDesktopDock final : public DesktopDock
{
public:
    DockRect roomFor(QWindow*, DockEdge, const DockRect& monitor) override { return monitor; }
    DockRect workArea(const DockRect& monitor) override { return monitor; }
    void reserveStrip(QWindow*, DockEdge, const DockRect&) override {}
    void freeStrip(QWindow*) override {}
    void applyWindowStyle(QWindow*, const DockWindowStyle&) override {}
    void placeWindow(QWindow*, const DockRect&) override {}
};

// The dock every bar uses: the X11 one on the xcb platform, the layer-shell one on a Wayland
// compositor that offers it (in a build with layer-shell-qt), else NoDesktopDock, unless a test
// installed another (ScopedReplacement<DesktopDock>). Needs a QGuiApplication.
DesktopDock& CurrentDesktopDock();

} // namespace veltrune
