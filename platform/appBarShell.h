// The desktop-toolbar shell: registers a docked bar window and reserves its strip of the screen.
#pragma once

#include <QRect>
#include <qwindowdefs.h>

namespace veltrune {

// A screen rectangle as the shell's record holds it: right and bottom are exclusive, so
// width = right - left (unlike QRect::right(), which is inclusive). The shell counts in device
// pixels, the X server's coordinates, whatever scale Qt applies to its own.
struct AppBarRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    static AppBarRect fromQRect(const QRect& r)
    {
        return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    friend bool operator==(const AppBarRect&, const AppBarRect&) = default;
};

// The shell's edge numbers; Float and Unknown are the bar's own states beyond the four edges.
enum class AppBarShellEdge
{
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
    Unknown = 4,
    Float = 5
};

// The shell's messages, by the numbers of the desktop-toolbar protocol.
enum class AppBarShellMessage
{
    New = 0,
    Remove = 1,
    QueryPos = 2,
    SetPos = 3,
    Activate = 6,
    WindowPosChanged = 9
};

// The record every shell operation takes: the bar window, its callback message (unused on X11,
// kept so the record stays what callers fill in), an edge and a rectangle.
struct AppBarData
{
    WId window = 0;
    unsigned callbackMessage = 0;
    AppBarShellEdge edge = AppBarShellEdge::Unknown;
    AppBarRect rc;
    long param = 0;
};

// How the window manager should treat the bar window.
struct AppBarWindowStyle
{
    bool docked = false;     // a dock window without decorations, else a normal captioned one
    bool alwaysOnTop = true; // above normal windows
    bool taskEntry = true;   // listed in taskbars and pagers
    friend bool operator==(const AppBarWindowStyle&, const AppBarWindowStyle&) = default;
};

class AppBarShell
{
public:
    virtual ~AppBarShell() = default;

    // Registers the bar; false when the shell refuses it.
    virtual bool newBar(const AppBarData& data) = 0;
    // Ends the registration and gives the reserved strip back. A record without a window is
    // accepted and does nothing.
    virtual void remove(const AppBarData& data) = 0;
    // Shrinks data.rc (a monitor's rectangle) along data.edge so that it leaves room for the
    // strips other bars and panels already reserve at that edge.
    virtual void queryPosition(AppBarData& data) = 0;
    // Reserves data.rc at data.edge for the bar; with edge Float the reservation is emptied.
    virtual void setPosition(AppBarData& data) = 0;
    virtual void activate(const AppBarData& data) = 0;
    virtual void windowPositionChanged(const AppBarData& data) = 0;
    // Sets the window type, states and decorations of the bar window. Called before the window
    // is first mapped and again before every later show, since window managers drop some of
    // them when a window is withdrawn.
    virtual void applyWindowStyle(WId window, const AppBarWindowStyle& style) = 0;
    // Moves and sizes the bar window to exactly `rc`. Qt places a window in logical
    // coordinates, and at a fractional scale no logical rectangle covers the reserved strip
    // to the pixel.
    virtual void placeWindow(WId window, const AppBarRect& rc) = 0;
};

// For platforms without a desktop-toolbar service (offscreen): accepts everything and reserves
// nothing; the bar still places itself.
class DummyAppBarShell final : public AppBarShell
{
public:
    bool newBar(const AppBarData&) override { return true; }
    void remove(const AppBarData&) override {}
    void queryPosition(AppBarData&) override {}
    void setPosition(AppBarData&) override {}
    void activate(const AppBarData&) override {}
    void windowPositionChanged(const AppBarData&) override {}
    void applyWindowStyle(WId, const AppBarWindowStyle&) override {}
    void placeWindow(WId, const AppBarRect&) override {}
};

// Sends one message: the operation of that number. Returns the shell's answer (1 for success).
unsigned SendAppBarMessage(AppBarShell& shell, AppBarShellMessage message, AppBarData& data);

// The shell every bar uses: the X11 one on the xcb platform, else the dummy, unless a test
// installed another (ScopedReplacement<AppBarShell>). Needs a QGuiApplication.
AppBarShell& CurrentAppBarShell();

} // namespace veltrune
