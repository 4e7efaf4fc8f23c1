// The docked desktop bar.
#include "ticker/bar/appBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <vector>

namespace veltrune::ticker {

namespace {

// The window manager's edge for a docked edge: the first four edges are its own, in its order.
DockEdge ToDockEdge(TAppBarEdge edge)
{
    return static_cast<DockEdge>(edge);
}

// The platform's monitor list, primary first.
std::vector<QScreen*> Monitors()
{
    std::vector<QScreen*> monitors;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        monitors.push_back(primary);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            monitors.push_back(screen);
    }
    return monitors;
}

ScreenScale ScaleOf(const QScreen* screen)
{
    return screen ? ScreenScale{screen->geometry().topLeft(), screen->devicePixelRatio()}
                  : ScreenScale{};
}

// A screen's rectangle in device pixels.
DockRect ScreenRect(const QScreen* screen)
{
    return screen ? ToDevicePixels(screen->geometry(), ScaleOf(screen)) : DockRect{};
}

} // namespace

// No title bar or system menu of Qt's own: the style for each edge is the dock's business.
TAppBar::TAppBar(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), dock_(CurrentDesktopDock())
{
    const int screenHeight = ScreenRect(QGuiApplication::primaryScreen()).height();
    MaxHeight = screenHeight;
    MaxHorzDockSize = screenHeight / 2;
    WatchScreens();
    roomChanged_.setSingleShot(true);
    roomChanged_.setInterval(0);
    connect(&roomChanged_, &QTimer::timeout, this, &TAppBar::RoomChanged);
    roomWatch_ = dock_.watchRoom([this] { roomChanged_.start(); });
}

void TAppBar::WatchScreens()
{
    screensChanged_.setSingleShot(true);
    screensChanged_.setInterval(0);
    connect(&screensChanged_, &QTimer::timeout, this, &TAppBar::ScreensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        WatchScreen(screen);
        screensChanged_.start();
    });
    const auto changed = [this] { screensChanged_.start(); };
    connect(qApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, changed);
}

void TAppBar::WatchScreen(QScreen* screen)
{
    const auto changed = [this] { screensChanged_.start(); };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
}

void TAppBar::ScreensChanged()
{
    if (isVisible() && (appliedEdge_ == abeTop || appliedEdge_ == abeBottom))
        UpdateBar();
}

void TAppBar::RoomChanged()
{
    const bool docked = appliedEdge_ == abeTop || appliedEdge_ == abeBottom;
    // A size-move in progress applies its edge when it ends.
    if (!isVisible() || !docked || !reservation_ || proposedEdge_ != abeUnknown)
        return;
    if (QueryDockRect(appliedEdge_) != reservation_->strip)
        UpdateBar();
}

TAppBar::~TAppBar()
{
    WMDestroy();
}

TAppBarEdge TAppBar::GetEdge() const
{
    return proposedEdge_ != abeUnknown ? proposedEdge_ : appliedEdge_;
}

void TAppBar::SetEdge(TAppBarEdge value)
{
    appliedEdge_ = value;
    if (value == abeUnknown) {
        // Never creates a window just to free its strip.
        FreeStrip(CreatedWindow());
    } else if (value == abeFloat) {
        FreeStrip(NativeWindow());
        WMGetMinMaxInfo();
        // A float rectangle never set would give a window of no size, which Qt unmaps.
        if (FloatRight > FloatLeft && FloatBottom > FloatTop)
            SetDeviceGeometry({FloatLeft, FloatTop, FloatRight, FloatBottom});
    } else {
        // Where a shown bar keeps the monitor it was shown on (a Wayland layer surface), it goes
        // to another one, or off one that went away, hidden.
        QScreen* monitor = Monitor();
        const bool reshow = isVisible() && dock_.keepsMonitorWhileShown() && shownOn_ != monitor;
        if (reshow)
            hide();
        if (QWindow* window = NativeWindow(); window && dock_.keepsMonitorWhileShown())
            window->setScreen(monitor);
        const DockRect r = QueryDockRect(value);
        Reserve(value, r);
        WMGetMinMaxInfo();
        PlaceOnMonitor(r);
        if (reshow)
            show();
    }
    // A hidden window goes on top when it is mapped, through its above state.
    if (AlwaysOnTop && isVisible())
        raise();
    AdjustWindowStyle(value);
}

