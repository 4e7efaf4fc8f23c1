// The desktop bar on the second of two monitors: Xvfb split by xrandr into a 1920x1080 monitor
// and a 1280x1024 one to its right, with openbox.
#include "tests/support/testSupport.h"
#include "tests/ticker/appBarXSupport.h"
#include "ticker/bar/appBar.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using Cardinals = std::vector<std::uint32_t>;

const QRect Left(0, 0, 1920, 1080);
const QRect Right(1920, 0, 1280, 1024);

class AppBarMonitorsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), Left);
        bar = std::make_unique<TAppBar>();
        bar->setWindowTitle(QStringLiteral("Veltrune Ticker v.1.3"));
    }
    void TearDown() override
    {
        bar.reset();
        WaitUntil([] {
            return ReadRootCardinals("_NET_WORKAREA").size() >= 4 &&
                   WorkArea() == QRect(0, 0, 3200, 1080);
        });
    }

    // A normal window started at `at`, maximised on the monitor it sits on.
    QRect MaximisedWindowAt(QPoint at)
    {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Maximise me"));
        window->setGeometry(QRect(at, QSize(300, 200)));
        window->show();
        return MaximisedGeometry(window->winId());
    }

    std::unique_ptr<TAppBar> bar;
};

TEST_F(AppBarMonitorsTest, BottomOfTheSecondMonitorReservesFromTheRootEdge)
{
    bar->MonitorIndex = 1;
    bar->BarPosition = 2;
    bar->SetEdge(abeBottom);
    bar->show();

    // Qt 6.8 gives the widget of a window shown on another screen its old size for a moment.
    EXPECT_TRUE(WaitUntil([&] { return bar->geometry() == QRect(1920, 1000, 1280, 24); }))
        << QDebug::toString(bar->geometry()).toStdString();
    // The shorter monitor ends 56 pixels above the root's bottom edge.
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 1920, 3199}));
    EXPECT_TRUE(WaitUntil([&] {
        return OuterGeometry(bar->winId()) == QRect(1920, 1000, 1280, 24);
    })) << QDebug::toString(OuterGeometry(bar->winId())).toStdString();

    const QRect onRight = MaximisedWindowAt(QPoint(2100, 100));
    EXPECT_EQ(onRight.left(), 1920);
    EXPECT_EQ(onRight.y() + onRight.height(), 1000);
    const QRect onLeft = MaximisedWindowAt(QPoint(100, 100));
    EXPECT_EQ(onLeft.y() + onLeft.height(), 1080);
}

TEST_F(AppBarMonitorsTest, TopOfTheSecondMonitorThenBackToThePrimary)
{
    bar->MonitorIndex = 1;
    bar->BarPosition = 1;
    bar->SetEdge(abeTop);
    bar->show();
    EXPECT_TRUE(WaitUntil([&] { return bar->geometry() == QRect(1920, 0, 1280, 24); }))
        << QDebug::toString(bar->geometry()).toStdString();
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 24, 0, 0, 0, 0, 0, 1920, 3199, 0, 0}));

    // The monitor command: another index, the same edge again.
    bar->MonitorIndex = 0;
    bar->SetEdge(abeTop);
    bar->UpdateBar();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 1920, 24));
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 24, 0, 0, 0, 0, 0, 0, 1919, 0, 0}));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar->winId()) == QRect(0, 0, 1920, 24); }));
}

} // namespace
} // namespace veltrune::ticker

// The monitors are set before the window manager starts, so it sees them from the start.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    veltrune::test::VirtualDisplay display(QStringLiteral("3200x1080x24"), false);
    if (display.available()) {
        veltrune::test::SplitIntoTwoMonitors(display);
        display.startWindowManager();
    }
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
