// Links opened off the UI thread, and the end of the program that waits for them only so long.
#include "platform/linkOpener.h"
#include "tests/support/testDoubles.h"
#include "ticker/news/openLinkThread.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::ticker;

namespace {

TEST(OpenLinkThreadTest, OpenLinkInBackgroundOpensOnceOffTheUiThread)
{
    RecordingLinkOpener opener;
    ScopedReplacement<LinkOpener> installed{opener};
    OpenLinkInBackground(QStringLiteral("https://example.com/item"));
    QElapsedTimer timer;
    timer.start();
    while (opener.opened().isEmpty() && timer.elapsed() < 2000)
        QThread::msleep(5);
    EXPECT_EQ(opener.opened(), QStringList{"https://example.com/item"});
    EXPECT_TRUE(TOpenLinkThread::WaitForAll(std::chrono::seconds(10)));
}

// An opener stuck in the desktop's handler, as one on a share that does not answer, until it is
// let go.
class HangingLinkOpener final : public LinkOpener
{
public:
    bool open(const QString&) override
    {
        started.release();
        release.acquire();
        return true;
    }
    QSemaphore started;
    QSemaphore release;
};

TEST(LinkOpenerThreadsTest, TheExitWaitsForOpenersUntilTheyEndOrTheLimitPasses)
{
    HangingLinkOpener opener;
    ScopedReplacement<LinkOpener> installed{opener};
    OpenLinkInBackground(QStringLiteral("https://example.com/a"));
    OpenLinkInBackground(QStringLiteral("https://example.com/b"));
    ASSERT_TRUE(opener.started.tryAcquire(2, 5000));
    EXPECT_FALSE(TOpenLinkThread::WaitForAll(std::chrono::milliseconds(200)));

    opener.release.release(2);
    EXPECT_TRUE(TOpenLinkThread::WaitForAll(std::chrono::seconds(10)));
    EXPECT_EQ(EndAfterLinkOpeners(5, std::chrono::seconds(1)), 5) << "nothing left to wait for";
}

TEST(LinkOpenerThreadsDeathTest, AnOpenerThatHangsDoesNotHoldTheExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static HangingLinkOpener opener; // never let go
            static ScopedReplacement<LinkOpener> installed{opener};
            OpenLinkInBackground(QStringLiteral("https://example.com/stuck"));
            opener.started.acquire();
            EndAfterLinkOpeners(3, std::chrono::milliseconds(200));
        },
        testing::ExitedWithCode(3), "");
}

} // namespace
