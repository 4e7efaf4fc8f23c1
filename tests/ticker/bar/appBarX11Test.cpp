// The desktop bar under a real window manager: Xvfb with openbox on one 1920x1080 monitor.
#include "tests/support/testSupport.h"
#include "tests/ticker/appBarXSupport.h"
#include "ticker/bar/appBar.h"

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using Cardinals = std::vector<std::uint32_t>;

// Every test docks the bar and then looks at it from two sides: the properties on its own window,
// and what openbox makes of them, namely the work area and the frame's place on the screen. The
// window manager answers in its own time, so its side is polled with WaitUntil.
class AppBarX11Test : public X11BarTest
{
protected:
    // Returns without waiting for the window manager; a test that builds on the reserved strip has
    // to wait for the work area itself.
    void Dock(TAppBarEdge edge)
    {
        PlaceBar(edge);
        bar->show();
    }
};

TEST_F(AppBarX11Test, DockedAtTheBottomReservesItsHeightAndMaximisedWindowsStopAboveIt)
{
    Dock(abeBottom);
    // 1080 - 24 = 1056. This wait comes first because the plain property reads below do not poll.
    ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1056); }))
        << WorkArea().y() << " " << WorkArea().height();

    const WId id = bar->winId();
    // The first four values are the left, right, top and bottom widths, then comes a start and end
    // pair for each in the same order. Ends are inclusive, so a strip across 1920 pixels runs from
    // 0 to 1919.
    EXPECT_EQ(ReadCardinals(id, "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1919}));
    EXPECT_EQ(ReadCardinals(id, "_NET_WM_STRUT"), (Cardinals{0, 0, 0, 24}));
    EXPECT_EQ(ReadAtomNames(id, "_NET_WM_WINDOW_TYPE"),
              QStringList{QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")});
    const QStringList states = ReadAtomNames(id, "_NET_WM_STATE");
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
        << states.join(' ').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")));
    // All bits set is the EWMH value for a window shown on all desktops.
    EXPECT_EQ(ReadCardinals(id, "_NET_WM_DESKTOP"), (Cardinals{0xFFFFFFFF}));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(id) == QRect(0, 1056, 1920, 24); }))
        << OuterGeometry(id).y();

    const QRect maximised = MaximisedWindow();
    EXPECT_EQ(maximised.top(), 0);
    // QRect::bottom() would give 1055, the last row inside the window, so the edge is computed as
    // y plus height.
    EXPECT_EQ(maximised.y() + maximised.height(), 1056);
}

TEST_F(AppBarX11Test, DockedAtTheTopReservesItsHeightAndMaximisedWindowsStartBelowIt)
{
    Dock(abeTop);
    ASSERT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 24, 1920, 1056); }));
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 24, 0, 0, 0, 0, 0, 0, 1919, 0, 0}));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar->winId()) == QRect(0, 0, 1920, 24); }));

    const QRect maximised = MaximisedWindow();
    EXPECT_EQ(maximised.top(), 24);
    EXPECT_EQ(maximised.y() + maximised.height(), 1080);
}

TEST_F(AppBarX11Test, ANewHeightMovesTheReservedStrip)
{
    Dock(abeBottom);
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1056; }));

    // The new height is taken over through the enter, resize, exit sequence. The strut is read
    // without polling, so it has to be written by the time WMExitSizeMove returns.
    bar->WMEnterSizeMove();
    bar->resize(bar->width(), 40);
    bar->WMExitSizeMove();

    EXPECT_EQ(bar->HorzDockSize, 40);
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919}));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1040); }));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar->winId()) == QRect(0, 1040, 1920, 40); }));
}

TEST_F(AppBarX11Test, FloatingGivesTheStripBackAndDockingAgainTakesItWithItsHints)
{
    Dock(abeBottom);
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1056; }));

    // Stand-by: hidden and floating.
    bar->hide();
    bar->SetEdge(abeFloat);
    // Round brackets matter: this is twelve zeros, while braces would make the two values 12 and
    // 0.
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"), Cardinals(12, 0));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == Screen; }));

    // Resume: the window manager dropped the states and desktop when the window was withdrawn.
    bar->SetEdge(abeBottom);
    bar->UpdateBar();
    bar->show();
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1056); }));
    const WId id = bar->winId();
    // The strut and the states are separate properties, so a correct work area does not yet prove
    // that the states have arrived.
    EXPECT_TRUE(WaitUntil([&] {
        const QStringList states = ReadAtomNames(id, "_NET_WM_STATE");
        return states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")) &&
               states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
    }));
    EXPECT_TRUE(
        WaitUntil([&] { return ReadCardinals(id, "_NET_WM_DESKTOP") == Cardinals{0xFFFFFFFF}; }));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(id) == QRect(0, 1056, 1920, 24); }));
}

TEST_F(AppBarX11Test, FloatingWhileShownEmptiesTheStrip)
{
    Dock(abeTop);
    ASSERT_TRUE(WaitUntil([] { return WorkArea().y() == 24; }));
    // The bar is not hidden here, so the strip can only come free through the edge change, not
    // through the window being withdrawn.
    bar->SetEdge(abeFloat);
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == Screen; }));
}

TEST_F(AppBarX11Test, ClosingAndDestroyingGiveTheStripBack)
{
    Dock(abeBottom);
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1056; }));
    // The test goes on using the same bar object, so closing must hide it without deleting it.
    bar->close();
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == Screen; }));

    // EWMH lets a window manager remove these from a withdrawn window, and some do; shown
    // again without a new edge, the bar sets them again.
    DeleteProperty(bar->winId(), "_NET_WM_STATE");
    // Deleting both by hand gives the same starting point whether or not openbox removes them
    // itself.
    DeleteProperty(bar->winId(), "_NET_WM_DESKTOP");
    bar->show();
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1056; }));
    const WId id = bar->winId();
    EXPECT_TRUE(WaitUntil([&] {
        return ReadAtomNames(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    }));
    EXPECT_TRUE(
        ReadAtomNames(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    EXPECT_EQ(ReadCardinals(id, "_NET_WM_DESKTOP"), (Cardinals{0xFFFFFFFF}));

    // This time the bar is destroyed while still shown, with no close before it.
    bar.reset();
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == Screen; }));
}

TEST_F(AppBarX11Test, APanelAtTheBottomPutsTheBarJustAboveIt)
{
    const WId panel =
        CreatePanel(QRect(0, 1050, 1920, 30), {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1919});
    // The panel's strip must be in force before docking, since the bar's geometry is checked
    // without waiting.
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1050; }));

    Dock(abeBottom);
    EXPECT_EQ(bar->geometry(), QRect(0, 1026, 1920, 24));
    // A strut counts from the screen edge, not from the panel: 30 + 24 = 54, and 1080 - 54 = 1026
    // is the bar's top. A value of 24 would lie within the panel's 30 and reserve nothing more.
    EXPECT_EQ(ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL"),
              (Cardinals{0, 0, 0, 54, 0, 0, 0, 0, 0, 0, 0, 1919}));
    EXPECT_TRUE(WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1026); }));
    EXPECT_TRUE(WaitUntil([&] { return OuterGeometry(bar->winId()) == QRect(0, 1026, 1920, 24); }));

    bar.reset();
    DestroyPanel(panel);
}

} // namespace
} // namespace veltrune::ticker

// The display comes first and goes last: Qt's connection to it must end before the server.
int main(int argc, char** argv)
{
    // Google Test takes its own flags out of argv here, before the rest is passed on.
    testing::InitGoogleTest(&argc, argv);
    const veltrune::test::VirtualDisplay display;
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
