// A headless Wayland desktop session for tests.
#include "tests/support/waylandSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>

namespace veltrune::test {

namespace {

// Run by the compositor once its displays are up, with the variables it gives its clients.
// It stays as long as the test process does: a compositor ends when the program it started
// ends, so a test that dies without cleaning up leaves no session behind.
const char* const kReporter = "printf '%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$XAUTHORITY\" "
                              "\"$$\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n"
                              "while kill -0 \"$2\" 2>/dev/null; do sleep 1; done\n";

} // namespace

WaylandSession::WaylandSession(Compositor compositor, QSize screen)
{
    // Qt and the compositors refuse a runtime folder that others may read.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    if (!launch(compositor, screen))
        return;
    if (!readDisplays() || !waitForWindowManager()) {
        failure_ += QStringLiteral("; its log ends:\n") + logTail();
        return;
    }
}

bool WaylandSession::launch(Compositor compositor, QSize screen)
{
    const bool mutter = compositor == Compositor::Mutter;
    const QString name = mutter ? QStringLiteral("mutter") : QStringLiteral("kwin_wayland");
    desktop_ = mutter ? QStringLiteral("GNOME") : QStringLiteral("KDE");
    QString program = QStandardPaths::findExecutable(name);
    for (const QString& needed : {QStringLiteral("dbus-run-session"), QStringLiteral("Xwayland")}) {
        if (QStandardPaths::findExecutable(needed).isEmpty())
            program.clear();
    }
    if (program.isEmpty()) {
        failure_ = name + QStringLiteral(", Xwayland or dbus-run-session is not installed");
        return false;
    }
    const QString reporter = QString::fromStdString(dir_.write("reporter.sh", kReporter).string());
    const QString reporterCommand =
        QStringLiteral("/bin/sh %1 %2 %3")
            .arg(reporter, QString::fromStdString((dir_ / "displays").string()))
            .arg(QCoreApplication::applicationPid());
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());

    QStringList arguments{QStringLiteral("--")};
    if (mutter) {
        arguments << program << QStringLiteral("--headless") << QStringLiteral("--wayland")
                  << QStringLiteral("--virtual-monitor") << size << QStringLiteral("--")
                  << reporterCommand.split(QLatin1Char(' '));
    } else {
        // kwin_wayland carries a file capability (cap_sys_resource), and a container whose
        // bounding set lacks it refuses to start such a file at all. A copy has none; it
        // keeps the name, by which KWin recognises itself when it loads its own Qt platform.
        const std::filesystem::path copy = dir_ / "bin" / "kwin_wayland";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(program.toStdString(), copy);
        arguments << QString::fromStdString(copy.string()) << QStringLiteral("--virtual")
                  << QStringLiteral("--xwayland") << QStringLiteral("--width")
                  << QString::number(screen.width()) << QStringLiteral("--height")
                  << QString::number(screen.height()) << QStringLiteral("--exit-with-session")
                  << reporterCommand;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* inherited : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(inherited));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir_.path().string()));
    // A home of its own: KWin writes its settings and caches there, and must neither read nor
    // change those of the desktop the tests may be run on.
    const std::filesystem::path home = dir_ / "home";
    std::filesystem::create_directories(home);
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    for (const char* folder :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(folder));
    compositor_.setProcessEnvironment(env);
    compositor_.setProcessChannelMode(QProcess::MergedChannels);
    compositor_.setStandardOutputFile(QString::fromStdString((dir_ / "compositor.log").string()));
    compositor_.start(QStringLiteral("dbus-run-session"), arguments);
    if (!compositor_.waitForStarted(5000)) {
        failure_ = QStringLiteral("dbus-run-session did not start");
        return false;
    }
    return true;
}

bool WaylandSession::readDisplays()
{
    QFile file(QString::fromStdString((dir_ / "displays").string()));
    QElapsedTimer timer;
    timer.start();
    while (!file.exists()) {
        if (compositor_.state() == QProcess::NotRunning || timer.elapsed() > 30000) {
            failure_ = QStringLiteral("the compositor started no program");
            return false;
        }
        QThread::msleep(50);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        failure_ = QStringLiteral("the session's displays could not be read");
        return false;
    }
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 4 || lines[0].isEmpty() || lines[1].isEmpty()) {
        failure_ = QStringLiteral("the compositor gave its programs no Wayland or X display");
        return false;
    }
    waylandDisplay_ = lines[0];
    x11Display_ = lines[1];
    xauthority_ = lines[2];
    reporterPid_ = lines[3].toLongLong();
    return true;
}

bool WaylandSession::waitForWindowManager()
{
    for (int i = 0; i < 200; ++i) {
        const QString root =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (root.contains(QStringLiteral("window id")))
            return true;
        QThread::msleep(50);
    }
    failure_ = QStringLiteral("no window manager appeared on the X display");
    return false;
}

QString WaylandSession::logTail() const
{
    QFile log(QString::fromStdString((dir_ / "compositor.log").string()));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll();
    return QString::fromLocal8Bit(text.right(2000));
}

WaylandSession::~WaylandSession()
{
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it)
        EndProgram(**it);
    // The compositor ends with the program it started, and dbus-run-session with it.
    if (reporterPid_ > 0)
        ::kill(static_cast<pid_t>(reporterPid_), SIGTERM);
    if (compositor_.state() != QProcess::NotRunning && !compositor_.waitForFinished(10000)) {
        compositor_.kill();
        compositor_.waitForFinished(2000);
    }
}

QProcessEnvironment WaylandSession::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay_);
    env.insert(QStringLiteral("DISPLAY"), x11Display_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir_.path().string()));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop_);
    // KWin's Xwayland takes local clients without an authority file.
    if (xauthority_.isEmpty())
        env.remove(QStringLiteral("XAUTHORITY"));
    else
        env.insert(QStringLiteral("XAUTHORITY"), xauthority_);
    return env;
}

void WaylandSession::enter() const
{
    const QProcessEnvironment env = clientEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "XDG_RUNTIME_DIR", "XAUTHORITY"}) {
        const QString key = QString::fromLatin1(name);
        if (env.contains(key))
            qputenv(name, env.value(key).toLocal8Bit());
        else
            qunsetenv(name);
    }
}

QProcess* WaylandSession::start(const QString& program, const QStringList& arguments)
{
    std::unique_ptr<QProcess> process = StartProgram(program, arguments, clientEnvironment());
    if (!process)
        return nullptr;
    clients_.push_back(std::move(process));
    return clients_.back().get();
}

QString WaylandSession::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace veltrune::test
