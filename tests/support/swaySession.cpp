// A headless sway session for tests.
#include "tests/support/swaySession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <wayland-client.h>

#include "virtual-pointer-client-protocol.h"

namespace veltrune::test {

namespace {

// The outputs keep the headless backend's 1280x720, side by side in the order of their names; no
// bar of sway's own takes a strip.
const char* const kConfig = "xwayland disable\n"
                            "output HEADLESS-1 position 0 0\n"
                            "output HEADLESS-2 position 1280 0\n";

// The visible workspace of `output` among sway's answer to get_workspaces.
QJsonObject VisibleWorkspace(const QJsonArray& workspaces, const QString& output)
{
    for (const QJsonValue& workspace : workspaces) {
        const QJsonObject w = workspace.toObject();
        if (w.value(QStringLiteral("output")).toString() == output &&
            w.value(QStringLiteral("visible")).toBool())
            return w;
    }
    return {};
}

// An object without a "rect" gives an empty QRect, which the constructor's wait loop reads as "not
// up yet".
QRect RectOf(const QJsonObject& object)
{
    const QJsonObject r = object.value(QStringLiteral("rect")).toObject();
    if (r.isEmpty())
        return {};
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(),
                 r.value(QStringLiteral("height")).toInt());
}

} // namespace

// Starts sway on the headless backend and returns once it answers over IPC. Each early return
// leaves the reason in failure_, and the object can still be destroyed normally.
SwaySession::SwaySession(int outputs)
{
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    // swaymsg is needed as much as sway: the wait below and the queries all go through it.
    if (sway.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty()) {
        failure_ = QStringLiteral("sway is not installed");
        return;
    }
    // Qt and sway refuse a runtime folder that others may read.
    for (const TempDir* folder : {&dir_, &clientDir_})
        std::filesystem::permissions(folder->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    const QString config = QString::fromStdString(dir_.write("sway.conf", kConfig).string());

    QStringList command;
    // A test run as root starts sway through setpriv as nobody. The folder is open to its owner
    // alone, so it and the config must change hands first. clientDir_ stays with the test's user,
    // whose clients use it as their runtime folder.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            failure_ = QStringLiteral("running sway as an ordinary user needs nobody and setpriv");
            return;
        }
        if (::chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            ::chown((dir_ / "sway.conf").c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            failure_ = QStringLiteral("the runtime folder could not be given to nobody");
            return;
        }
        // The parent-death signal is set after the change of user, which would clear it.
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(nobody->pw_uid)
                << QStringLiteral("--regid=%1").arg(nobody->pw_gid)
                << QStringLiteral("--clear-groups") << QStringLiteral("--pdeathsig=TERM")
                << QStringLiteral("--");
    }
    command << sway << QStringLiteral("-c") << config;

    // The environment is built from nothing, so a WAYLAND_DISPLAY or DISPLAY of the surrounding
    // desktop does not reach sway.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(dir_.path().string()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir_.path().string()));
    // The headless backend makes `outputs` outputs, named HEADLESS-1 and up; pixman draws in
    // software, so no graphics device is needed, and starting without input devices is allowed.
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QString::number(outputs));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    sway_.setProcessEnvironment(env);
    sway_.setProcessChannelMode(QProcess::MergedChannels);
    sway_.setStandardOutputFile(QString::fromStdString((dir_ / "sway.log").string()));
    // The first word is the program, setpriv or sway. The list is passed by reference, so start()
    // sees just the words left after takeFirst().
    sway_.start(command.takeFirst(), command);
    if (!sway_.waitForStarted(5000)) {
        failure_ = QStringLiteral("sway did not start");
        return;
    }
    // sway makes its Wayland socket and its IPC socket in the runtime folder.
    const QDir runtime(QString::fromStdString(dir_.path().string()));
    QElapsedTimer timer;
    timer.start();
    // The order matters: usableArea() runs swaymsg, which needs the IPC socket, so it is asked
    // only when both sockets are known. A non-empty area shows that sway answers and has its first
    // output laid out.
    while (socket_.isEmpty() || ipcSocket_.isEmpty() ||
           usableArea(QStringLiteral("HEADLESS-1")).isEmpty()) {
        // A sway that exits ends the wait at once instead of using up the 20 seconds.
        if (sway_.state() == QProcess::NotRunning || timer.elapsed() > 20000) {
            failure_ = QStringLiteral("sway did not come up; its log ends:\n") +
                       QString::fromStdString(ReadFile(dir_ / "sway.log")).right(2000);
            return;
        }
        QThread::msleep(20);
        // QDir::System is what makes QDir list sockets. The single "?" matches wayland-1 but not
        // its lock file, wayland-1.lock.
        for (const QString& name : runtime.entryList({QStringLiteral("wayland-?")}, QDir::System))
            socket_ = runtime.filePath(name);
        for (const QString& name : runtime.entryList({QStringLiteral("sway-ipc.*")}, QDir::System))
            ipcSocket_ = runtime.filePath(name);
    }
}

// Asks sway to end and waits up to 5 seconds before killing it. setpriv replaces itself with sway,
// so the signal reaches sway itself even when started that way.
SwaySession::~SwaySession()
{
    if (sway_.state() == QProcess::NotRunning)
        return;
    sway_.terminate();
    if (!sway_.waitForFinished(5000)) {
        sway_.kill();
        sway_.waitForFinished(2000);
    }
}