void TAppBar::Reserve(TAppBarEdge edge, const DockRect& strip)
{
    const Reservation reservation{ToDockEdge(edge), strip};
    dock_.reserveStrip(NativeWindow(), reservation.edge, reservation.strip);
    reservation_ = reservation;
}

void TAppBar::FreeStrip(QWindow* window)
{
    if (window)
        dock_.freeStrip(window);
    reservation_.reset();
}

void TAppBar::UpdateBar()
{
    SetEdge(GetEdge());
}

DockWindowStyle TAppBar::StyleFor(TAppBarEdge edge) const
{
    DockWindowStyle style;
    style.docked = edge != abeFloat;
    style.alwaysOnTop = AlwaysOnTop;
    switch (TaskEntry) {
    case abtShow:
        style.taskEntry = true;
        break;
    case abtHide:
        style.taskEntry = false;
        break;
    case abtFloatDependent:
        // Giving the strip back at destruction leaves the listing as it was.
        if (edge == abeUnknown)
            style.taskEntry = style_ ? style_->taskEntry : false;
        else
            style.taskEntry = edge == abeFloat;
        break;
    }
    return style;
}

void TAppBar::AdjustWindowStyle(TAppBarEdge edge)
{
    const DockWindowStyle style = StyleFor(edge);
    if (style_ != style)
        ApplyStyle(style);
}

void TAppBar::ApplyStyle(const DockWindowStyle& style)
{
    style_ = style;
    if (QWindow* window = CreatedWindow())
        dock_.applyWindowStyle(window, style);
}

void TAppBar::WMEnterSizeMove()
{
    proposedEdge_ = GetEdge();
}

void TAppBar::WMExitSizeMove()
{
    const TAppBarEdge e = proposedEdge_;
    // An exit without its enter has no edge to apply; applying abeUnknown would give the strip
    // back.
    if (e == abeUnknown)
        return;
    proposedEdge_ = abeUnknown;
    const DockRect r = DeviceGeometry();
    if (e == GetEdge() && (e == abeTop || e == abeBottom))
        HorzDockSize = r.height();
    if (e == abeFloat) {
        const DockRect available = dock_.workArea(ScreenRect(QGuiApplication::primaryScreen()));
        const QSize workArea(available.width(), available.height());
        const DockRect previous{FloatLeft, FloatTop, FloatRight, FloatBottom};
        const DockRect f = FloatRectAfterSizeMove(appliedEdge_ == abeFloat, r, previous, workArea);
        FloatLeft = f.left;
        FloatTop = f.top;
        FloatRight = f.right;
        FloatBottom = f.bottom;
    }
    SetEdge(e);
}

bool TAppBar::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // Qt sends this before it maps the window: the last moment to set the dock hints,
        // which the window manager dropped when the window was withdrawn. EWMH on
        // _NET_WM_STATE: "The Window Manager should remove the property whenever a window is
        // withdrawn, but it should leave the property in place when it is shutting down".
        NativeWindow();
        ApplyStyle(StyleFor(appliedEdge_));
        restyleWhenExposed_ = true;
        shownOn_ = windowHandle()->screen();
        break;
    case QEvent::WinIdChange:
        // Qt replaced the native window: the new one carries none of the hints or the strut.
        if (created_ && !creating_ && CreatedWindow()) {
            WatchExposure();
            ApplyStyle(StyleFor(appliedEdge_));
            if (reservation_)
                dock_.reserveStrip(CreatedWindow(), reservation_->edge, reservation_->strip);
        }
        break;
    default:
        break;
    }
    const bool handled = QWidget::event(e);
    switch (e->type()) {
    case QEvent::Show:
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (placement_ && CreatedWindow())
                    dock_.placeWindow(CreatedWindow(), *placement_);
            },
            Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return handled;
}

