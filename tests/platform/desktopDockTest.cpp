// Strut arithmetic and the choice of the dock.
#include "platform/desktopDock.h"
#include "platform/dockStruts.h"
#include "platform/wmReservations.h"
#include "tests/support/fakeDesktopDock.h"
#include "tests/support/testDoubles.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace veltrune {
namespace {

// Checks the arithmetic between bars and reserved screen edges in both directions, and then which
// dock is in use. StrutForBar turns a bar's rectangle into the strip it reserves, while RoomLeftBy
// takes the strips of others and shrinks a monitor by those that concern it. Strips are measured
// from the edges of the whole root window, not of a monitor, which matters when monitors differ in
// height. Rectangles end one past their last pixel but strip ranges include it, hence pairs such
// as 1920 and 1919.
const QSize OneMonitorRoot(1920, 1080);
// 1920x1080 at the left and 1280x1024 at the right, on one root window.
const QSize TwoMonitorRoot(3200, 1080);
// The four numbers are left, top, right and bottom, not a width and height: the right monitor
// spans 1920 to 3200 and so is 1280 wide.
const DockRect LeftMonitor{0, 0, 1920, 1080};
const DockRect RightMonitor{1920, 0, 3200, 1024};

StrutPartial Strut(std::initializer_list<std::pair<StrutValue, std::uint32_t>> values)
{
    // The braces set all values to zero, so a case names just the ones that matter; a start left
    // out of the list is 0.
    StrutPartial s{};
    for (const auto& [index, value] : values)
        s[index] = value;
    return s;
}

struct StrutCase
{
    // Used as the last part of the test's name, so it must be unique within the suite and consist
    // of letters, digits or underscores.
    const char* name;
    DockEdge edge;
    DockRect rc;
    QSize root;
    StrutPartial expected;
};

class StrutForBarTest : public testing::TestWithParam<StrutCase>
{
};

TEST_P(StrutForBarTest, CountsFromTheRootEdgesWithInclusiveEnds)
{
    const StrutCase& c = GetParam();
    // A top bar from 30 to 54 reserves 54, because the 30 rows above it lie between it and the
    // root's edge. At the right the count runs the other way: 1920 - 1870 = 50. A bar without
    // height gives zeros throughout, including its range.
    EXPECT_EQ(StrutForBar(c.edge, c.rc, c.root), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, StrutForBarTest,
    testing::Values(
        StrutCase{"TopOfScreen",
                  DockEdge::Top,
                  {0, 0, 1920, 24},
                  OneMonitorRoot,
                  Strut({{StrutTop, 24}, {StrutTopStartX, 0}, {StrutTopEndX, 1919}})},
        StrutCase{"BelowATopPanel",
                  DockEdge::Top,
                  {0, 30, 1920, 54},
                  OneMonitorRoot,
                  Strut({{StrutTop, 54}, {StrutTopStartX, 0}, {StrutTopEndX, 1919}})},
        StrutCase{"BottomOfScreen",
                  DockEdge::Bottom,
                  {0, 1056, 1920, 1080},
                  OneMonitorRoot,
                  Strut({{StrutBottom, 24}, {StrutBottomStartX, 0}, {StrutBottomEndX, 1919}})},
        // The right monitor is shorter than the root: its bottom bar reserves from the root's
        // bottom edge up to the bar's top.
        StrutCase{"BottomOfShorterRightMonitor",
                  DockEdge::Bottom,
                  {1920, 1000, 3200, 1024},
                  TwoMonitorRoot,
                  Strut({{StrutBottom, 80}, {StrutBottomStartX, 1920}, {StrutBottomEndX, 3199}})},
        StrutCase{"LeftEdge",
                  DockEdge::Left,
                  {0, 0, 50, 1080},
                  OneMonitorRoot,
                  Strut({{StrutLeft, 50}, {StrutLeftStartY, 0}, {StrutLeftEndY, 1079}})},
        StrutCase{"RightEdge",
                  DockEdge::Right,
                  {1870, 0, 1920, 1080},
                  OneMonitorRoot,
                  Strut({{StrutRight, 50}, {StrutRightStartY, 0}, {StrutRightEndY, 1079}})},
        StrutCase{"EmptyRectangleReservesNothing",
                  DockEdge::Bottom,
                  {0, 1080, 1920, 1080},
                  OneMonitorRoot,
                  StrutPartial{}}),
    [](const testing::TestParamInfo<StrutCase>& info) { return info.param.name; });

struct RoomCase
{
    const char* name;
    DockRect monitor;
    DockEdge edge;
    // The strips that other windows reserve, in any number; those at another edge or beside the
    // monitor must have no effect.
    std::vector<StrutPartial> others;
    QSize root;
    DockRect expected;
};

class RoomLeftByTest : public testing::TestWithParam<RoomCase>
{
};

TEST_P(RoomLeftByTest, LeavesRoomForStripsAtTheSameEdgeOfTheSameMonitor)
{
    const RoomCase& c = GetParam();
    // With a root 1080 high, a bottom strip of 30 leaves the left monitor 1080 - 30 = 1050. A
    // strip of 80 reaches up to 1000, but the right monitor ends at 1024, so it loses 24 rows and
    // not 80.
    EXPECT_EQ(RoomLeftBy(c.monitor, c.edge, c.others, c.root), c.expected);
}

// Shared by two cases: it shortens the monitor when the bottom is asked for and changes nothing
// when the top is.
const StrutPartial BottomPanel30 =
    Strut({{StrutBottom, 30}, {StrutBottomStartX, 0}, {StrutBottomEndX, 1919}});

// Strips at one edge start from the same root edge, so the larger counts and not the sum: 20 and
// 30 leave a top of 30. A legacy strut has no range and applies to the whole root, giving 1080 -
// 100 = 980 on the right monitor too. A strip of 2000 is cut off at the monitor's end, which
// yields an empty rectangle at 1080 instead of one turned inside out.
INSTANTIATE_TEST_SUITE_P(
    Others, RoomLeftByTest,
    testing::Values(
        RoomCase{"NoOthers", LeftMonitor, DockEdge::Bottom, {}, OneMonitorRoot, LeftMonitor},
        RoomCase{"BottomPanel",
                 LeftMonitor,
                 DockEdge::Bottom,
                 {BottomPanel30},
                 OneMonitorRoot,
                 {0, 0, 1920, 1050}},
        RoomCase{"BottomPanelLeavesTheTopAlone",
                 LeftMonitor,
                 DockEdge::Top,
                 {BottomPanel30},
                 OneMonitorRoot,
                 LeftMonitor},
        RoomCase{"HighestOfTwoTopPanels",
                 LeftMonitor,
                 DockEdge::Top,
                 {Strut({{StrutTop, 20}, {StrutTopEndX, 1919}}),
                  Strut({{StrutTop, 30}, {StrutTopEndX, 1919}})},
                 OneMonitorRoot,
                 {0, 30, 1920, 1080}},
        RoomCase{"PanelOnTheOtherMonitor",
                 LeftMonitor,
                 DockEdge::Bottom,
                 {Strut({{StrutBottom, 80}, {StrutBottomStartX, 1920}, {StrutBottomEndX, 3199}})},
                 TwoMonitorRoot,
                 LeftMonitor},
        RoomCase{"PanelOnTheShorterMonitor",
                 RightMonitor,
                 DockEdge::Bottom,
                 {Strut({{StrutBottom, 80}, {StrutBottomStartX, 1920}, {StrutBottomEndX, 3199}})},
                 TwoMonitorRoot,
                 {1920, 0, 3200, 1000}},
        // A band ending at the left monitor's last column does not reach the right one.
        RoomCase{"InclusiveEndStopsAtTheBorder",
                 RightMonitor,
                 DockEdge::Bottom,
                 {Strut({{StrutBottom, 80}, {StrutBottomStartX, 0}, {StrutBottomEndX, 1919}})},
                 TwoMonitorRoot,
                 RightMonitor},
        RoomCase{"LegacyStrutSpansTheWholeRoot",
                 RightMonitor,
                 DockEdge::Bottom,
                 {StrutFromLegacy({0, 0, 0, 100}, TwoMonitorRoot)},
                 TwoMonitorRoot,
                 {1920, 0, 3200, 980}},
        RoomCase{"BandCoveringTheMonitorLeavesNothing",
                 LeftMonitor,
                 DockEdge::Top,
                 {Strut({{StrutTop, 2000}, {StrutTopEndX, 1919}})},
                 OneMonitorRoot,
                 {0, 1080, 1920, 1080}},
        RoomCase{"LeftPanel",
                 LeftMonitor,
                 DockEdge::Left,
                 {Strut({{StrutLeft, 50}, {StrutLeftEndY, 1079}})},
                 OneMonitorRoot,
                 {50, 0, 1920, 1080}}),
    [](const testing::TestParamInfo<RoomCase>& info) { return info.param.name; });

StrutPartial BottomBand(std::uint32_t height)
{
    return Strut({{StrutBottom, height}, {StrutBottomStartX, 0}, {StrutBottomEndX, 1919}});
}

StrutPartial TopBand(std::uint32_t height)
{
    return Strut({{StrutTop, height}, {StrutTopStartX, 0}, {StrutTopEndX, 1919}});
}

// The bar 24 pixels high on one 1920x1080 monitor, and one other dock beside it.
struct TowardEdgeCase
{
    const char* name;
    DockEdge edge;
    std::optional<DockRect> strip;
    OtherDock other;
    bool counts;
};

class StrutsTowardEdgeTest : public testing::TestWithParam<TowardEdgeCase>
{
};

TEST_P(StrutsTowardEdgeTest, CountsEveryDockButOneStackedBeyondTheBar)
{
    const TowardEdgeCase& c = GetParam();
    const std::vector<StrutPartial> counted =
        StrutsTowardEdge(c.edge, {c.other}, c.strip, OneMonitorRoot);
    EXPECT_EQ(counted.size(), c.counts ? 1u : 0u);
}

const DockRect BarAboveATaskbar{0, 1026, 1920, 1050};

INSTANTIATE_TEST_SUITE_P(
    Docks, StrutsTowardEdgeTest,
    testing::Values(
        TowardEdgeCase{"TaskbarUnderTheBar",
                       DockEdge::Bottom,
                       BarAboveATaskbar,
                       {BottomBand(30), {0, 1050, 1920, 1080}},
                       true},
        // Another bar that stacked on this one reserves across it from the root's edge.
        TowardEdgeCase{"BarStackedBeyond",
                       DockEdge::Bottom,
                       BarAboveATaskbar,
                       {BottomBand(78), {0, 1002, 1920, 1026}},
                       false},
        TowardEdgeCase{"NoStripYetGoesBeyondEveryDock",
                       DockEdge::Bottom,
                       std::nullopt,
                       {BottomBand(78), {0, 1002, 1920, 1026}},
                       true},
        // A panel that came later and sits at the edge whatever is there.
        TowardEdgeCase{"PanelOverTheBar",
                       DockEdge::Bottom,
                       BarAboveATaskbar,
                       {BottomBand(80), {0, 1000, 1920, 1080}},
                       true},
        // Its window is not where its strut says; the strut alone does not reach the bar.
        TowardEdgeCase{"WindowElsewhereWithAShallowStrut",
                       DockEdge::Bottom,
                       BarAboveATaskbar,
                       {BottomBand(30), {0, 525, 1920, 555}},
                       true},
        TowardEdgeCase{"TopTaskbarAboveTheBar",
                       DockEdge::Top,
                       DockRect{0, 30, 1920, 54},
                       {TopBand(30), {0, 0, 1920, 30}},
                       true},
        TowardEdgeCase{"TopBarStackedBeyond",
                       DockEdge::Top,
                       DockRect{0, 30, 1920, 54},
                       {TopBand(78), {0, 54, 1920, 78}},
                       false}),
    [](const testing::TestParamInfo<TowardEdgeCase>& info) { return info.param.name; });

// One reading of the window manager's work area with the struts it manages, and how far in
// from the edge the window manager keeps space of its own after it.
struct Reading
{
    int workAreaSide; // the work area's side at the edge
    std::vector<StrutPartial> struts;
    std::optional<int> kept;
};

struct ReservationCase
{
    const char* name;
    DockEdge edge;
    std::vector<Reading> readings;
};

class WmReservationsTest : public testing::TestWithParam<ReservationCase>
{
};

TEST_P(WmReservationsTest, KeepsWhatOnlyTheWorkAreaShows)
{
    const ReservationCase& c = GetParam();
    WmReservations reservations;
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
        const Reading& r = c.readings[i];
        DockRect area{0, 0, 1920, 1080};
        (c.edge == DockEdge::Top ? area.top : area.bottom) = r.workAreaSide;
        reservations.read(area, r.struts, OneMonitorRoot);
        EXPECT_EQ(reservations.reachesTo(c.edge), r.kept) << "reading " << i;
        EXPECT_EQ(reservations.reachesTo(DockEdge::Left), std::nullopt) << "reading " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, WmReservationsTest,
    testing::Values(
        // IceWM's 26-pixel taskbar; the bar docks above it, and the work area then ends at the
        // bar: what lies under the bar is still the taskbar.
        // A depth is kept from the second reading that shows it on.
        ReservationCase{"TaskbarOfTheWindowManager",
                        DockEdge::Bottom,
                        {{1054, {}, std::nullopt},
                         {1054, {}, 1054},
                         {1054, {BottomBand(50)}, 1054}, // not counted yet
                         {1030, {BottomBand(50)}, 1054}}},
        ReservationCase{"TaskbarAtTheTop",
                        DockEdge::Top,
                        {{26, {}, std::nullopt}, {26, {}, 26}, {50, {TopBand(50)}, 26}}},
        // The work area agrees with the struts and ends short of what was kept: it has gone.
        ReservationCase{"TaskbarThatGoes",
                        DockEdge::Bottom,
                        {{1054, {}, std::nullopt}, {1054, {}, 1054}, {1080, {}, std::nullopt}}},
        // A dock came and went between two readings: the work area read just after still
        // counts it, and the next reading finds it counted out.
        ReservationCase{"DockThatCameAndWentUnseen",
                        DockEdge::Bottom,
                        {{1056, {BottomBand(24)}, std::nullopt},
                         {1032, {BottomBand(24)}, std::nullopt},
                         {1056, {BottomBand(24)}, std::nullopt}}},
        // The taskbar under the bar went; the bar moved down and the work area has not caught
        // up with either change yet.
        ReservationCase{"StaleWorkAreaAfterADockWent",
                        DockEdge::Bottom,
                        {{1026, {BottomBand(30), BottomBand(54)}, std::nullopt},
                         {1026, {BottomBand(54)}, std::nullopt},
                         {1026, {BottomBand(24)}, std::nullopt},
                         {1056, {BottomBand(24)}, std::nullopt}}},
        // Counted in the work area before it was listed: once listed, it is a client's.
        ReservationCase{"DockCountedBeforeItIsListed",
                        DockEdge::Bottom,
                        {{1050, {}, std::nullopt},
                         {1050, {}, 1050},
                         {1050, {BottomBand(30)}, std::nullopt}}}),
    [](const testing::TestParamInfo<ReservationCase>& info) { return info.param.name; });

TEST(KeepClearOfTest, AppliesWhereTheBandFallsInsideTheMonitor)
{
    // The root-wide work area of a 1920x1080 monitor beside a 1280x1024 one.
    EXPECT_EQ(KeepClearOf(LeftMonitor, LeftMonitor, DockEdge::Bottom, 1054),
              (DockRect{0, 0, 1920, 1054}));
    EXPECT_EQ(KeepClearOf(RightMonitor, RightMonitor, DockEdge::Bottom, 1054), RightMonitor);
    EXPECT_EQ(KeepClearOf(LeftMonitor, LeftMonitor, DockEdge::Top, 26),
              (DockRect{0, 26, 1920, 1080}));
    // Other docks left less room than the window manager keeps: theirs stands.
    EXPECT_EQ(KeepClearOf({0, 0, 1920, 1026}, LeftMonitor, DockEdge::Bottom, 1054),
              (DockRect{0, 0, 1920, 1026}));
    EXPECT_EQ(KeepClearOf(LeftMonitor, LeftMonitor, DockEdge::Bottom, std::nullopt), LeftMonitor);
}

TEST(CurrentDesktopDockTest, OffscreenGetsNoDockUnlessOneIsInstalled)
{
    // The rest relies on this platform; on another one a real dock could be chosen and the checks
    // below would say nothing.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // The cast gives null for a dock of another type, so this tests which kind was chosen.
    EXPECT_NE(dynamic_cast<NoDesktopDock*>(&CurrentDesktopDock()), nullptr);
    FakeDesktopDock fake;
    {
        // The replacement lasts until the end of the block. The fake is declared outside it and
        // therefore outlives the time it is installed.
        ScopedReplacement<DesktopDock> installed(fake);
        EXPECT_EQ(&CurrentDesktopDock(), &fake);
    }
    EXPECT_NE(dynamic_cast<NoDesktopDock*>(&CurrentDesktopDock()), nullptr);
}

} // namespace
} // namespace veltrune
