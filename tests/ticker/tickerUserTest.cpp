// The ticker as an office installs it and an ordinary user runs it: the program and its shipped
// configTicker.ini in a folder the user cannot write, the administrator's configTicker.ini in a
// folder of its own, the user "nobody" with a private home, on a virtual X display with openbox.
// Choices from the menu and from Settings go to the user's own file, survive a restart and are in
// effect after it, the administrator's later changes still arrive, and a user's folder that cannot
// be written makes Settings say so.
#include "common/iniFile.h"
#include "common/newsItem.h"
#include "tests/support/testSupport.h"
#include "tests/ticker/barFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;
using veltrune::test::VirtualDisplay;

constexpr const char* kBarTitle = "^Veltrune Ticker v.1.3$";
constexpr const char* kMessageBoxTitle = "^Veltrune Ticker$";

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class TickerUserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "switching to the user nobody needs root";
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || QStandardPaths::findExecutable("setpriv").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs the user nobody, setpriv and xdotool";
        if (!display.available())
            GTEST_SKIP() << "no Xvfb";
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;

        for (int i = 1; i <= 6; ++i)
            network.AddItem(i, 2 + i % 4, "Item number " + std::to_string(i) + " of the day");
        // As the package lays it out: the shipped defaults beside the program, the
        // administrator's file in its own folder, and nothing there belongs to the user.
        std::filesystem::create_directories(etc);
        WriteAdministratorsFile("speed=medium\r\nlocation=bottom\r\n");
        shippedText = ReadFile(network.tickerIni());
        std::filesystem::copy_file(
            std::filesystem::path(qEnvironmentVariable("VELTRUNE_BIN_DIR").toStdString()) /
                "Veltrune",
            network.programFolder() / "Veltrune");

        std::filesystem::create_directories(home.path() / "run");
        for (const auto& folder : {home.path(), home.path() / "run"}) {
            ASSERT_EQ(chown(folder.c_str(), uid, gid), 0);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
        }
    }

    void TearDown() override
    {
        if (ticker.state() != QProcess::NotRunning) {
            ticker.kill();
            ticker.waitForFinished(5000);
        }
    }

    void WriteAdministratorsFile(const std::string& settings)
    {
        adminText =
            "[settings]\r\n" + settings + "[ticker_label]\r\nfont=DejaVu Sans\r\nsize=12\r\n";
        std::ofstream(etc / "configTicker.ini", std::ios::binary | std::ios::trunc) << adminText;
    }

    // The program runs on the suite's clock, in its zone and language (a moved clock is the
    // settings of a preloaded library, see Start()). A sanitizer build's program reads its options, and
    // its list of the system libraries' own leaks, as nobody: the list goes into the home
    // folder, where nobody can read it.
    void PassRunOptions(QProcessEnvironment& env) const
    {
        for (const char* name :
             {"ASAN_OPTIONS", "UBSAN_OPTIONS", "FAKETIME", "FAKETIME_DONT_FAKE_MONOTONIC", "TZ",
              "LANG", "LC_ALL", "LANGUAGE"}) {
            if (qEnvironmentVariableIsSet(name))
                env.insert(name, qEnvironmentVariable(name));
        }
        QString leaks = qEnvironmentVariable("LSAN_OPTIONS");
        const QRegularExpression suppressions(QStringLiteral("suppressions=([^:]+)"));
        const QRegularExpressionMatch match = suppressions.match(leaks);
        if (match.hasMatch()) {
            const QString copy = QString::fromStdString((home.path() / "lsan.supp").string());
            QFile::remove(copy);
            QFile::copy(match.captured(1), copy);
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadOther);
            leaks.replace(match.capturedStart(1), match.capturedLength(1), copy);
        }
        if (!leaks.isEmpty())
            env.insert("LSAN_OPTIONS", leaks);
    }

    // Starts the installed program as nobody; the bar's window id once it is mapped. With
    // `errors` QProcess::SeparateChannels, the test reads what the program says on standard
    // error.
    QString Start(QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel)
    {
        // Figures of an earlier run would mix with this one's.
        QFile::remove(Statistics());
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("DISPLAY", display.display());
        env.insert("HOME", QString::fromStdString(home.path().string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString((home.path() / "run").string()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VELTRUNE_FRAME_STATS", Statistics());
        env.insert("VELTRUNE_SYSCONFDIR", QString::fromStdString(etc.string()));
        PassRunOptions(env);
        ticker.setProcessEnvironment(env);
        ticker.setProcessChannelMode(errors);
        QStringList command = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups")};
        // A preloaded library (a moved clock) is loaded once the user is nobody: loaded into
        // setpriv, it would keep state as root that the program could not open.
        if (qEnvironmentVariableIsSet("LD_PRELOAD"))
            command << QStringLiteral("env") << "LD_PRELOAD=" + qEnvironmentVariable("LD_PRELOAD");
        command << QString::fromStdString((network.programFolder() / "Veltrune").string());
        ticker.start(QStringLiteral("setpriv"), command);
        if (!ticker.waitForStarted(5000))
            return {};
        QString bar;
        WaitFor([&] { return !(bar = Window(kBarTitle)).isEmpty() && BarGeometry(bar).isValid(); });
        return bar;
    }

    void Stop()
    {
        ticker.terminate();
        EXPECT_TRUE(ticker.waitForFinished(10000));
        EXPECT_EQ(ticker.exitCode(), 0);
    }

    QString Statistics() const
    {
        return QString::fromStdString((home.path() / "frames.txt").string());
    }

    // The first mapped window whose name matches, or empty.
    QString Window(const char* name) const
    {
        return display
            .run(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QLatin1String(name)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .value(0);
    }

    QRect BarGeometry(const QString& window) const
    {
        const QString text =
            display.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(text.toLatin1().constData(),
                        "Window %*s Position: %d,%d %*s %*s "
                        "Geometry: %dx%d",
                        &x, &y, &w, &h) != 4)
            return {};
        return QRect(x, y, w, h);
    }

    void Xdotool(const QStringList& arguments) const
    {
        display.run(QStringLiteral("xdotool"), arguments);
        QThread::msleep(300);
    }

    // Opens the bar's menu and presses the accelerator keys of a command.
    void MenuCommand(const QString& bar, const QStringList& keys)
    {
        const QRect g = BarGeometry(bar);
        Xdotool({QStringLiteral("mousemove"), QString::number(g.center().x()),
                 QString::number(g.center().y()), QStringLiteral("click"), QStringLiteral("3")});
        for (const QString& key : keys)
            Xdotool({QStringLiteral("key"), key});
    }

    struct SettingsWindows
    {
        QString dialog;
        QString question;
    };

    // Settings, a new font size, OK and Yes to the question.
    SettingsWindows ApplyFontSize(const QString& bar, int size)
    {
        MenuCommand(bar, {QStringLiteral("g")});
        SettingsWindows windows;
        QString& settings = windows.dialog;
        if (!WaitFor([&] { return !(settings = Window("^Settings$")).isEmpty(); }))
            return {};
        // The Display page is open: the tab bar, then the font name, then the size.
        Xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                 QStringLiteral("ctrl+a")});
        Xdotool({QStringLiteral("type"), QString::number(size)});
        Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), settings,
                 QStringLiteral("438"), QStringLiteral("452"), QStringLiteral("click"),
                 QStringLiteral("1")});
        WaitFor([&] { return !(windows.question = Window(kMessageBoxTitle)).isEmpty(); });
        Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return windows;
    }

    std::string UserValue(const char* section, const char* key) const
    {
        return ReadIniValue(userIni, section, key, "");
    }

    // Pixels the strip advanced per second, over about two seconds.
    double ScrollSpeed() const
    {
        const auto pixels = [this](qint64& ms) {
            QFile file(Statistics());
            file.open(QIODevice::ReadOnly);
            const QList<QByteArray> fields = file.readAll().trimmed().split('\n').last().split(' ');
            ms = fields.value(0).toLongLong();
            return fields.value(2).toLongLong();
        };
        qint64 startMs = 0;
        qint64 endMs = 0;
        WaitFor([&] { return pixels(startMs) > 0; });
        const qint64 start = pixels(startMs);
        QThread::msleep(2200);
        const qint64 end = pixels(endMs);
        return endMs > startMs ? (end - start) * 1000.0 / (endMs - startMs) : 0.0;
    }

    VirtualDisplay display;
    BarNetwork network;
    TempDir home;
    const std::filesystem::path etc = network.programFolder().parent_path() / "etc";
    const std::filesystem::path userIni = home.path() / ".config" / "veltrune" / "configTicker.ini";
    std::string adminText;
    std::string shippedText;
    uid_t uid = 0;
    gid_t gid = 0;
    QProcess ticker;
};

