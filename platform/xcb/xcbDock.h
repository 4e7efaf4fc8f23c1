// Docking on X11: EWMH dock windows, struts and the work area, through xcb-ewmh.
#pragma once

#include "platform/desktopDock.h"
#include "platform/dockStruts.h"

#include <memory>
#include <vector>
#include <xcb/xcb_ewmh.h>

namespace veltrune {

// A dock window with a strut is honoured by any EWMH window manager; there is nothing to
// register. The room for a bar comes from the struts of the other managed windows.
class XcbDesktopDock final : public DesktopDock
{
public:
    // On Qt's own connection, for the X screen of $DISPLAY; none when the EWMH atoms cannot be
    // had from the X server.
    static std::unique_ptr<XcbDesktopDock> ForApplication();
    // The connection stays the caller's.
    XcbDesktopDock(xcb_connection_t* connection, int screen);
    ~XcbDesktopDock() override;
    XcbDesktopDock(const XcbDesktopDock&) = delete;
    XcbDesktopDock& operator=(const XcbDesktopDock&) = delete;

    bool ready() const { return interned_ && ewmh_.nb_screens > 0; }

    DockRect roomFor(QWindow* window, DockEdge edge, const DockRect& monitor) override
    {
        return roomFor(NativeWindowOf(window), edge, monitor);
    }
    DockRect workArea(const DockRect& monitor) override;
    void reserveStrip(QWindow* window, DockEdge edge, const DockRect& strip) override
    {
        reserveStrip(NativeWindowOf(window), edge, strip);
    }
    void freeStrip(QWindow* window) override { freeStrip(NativeWindowOf(window)); }
    void applyWindowStyle(QWindow* window, const DockWindowStyle& style) override
    {
        applyWindowStyle(NativeWindowOf(window), style);
    }
    void placeWindow(QWindow* window, const DockRect& rc) override
    {
        placeWindow(NativeWindowOf(window), rc);
    }

    // The same by X window, which need not be one of Qt's; each does nothing for window 0.
    DockRect roomFor(WId window, DockEdge edge, const DockRect& monitor);
    void reserveStrip(WId window, DockEdge edge, const DockRect& strip);
    void freeStrip(WId window);
    void applyWindowStyle(WId window, const DockWindowStyle& style);
    void placeWindow(WId window, const DockRect& rc);

private:
    xcb_connection_t* connection() const { return ewmh_.connection; }
    xcb_window_t root() const;
    QSize rootSize();
    std::vector<StrutPartial> strutsOfOthers(xcb_window_t self);
    void writeStrut(xcb_window_t window, const StrutPartial& strut);
    void setStates(xcb_window_t window, const DockWindowStyle& style);
    void dropResizeIncrement(xcb_window_t window);

    xcb_ewmh_connection_t ewmh_{};
    int screen_ = 0;
    bool interned_ = false;
    xcb_atom_t motifHints_ = XCB_ATOM_NONE;
};

} // namespace veltrune
