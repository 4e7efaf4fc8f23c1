// The desktop bar: a top-level window docked across the whole width of one monitor, at its top
// or bottom edge, with that strip reserved so that maximised windows stop short of it.
//
// How a derived form (the ticker's bar TFormMain) uses it:
//   - Construct it. The dock is CurrentDesktopDock() at that moment (tests install a fake
//     first). Set MonitorIndex (0 primary, 1 secondary) and BarPosition (1 top, 2 bottom), then
//     SetEdge(abeTop) or SetEdge(abeBottom). That creates the native window and docks it before
//     it is first shown; show() it afterwards. The dock type and states are applied again
//     before every show.
//   - A new height: WMEnterSizeMove(); resize(width(), newHeight); WMExitSizeMove(). The
//     height becomes HorzDockSize and the reserved strip follows it.
//   - Stand-by: hide(), then SetEdge(abeFloat): the strip is given back. Resume: SetEdge of the
//     edge the bar belongs at, UpdateBar(), show().
//   - Another edge or monitor: set BarPosition and MonitorIndex, SetEdge(edge), UpdateBar().
//     Where a shown bar cannot leave the monitor it was shown on (a Wayland layer surface),
//     SetEdge hides it, moves it and shows it again. A monitor that goes away sends a docked bar
//     to the primary one by itself.
//   - A right click: PreparePopup() for the menu before it opens, so that it opens away from
//     the bar's edge where the platform needs telling (Wayland).
//   - Another dock that comes, goes or changes its strip at the bar's edge, or a window manager
//     whose work area changes, moves a docked, shown bar by itself: it stays beyond the docks
//     between it and the edge, and takes back a strip that one of them gave up.
//   - Destroying the form gives the strip back.
//   - A derived form that overrides event() passes what it does not handle to TAppBar::event();
//     showing and native window changes are handled there.
//   - Docking works in device pixels, the X server's coordinates, at every scale Qt applies:
//     the dock and float sizes and rectangles below are device pixels. Monitors and the
//     window's own geometry cross from Qt's logical coordinates here, once each.
#pragma once

#include "platform/desktopDock.h"
#include "ticker/bar/appBarPlacement.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace veltrune::ticker {

class TAppBar : public QWidget
{
    Q_OBJECT

public:
    explicit TAppBar(QWidget* parent = nullptr);
    ~TAppBar() override;

    // The edge recorded by a size-move in progress, else the applied edge.
    TAppBarEdge GetEdge() const;
    // Applies an edge: docks at abeTop or abeBottom of monitor MonitorIndex, floats at the float
    // rectangle with abeFloat, gives the strip back with abeUnknown.
    void SetEdge(TAppBarEdge value);
    // Applies the current edge again (after a change of BarPosition or MonitorIndex).
    virtual void UpdateBar();
    // Window decorations and taskbar listing for an edge.
    virtual void AdjustWindowStyle(TAppBarEdge edge);

    // A size-move: the bar adopts the height it has at the exit as its docked size.
    void WMEnterSizeMove();
    void WMExitSizeMove();

    // Published properties, with the constructor's defaults; lengths in device pixels.
    bool AlwaysOnTop = true;
    int HorzDockSize = 24; // height of the bar docked at the top or bottom
    int FloatLeft = 0;
    int FloatTop = 0;
    int FloatRight = 0;
    int FloatBottom = 0;
    int MinHeight = 0;       // height limits while floating
    int MaxHeight = 0;       // primary screen height
    int MinHorzDockSize = 0; // height limits while docked
    int MaxHorzDockSize = 0; // half the primary screen height
    TAppBarTaskEntry TaskEntry = abtFloatDependent;

    // Index into the monitor list (primary first). One that names no monitor means the primary.
    int MonitorIndex = 0;
    // 1 = top, 2 = bottom; places the bar on a monitor other than the primary.
    int BarPosition = 2;

    TAppBarEdge ProposedEdge() const { return proposedEdge_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // The native window is created: the float corner, the first docking, and a posted size-move
    // that adopts the window's height.
    void WMCreate();
    // The window goes: its strip is given back.
    void WMDestroy();
    // Size limits for the applied edge, on monitor MonitorIndex.
    void WMGetMinMaxInfo();

    // The full rectangle of monitor MonitorIndex, less what other docks reserve at the edge, cut
    // to HorzDockSize there.
    DockRect QueryDockRect(TAppBarEdge edge);
    void PlaceOnMonitor(const DockRect& r);

    // Monitor MonitorIndex, or the primary one when that index names no monitor.
    int EffectiveMonitorIndex() const;
    // That monitor (none when Qt knows of none), its rectangle in device pixels, and how Qt
    // scales it.
    QScreen* Monitor() const;
    DockRect MonitorRect() const;
    ScreenScale MonitorScale() const;

    // Asks that a menu about to open at `local` in the bar opens away from the bar's edge.
    void PreparePopup(QWindow* popup, QPoint local);

    // The window's rectangle in device pixels, as asked of it; moving it there: Qt is given the
    // nearest logical rectangle, and the dock places the window to the pixel.
    DockRect DeviceGeometry() const;
    void SetDeviceGeometry(const DockRect& r);

private:
    // A docked bar's strip, as reserved for its window.
    struct Reservation
    {
        DockEdge edge;
        DockRect strip;
    };

    // The bar's window with its native window, created and docked (WMCreate) on first need.
    QWindow* NativeWindow();
    // The bar's window once it has a native window, else none.
    QWindow* CreatedWindow() const;
    // Screens added, removed or resized, a monitor's geometry or DPI changed: all of one change
    // come down to one ScreensChanged() once the event loop runs again.
    void WatchScreens();
    void WatchScreen(QScreen* screen);
    // A docked, shown bar docks again: on its monitor when that is still there, else on the
    // primary one, with its strut to match.
    void ScreensChanged();
    // The room other docks leave may have changed: a docked, shown bar docks again where its
    // strip would now be elsewhere. Only then: its own new strut changes the room it reads
    // again, and docking on an unchanged answer would go round for ever.
    void RoomChanged();
    // Exposure of the native window reaches eventFilter().
    void WatchExposure();
    DockWindowStyle StyleFor(TAppBarEdge edge) const;
    void ApplyStyle(const DockWindowStyle& style);
    void Reserve(TAppBarEdge edge, const DockRect& strip);
    void FreeStrip(QWindow* window);

    DesktopDock& dock_;
    TAppBarEdge appliedEdge_ = abeFloat;
    TAppBarEdge proposedEdge_ = abeUnknown;
    bool created_ = false;
    bool creating_ = false;
    // Shown, and not yet exposed since.
    bool restyleWhenExposed_ = false;
    QTimer screensChanged_;
    // All the changes of the room that arrive together come down to one RoomChanged().
    QTimer roomChanged_;
    std::unique_ptr<DockWatch> roomWatch_;
    std::optional<DockWindowStyle> style_;
    // The strip reserved now, reserved again when Qt replaces the native window.
    std::optional<Reservation> reservation_;
    // The last placement in device pixels, made again once a show has mapped the window: Qt
    // applies its own rounding of a hidden window's geometry when it maps it.
    std::optional<DockRect> placement_;
    // The monitor the window was last shown on; none once that monitor went away.
    QPointer<QScreen> shownOn_;
};

} // namespace veltrune::ticker
