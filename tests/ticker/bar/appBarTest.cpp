// The desktop bar against a recording shell, on two offscreen monitors.
#include "platform/appBarShellStruts.h"
#include "tests/support/fakeAppBarShell.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/bar/appBar.h"
#include "ticker/bar/appBarPlacement.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using Message = AppBarShellMessage;

// The offscreen monitors this program starts with (see main): primary 1920x1080 at the left,
// a second 1280x1024 to its right.
const QRect Primary(0, 0, 1920, 1080);
const QRect Secondary(1920, 0, 1280, 1024);

class AppBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        bar = std::make_unique<TAppBar>();
    }
    void TearDown() override { bar.reset(); }

    WId window() const { return bar->internalWinId(); }
    std::optional<AppBarRect> reserved() const { return shell.reservation(window()); }
    // The last call of a message, or nullptr.
    const FakeAppBarShell::Call* last(Message message) const
    {
        for (auto it = shell.calls.rbegin(); it != shell.calls.rend(); ++it) {
            if (it->message == message)
                return &*it;
        }
        return nullptr;
    }

    FakeAppBarShell shell;
    ScopedReplacement<AppBarShell> installedShell{shell};
    std::unique_ptr<TAppBar> bar;
};

TEST_F(AppBarTest, DockingRegistersQueriesTheMonitorThenReservesTheStrip)
{
    bar->BarPosition = 2;
    bar->SetEdge(abeBottom);

    ASSERT_GE(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].message, Message::Remove); // the constructor's, without a window
    EXPECT_EQ(shell.calls[0].window, WId(0));
    EXPECT_EQ(shell.calls[1].message, Message::New);
    EXPECT_NE(shell.calls[1].window, WId(0));
    EXPECT_TRUE(shell.registered(window()));

    // The docking sequence ends query-position, set-position, activate.
    std::vector<Message> tail;
    for (const auto& call : shell.calls) {
        if (call.message != Message::WindowPosChanged)
            tail.push_back(call.message);
    }
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(std::vector<Message>(tail.end() - 3, tail.end()),
              (std::vector<Message>{Message::QueryPos, Message::SetPos, Message::Activate}));
    EXPECT_EQ(last(Message::QueryPos)->rc, AppBarRect::fromQRect(Primary));
    EXPECT_EQ(last(Message::SetPos)->edge, AppBarShellEdge::Bottom);
    EXPECT_EQ(reserved(), (AppBarRect{0, 1056, 1920, 1080}));
    EXPECT_EQ(bar->geometry(), QRect(0, 1056, 1920, 24));
    EXPECT_EQ(bar->GetEdge(), abeBottom);

    const auto style = shell.lastStyle(window());
    ASSERT_TRUE(style);
    EXPECT_EQ(*style, (AppBarWindowStyle{true, true, false}));
}

struct PlacementCase
{
    const char* name;
    int monitorIndex;
    int barPosition;
    TAppBarEdge edge;
    int othersTop;
    int othersBottom;
    QRect geometry;
    AppBarRect reserved;
};

class AppBarPlacementTest : public AppBarTest, public testing::WithParamInterface<PlacementCase>
{
};

TEST_P(AppBarPlacementTest, SpansTheMonitorAtTheEdge)
{
    const PlacementCase& c = GetParam();
    shell.othersTop = c.othersTop;
    shell.othersBottom = c.othersBottom;
    bar->MonitorIndex = c.monitorIndex;
    bar->BarPosition = c.barPosition;
    bar->SetEdge(c.edge);
    EXPECT_EQ(bar->geometry(), c.geometry);
    EXPECT_EQ(reserved(), c.reserved);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, AppBarPlacementTest,
    testing::Values(
        PlacementCase{"PrimaryTop", 0, 1, abeTop, 0, 0, {0, 0, 1920, 24}, {0, 0, 1920, 24}},
        // On the primary monitor the shell's answer places the bar: just inside other bars.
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
        // On any other monitor the bar sits at the monitor's edge, whatever the shell answered.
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
    EXPECT_EQ(reserved(), (AppBarRect{0, 1040, 1920, 1080}));

    // Taller than the docked maximum (half the primary height): held at the maximum.
    bar->WMEnterSizeMove();
    bar->resize(1920, 2000);
    bar->WMExitSizeMove();
    EXPECT_EQ(bar->HorzDockSize, 540);
    EXPECT_EQ(reserved(), (AppBarRect{0, 540, 1920, 1080}));
}

TEST_F(AppBarTest, CreationPostsASizeMoveThatKeepsTheWindowHeight)
{
    bar->SetEdge(abeTop);
    bar->resize(1920, 33);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->HorzDockSize, 33);
    EXPECT_EQ(reserved(), (AppBarRect{0, 0, 1920, 33}));
}

