// A headless sway session for tests of docking on Wayland itself, read back from the compositor.
#pragma once

#include "tests/support/testSupport.h"

#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace veltrune::test {

// sway on wlroots' headless backend with `outputs` virtual outputs (HEADLESS-1, HEADLESS-2, ...,
// 1280x720, left to right), rendering in software, with no input devices and no Xwayland, so that
// no display of the machine is taken. Run by root, it runs as the user nobody, with a runtime
// folder of its own. It ends with the object, or with the test process.
class SwaySession
{
public:
    explicit SwaySession(int outputs);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Empty once the session is up; otherwise why it is not, for a test to skip with.
    QString failure() const { return failure_; }

    // Makes this process a Wayland client of the session (before its QApplication is made):
    // WAYLAND_DISPLAY names the session's socket by its path, XDG_RUNTIME_DIR is a folder of the
    // process's own, DISPLAY is unset and QT_QPA_PLATFORM is wayland.
    void enter() const;

    // What the compositor answers to `swaymsg -t <type>` (get_workspaces, get_outputs, ...), and
    // runs a command; false when sway refused it.
    QJsonArray query(const QString& type) const;
    bool command(const QString& command) const;
    // The rectangle that the visible workspace of `output` leaves to windows, in the layout's
    // coordinates; empty when the output has none.
    QRect usableArea(const QString& output) const;
    // The output's rectangle in the layout; empty when there is no such output.
    QRect outputRect(const QString& output) const;
    // What the compositor shows on `output` now (grim); null when it could not be had.
    QImage screenshot(const QString& output) const;

    // The socket of the session, for a client of its own.
    QString socket() const { return socket_; }

private:
    QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr) const;

    TempDir dir_;       // sway's runtime folder and configuration
    TempDir clientDir_; // this process's runtime folder as a client
    QString failure_;
    QString socket_;
    QString ipcSocket_;
    QProcess sway_;
};

// A pointer the test moves and clicks, which the compositor takes as a device of its seat (the
// virtual pointer protocol of wlroots): the session has no other input device. It is one device
// for as long as it lives, so that clients bind it once and see every event. Positions are in
// the layout of the outputs.
class VirtualPointer
{
public:
    explicit VirtualPointer(const SwaySession& session);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool available() const { return pointer_ != nullptr; }
    // To `at`, within the layout's bounding rectangle `layout`.
    void moveTo(QPoint at, const QRect& layout);
    // Presses and releases a button, as linux/input-event-codes.h numbers it.
    void click(unsigned button);

    static constexpr unsigned kRightButton = 0x111; // BTN_RIGHT

private:
    void flush();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    unsigned time_ = 0;
};

} // namespace veltrune::test
