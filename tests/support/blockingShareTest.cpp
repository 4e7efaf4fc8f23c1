// The blocking share behaves like a real share: it passes files through, counts requests,
// holds every request while blocked, and lets a killed caller go.
#include "tests/support/blockingShare.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace veltrune::test {
namespace {

namespace fs = std::filesystem;

class BlockingShareTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!share.available())
            GTEST_SKIP() << share.skipReason();
    }
    BlockingShare share;
};

TEST_F(BlockingShareTest, PassesFilesThroughAndCountsEveryLookup)
{
    TempDir scratch;
    {
        std::ofstream(share.mountPoint() / "item.txt") << "[news]\r\n";
    }
    EXPECT_EQ(ReadFile(share.backing() / "item.txt"), "[news]\r\n");

    const long before = share.counts()["getattr"];
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(fs::exists(share.mountPoint() / "item.txt"));
    EXPECT_GE(share.counts()["getattr"] - before, 10);
}

TEST_F(BlockingShareTest, HoldsRequestsWhileBlockedAndServesThemOnceUnblocked)
{
    share.block();
    std::atomic<bool> done{false};
    std::thread caller([&] {
        struct stat st = {};
        ::stat((share.mountPoint() / "x").c_str(), &st);
        done = true;
    });
    QThread::msleep(300);
    EXPECT_FALSE(done.load());
    share.unblock();
    caller.join();
    EXPECT_TRUE(done.load());
}

// A caller that is killed, and one whose wait a caught signal interrupts, both leave the
// blocked request at once, and the share goes on serving afterwards: the interrupt must not
// take the file system down with it (a share that turned ENOTCONN would let hang tests pass
// for the wrong reason).
TEST_F(BlockingShareTest, AnInterruptedCallerIsLetGoAndTheShareGoesOnServing)
{
    std::ofstream(share.backing() / "item.txt") << "[news]\r\n";
    for (const int signal : {SIGKILL, SIGUSR2}) {
        SCOPED_TRACE(strsignal(signal));
        share.block();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct sigaction action = {};
            action.sa_handler = [](int) {};
            sigaction(SIGUSR2, &action, nullptr); // no SA_RESTART: the call ends with EINTR
            struct stat st = {};
            const int result = ::stat((share.mountPoint() / "item.txt").c_str(), &st);
            _exit(result == -1 && errno == EINTR ? 0 : 1);
        }
        QThread::msleep(200);
        kill(child, signal);
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < 10000)
            QThread::msleep(10);
        share.unblock();
        if (reaped == 0)
            waitpid(child, &status, 0);
        EXPECT_EQ(reaped, child) << "the interrupted caller stayed in its request";
        if (signal == SIGKILL)
            EXPECT_TRUE(WIFSIGNALED(status));
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the call ended with EINTR";

        struct stat st = {};
        EXPECT_EQ(::stat((share.mountPoint() / "item.txt").c_str(), &st), 0)
            << "the share still serves: " << std::strerror(errno);
    }
}

} // namespace
} // namespace veltrune::test
