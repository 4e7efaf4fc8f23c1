// The desktop bar beside other docks at its edge, under openbox on one 1920x1080 monitor: a
// taskbar of another program that comes, grows and goes, and a second bar stacked on the first.
#include "tests/support/testSupport.h"
#include "tests/ticker/appBarXSupport.h"
#include "ticker/bar/appBar.h"

#include <QApplication>
#include <QDebug>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using Cardinals = std::vector<std::uint32_t>;

// The partial strut of a band `height` high at the bottom of the whole screen.
Cardinals BottomStrut(std::uint32_t height)
{
    return {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, 1919};
}

std::string Describe(const QRect& r)
{
    return QDebug::toString(r).toStdString();
}

class AppBarX11DocksTest : public X11BarTest
{
protected:
    void TearDown() override
    {
        second.reset();
        if (panel)
            DestroyPanel(panel);
        X11BarTest::TearDown();
    }

    // A bar docked at the bottom and shown, as the ticker starts it.
    static void DockAtTheBottom(TAppBar& b)
    {
        b.setWindowTitle(QStringLiteral("Veltrune Ticker v.1.3"));
        b.BarPosition = 2;
        b.SetEdge(abeBottom);
        b.show();
    }

    // Where the bar is on the screen and what it reserves, both read from the X server, match
    // a strip `height` high whose top is at `top`; and the work area ends just there, so no
    // strip of the screen is reserved that no dock fills.
    static bool DockedAt(const TAppBar& b, int top, std::uint32_t reserved)
    {
        return OuterGeometry(b.winId()) == QRect(0, top, 1920, 24) &&
               ReadCardinals(b.winId(), "_NET_WM_STRUT_PARTIAL") == BottomStrut(reserved);
    }

    WId panel = 0;
    std::unique_ptr<TAppBar> second;
};

TEST_F(AppBarX11DocksTest, TheBarStacksOnATaskbarFollowsItAsItGrowsAndTakesTheStripBackWhenItGoes)
{
    // A taskbar of another program, 30 pixels at the bottom edge, there before the bar.
    panel = CreatePanel(QRect(0, 1050, 1920, 30), BottomStrut(30));
    ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1050); }));

    DockAtTheBottom(*bar);
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1026, 54); }))
        << Describe(OuterGeometry(bar->winId()));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1026); }));

    // The taskbar grows to 40 pixels: the bar goes up with it.
    MovePanel(panel, QRect(0, 1040, 1920, 40), BottomStrut(40));
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1016, 64); }))
        << Describe(OuterGeometry(bar->winId()));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1016); }));

    // The taskbar ends: the bar moves down to the edge and reserves just its own height.
    DestroyPanel(std::exchange(panel, 0));
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1056, 24); }))
        << Describe(OuterGeometry(bar->winId()));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1056); }))
        << Describe(WorkArea());
    const QRect maximised = MaximisedWindow();
    EXPECT_EQ(maximised.y() + maximised.height(), 1056);
}

TEST_F(AppBarX11DocksTest, TheBarStartedBeforeATaskbarMovesOffItWhenItComes)
{
    DockAtTheBottom(*bar);
    ASSERT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1056, 24); }));

    // A taskbar that sits at the edge whatever else is there.
    panel = CreatePanel(QRect(0, 1050, 1920, 30), BottomStrut(30));
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1026, 54); }))
        << Describe(OuterGeometry(bar->winId()));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1026); }));
}

TEST_F(AppBarX11DocksTest, ASecondBarStacksOnTheFirstAndTakesTheEdgeWhenTheFirstEnds)
{
    DockAtTheBottom(*bar);
    ASSERT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1056, 24); }));

    second = std::make_unique<TAppBar>();
    DockAtTheBottom(*second);
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*second, 1032, 48); }))
        << Describe(OuterGeometry(second->winId()));
    ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1032); }));
    // The first bar saw the second one's strut, which reaches across it, and stayed.
    EXPECT_TRUE(DockedAt(*bar, 1056, 24)) << Describe(OuterGeometry(bar->winId()));

    bar.reset();
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*second, 1056, 24); }))
        << Describe(OuterGeometry(second->winId()));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1056); }))
        << Describe(WorkArea());
}

TEST_F(AppBarX11DocksTest, WhenTheUpperOfTwoBarsEndsTheLowerStaysAtTheEdge)
{
    DockAtTheBottom(*bar);
    ASSERT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1056, 24); }));
    second = std::make_unique<TAppBar>();
    DockAtTheBottom(*second);
    ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1032); }));

    // Until the window manager counts the change, its work area still ends where the upper bar
    // began: no panel of the window manager's own, which the lower bar would move above.
    second.reset();
    ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1056); }))
        << Describe(WorkArea());
    EXPECT_TRUE(DockedAt(*bar, 1056, 24)) << Describe(OuterGeometry(bar->winId()));

    // Had the bar taken that for one, it would now keep above it too: a taskbar that comes puts
    // it just above the taskbar and nowhere higher.
    panel = CreatePanel(QRect(0, 1050, 1920, 30), BottomStrut(30));
    EXPECT_TRUE(WaitUntil([&] { return DockedAt(*bar, 1026, 54); }))
        << Describe(OuterGeometry(bar->winId()));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1026); }));
}

} // namespace
} // namespace veltrune::ticker

// The display comes first and goes last: Qt's connection to it must end before the server.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const veltrune::test::VirtualDisplay display;
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
