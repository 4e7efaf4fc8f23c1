// The whole Veltrune program, started from a copy beside a temporary configuration: it loads
// the news, reloads on its interval, ends cleanly when asked to close in mid-reload, and keeps to
// one bar on a display however often it is started.
#include "tests/ticker/barFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;

// The first four figures (milliseconds, frames, pixels, reloads) of the statistics file's
// latest line.
QList<qint64> LatestStatistics(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    QList<qint64> values;
    for (const QByteArray& field : lines.last().split(' '))
        values << field.toLongLong();
    return values.size() >= 4 ? values.mid(0, 4) : QList<qint64>{};
}

class TickerProgramTest : public testing::Test
{
protected:
    // Vertical scrolling without a speed ends a pass every few ticks, so a reload falls due
    // every second and runs almost at once.
    TickerProgramTest() : network("update_interval=1\r\nscrollingModel=vertical\r\n")
    {
        for (int i = 1; i <= 300; ++i)
            network.AddItem(i, 2 + i % 4, "Item number " + std::to_string(i));
        program = network.DeployProgram();
        statistics = QString::fromStdString((network.dataHome() / "frames.txt").string());
    }

    void Start(QProcess& process)
    {
        // Figures of an earlier run would count as reloads of this one.
        QFile::remove(statistics);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", QString::fromStdString(network.dataHome().string()));
        env.insert("VELTRUNE_FRAME_STATS", statistics);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // Waits until the program has run `count` reloads; false on timeout.
    bool WaitForReloads(int count, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const QList<qint64> s = LatestStatistics(statistics);
            if (!s.isEmpty() && s[3] >= count)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    BarNetwork network;
    QString program;
    QString statistics;
};

TEST_F(TickerProgramTest, ReloadsOnItsIntervalAndClosesCleanlyInMidReload)
{
    QProcess process;
    Start(process);
    ASSERT_TRUE(WaitForReloads(3, 20000)) << "reloads at the end of passes, once a second";
    EXPECT_TRUE(std::filesystem::exists(network.dataHome() / "Veltrune Ticker" / "News" / "Office" /
                                        "20260101000000001.txt"))
        << "the news folder was copied into the local cache";

    // Close requests at different moments of the reload cycle; none may hang the program.
    for (const int delayMs : {0, 130, 370, 610}) {
        if (process.state() == QProcess::NotRunning) {
            Start(process);
            ASSERT_TRUE(WaitForReloads(1, 20000));
        }
        QThread::msleep(delayMs);
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(10000)) << "no deadlock after " << delayMs << " ms";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

// A session on a virtual X display with a window manager and a tray, as the X server sees it.
class XSession
{
public:
    explicit XSession(const veltrune::test::VirtualDisplay& display) : display_(display) {}

    // Bars of the ticker on the screen: windows the window manager manages, of the ticker's
    // class, mapped.
    int Bars() const
    {
        int bars = 0;
        const QString list = display_.run("xprop", {"-root", "_NET_CLIENT_LIST"});
        for (QString id : list.section('#', 1).split(',', Qt::SkipEmptyParts)) {
            id = id.trimmed();
            if (display_.run("xprop", {"-id", id, "WM_CLASS"}).contains("\"Veltrune\"") &&
                display_.run("xwininfo", {"-id", id}).contains("IsViewable"))
                ++bars;
        }
        return bars;
    }

    // The ticker's icons docked in the tray's panel.
    int TrayIcons() const
    {
        int icons = 0;
        int panelDepth = -1;
        for (const QString& line : display_.run("xwininfo", {"-root", "-tree"}).split('\n')) {
            const int depth = static_cast<int>(line.indexOf(QRegularExpression("\\S")));
            if (panelDepth >= 0 && depth <= panelDepth)
                panelDepth = -1;
            if (line.contains("(\"panel\" \"trayer\")"))
                panelDepth = depth;
            else if (panelDepth >= 0 && line.contains("(\"Veltrune\""))
                ++icons;
        }
        return icons;
    }

    // Height kept clear at the bottom of the screen.
    int ReservedAtTheBottom() const
    {
        const QStringList area =
            display_.run("xprop", {"-root", "_NET_WORKAREA"}).section('=', 1).split(',');
        return area.size() >= 4 ? 1080 - area[1].toInt() - area[3].toInt() : -1;
    }

private:
    const veltrune::test::VirtualDisplay& display_;
};

TEST(TickerSecondStartTest, ASecondStartShowsTheRunningBarAndEnds)
{
    constexpr int kWaitMs = 15000;
    veltrune::test::VirtualDisplay display;
    if (!display.available())
        GTEST_SKIP() << "no Xvfb";
    for (const char* tool : {"trayer", "xdotool", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "needs " << tool;
    }
    ASSERT_NE(display.start("trayer", {"--edge", "top", "--align", "right", "--widthtype",
                                       "request", "--height", "24", "--SetDockType", "true",
                                       "--SetPartialStrut", "true"}),
              nullptr);
    const XSession session(display);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.ReservedAtTheBottom() == 0; }, kWaitMs));

    BarNetwork network("location=bottom\r\n");
    network.AddItem(1, 3, "One bar only");
    const QString program = network.DeployProgram();
    // DISPLAY and XDG_RUNTIME_DIR are the virtual display's, as a desktop session's are.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_DATA_HOME", QString::fromStdString(network.dataHome().string()));
    const auto first = veltrune::test::StartProgram(program, {}, env);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return session.Bars() == 1 && session.TrayIcons() == 1 &&
                   session.ReservedAtTheBottom() > 0;
        },
        kWaitMs))
        << "the first start shows its bar and its icon";

    const auto startAgain = [&] {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, {});
        EXPECT_TRUE(second.waitForFinished(15000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_TRUE(said.startsWith("Veltrune: bar: ")) << said.toStdString();
        EXPECT_TRUE(said.contains("already runs on this display")) << said.toStdString();
    };
    startAgain();
    QThread::msleep(1000);
    EXPECT_EQ(session.Bars(), 1);
    EXPECT_EQ(session.TrayIcons(), 1);

    // Stand-by from the bar's menu hides the bar; a start brings it back, docked.
    const int reserved = session.ReservedAtTheBottom();
    display.run("xdotool",
                {"mousemove", "960", QString::number(1080 - reserved / 2), "click", "3"});
    QThread::msleep(500);
    display.run("xdotool", {"key", "t"});
    QThread::msleep(300);
    display.run("xdotool", {"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.Bars() == 0 && session.ReservedAtTheBottom() == 0; }, kWaitMs))
        << "in stand-by";
    startAgain();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return session.Bars() == 1 && session.ReservedAtTheBottom() == reserved; }, kWaitMs))
        << "the bar is back from stand-by, docked";
    EXPECT_EQ(session.TrayIcons(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
    veltrune::test::EndProgram(*first);
    EXPECT_EQ(first->exitCode(), 0);
}

} // namespace
} // namespace veltrune::ticker