// A window manager that is slow to see a withdrawal drops the hints only after the show has set
// them again, and then takes the window on without them. Once the window is exposed it is
// managed, and the hints go to the window manager as requests, which it always honours.
bool TAppBar::eventFilter(QObject* watched, QEvent* e)
{
    if (restyleWhenExposed_ && e->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        restyleWhenExposed_ = false; // once per show: every repaint of the bar exposes it
        ApplyStyle(StyleFor(appliedEdge_));
    }
    return QWidget::eventFilter(watched, e);
}

void TAppBar::WatchExposure()
{
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
}

QWindow* TAppBar::NativeWindow()
{
    if (!created_) {
        created_ = true;
        creating_ = true;
        winId();
        creating_ = false;
        WatchExposure();
        WMCreate();
    }
    return CreatedWindow();
}

QWindow* TAppBar::CreatedWindow() const
{
    QWindow* window = windowHandle();
    return window && window->handle() ? window : nullptr;
}

void TAppBar::WMCreate()
{
    FloatLeft = DeviceGeometry().left;
    FloatTop = DeviceGeometry().top;
    UpdateBar();
    // Once the creation is over, take the window's height as the dock size and apply the edge
    // again.
    QMetaObject::invokeMethod(
        this, [this] { WMEnterSizeMove(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { WMExitSizeMove(); }, Qt::QueuedConnection);
}

void TAppBar::WMDestroy()
{
    if (created_)
        SetEdge(abeUnknown);
}

void TAppBar::PreparePopup(QWindow* popup, QPoint local)
{
    dock_.preparePopup(popup, CreatedWindow(),
                       GetEdge() == abeTop ? DockEdge::Top : DockEdge::Bottom, local);
}

void TAppBar::WMGetMinMaxInfo()
{
    const auto limits = TrackSizeFor(appliedEdge_, MonitorRect().width(), MinHeight, MaxHeight,
                                     MinHorzDockSize, MaxHorzDockSize);
    if (!limits)
        return;
    const qreal factor = MonitorScale().factor;
    const auto logical = [factor](QSize device) {
        return QSize(ToLogical(device.width(), factor), ToLogical(device.height(), factor));
    };
    // Lower the minimum first, so no moment has a minimum above the new maximum.
    setMinimumSize(0, 0);
    setMaximumSize(logical(limits->maximum));
    setMinimumSize(logical(limits->minimum));
}

DockRect TAppBar::QueryDockRect(TAppBarEdge edge)
{
    QWindow* window = NativeWindow();
    const DockRect room = dock_.roomFor(window, ToDockEdge(edge), MonitorRect());
    return CutToDockSize(room, edge, HorzDockSize);
}

void TAppBar::PlaceOnMonitor(const DockRect& r)
{
    SetDeviceGeometry(DockedBarGeometry(r, MonitorRect(), EffectiveMonitorIndex(), BarPosition));
}

int TAppBar::EffectiveMonitorIndex() const
{
    return ResolveMonitorIndex(MonitorIndex, static_cast<int>(Monitors().size()));
}

QScreen* TAppBar::Monitor() const
{
    const std::vector<QScreen*> monitors = Monitors();
    return monitors.empty() ? nullptr : monitors[EffectiveMonitorIndex()];
}

DockRect TAppBar::MonitorRect() const
{
    return ScreenRect(Monitor());
}

ScreenScale TAppBar::MonitorScale() const
{
    return ScaleOf(Monitor());
}

DockRect TAppBar::DeviceGeometry() const
{
    // Shown, the native window holds the rectangle last asked of it (or what the window manager
    // made of it). Qt 6.8 hands the widget of a window shown on another screen than before its
    // old size for a while; hidden, the widget holds what was asked, and the native window learns
    // it only at the show.
    const QWindow* window = windowHandle();
    const QRect logical = isVisible() && window ? window->geometry() : geometry();
    return ToDevicePixels(logical, MonitorScale());
}

void TAppBar::SetDeviceGeometry(const DockRect& r)
{
    placement_ = r;
    setGeometry(ToLogical(r, MonitorScale()));
    if (QWindow* window = CreatedWindow())
        dock_.placeWindow(window, r);
}

} // namespace veltrune::ticker
