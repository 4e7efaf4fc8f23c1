// The desktop bar while the screens change under it: Xvfb split by xrandr into a 1920x1080
// monitor and a 1280x1024 one to its right, with openbox; the right monitor is then removed and
// the screen shrunk, and then the screen is made smaller still.
#include "tests/support/testSupport.h"
#include "tests/ticker/appBarXSupport.h"
#include "ticker/bar/appBar.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::ticker {

// The display the test runs on, for its xrandr commands.
veltrune::test::VirtualDisplay* g_display = nullptr;

namespace {

using namespace veltrune::test;
using Cardinals = std::vector<std::uint32_t>;


void Xrandr(const QStringList& arguments)
{
    g_display->run(QStringLiteral("xrandr"), arguments);
}

// One test: each step leaves the screens as the next one starts from.
TEST(AppBarScreens, TheDockedBarFollowsAMonitorThatGoesAndAScreenThatShrinks)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    TAppBar bar;
    bar.setWindowTitle(QStringLiteral("Veltrune Ticker v.1.3"));
    bar.MonitorIndex = 1;
    bar.BarPosition = 2;
    bar.SetEdge(abeBottom);
    bar.show();
    ASSERT_TRUE(WaitUntil([&] { return OuterGeometry(bar.winId()) == QRect(1920, 1000, 1280, 24); }))
        << QDebug::toString(OuterGeometry(bar.winId())).toStdString();

    // The right monitor is unplugged: the bar docks on the primary one, as the bar's monitor
    // command does for a monitor that is not there.
    Xrandr({"--delmonitor", "RIGHT"});
    Xrandr({"--fb", "1920x1080"});
    ASSERT_TRUE(WaitUntil([] { return QGuiApplication::screens().size() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar.winId()) == QRect(0, 1056, 1920, 24); }))
        << QDebug::toString(OuterGeometry(bar.winId())).toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        return ReadCardinals(bar.winId(), "_NET_WM_STRUT_PARTIAL") ==
               Cardinals{0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1919};
    }));
    EXPECT_EQ(bar.MonitorIndex, 1) << "the user's choice, for when that monitor comes back";

    // The screen is made smaller: the bar sits at its new bottom edge, and its strut reserves
    // that strip and no other.
    Xrandr({"--setmonitor", "SMALL", "1600/423x900/238+0+0", "none"});
    Xrandr({"--delmonitor", "LEFT"});
    Xrandr({"--fb", "1600x900"});
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar.winId()) == QRect(0, 876, 1600, 24); }))
        << QDebug::toString(OuterGeometry(bar.winId())).toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        return ReadCardinals(bar.winId(), "_NET_WM_STRUT_PARTIAL") ==
               Cardinals{0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1599};
    }));
    bar.hide();
}

} // namespace
} // namespace veltrune::ticker

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    veltrune::test::VirtualDisplay display(QStringLiteral("3200x1080x24"), false);
    veltrune::ticker::g_display = &display;
    if (display.available()) {
        veltrune::test::SplitIntoTwoMonitors(display);
        display.startWindowManager();
    }
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
