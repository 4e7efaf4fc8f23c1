// The whole Veltrune program, started from a copy beside a temporary configuration: it loads
// the news, reloads on its interval, and ends cleanly when asked to close in mid-reload.
#include "tests/ticker/barFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;

// The latest "milliseconds frames pixels reloads" line of the statistics file.
QList<qint64> LatestStatistics(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    QList<qint64> values;
    for (const QByteArray& field : lines.last().split(' '))
        values << field.toLongLong();
    return values.size() == 4 ? values : QList<qint64>{};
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

} // namespace
} // namespace veltrune::ticker
