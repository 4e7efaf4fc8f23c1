// Work on a share that may not answer, kept off the UI thread.
#include "manager/shareCalls.h"

#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <memory>

using veltrune::manager::ShareCalls;

namespace {

// Work that returns only when let go, as a request to a hung share does.
struct HeldWork
{
    std::promise<void> release;
    // Initialised from release, so it has to stay declared after it. A shared future can be copied
    // into each piece of work, and a single set_value lets them all go.
    std::shared_future<void> released = release.get_future().share();

    std::function<ShareCalls::Delivery()> Work(std::function<void()> delivered)
    {
        // The future is captured by copy and not through this, so a waiting thread does not depend
        // on the HeldWork object. The work just returns the delivery; running it is left to
        // ShareCalls.
        return [released = released, delivered]() -> ShareCalls::Delivery {
            released.wait();
            return delivered;
        };
    }
};

TEST(ShareCalls, OverdueWorkIsSaidSoAndItsLateResultStillArrives)
{
    ShareCalls calls;
    HeldWork held;
    int overdue = 0;
    int delivered = 0;
    ASSERT_TRUE(calls.Start("folder", held.Work([&] { ++delivered; }),
                            std::chrono::milliseconds(50), [&] { ++overdue; }));
    // qWaitFor processes Qt events while it waits, which a plain sleep would not do.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overdue == 1; }));
    EXPECT_TRUE(calls.Running("folder"));
    EXPECT_FALSE(calls.Start("folder", held.Work([] {}), std::chrono::milliseconds(50), [] {}))
        << "no second thread waits on the same share";

    held.release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 1; }));
    EXPECT_FALSE(calls.AnyRunning());
    EXPECT_EQ(overdue, 1);
}

TEST(ShareCalls, AnswersInTimeAreDeliveredWithoutOverdueAndLateOnesDieWithTheOwner)
{
    int overdue = 0;
    int delivered = 0;
    {
        ShareCalls calls;
        ASSERT_TRUE(calls.Start(
            "quick", [&]() -> ShareCalls::Delivery { return [&] { ++delivered; }; },
            std::chrono::milliseconds(5000), [&] { ++overdue; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 1; }));
    }
    HeldWork held;
    {
        // The block ends while the work is still held, so destroying ShareCalls must not wait for
        // it, or the release below would never be reached.
        ShareCalls calls;
        ASSERT_TRUE(calls.Start("hung", held.Work([&] { ++delivered; }),
                                std::chrono::milliseconds(5000), [&] { ++overdue; }));
    }
    held.release.set_value();
    // Gives a late result time to arrive through the event loop; checking at once would pass even
    // if one were on its way.
    QTest::qWait(100);
    EXPECT_EQ(delivered, 1) << "nothing reaches an owner that is gone";
    EXPECT_EQ(overdue, 0);
}

} // namespace