TEST_F(TickerUserTest, ChoicesGoToTheUsersOwnFileAndOutliveARestart)
{
    QString bar = Start();
    ASSERT_FALSE(bar.isEmpty()) << "the bar came up";
    const int smallHeight = BarGeometry(bar).height();

    MenuCommand(bar, {QStringLiteral("s"), QStringLiteral("s")}); // Speed, Slow
    EXPECT_TRUE(WaitFor([&] { return UserValue("settings", "speed") == "slow"; }));
    ASSERT_FALSE(ApplyFontSize(bar, 20).dialog.isEmpty()) << "Settings opened";
    EXPECT_TRUE(WaitFor([&] { return UserValue("ticker_label", "size") == "20"; }));
    EXPECT_TRUE(WaitFor([&] { return BarGeometry(bar).height() > smallHeight; }))
        << "the new size is in effect at once";
    const int bigHeight = BarGeometry(bar).height();
    Stop();

    EXPECT_EQ(ReadFile(etc / "configTicker.ini"), adminText)
        << "the administrator's file is as it was";
    EXPECT_EQ(ReadFile(network.tickerIni()), shippedText) << "and so are the shipped defaults";
    struct stat owner = {};
    ASSERT_EQ(stat(userIni.c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, uid);

    // The administrator moves everybody's bar to the top; the user's own choices stay.
    WriteAdministratorsFile("speed=medium\r\nlocation=top\r\n");
    bar = Start();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_TRUE(WaitFor([&] {
        const QRect g = BarGeometry(bar);
        return g.top() == 0 && g.height() == bigHeight;
    })) << "at the top, with the user's font size";
    // Away from the bar, which pauses under the mouse: slow is about 24 pixels a second,
    // medium about 90.
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("540")});
    const double speed = ScrollSpeed();
    EXPECT_GT(speed, 5.0);
    EXPECT_LT(speed, 45.0) << "the slow speed is in effect";
    Stop();
}