TEST_F(AppBarTest, ExitWithoutEnterKeepsTheBarDocked)
{
    bar->SetEdge(abeBottom);
    QCoreApplication::processEvents();
    bar->WMExitSizeMove();
    EXPECT_EQ(bar->GetEdge(), abeBottom);
    EXPECT_TRUE(shell.registered(window()));
    EXPECT_TRUE(reserved());
}

TEST_F(AppBarTest, FloatingGivesTheStripBackAndDockingTakesItAgain)
{
    bar->MonitorIndex = 1;
    bar->BarPosition = 1;
    bar->SetEdge(abeTop);
    const AppBarRect docked = *reserved();

    bar->FloatLeft = 100;
    bar->FloatTop = 200;
    bar->FloatRight = 2020; // the floating bar keeps the monitor's width
    bar->FloatBottom = 260;
    bar->SetEdge(abeFloat);
    EXPECT_FALSE(reserved());
    EXPECT_EQ(last(Message::SetPos)->edge, AppBarShellEdge::Float);
    EXPECT_EQ(bar->geometry(), QRect(100, 200, 1280, 60));
    EXPECT_EQ(*shell.lastStyle(window()), (AppBarWindowStyle{false, true, true}));

    bar->SetEdge(abeTop);
    bar->UpdateBar();
    EXPECT_EQ(reserved(), docked);
    EXPECT_EQ(bar->geometry(), QRect(1920, 0, 1280, 24));
    EXPECT_EQ(*shell.lastStyle(window()), (AppBarWindowStyle{true, true, false}));
}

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

TEST_F(AppBarTest, TaskEntryOverridesTheFloatDependentListing)
{
    bar->TaskEntry = abtShow;
    bar->SetEdge(abeBottom);
    EXPECT_TRUE(shell.lastStyle(window())->taskEntry);
    bar->TaskEntry = abtHide;
    bar->SetEdge(abeFloat);
    EXPECT_FALSE(shell.lastStyle(window())->taskEntry);
}

TEST_F(AppBarTest, UpdateBarOnAnUnchangedBarSendsTheSameReservation)
{
    bar->SetEdge(abeBottom);
    QCoreApplication::processEvents();
    const AppBarRect before = last(Message::SetPos)->rc;
    const QRect geometry = bar->geometry();
    shell.clear();
    bar->UpdateBar();
    ASSERT_NE(last(Message::SetPos), nullptr);
    EXPECT_EQ(last(Message::SetPos)->rc, before);
    EXPECT_EQ(bar->geometry(), geometry);
}

// Qt may replace a widget's native window; this bar lets a test make it do so.
class RecreatableBar : public TAppBar
{
public:
    void Recreate()
    {
        destroy();
        create();
    }
};

TEST(AppBarNativeWindowTest, ANewNativeWindowGetsTheReservationAndStyleAgain)
{
    FakeAppBarShell shell;
    ScopedReplacement<AppBarShell> installed(shell);
    {
        RecreatableBar bar;
        bar.SetEdge(abeBottom);
        const WId first = bar.internalWinId();
        const AppBarRect docked = *shell.reservation(first);

        bar.Recreate();
        const WId second = bar.internalWinId();
        ASSERT_NE(second, WId(0));
        ASSERT_NE(second, first);
        EXPECT_EQ(shell.reservation(second), docked);
        EXPECT_EQ(*shell.lastStyle(second), (AppBarWindowStyle{true, true, false}));
    }
}

