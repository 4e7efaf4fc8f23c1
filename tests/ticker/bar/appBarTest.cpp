// The desktop bar against a recording dock, on two offscreen monitors.
#include "ticker/bar/appBar.h"
#include "platform/dockStruts.h"
#include "tests/support/fakeDesktopDock.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/bar/appBarPlacement.h"

#include <QApplication>
#include <QExposeEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using Request = FakeDesktopDock::Request;

// The offscreen monitors this program starts with (see main): primary 1920x1080 at the left,
// a second 1280x1024 to its right.
const QRect Primary(0, 0, 1920, 1080);
const QRect Secondary(1920, 0, 1280, 1024);

class AppBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // With a single monitor, index 1 would not exist and the cases for the second monitor
        // would test something else.
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        bar = std::make_unique<TAppBar>();
    }
    void TearDown() override { bar.reset(); }

    // Uses internalWinId() because winId() would create the native window as a side effect. It
    // stays 0 until the bar has one, which the test of a never docked bar relies on.
    WId window() const { return bar->internalWinId(); }
    std::optional<DockRect> reserved() const { return dock.reservation(window()); }
    // The last call of a request, or nullptr.
    const FakeDesktopDock::Call* last(Request request) const
    {
        // Searches backwards for the newest call. The result points into the dock's record, so it
        // has to be used or copied before the record is cleared.
        for (auto it = dock.calls.rbegin(); it != dock.calls.rend(); ++it) {
            if (it->request == request)
                return &*it;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: the bar first, while the dock is still installed,
    // then the replacement, and the dock itself last.
    FakeDesktopDock dock;
    ScopedReplacement<DesktopDock> installedDock{dock};
    std::unique_ptr<TAppBar> bar;
};

TEST_F(AppBarTest, DockingAsksForTheRoomOnTheMonitorThenReservesTheStrip)
{
    bar->BarPosition = 2;
    bar->SetEdge(abeBottom);

    ASSERT_GE(dock.calls.size(), 2u);
    for (const auto& call : dock.calls)
        EXPECT_EQ(call.window, window()) << "every request names the bar's own window";
    EXPECT_NE(window(), WId(0));

    // The docking sequence ends with the room at the edge, then the reservation.
    const std::vector<Request> requests = dock.requests();
    // Only the last two requests are compared, so whatever comes before them in the docking
    // sequence is left open.
    EXPECT_EQ(std::vector<Request>(requests.end() - 2, requests.end()),
              (std::vector<Request>{Request::Room, Request::Reserve}));
    EXPECT_EQ(last(Request::Room)->rc, DockRect::fromQRect(Primary));
    EXPECT_EQ(last(Request::Room)->edge, DockEdge::Bottom);
    EXPECT_EQ(last(Request::Reserve)->edge, DockEdge::Bottom);
    // DockRect holds edges, with right and bottom exclusive, while QRect takes a width and height.
    // The strip from 1080 - 24 = 1056 down to 1080 is therefore the same area as the geometry
    // below.
    EXPECT_EQ(reserved(), (DockRect{0, 1056, 1920, 1080}));
    EXPECT_EQ(bar->geometry(), QRect(0, 1056, 1920, 24));
    EXPECT_EQ(bar->GetEdge(), abeBottom);

    const auto style = dock.lastStyle(window());
    ASSERT_TRUE(style);
    EXPECT_EQ(*style, (DockWindowStyle{true, true, false}));
}

// The window's rectangle and the reserved strip are separate expectations because they can differ
// on a monitor other than the primary. The two "others" values are the heights the fake dock
// treats as taken by other bars.
struct PlacementCase
{
    const char* name;
    int monitorIndex;
    int barPosition;
    TAppBarEdge edge;
    int othersTop;
    int othersBottom;
    QRect geometry;
    DockRect reserved;
};

class AppBarPlacementTest : public AppBarTest, public testing::WithParamInterface<PlacementCase>
{
};

TEST_P(AppBarPlacementTest, SpansTheMonitorAtTheEdge)
{
    const PlacementCase& c = GetParam();
    dock.othersTop = c.othersTop;
    dock.othersBottom = c.othersBottom;
    // The monitor and position are chosen before SetEdge, since that is the call that docks the
    // bar with them.
    bar->MonitorIndex = c.monitorIndex;
    bar->BarPosition = c.barPosition;
    bar->SetEdge(c.edge);
    EXPECT_EQ(bar->geometry(), c.geometry);
    EXPECT_EQ(reserved(), c.reserved);
}

// With 30 pixels taken at the bottom of the primary, the bar ends at 1080 - 30 = 1050 and starts
// at 1026. On the second monitor the window starts at 1024 - 24 = 1000, but the reservation
// follows the dock's answer: 1024 - 30 = 994, starting at 970. Indexes 7 and -1 both fall back to
// monitor 0.
INSTANTIATE_TEST_SUITE_P(
    Monitors, AppBarPlacementTest,
    testing::Values(
        PlacementCase{"PrimaryTop", 0, 1, abeTop, 0, 0, {0, 0, 1920, 24}, {0, 0, 1920, 24}},
        // On the primary monitor the room the dock answers places the bar: just inside other bars.
        PlacementCase{
            "PrimaryTopBelowAnotherBar", 0, 1, abeTop, 20, 0, {0, 20, 1920, 24}, {0, 20, 1920, 44}},
        PlacementCase{"PrimaryBottomAboveAPanel",
                      0,
                      2,
                      abeBottom,
                      0,
                      30,
                      {0, 1026, 1920, 24},
                      {0, 1026, 1920, 1050}},
        // On any other monitor the bar sits at the monitor's edge, whatever room the dock answered.
        PlacementCase{"SecondaryBottom",
                      1,
                      2,
                      abeBottom,
                      0,
                      30,
                      {1920, 1000, 1280, 24},
                      {1920, 970, 3200, 994}},
        PlacementCase{"SecondaryTop", 1, 1, abeTop, 0, 0, {1920, 0, 1280, 24}, {1920, 0, 3200, 24}},
        PlacementCase{"NoSuchMonitorMeansThePrimary",
                      7,
                      2,
                      abeBottom,
                      0,
                      0,
                      {0, 1056, 1920, 24},
                      {0, 1056, 1920, 1080}},
        PlacementCase{"NegativeIndexMeansThePrimary",
                      -1,
                      2,
                      abeBottom,
                      0,
                      0,
                      {0, 1056, 1920, 24},
                      {0, 1056, 1920, 1080}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Between enter and exit the proposed edge is the docked one, and afterwards it is abeUnknown. The
// new height of 40 puts the top at 1080 - 40 = 1040.
TEST_F(AppBarTest, SizeMoveAdoptsTheNewHeightAndTheReservationFollows)
{
    bar->SetEdge(abeBottom);
    QCoreApplication::processEvents(); // the size-move pair posted at creation

    bar->WMEnterSizeMove();
    EXPECT_EQ(bar->ProposedEdge(), abeBottom);
    bar->resize(1920, 40);
    bar->WMExitSizeMove();

    EXPECT_EQ(bar->ProposedEdge(), abeUnknown);
    EXPECT_EQ(bar->HorzDockSize, 40);
    EXPECT_EQ(bar->geometry(), QRect(0, 1040, 1920, 40));
    EXPECT_EQ(reserved(), (DockRect{0, 1040, 1920, 1080}));

    // Taller than the docked maximum (half the primary height): held at the maximum.
    bar->WMEnterSizeMove();
    bar->resize(1920, 2000);
    bar->WMExitSizeMove();
    // The limit is 1080 / 2 = 540, so the strip also starts at 1080 - 540 = 540.
    EXPECT_EQ(bar->HorzDockSize, 540);
    EXPECT_EQ(reserved(), (DockRect{0, 540, 1920, 1080}));
}

TEST_F(AppBarTest, CreationPostsASizeMoveThatKeepsTheWindowHeight)
{
    bar->SetEdge(abeTop);
    bar->resize(1920, 33);
    // The posted pair runs only here, after the resize, so it finds a height of 33 and adopts that
    // instead of going back to 24.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->HorzDockSize, 33);
    EXPECT_EQ(reserved(), (DockRect{0, 0, 1920, 33}));
}

// Outside a size-move there is no proposed edge. A lone exit must not take abeUnknown for the new
// edge and so undock the bar.
TEST_F(AppBarTest, ExitWithoutEnterKeepsTheBarDocked)
{
    bar->SetEdge(abeBottom);
    QCoreApplication::processEvents();
    bar->WMExitSizeMove();
    EXPECT_EQ(bar->GetEdge(), abeBottom);
    EXPECT_TRUE(reserved());
}

TEST_F(AppBarTest, FloatingGivesTheStripBackAndDockingTakesItAgain)
{
    bar->MonitorIndex = 1;
    bar->BarPosition = 1;
    bar->SetEdge(abeTop);
    const DockRect docked = *reserved();

    bar->FloatLeft = 100;
    bar->FloatTop = 200;
    bar->FloatRight = 2020; // the floating bar keeps the monitor's width
    bar->FloatBottom = 260;
    // The float rectangle is 1920 wide, but the bar takes the 1280 of monitor 1; only its corner
    // and its height, 260 - 200 = 60, are used as given.
    bar->SetEdge(abeFloat);
    EXPECT_FALSE(reserved());
    ASSERT_FALSE(dock.calls.empty());
    EXPECT_EQ(dock.calls.back().request, Request::Free);
    EXPECT_EQ(bar->geometry(), QRect(100, 200, 1280, 60));
    EXPECT_EQ(*dock.lastStyle(window()), (DockWindowStyle{false, true, true}));

    bar->SetEdge(abeTop);
    bar->UpdateBar();
    EXPECT_EQ(reserved(), docked);
    // The height is 24 again: the 60 pixels of the floating bar do not carry over into the docked
    // size.
    EXPECT_EQ(bar->geometry(), QRect(1920, 0, 1280, 24));
    EXPECT_EQ(*dock.lastStyle(window()), (DockWindowStyle{true, true, false}));
}

// A move while floating writes the window's new rectangle back to the float fields: top 300 and
// bottom 300 + 70 = 370. The bar then keeps that place.
TEST_F(AppBarTest, SizeMoveWhileFloatingMovesTheFloatRectangle)
{
    bar->FloatLeft = 10;
    bar->FloatTop = 10;
    bar->FloatRight = 1930;
    bar->FloatBottom = 50;
    bar->SetEdge(abeFloat);
    bar->WMEnterSizeMove();
    bar->setGeometry(0, 300, 1920, 70);
    bar->WMExitSizeMove();
    EXPECT_EQ(bar->FloatTop, 300);
    EXPECT_EQ(bar->FloatBottom, 370);
    EXPECT_EQ(bar->geometry(), QRect(0, 300, 1920, 70));
}

// Each setting is tried in the state where it goes against the default: shown while docked, hidden
// while floating.
TEST_F(AppBarTest, TaskEntryOverridesTheFloatDependentListing)
{
    bar->TaskEntry = abtShow;
    bar->SetEdge(abeBottom);
    EXPECT_TRUE(dock.lastStyle(window())->taskEntry);
    bar->TaskEntry = abtHide;
    bar->SetEdge(abeFloat);
    EXPECT_FALSE(dock.lastStyle(window())->taskEntry);
}

TEST_F(AppBarTest, UpdateBarOnAnUnchangedBarSendsTheSameReservation)
{
    bar->SetEdge(abeBottom);
    QCoreApplication::processEvents();
    // Copied by value, because last() points into the record that is cleared below.
    const DockRect before = last(Request::Reserve)->rc;
    const QRect geometry = bar->geometry();
    dock.clear();
    bar->UpdateBar();
    // The request has to be sent again even though nothing changed; after the clear, only
    // UpdateBar can have produced it.
    ASSERT_NE(last(Request::Reserve), nullptr);
    EXPECT_EQ(last(Request::Reserve)->rc, before);
    EXPECT_EQ(bar->geometry(), geometry);
}

TEST_F(AppBarTest, AChangedRoomDocksTheShownBarAgainOnlyWhereItsStripMoves)
{
    bar->BarPosition = 2;
    bar->SetEdge(abeBottom);
    bar->show();
    QCoreApplication::processEvents();

    // A taskbar 30 pixels high came under the bar.
    dock.othersBottom = 30;
    dock.roomChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(reserved(), (DockRect{0, 1026, 1920, 1050}));
    EXPECT_EQ(bar->geometry(), QRect(0, 1026, 1920, 24));

    // The bar's own new strut changes the work area too, and that is reported as well: the
    // same answer sends nothing, or the bar would dock for ever.
    dock.clear();
    dock.roomChanged();
    dock.roomChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(dock.requests(), std::vector<Request>{Request::Room}) << "one check for both";

    // Hidden, the bar does not follow; docked again it takes the room there is then.
    bar->hide();
    dock.othersBottom = 0;
    dock.clear();
    dock.roomChanged();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dock.calls.empty());
    bar->UpdateBar();
    EXPECT_EQ(reserved(), (DockRect{0, 1056, 1920, 1080}));
}

// Qt may replace a widget's native window; this bar lets a test make it do so.
class RecreatableBar : public TAppBar
{
public:
    // destroy() and create() are protected in QWidget, which is why a subclass is needed. Together
    // they replace the native window while the widget object lives on.
    void Recreate()
    {
        destroy();
        create();
    }
};

TEST(AppBarNativeWindowTest, ANewNativeWindowGetsTheReservationAndStyleAgain)
{
    FakeDesktopDock dock;
    ScopedReplacement<DesktopDock> installed(dock);
    {
        RecreatableBar bar;
        bar.SetEdge(abeBottom);
        const WId first = bar.internalWinId();
        const DockRect docked = *dock.reservation(first);

        bar.Recreate();
        const WId second = bar.internalWinId();
        ASSERT_NE(second, WId(0));
        // Were the two ids equal, the reservation found below could be the one made for the old
        // window and would prove nothing.
        ASSERT_NE(second, first);
        // SetEdge is not called again, so the reservation and style must follow from the change of
        // window alone.
        EXPECT_EQ(dock.reservation(second), docked);
        EXPECT_EQ(*dock.lastStyle(second), (DockWindowStyle{true, true, false}));
    }
}

TEST_F(AppBarTest, DestroyingGivesTheStripBack)
{
    bar->SetEdge(abeBottom);
    // The id is kept because window() goes through the bar, which no longer exists after the
    // reset.
    const WId id = window();
    dock.clear();
    bar.reset();
    EXPECT_FALSE(dock.reservation(id));
    ASSERT_FALSE(dock.calls.empty());
    // Giving up the strip has to be the first request, made under the id of the window that held
    // it.
    EXPECT_EQ(dock.calls.front().request, Request::Free);
    EXPECT_EQ(dock.calls.front().window, id);
}

// Destruction must not ask for a window id in a way that creates the window, nor free a strip that
// was never taken. The reset in TearDown then finds an empty pointer and does nothing.
TEST_F(AppBarTest, ABarNeverDockedCreatesNoWindowWhenDestroyed)
{
    EXPECT_EQ(window(), WId(0));
    bar.reset();
    EXPECT_TRUE(dock.calls.empty());
}

TEST_F(AppBarTest, ShowingAnUndockedBarSetsItsStyleBeforeItIsMapped)
{
    bar->show();
    // No events are processed between show() and this check, so a style sent only in answer to a
    // later event would come too late.
    EXPECT_TRUE(dock.lastStyle(window()));
    bar->hide();
}

// A window manager that sees a withdrawal late drops the hints a show has just set.
TEST_F(AppBarTest, TheStyleGoesAgainOnceTheShownWindowIsExposed)
{
    bar->SetEdge(abeBottom);
    bar->show();
    dock.forgetStyles();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    EXPECT_EQ(dock.lastStyle(window()), (DockWindowStyle{true, true, false}));

    // Once per show: a later expose (every repaint of the bar is one) sends nothing.
    dock.forgetStyles();
    QExposeEvent again(QRegion(0, 0, bar->width(), bar->height()));
    QCoreApplication::sendEvent(bar->windowHandle(), &again);
    EXPECT_FALSE(dock.lastStyle(window()));
    bar->hide();
}

// The previous float rectangle is 400x100. When a bar that was docked ends up as wide or as tall
// as the work area, it keeps its new corner but takes that size: 0,1056 gives a right edge of 400
// and a bottom of 1156. A bar that was already floating keeps the full rectangle, as the first
// case shows with the same input as the third.
TEST(FloatRectAfterSizeMoveTest, KeepsTheFloatSizeWhenTheWindowFillsTheWorkArea)
{
    const QSize workArea(1920, 1056);
    const DockRect previous{10, 10, 410, 110};
    struct Case
    {
        bool wasFloating;
        DockRect r;
        DockRect expected;
    } cases[] = {
        {true, {0, 1056, 1920, 1080}, {0, 1056, 1920, 1080}},
        {false, {50, 60, 850, 160}, {50, 60, 850, 160}},
        {false, {0, 1056, 1920, 1080}, {0, 1056, 400, 1156}}, // as wide as the work area
        {false, {5, 0, 105, 1056}, {5, 0, 405, 100}},         // as tall as the work area
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatRectAfterSizeMove(c.wasFloating, c.r, previous, workArea), c.expected);
}

// The top edge stays at 30 and the bottom becomes 30 + 24 = 54; for the bottom edge, 1050 stays
// and the top becomes 1026. Floating has no edge to cut towards, so the rectangle is returned
// whole.
TEST(CutToDockSizeTest, KeepsTheEdgeSideOfTheRectangle)
{
    const DockRect r{0, 30, 1920, 1050};
    EXPECT_EQ(CutToDockSize(r, abeTop, 24), (DockRect{0, 30, 1920, 54}));
    EXPECT_EQ(CutToDockSize(r, abeBottom, 24), (DockRect{0, 1026, 1920, 1050}));
    EXPECT_EQ(CutToDockSize(r, abeFloat, 24), r);
}

// A monitor of 1920x1080 device pixels as Qt shows it at each scale, and a bar the strip makes
// 23 logical pixels high docked at its bottom: the reservation is counted in device pixels.
struct ScaleCase
{
    const char* name;
    QRect logicalMonitor;
    qreal factor;
    // The logical height of 23 times the factor, rounded: 23 * 1.25 = 28.75 gives 29, and 23 * 1.5
    // = 34.5 gives 35.
    int deviceBarHeight;
    QRect logicalBar; // what Qt is given for the docked bar
};

class ScreenScaleTest : public testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScreenScaleTest, DocksInDevicePixelsAndGivesQtTheNearestLogicalRectangle)
{
    const ScaleCase& c = GetParam();
    const ScreenScale scale{c.logicalMonitor.topLeft(), c.factor};
    const DockRect monitor = ToDevicePixels(c.logicalMonitor, scale);
    EXPECT_EQ(monitor.width(), c.logicalMonitor.x() == 0 ? 1920 : 1280);
    EXPECT_EQ(monitor.left, c.logicalMonitor.x()) << "a screen's corner does not scale";
    // Converting there and back must lose nothing. At scale 2 the right-hand monitor runs from
    // 1920 to 1920 + 640 * 2 = 3200, and returns to a width of 640.
    EXPECT_EQ(ToLogical(monitor, scale), c.logicalMonitor);

    const int height = ToDevicePixels(23, c.factor);
    EXPECT_EQ(height, c.deviceBarHeight);
    EXPECT_EQ(ToLogical(height, c.factor), 23);
    const DockRect bar = CutToDockSize(monitor, abeBottom, height);
    // At 1.25 the bar's top is 1080 - 29 = 1051 device pixels, and 1051 / 1.25 = 840.8 rounds to
    // 841.
    EXPECT_EQ(ToLogical(bar, scale), c.logicalBar);

    const QSize root(monitor.right, 1080);
    StrutPartial expected{};
    // A strut is measured from the bottom of the root, not of the monitor. The right-hand monitor
    // ends at 1024, so its bar needs 1080 - 1024 + 46 = 102. The end coordinate is inclusive,
    // hence the - 1, and all other entries stay zero.
    expected[StrutBottom] = static_cast<std::uint32_t>(1080 - monitor.bottom + height);
    expected[StrutBottomStartX] = static_cast<std::uint32_t>(monitor.left);
    expected[StrutBottomEndX] = static_cast<std::uint32_t>(monitor.right - 1);
    EXPECT_EQ(StrutForBar(DockEdge::Bottom, bar, root), expected);
}

// The first four rows describe the same 1920x1080 device pixels, so their logical sizes shrink as
// the factor grows: 1920 / 1.25 = 1536 and 1080 / 1.25 = 864.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScreenScaleTest,
    testing::Values(ScaleCase{"One", {0, 0, 1920, 1080}, 1.0, 23, {0, 1057, 1920, 23}},
                    ScaleCase{"OneAndAQuarter", {0, 0, 1536, 864}, 1.25, 29, {0, 841, 1536, 23}},
                    ScaleCase{"OneAndAHalf", {0, 0, 1280, 720}, 1.5, 35, {0, 697, 1280, 23}},
                    ScaleCase{"Two", {0, 0, 960, 540}, 2.0, 46, {0, 517, 960, 23}},
                    // A second monitor of 1280x1024 to the right of the first, at scale 2.
                    ScaleCase{"TwoOnTheRight", {1920, 0, 640, 512}, 2.0, 46, {1920, 489, 640, 23}}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrune::ticker

// Two offscreen monitors through the offscreen platform's configuration file.
int main(int argc, char** argv)
{
    // GoogleTest goes first so that it removes its own flags from argv before QApplication reads
    // the rest.
    testing::InitGoogleTest(&argc, argv);
    // Declared before the application so that the folder outlives it and the configuration file is
    // there when the platform loads.
    veltrune::test::TempDir folder;
    const auto config = folder.write(
        "screens.json",
        R"({"screens": [{"name": "primary", "x": 0, "y": 0, "width": 1920, "height": 1080},
                        {"name": "second", "x": 1920, "y": 0, "width": 1280, "height": 1024}]})");
    // The platform is chosen while QApplication is constructed, so setting the variable any later
    // would have no effect.
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