TEST_F(TickerUserTest, SettingsSaysWhenTheUsersFolderCannotBeWritten)
{
    const std::filesystem::path folder = userIni.parent_path();
    std::filesystem::create_directories(folder);
    std::ofstream(userIni) << "[ticker_label]\r\nsize=14\r\n";
    // Left to root: the user may read it but not write in it.
    const QString bar = Start();
    ASSERT_FALSE(bar.isEmpty());
    const SettingsWindows windows = ApplyFontSize(bar, 20);
    ASSERT_FALSE(windows.dialog.isEmpty());
    EXPECT_TRUE(WaitFor([&] {
        const QString box = Window(kMessageBoxTitle);
        return !box.isEmpty() && box != windows.question;
    })) << "an error box follows the question";
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_EQ(Window("^Settings$"), windows.dialog) << "Settings stays open";
    EXPECT_EQ(ReadFile(userIni), "[ticker_label]\r\nsize=14\r\n");
    Stop();
}

// The administrator fixes the bar at the bottom in a mandatory file that the user cannot read
// (root's, mode 600): the user's own "top" must not take its place.
TEST_F(TickerUserTest, AMandatoryFileTheUserCannotReadKeepsTheUsersOwnValueOffTheBar)
{
    std::filesystem::create_directories(userIni.parent_path());
    std::ofstream(userIni) << "[settings]\r\nlocation=top\r\n";
    ASSERT_EQ(chown(userIni.c_str(), uid, gid), 0);
    const std::filesystem::path mandatory = etc / "mandatory" / "configTicker.ini";
    std::filesystem::create_directories(mandatory.parent_path());
    std::ofstream(mandatory) << "[settings]\r\nlocation=bottom\r\n";
    std::filesystem::permissions(mandatory, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);

    const QString bar = Start(QProcess::SeparateChannels);
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_TRUE(WaitFor([&] {
        const QRect g = BarGeometry(bar);
        return g.isValid() && g.bottom() == 1079;
    })) << "the administrator's default, at the bottom of the 1080-pixel screen";
    Stop();
    const QString errors = QString::fromLocal8Bit(ticker.readAllStandardError());
    EXPECT_TRUE(errors.contains(QString::fromStdString(
        "cannot read " + mandatory.string() + ": " +
        std::make_error_code(std::errc::permission_denied).message() +
        "; the keys it fixes are unknown")))
        << errors.toStdString();
}

// A news folder the user may not read opens by its path all the same, and only the lookup of
// lastupdate.txt in it is refused: the log gives the system's reason, not a missing file.
TEST_F(TickerUserTest, ANewsFolderTheUserMayNotReadIsLoggedWithTheSystemsReason)
{
    const std::filesystem::path secret = network.newsFolder().parent_path() / "secret";
    std::filesystem::create_directories(secret);
    WriteLastUpdate(secret, "20260101120000000");
    std::filesystem::permissions(secret, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    network.AddNewsFolder("Secret", secret);

    ASSERT_FALSE(Start(QProcess::SeparateChannels).isEmpty());
    const std::string said = "news folder \"Secret\": " + secret.string() + " cannot be read (" +
                             std::make_error_code(std::errc::permission_denied).message() + ")";
    QString errors;
    ticker.setReadChannel(QProcess::StandardError);
    EXPECT_TRUE(WaitFor([&] {
        ticker.waitForReadyRead(100);
        errors += QString::fromLocal8Bit(ticker.readAllStandardError());
        return errors.contains(QString::fromStdString(said));
    })) << errors.toStdString();
    EXPECT_FALSE(errors.contains("has no lastupdate.txt")) << errors.toStdString();
    Stop();
}

} // namespace
} // namespace veltrune::ticker
