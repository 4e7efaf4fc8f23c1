// Docking on X11: EWMH dock windows, struts and the work area, through xcb-ewmh.
#pragma once

#include "platform/desktopDock.h"
#include "platform/dockStruts.h"
#include "platform/wmReservations.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb_ewmh.h>

namespace veltrune {

class XcbDockEvents;

// A dock window with a strut is honoured by any EWMH window manager; there is nothing to
// register. EWMH on _NET_WM_STRUT_PARTIAL: "This property MUST be set by the Client if the window
// is to reserve space at the edge of the screen." The room for a bar comes from the struts of
// the other managed windows and from what the window manager's work area shows it keeps for
// itself (roomFor).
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
    // Through a connection of its own, shared by every watch while any lives.
    std::unique_ptr<DockWatch> watchRoom(std::function<void()> changed) override;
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
    // The managed windows with a strut, as the window manager sees them now.
    struct DockSurvey
    {
        QSize root;
        std::vector<OtherDock> others;
        // Every managed window's, and those this dock reserved, managed yet or not.
        std::vector<StrutPartial> struts;
    };
    // A strip this dock reserved for one of its windows, and the strut written for it, which
    // keeps its values when the root changes size.
    struct Strip
    {
        DockEdge edge;
        DockRect rc;
        StrutPartial strut;
    };

    xcb_connection_t* connection() const { return ewmh_.connection; }
    xcb_window_t root() const;
    QSize rootSize();
    DockSurvey surveyDocks(xcb_window_t self);
    // _NET_WORKAREA of the current desktop, over the whole root.
    std::optional<DockRect> rootWorkArea();
    // What the window manager keeps for itself, from its work area and the struts it counted.
    void followWindowManager(const DockSurvey& survey);
    void writeStrut(xcb_window_t window, const StrutPartial& strut);
    void setStates(xcb_window_t window, const DockWindowStyle& style);
    void dropResizeIncrement(xcb_window_t window);

    xcb_ewmh_connection_t ewmh_{};
    int screen_ = 0;
    bool interned_ = false;
    xcb_atom_t motifHints_ = XCB_ATOM_NONE;
    std::map<xcb_window_t, Strip> strips_;
    WmReservations wmReservations_;
    // The window manager's _NET_SUPPORTING_WM_CHECK window: another one is another manager.
    // EWMH: "The Window Manager MUST set this property on the root window to be the ID of a
    // child window created by himself, to indicate that a compliant window manager is active."
    xcb_window_t windowManager_ = XCB_NONE;
    std::weak_ptr<XcbDockEvents> events_;
};

} // namespace veltrune