TEST_F(AppBarTest, DestroyingEndsTheRegistration)
{
    bar->SetEdge(abeBottom);
    const WId id = window();
    shell.clear();
    bar.reset();
    EXPECT_FALSE(shell.registered(id));
    EXPECT_FALSE(shell.reservation(id));
    ASSERT_FALSE(shell.calls.empty());
    EXPECT_EQ(shell.calls.front().message, Message::Remove);
    EXPECT_EQ(shell.calls.front().window, id);
}

TEST_F(AppBarTest, ABarNeverDockedCreatesNoWindowWhenDestroyed)
{
    bar.reset();
    EXPECT_EQ(shell.messages(), (std::vector<Message>{Message::Remove, Message::Remove}));
}

TEST_F(AppBarTest, ShowingUndockedBarRegistersItBeforeItIsMapped)
{
    bar->show();
    EXPECT_TRUE(shell.registered(window()));
    EXPECT_TRUE(shell.lastStyle(window()));
    bar->hide();
}

TEST(FloatRectAfterSizeMoveTest, KeepsTheFloatSizeWhenTheWindowFillsTheWorkArea)
{
    const QSize workArea(1920, 1056);
    const AppBarRect previous{10, 10, 410, 110};
    struct Case
    {
        bool wasFloating;
        AppBarRect r;
        AppBarRect expected;
    } cases[] = {
        {true, {0, 1056, 1920, 1080}, {0, 1056, 1920, 1080}},
        {false, {50, 60, 850, 160}, {50, 60, 850, 160}},
        {false, {0, 1056, 1920, 1080}, {0, 1056, 400, 1156}}, // as wide as the work area
        {false, {5, 0, 105, 1056}, {5, 0, 405, 100}},         // as tall as the work area
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatRectAfterSizeMove(c.wasFloating, c.r, previous, workArea), c.expected);
}

TEST(CutToDockSizeTest, KeepsTheEdgeSideOfTheRectangle)
{
    const AppBarRect r{0, 30, 1920, 1050};
    EXPECT_EQ(CutToDockSize(r, AppBarShellEdge::Top, 24), (AppBarRect{0, 30, 1920, 54}));
    EXPECT_EQ(CutToDockSize(r, AppBarShellEdge::Bottom, 24), (AppBarRect{0, 1026, 1920, 1050}));
    EXPECT_EQ(CutToDockSize(r, AppBarShellEdge::Float, 24), r);
}

// A monitor of 1920x1080 device pixels as Qt shows it at each scale, and a bar the strip makes
// 23 logical pixels high docked at its bottom: the reservation is counted in device pixels.
struct ScaleCase
{
    const char* name;
    QRect logicalMonitor;
    qreal factor;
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
    const AppBarRect monitor = ToDevicePixels(c.logicalMonitor, scale);
    EXPECT_EQ(monitor.width(), c.logicalMonitor.x() == 0 ? 1920 : 1280);
    EXPECT_EQ(monitor.left, c.logicalMonitor.x()) << "a screen's corner does not scale";
    EXPECT_EQ(ToLogical(monitor, scale), c.logicalMonitor);

    const int height = ToDevicePixels(23, c.factor);
    EXPECT_EQ(height, c.deviceBarHeight);
    EXPECT_EQ(ToLogical(height, c.factor), 23);
    const AppBarRect bar = CutToDockSize(monitor, AppBarShellEdge::Bottom, height);
    EXPECT_EQ(ToLogical(bar, scale), c.logicalBar);

    const QSize root(monitor.right, 1080);
    StrutPartial expected{};
    expected[StrutBottom] = static_cast<std::uint32_t>(1080 - monitor.bottom + height);
    expected[StrutBottomStartX] = static_cast<std::uint32_t>(monitor.left);
    expected[StrutBottomEndX] = static_cast<std::uint32_t>(monitor.right - 1);
    EXPECT_EQ(StrutForBar(AppBarShellEdge::Bottom, bar, root), expected);
}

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
    testing::InitGoogleTest(&argc, argv);
    veltrune::test::TempDir folder;
    const auto config = folder.write(
        "screens.json",
        R"({"screens": [{"name": "primary", "x": 0, "y": 0, "width": 1920, "height": 1080},
                        {"name": "second", "x": 1920, "y": 0, "width": 1280, "height": 1024}]})");
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
