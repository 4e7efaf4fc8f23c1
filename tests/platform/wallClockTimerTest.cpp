// A timer on the wall clock: it fires at its moment, a moment already past fires it at once,
// and a stopped or restarted one fires only for its latest moment.
#include "platform/wallClockTimer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace veltrune;
using namespace std::chrono_literals;

namespace {

TEST(WallClockTimer, FiresAtItsMomentOnceAndNotWhenStopped)
{
    WallClockTimer timer;
    QSignalSpy fired(&timer, &WallClockTimer::timeout);
    const auto at = std::chrono::system_clock::now() + 100ms;
    timer.start(at);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.moment(), at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == 1; }, 5000));
    EXPECT_GE(std::chrono::system_clock::now(), at);
    EXPECT_FALSE(timer.isActive());

    timer.start(std::chrono::system_clock::now() - 24h); // the clock went past it
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.count() == 2; }, 5000));

    timer.start(std::chrono::system_clock::now() + 50ms);
    timer.stop();
    timer.start(std::chrono::system_clock::now() + 24h);
    QTest::qWait(200);
    EXPECT_EQ(fired.count(), 2);
    EXPECT_TRUE(timer.isActive());
}

} // namespace
