// The docked desktop bar.
#include "ticker/bar/appBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <vector>

namespace veltrune::ticker {

namespace {

// The callback message the bar registers with the shell; notifications on it are ignored.
constexpr unsigned AppBarCallbackMessage = 0x464;

AppBarShellEdge ShellEdge(TAppBarEdge edge)
{
    return static_cast<AppBarShellEdge>(edge);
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

// A screen's rectangle, or its work area, in device pixels.
AppBarRect DeviceRect(const QScreen* screen, bool available = false)
{
    if (!screen)
        return {};
    return ToDevicePixels(available ? screen->availableGeometry() : screen->geometry(),
                          ScaleOf(screen));
}

} // namespace

// No title bar or system menu of Qt's own: the style for each edge is the shell's business.
TAppBar::TAppBar(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), shell_(CurrentAppBarShell())
{
    AppBarData empty;
    SendAppBarMessage(shell_, AppBarShellMessage::Remove, empty);
    const int screenHeight = DeviceRect(QGuiApplication::primaryScreen()).height();
    MaxHeight = screenHeight;
    MaxHorzDockSize = screenHeight / 2;
}

TAppBar::~TAppBar()
{
    WMDestroy();
    AppBarData empty;
    SendAppBarMessage(shell_, AppBarShellMessage::Remove, empty);
}

TAppBarEdge TAppBar::GetEdge() const
{
    return proposedEdge_ != abeUnknown ? proposedEdge_ : appliedEdge_;
}

void TAppBar::SetEdge(TAppBarEdge value)
{
    appliedEdge_ = value;
    if (value == abeUnknown) {
        AppBarMessage(AppBarShellMessage::Remove, value);
    } else if (value == abeFloat) {
        AppBarRect empty;
        AppBarMessage(AppBarShellMessage::SetPos, value, &empty);
        WMGetMinMaxInfo();
        // A float rectangle never set would give a window of no size, which Qt unmaps.
        if (FloatRight > FloatLeft && FloatBottom > FloatTop)
            SetDeviceGeometry({FloatLeft, FloatTop, FloatRight, FloatBottom});
    } else {
        AppBarRect r = QueryDockRect(value);
        AppBarMessage(AppBarShellMessage::SetPos, value, &r);
        WMGetMinMaxInfo();
        PlaceOnMonitor(r);
    }
    // A hidden window goes on top when it is mapped, through its above state.
    if (AlwaysOnTop && isVisible())
        raise();
    AppBarMessage(AppBarShellMessage::Activate, value);
    AdjustWindowStyle(value);
}

void TAppBar::UpdateBar()
{
    SetEdge(GetEdge());
}

AppBarWindowStyle TAppBar::StyleFor(TAppBarEdge edge) const
{
    AppBarWindowStyle style;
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
        // Removal leaves the listing as it was.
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
    const AppBarWindowStyle style = StyleFor(edge);
    if (style_ != style)
        ApplyStyle(style);
}

void TAppBar::ApplyStyle(const AppBarWindowStyle& style)
{
    style_ = style;
    if (const WId window = internalWinId())
        shell_.applyWindowStyle(window, style);
}

void TAppBar::WMEnterSizeMove()
{
    proposedEdge_ = GetEdge();
}

void TAppBar::WMExitSizeMove()
{
    const TAppBarEdge e = proposedEdge_;
    // An exit without its enter has no edge to apply; applying abeUnknown would end the
    // registration.
    if (e == abeUnknown)
        return;
    proposedEdge_ = abeUnknown;
    const AppBarRect r = DeviceGeometry();
    if (e == GetEdge() && (e == abeTop || e == abeBottom))
        HorzDockSize = r.height();
    if (e == abeFloat) {
        const AppBarRect available = DeviceRect(QGuiApplication::primaryScreen(), true);
        const QSize workArea(available.width(), available.height());
        const AppBarRect previous{FloatLeft, FloatTop, FloatRight, FloatBottom};
        const AppBarRect f =
            FloatRectAfterSizeMove(appliedEdge_ == abeFloat, r, previous, workArea);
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
        // which the window manager dropped when the window was withdrawn.
        NativeWindow();
        ApplyStyle(StyleFor(appliedEdge_));
        break;
    case QEvent::WinIdChange:
        // Qt replaced the native window: the new one carries none of the hints or the strut.
        if (created_ && !creating_ && internalWinId() != 0) {
            ApplyStyle(StyleFor(appliedEdge_));
            if (position_) {
                AppBarData data = *position_;
                data.window = internalWinId();
                SendAppBarMessage(shell_, AppBarShellMessage::SetPos, data);
                position_ = data;
            }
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
                if (placement_ && internalWinId())
                    shell_.placeWindow(internalWinId(), *placement_);
            },
            Qt::QueuedConnection);
        break;
    case QEvent::WindowActivate:
        WMActivate();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        WMWindowPosChanged();
        break;
    default:
        break;
    }
    return handled;
}

WId TAppBar::NativeWindow()
{
    if (!created_) {
        created_ = true;
        creating_ = true;
        winId();
        creating_ = false;
        WMCreate();
    }
    return internalWinId();
}

unsigned TAppBar::AppBarMessage(AppBarShellMessage message, TAppBarEdge edge, AppBarRect* rect)
{
    AppBarData data;
    // Removal never creates a window just to remove it.
    data.window = message == AppBarShellMessage::Remove ? internalWinId() : NativeWindow();
    data.callbackMessage = AppBarCallbackMessage;
    data.edge = ShellEdge(edge);
    if (rect)
        data.rc = *rect;
    const unsigned answer = SendAppBarMessage(shell_, message, data);
    if (rect)
        *rect = data.rc;
    if (message == AppBarShellMessage::SetPos)
        position_ = data;
    else if (message == AppBarShellMessage::Remove)
        position_.reset();
    return answer;
}

void TAppBar::WMCreate()
{
    FloatLeft = DeviceGeometry().left;
    FloatTop = DeviceGeometry().top;
    AppBarMessage(AppBarShellMessage::New, appliedEdge_);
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

void TAppBar::WMActivate()
{
    if (created_)
        AppBarMessage(AppBarShellMessage::Activate, GetEdge());
}

void TAppBar::WMWindowPosChanged()
{
    if (created_)
        AppBarMessage(AppBarShellMessage::WindowPosChanged, GetEdge());
}

void TAppBar::WMGetMinMaxInfo()
{
    const auto limits = TrackSizeFor(ShellEdge(appliedEdge_), MonitorRect().width(), MinHeight,
                                     MaxHeight, MinHorzDockSize, MaxHorzDockSize);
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

AppBarRect TAppBar::QueryDockRect(TAppBarEdge edge)
{
    AppBarRect r = MonitorRect();
    AppBarMessage(AppBarShellMessage::QueryPos, edge, &r);
    return CutToDockSize(r, ShellEdge(edge), HorzDockSize);
}

void TAppBar::PlaceOnMonitor(const AppBarRect& r)
{
    SetDeviceGeometry(DockedBarGeometry(r, MonitorRect(), EffectiveMonitorIndex(), BarPosition));
}

int TAppBar::EffectiveMonitorIndex() const
{
    return ResolveMonitorIndex(MonitorIndex, static_cast<int>(Monitors().size()));
}

AppBarRect TAppBar::MonitorRect() const
{
    const std::vector<QScreen*> monitors = Monitors();
    return monitors.empty() ? AppBarRect{} : DeviceRect(monitors[EffectiveMonitorIndex()]);
}

ScreenScale TAppBar::MonitorScale() const
{
    const std::vector<QScreen*> monitors = Monitors();
    return monitors.empty() ? ScreenScale{} : ScaleOf(monitors[EffectiveMonitorIndex()]);
}

AppBarRect TAppBar::DeviceGeometry() const
{
    return ToDevicePixels(geometry(), MonitorScale());
}

void TAppBar::SetDeviceGeometry(const AppBarRect& r)
{
    placement_ = r;
    setGeometry(ToLogical(r, MonitorScale()));
    if (const WId window = internalWinId())
        shell_.placeWindow(window, r);
}

} // namespace veltrune::ticker