// Changes the environment of the test process itself, so it must come before the QGuiApplication
// is made, which picks its platform then. socket_ is the socket's full path, which lets
// XDG_RUNTIME_DIR name a different folder from the one sway uses.
void SwaySession::enter() const
{
    qputenv("WAYLAND_DISPLAY", socket_.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(clientDir_.path().string()));
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
}

// Blocks for up to 20 seconds and returns whatever was written to standard output, even on
// failure; only `ok` tells the two apart. A program still running then is killed when `process` is
// destroyed.
QString SwaySession::run(const QString& program, const QStringList& arguments, bool* ok) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SWAYSOCK"), ipcSocket_);
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
               QString::fromStdString(clientDir_.path().string()));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(20000);
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Output that is not a JSON array, such as none at all from a failed swaymsg, gives an empty
// array, so callers see "nothing found" rather than an error.
QJsonArray SwaySession::query(const QString& type) const
{
    if (ipcSocket_.isEmpty())
        return {};
    return QJsonDocument::fromJson(
               run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), type})
                   .toUtf8())
        .array();
}

// swaymsg tells through its exit code that sway refused the command, so true means more than that
// it was sent.
bool SwaySession::command(const QString& command) const
{
    bool ok = false;
    run(QStringLiteral("swaymsg"), {command}, &ok);
    return ok;
}

// A workspace's rectangle leaves out the strips that bars reserve: with 30 pixels taken at the
// top, HEADLESS-2 gives x 1280, y 30, 1280x690.
QRect SwaySession::usableArea(const QString& output) const
{
    return RectOf(VisibleWorkspace(query(QStringLiteral("get_workspaces")), output));
}

// Unlike usableArea(), this is the whole output, reserved strips included.
QRect SwaySession::outputRect(const QString& output) const
{
    for (const QJsonValue& value : query(QStringLiteral("get_outputs"))) {
        const QJsonObject o = value.toObject();
        if (o.value(QStringLiteral("name")).toString() == output)
            return RectOf(o);
    }
    return {};
}

// grim writes the picture to standard output. It is not started through run(), whose conversion to
// UTF-8 text would damage the image bytes. A null image means that grim is missing, failed or took
// over 20 seconds.
QImage SwaySession::screenshot(const QString& output) const
{
    QProcess grim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
               QString::fromStdString(clientDir_.path().string()));
    grim.setProcessEnvironment(env);
    grim.start(QStringLiteral("grim"), {QStringLiteral("-o"), output, QStringLiteral("-t"),
                                        QStringLiteral("ppm"), QStringLiteral("-")});
    if (!grim.waitForFinished(20000) || grim.exitCode() != 0)
        return {};
    return QImage::fromData(grim.readAllStandardOutput(), "PPM");
}

// Connects as a separate Wayland client. Without a connection or the virtual pointer protocol it
// stops early, and moveTo() and click() then do nothing.
VirtualPointer::VirtualPointer(const SwaySession& session)
{
    display_ = wl_display_connect(session.socket().toLocal8Bit().constData());
    if (!display_)
        return;
    // Static because libwayland keeps the pointer to the listener, not a copy of it.
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t) {
            auto* self = static_cast<VirtualPointer*>(data);
            // The first seat announced is kept; later ones are ignored.
            if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
                self->seat_ =
                    static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
                    registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    // The globals are announced during this round trip; before it, manager_ and seat_ cannot be
    // set.
    wl_display_roundtrip(display_);
    if (!manager_)
        return;
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    // Clients learn of the new pointer and bind it before the first event.
    wl_display_roundtrip(display_);
}

// The objects go before the connection they belong to, and the last round trip lets sway handle
// their removal before the disconnect.
VirtualPointer::~VirtualPointer()
{
    if (pointer_)
        zwlr_virtual_pointer_v1_destroy(pointer_);
    if (manager_)
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_) {
        wl_display_roundtrip(display_);
        wl_display_disconnect(display_);
    }
}

// The position is sent as a share of `layout`, the rectangle around all outputs. With two outputs
// in 2560x720, (1300, 10) lands 20 pixels into the second. `at` must not lie left of or above the
// layout, since the offsets are unsigned.
void VirtualPointer::moveTo(QPoint at, const QRect& layout)
{
    if (!pointer_)
        return;
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, time_ += 10, static_cast<std::uint32_t>(at.x() - layout.x()),
        static_cast<std::uint32_t>(at.y() - layout.y()), static_cast<std::uint32_t>(layout.width()),
        static_cast<std::uint32_t>(layout.height()));
    zwlr_virtual_pointer_v1_frame(pointer_);
    flush();
}

// Clicks where the last moveTo() left the pointer. `button` is a Linux input code such as
// BTN_LEFT. Press and release each get a frame of their own and times 10 ms apart, so clients see
// two separate events.
void VirtualPointer::click(unsigned button)
{
    if (!pointer_)
        return;
    for (const std::uint32_t state :
         {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(pointer_, time_ += 10, button, state);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }
    flush();
}

// A round trip rather than a plain flush: on return sway has handled the events, though the client
// under the pointer may not have yet.
void VirtualPointer::flush()
{
    wl_display_roundtrip(display_);
}

} // namespace veltrune::test
