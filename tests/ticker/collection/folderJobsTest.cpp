// Folder work run apart: a late result is kept for the next collection, once, and work that
// fails says why and counts as no answer.
#include "tests/ticker/collection/collectionLog.h"
#include "ticker/collection/folderSync.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace veltrune::ticker;
using veltrune::test::CollectionLog;
using namespace std::chrono_literals;

namespace {

auto Soon()
{
    return std::chrono::steady_clock::now() + 5s;
}

TEST(FolderJobs, AResultThatCameLateIsTakenOnceAndOnlyThen)
{
    FolderJobs<int> jobs;
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    const auto ticket = jobs.Start("Main", [released] {
        released.wait();
        return 7;
    });
    EXPECT_FALSE(FolderJobs<int>::Wait(ticket, std::chrono::steady_clock::now() + 10ms));
    EXPECT_FALSE(jobs.TakeLate("Main"));
    // Still running: not started again.
    EXPECT_FALSE(jobs.Start("Main", [] { return 8; }));

    go.set_value();
    for (int k = 0; k < 500 && jobs.AnyRunning(); ++k)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(jobs.TakeLate("Main"), 7);
    EXPECT_FALSE(jobs.TakeLate("Main"));

    // A result its waiter had is not late.
    EXPECT_EQ(FolderJobs<int>::Wait(jobs.Start("Main", [] { return 9; }), Soon()), 9);
    EXPECT_FALSE(jobs.TakeLate("Main"));
}

TEST(FolderJobs, WorkThatThrowsSaysWhyAndBringsNoResult)
{
    CollectionLog log;
    FolderJobs<int> jobs;
    const auto ticket =
        jobs.Start("Main", []() -> int { throw std::runtime_error("no memory left"); });
    EXPECT_FALSE(FolderJobs<int>::Wait(ticket, Soon()));
    EXPECT_EQ(log.Count("news folder cache \"Main\" failed: no memory left"), 1) << log.text();
    EXPECT_EQ(FolderJobs<int>::Wait(jobs.Start("Main", [] { return 1; }), Soon()), 1);
}

} // namespace
