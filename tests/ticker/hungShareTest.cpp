// The bar with one of its news folders on a share that stops answering, as a rebooting server or
// a dropped VPN leaves a mount: the bar scrolls on, the other folder's news still arrives, the
// hung folder shows its cached items tagged offline, and the program ends at once when asked.
#include "common/newsItem.h"
#include "tests/support/blockingShare.h"
#include "tests/support/newsFixture.h"
#include "tests/support/testDoubles.h"
#include "tests/ticker/barFixture.h"
#include "tests/ticker/frameChecks.h"
#include "ticker/bar/mainForm.h"
#include "ticker/settings/dataModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace veltrune::ticker {
namespace {

namespace fs = std::filesystem;
using test::BarNetwork;
using test::ProcessEventsFor;
using test::ReloadAndWait;
using test::WaitForReloads;
using veltrune::test::BlockingShare;

class HungShareTest : public testing::Test
{
protected:
    // The shared folder gets `timeout` seconds; `settings` adds to the ticker's settings.
    explicit HungShareTest(int timeout = 1, const std::string& settings = "speed=ultra\r\n")
        : network(settings + "location=bottom\r\nfolder_timeout=" + std::to_string(timeout) +
                  "\r\n"),
          dm(network.programFolderText())
    {
    }

    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        const fs::path remote = share.backing() / "remote";
        veltrune::test::WriteItem(remote, veltrune::test::ItemFile("20260101000000900")
                                              .Date("2026-01-01|09:00:00:000")
                                              .CurrentAt(network.clock().now())
                                              .Submitter("editor")
                                              .Text("From the file server"));
        ASSERT_TRUE(WriteLastUpdate(remote, "20260101120000000"));
        network.AddNewsFolder("Remote", share.mountPoint() / "remote");
        network.AddItem(1, 3, "From this office");
    }

    std::unique_ptr<TFormMain> Start()
    {
        dm.LoadConfiguration();
        auto bar = std::make_unique<TFormMain>(dm);
        bar->show();
        EXPECT_TRUE(WaitForReloads(*bar, 1));
        return bar;
    }

    // Source and status of each row of the strip.
    std::map<std::string, std::vector<bool>> Sources(const TFormMain& bar)
    {
        std::map<std::string, std::vector<bool>> sources;
        for (const NewsRow& row : bar.strip().rows())
            sources[row.newsSource].push_back(row.online);
        return sources;
    }

    BlockingShare share;
    BarNetwork network;
    Tdm dm;
    CountingBeeper beeper;
    ScopedReplacement<Beeper> installedBeeper{beeper};
};

TEST_F(HungShareTest, TheBarScrollsOnAndTheOtherFolderArrivesWhileAShareHangs)
{
    auto bar = Start();
    using Rows = std::map<std::string, std::vector<bool>>;
    ASSERT_EQ(Sources(*bar), (Rows{{"Office", {true}}, {"Remote", {true}}}));

    share.block();
    network.AddItem(2, 3, "Fresh from this office");
    const int framesBefore = bar->framesDrawn();
    const int reloadsBefore = bar->reloadCount();
    bar->ReloadNews();
    ProcessEventsFor(500);
    EXPECT_TRUE(bar->reloadInProgress()) << "the collection waits for the share";
    EXPECT_GT(bar->framesDrawn() - framesBefore, 10) << "the strip moves on meanwhile";
    EXPECT_EQ(bar->strip().itemCount(), 2) << "the old strip stays until the collection ends";

    ASSERT_TRUE(WaitForReloads(*bar, reloadsBefore + 1));
    EXPECT_EQ(Sources(*bar), (Rows{{"Office", {true, true}}, {"Remote", {false}}}))
        << "the hung folder's cached item is shown, tagged offline";

    // The stuck request is not repeated: the next collection does not wait for it again.
    ReloadAndWait(*bar);
    EXPECT_EQ(Sources(*bar), (Rows{{"Office", {true, true}}, {"Remote", {false}}}));

    // The next collection waits for the work still on the share, which now answers.
    share.unblock();
    ReloadAndWait(*bar);
    EXPECT_EQ(Sources(*bar), (Rows{{"Office", {true, true}}, {"Remote", {true}}}))
        << "back online at the next collection";
    bar->close();
}

// A share that answers only after the time limit when the bar starts (a server busy with an
// office logging in): the folder is collected again within seconds, and its news shows online
// at the pass end that follows, not a reload countdown later.
class SlowShareAtStartTest : public HungShareTest
{
protected:
    SlowShareAtStartTest() : HungShareTest(1, "speed=ultra\r\nupdate_interval=600\r\n") {}
};

TEST_F(SlowShareAtStartTest, ItsNewsShowsOnlineSecondsAfterTheShareAnswers)
{
    using Rows = std::map<std::string, std::vector<bool>>;
    share.block();
    // The share answers a second after the first collection gave up on it.
    QElapsedTimer answered;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(2000, [&] {
            share.unblock();
            answered.start();
        });
    });
    auto bar = Start();
    EXPECT_EQ(Sources(*bar), (Rows{{"Office", {true}}})) << "nothing cached of the slow folder";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Sources(*bar) == Rows{{"Office", {true}}, {"Remote", {true}}}; }, 20000))
        << "the slow folder's news never showed online";
    std::printf("the slow folder's news showed %lld ms after its share answered\n",
                answered.elapsed());
    bar->close();
}

class HungShareExitTest : public HungShareTest
{
protected:
    // A time limit long enough that only giving up on the share can end a collection in time;
    // vertical scrolling without a speed ends a pass every few ticks, so that with an interval
    // of one second a reload falls due every second and starts almost at once.
    HungShareExitTest() : HungShareTest(60, "update_interval=1\r\nscrollingModel=vertical\r\n") {}
};

TEST_F(HungShareExitTest, ExitDoesNotWaitForTheShare)
{
    auto bar = Start();
    share.block();
    bar->ReloadNews();
    ProcessEventsFor(300);
    ASSERT_TRUE(bar->reloadInProgress());

    QElapsedTimer timer;
    timer.start();
    bar->poExitClick();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(bar->collectionsEnded());
    EXPECT_FALSE(bar->ticksRunning());
    EXPECT_EQ(ReadFolderStatus(CacheSubfolder(dm.config.cacheFolder, "Remote")), "ONLINE")
        << "a collection cut short by the exit marks nothing";
}

TEST_F(HungShareExitTest, TheProgramEndsWithinTwoSecondsOfSigtermWhileAShareHangs)
{
    const QString statistics = QString::fromStdString((network.dataHome() / "frames.txt").string());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTRUNE_FRAME_STATS", statistics);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(network.DeployProgram(), {});
    ASSERT_TRUE(process.waitForStarted(5000));
    // The first collection has been shown once the statistics name a reload.
    QElapsedTimer started;
    started.start();
    for (;;) {
        QFile file(statistics);
        const QByteArray lines = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : "";
        // The fourth figure of a line counts the reloads shown.
        if (!lines.isEmpty() && lines.split('\n').last().split(' ').value(3).toInt() > 0)
            break;
        ASSERT_LT(started.elapsed(), 20000) << "no collection shown";
        QThread::msleep(50);
    }

    share.block();
    // The interval of one second makes the next collection start, and wait for the share, soon.
    QThread::msleep(2500);
    QElapsedTimer timer;
    timer.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    std::printf("the program ended %lld ms after SIGTERM\n", timer.elapsed());
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The configuration folder on a share that does not answer from the start: nothing the start
// does waits for it, so the bar is up and drawing at once with the news of the other folders, and
// the first collection that hears from the folder brings its colour mode.
class HungConfigurationShareTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
        fs::create_directories(share.backing() / "config");
        std::ofstream(share.backing() / "config" / "backcolor.ini")
            << "[settings]\r\nbackcolor=3\r\n";
        network.SetConfigurationFolder(share.mountPoint() / "config");
        network.AddItem(1, 3, "From this office");
    }

    BlockingShare share;
    BarNetwork network{"speed=ultra\r\nlocation=bottom\r\nfolder_timeout=1\r\n"};
    CountingBeeper beeper;
    ScopedReplacement<Beeper> installedBeeper{beeper};
};

TEST_F(HungConfigurationShareTest, TheBarIsUpAndDrawingWithinASecondOfStart)
{
    share.block();
    // Should the start wait for the share after all, the share answers after ten seconds, so
    // that the test fails on the time below instead of hanging.
    std::atomic<bool> release{false};
    std::thread releaser([&] {
        for (int k = 0; k < 100 && !release; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        share.unblock();
    });

    QElapsedTimer timer;
    timer.start();
    Tdm dm(network.programFolderText());
    ASSERT_TRUE(dm.LoadConfiguration());
    auto bar = std::make_unique<TFormMain>(dm);
    bar->show();
    while (!(bar->isVisible() && bar->framesDrawn() > 0) && timer.elapsed() < 20000)
        ProcessEventsFor(5);
    const qint64 drawingAfter = timer.elapsed();
    std::printf("the bar drew its first frame %lld ms after start\n", drawingAfter);
    EXPECT_LT(drawingAfter, 1000);

    ASSERT_TRUE(WaitForReloads(*bar, 1));
    ASSERT_EQ(bar->strip().rows().size(), 1u);
    EXPECT_EQ(bar->strip().rows()[0].newsText, "From this office");
    EXPECT_EQ(bar->strip().colourMode(), 0) << "no colour mode heard of yet";

    release = true;
    releaser.join();
    for (int k = 0; k < 50 && bar->strip().colourMode() != 3; ++k)
        ReloadAndWait(*bar);
    EXPECT_EQ(bar->strip().colourMode(), 3) << "a collection brings the colour mode";
    bar->close();
}

} // namespace
} // namespace veltrune::ticker
