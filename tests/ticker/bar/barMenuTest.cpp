// The bar menu: what it shows as it opens, its commands and what they remember.
#include "ticker/bar/barMenu.h"
#include "common/iniFile.h"
#include "common/version.h"
#include "platform/linkOpener.h"
#include "tests/support/capturedLog.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/support/windowChecks.h"
#include "tests/ticker/barFixture.h"
#include "ticker/dialogs/aboutBox.h"
#include "ticker/settings/dataModule.h"
#include "ticker/strip/scrollEngine.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;

// Stands in for the bar window, so the menu can be tested without one. It stores what the menu
// asks for and reports it back, and the public fields let a test set the surroundings, such as a
// second monitor or a hidden bar.
class FakePlacement final : public BarPlacement
{
public:
    void DockAtEdge(bool top) override { docks.push_back(top ? "top" : "bottom"); }
    void SetBarPosition(int position) override { barPosition = position; }
    int BarPositionInUse() const override { return barPosition; }
    int MonitorInUse() const override { return monitor; }
    void UseMonitor(int index) override { monitor = index; }
    void Redock() override { ++redocks; }
    bool BarVisible() const override { return visible; }
    int MonitorCount() const override { return monitors; }

    std::vector<std::string> docks;
    // 1 is the top and 2 the bottom. 0 means that the menu has not set a position yet.
    int barPosition = 0;
    int monitor = 0;
    int redocks = 0;
    bool visible = true;
    int monitors = 1;
};

// network comes first because the others draw on it, and the engine is bound to dm.config. Both
// are built before the constructor body loads the configuration, so a test applies the speed
// itself where it matters.
class BarMenuTest : public testing::Test
{
protected:
    explicit BarMenuTest(const std::string& settings = "speed=fast\r\n")
        : network(settings), dm(network.programFolderText()), engine(dm.config)
    {
        dm.LoadConfiguration();
    }

    void Open(BarMenu& menu) { menu.PopupMainPopup(); }
    // What the user's own file remembers; the menu never writes the administrator's.
    std::string Ini(const char* key)
    {
        // Each look at the user's file also checks that the administrator's file is still as it
        // was when the fixture was built.
        EXPECT_EQ(veltrune::test::ReadFile(network.tickerIni()), adminFile);
        // The fallback marks a key that was never written, which several tests use to prove that
        // nothing was remembered.
        return ReadIniValue(network.userIni(), "settings", key, "<none>");
    }

    BarNetwork network;
    // Read right after network has created the file and before anything else can touch it.
    const std::string adminFile = veltrune::test::ReadFile(network.tickerIni());
    Tdm dm;
    ScrollEngine engine;
    FakePlacement bar;
    ScriptedPrompt prompt;
};

TEST_F(BarMenuTest, ItemsCarryTheirNamesAndCaptionsInOrder)
{
    // The last argument says that there is a notification area, without which stand-by would not
    // be offered.
    BarMenu menu(dm, engine, bar, true);
    QStringList captions;
    for (QAction* action : menu.PopupMain->actions()) {
        if (!action->isSeparator())
            captions << action->text();
    }
    EXPECT_EQ(captions, (QStringList{"&Reload Now", "&Links", "&Speed", "&Position",
                                     "&Breaking News", "S&tandby", "R&esume", "&Horizontal Scroll",
                                     "&Vertical Scroll", "Settin&gs", "&Help", "About", "E&xit"}));
    // Items are looked up by object name, and findChild also searches the submenus, where the
    // speed and position items sit.
    for (const char* name : {"popReload", "poSpeedUltra", "poPositionTop", "poSecondaryMonitor",
                             "RestOfTheDay1", "popResume", "poExit"})
        EXPECT_NE(menu.PopupMain->findChild<QAction*>(name), nullptr) << name;
    EXPECT_FALSE(menu.popReload->icon().isNull());
    EXPECT_TRUE(menu.popHorizontalScroll->isChecked());
    EXPECT_FALSE(menu.popResume->isVisible());
}

TEST_F(BarMenuTest, SpeedDisablesExactlyItsItemAndIsRemembered)
{
    BarMenu menu(dm, engine, bar, true);
    // false applies the speed without writing it to the user's file, as at start-up. A click on
    // the item does write it.
    menu.ApplySpeed(dm.config.speed, false);
    EXPECT_FALSE(menu.poSpeedFast->isEnabled());
    EXPECT_EQ(engine.stepDelay(), 5);
    EXPECT_EQ(engine.holdTicks(), 1500);

    engine.RestartPass();
    // Taken while the hold set by RestartPass is running. The slower speed has a longer hold, but
    // it must only count from the next one.
    const int countdown = engine.holdCountdown();
    menu.poSpeedSlow->trigger();
    EXPECT_FALSE(menu.poSpeedSlow->isEnabled());
    EXPECT_TRUE(menu.poSpeedMedium->isEnabled());
    EXPECT_TRUE(menu.poSpeedFast->isEnabled());
    EXPECT_TRUE(menu.poSpeedUltra->isEnabled());
    EXPECT_EQ(engine.stepDelay(), 40);
    EXPECT_EQ(engine.holdTicks(), 3500);
    EXPECT_EQ(engine.holdCountdown(), countdown) << "the running countdown is not reset";
    EXPECT_EQ(Ini("speed"), "slow");
}

// Keys the administrator's mandatory file sets show their value and cannot be chosen, and no
// command writes them.
TEST_F(BarMenuTest, KeysTheAdministratorFixedShowTheirValueAndCannotBeChosen)
{
    // A separate administrator folder for this test alone. The second Tdm reads it, while the
    // fixture's dm stays without fixed keys.
    veltrune::test::TempDir admin;
    admin.write("mandatory/configTicker.ini",
                "[settings]\nspeed=slow\nlocation=top\nscrollingModel=vertical\n");
    Tdm fixed(network.programFolderText(), (network.configHome() / "veltrune").string(),
              admin.path().string());
    ASSERT_TRUE(fixed.LoadConfiguration());
    ScrollEngine fixedEngine(fixed.config);
    fixedEngine.Reset(fixed.config.scrollingModel); // as the bar starts
    BarMenu menu(fixed, fixedEngine, bar, true);
    menu.ApplySpeed(fixed.config.speed, false);
    // The fixed location counts as a valid edge and places the bar, although the user cannot
    // change it.
    EXPECT_TRUE(menu.InitPosition(fixed.config.location));
    Open(menu);

    // For each pair the fixed value must be marked and the other not, but both must be disabled,
    // or the user could leave the fixed value.
    const struct
    {
        QAction* item;
        bool marked;
    } items[] = {{menu.poSpeedSlow, true},          {menu.poSpeedMedium, false},
                 {menu.poSpeedFast, false},         {menu.poSpeedUltra, false},
                 {menu.poPositionTop, true},        {menu.poPositionBottom, false},
                 {menu.popHorizontalScroll, false}, {menu.popVerticalScroll, true}};
    for (const auto& [item, marked] : items) {
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_EQ(item->isChecked(), marked) << item->objectName().toStdString();
    }
    EXPECT_EQ(fixedEngine.stepDelay(), 40);

    // Even a command that runs is not remembered for a fixed key.
    menu.poSpeedFastClick();
    // The click handlers are called directly because a disabled action ignores trigger().
    menu.popHorizontalScrollClick();
    EXPECT_EQ(Ini("speed"), "<none>");
    EXPECT_EQ(Ini("scrollingModel"), "<none>");
}

TEST_F(BarMenuTest, AChoiceThatCannotBeRememberedIsLoggedWithItsPath)
{
    // A file where the user's settings folder belongs: no write can succeed, root or not.
    std::filesystem::create_directories(network.configHome());
    // With a plain file under that name the folder cannot be created, so the write fails even for
    // a user whom file permissions do not stop.
    std::ofstream(network.configHome() / "veltrune") << "in the way";
    veltrune::test::CapturedLog log;
    BarMenu menu(dm, engine, bar, true);
    menu.poSpeedSlow->trigger();
    EXPECT_EQ(engine.stepDelay(), 40) << "the bar changes anyway";
    const QStringList lines = log.containing("cannot write");
    // One failed choice must log exactly one line, starting with the path that could not be
    // written.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        QString::fromStdString("settings: cannot write " + network.userIni().string())))
        << lines[0].toStdString();
}

// The capital F is the point: speed words are matched exactly, so "Fast" is not "fast" and counts
// as unknown.
class NoSpeedMenuTest : public BarMenuTest
{
protected:
    NoSpeedMenuTest() : BarMenuTest("speed=Fast\r\n") {}
};

TEST_F(NoSpeedMenuTest, UnknownSpeedWordLeavesEverythingEnabledAndZero)
{
    BarMenu menu(dm, engine, bar, true);
    menu.ApplySpeed(dm.config.speed, false);
    for (QAction* item :
         {menu.poSpeedSlow, menu.poSpeedMedium, menu.poSpeedFast, menu.poSpeedUltra})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // No speed was recognised, so delay and hold stay at zero and no item is disabled as the
    // current one.
    EXPECT_EQ(engine.stepDelay(), 0);
    EXPECT_EQ(engine.holdTicks(), 0);
    EXPECT_EQ(Ini("speed"), "<none>") << "start-up never writes";
}

TEST_F(BarMenuTest, MonitorItemsOfferOnlyTheOtherMonitor)
{
    BarMenu menu(dm, engine, bar, true);
    // Sets the edge without docking, so the single "top" found further down can only come from the
    // change of monitor.
    menu.InitPosition("top");
    Open(menu);
    EXPECT_FALSE(menu.poPrimaryMonitor->isVisible());
    EXPECT_FALSE(menu.poSecondaryMonitor->isVisible()) << "one monitor: neither";

    bar.monitors = 2;
    // The menu must be opened again after the monitor count changes, because the items are shown
    // or hidden as it opens.
    Open(menu);
    EXPECT_FALSE(menu.poPrimaryMonitor->isVisible());
    EXPECT_TRUE(menu.poSecondaryMonitor->isVisible());

    menu.poSecondaryMonitor->trigger();
    // Monitors count from 0, so 1 is the secondary one.
    EXPECT_EQ(bar.monitor, 1);
    EXPECT_EQ(bar.docks, (std::vector<std::string>{"top"})) << "docked again at its edge";
    Open(menu);
    EXPECT_TRUE(menu.poPrimaryMonitor->isVisible());
    EXPECT_FALSE(menu.poSecondaryMonitor->isVisible());
    EXPECT_TRUE(prompt.messages.isEmpty()) << "no question asked";
    EXPECT_EQ(Ini("location"), "<none>") << "the monitor is never remembered";
}

TEST_F(BarMenuTest, PositionMovesOnlyOnYesAndIsRemembered)
{
    BarMenu menu(dm, engine, bar, true);
    menu.InitPosition("bottom");
    EXPECT_EQ(bar.barPosition, 2);
    EXPECT_TRUE(menu.poPositionTop->isEnabled());
    EXPECT_FALSE(menu.poPositionBottom->isEnabled());

    // The answer must be queued before the trigger, since the question is asked and answered
    // inside it.
    prompt.answers = {false};
    menu.poPositionTop->trigger();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Confirmation), QStringList{"Move bar to top ?"});
    // After a No nothing may have changed: no docking, the same position, the same item disabled
    // and nothing written.
    EXPECT_TRUE(bar.docks.empty());
    EXPECT_EQ(bar.barPosition, 2);
    EXPECT_TRUE(menu.poPositionTop->isEnabled());
    EXPECT_EQ(Ini("location"), "<none>");

    prompt.answers = {true};
    menu.poPositionTop->trigger();
    EXPECT_EQ(bar.barPosition, 1);
    EXPECT_EQ(bar.docks, (std::vector<std::string>{"top"}));
    // One Yes leads to one docking at the new edge and one redock.
    EXPECT_EQ(bar.redocks, 1);
    EXPECT_FALSE(menu.poPositionTop->isEnabled());
    // The disabled item follows the position in use, so the way back is open again.
    EXPECT_TRUE(menu.poPositionBottom->isEnabled());
    EXPECT_EQ(bar.BarPositionInUse(), 1);
    EXPECT_EQ(Ini("location"), "top");

    prompt.answers = {true};
    menu.poPositionBottom->trigger();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Confirmation).last(), "Move bar to bottom ?");
    EXPECT_EQ(bar.barPosition, 2);
    EXPECT_EQ(Ini("location"), "bottom");
}

TEST_F(BarMenuTest, ScrollDirectionRestartsTheStripAndIsRemembered)
{
    BarMenu menu(dm, engine, bar, true);
    // Moves both the offset and the line away from their starting values, so that a restart can be
    // seen in either direction.
    engine.ScrollTo(500);
    engine.ShowLine(4);
    menu.popVerticalScroll->trigger();
    EXPECT_EQ(engine.scrollingModel(), ScrollingModel::Vertical);
    EXPECT_EQ(engine.currentLine(), 1);
    EXPECT_TRUE(menu.popVerticalScroll->isChecked());
    EXPECT_FALSE(menu.popHorizontalScroll->isChecked());
    EXPECT_EQ(Ini("scrollingModel"), "vertical");

    menu.popHorizontalScroll->trigger();
    EXPECT_EQ(engine.scrollingModel(), ScrollingModel::Horizontal);
    // The offset was 500 before the two switches and is back at the start of the strip.
    EXPECT_EQ(engine.scrollOffset(), 0);
    EXPECT_EQ(Ini("scrollingModel"), "horizontal");

    // Opening the menu sets the marks again from the direction in use (a click on a checked
    // item unchecks it).
    menu.popHorizontalScroll->setChecked(false);
    menu.popVerticalScroll->setChecked(true);
    Open(menu);
    EXPECT_FALSE(menu.popVerticalScroll->isChecked());
    EXPECT_TRUE(menu.popHorizontalScroll->isChecked());
    // Changes the direction behind the menu's back. The marks must follow the engine when the menu
    // opens, not the last click.
    engine.SetScrollingModel(ScrollingModel::Vertical);
    Open(menu);
    EXPECT_TRUE(menu.popVerticalScroll->isChecked());
    EXPECT_FALSE(menu.popHorizontalScroll->isChecked());
}

TEST_F(BarMenuTest, HiddenBarHidesReloadSpeedPositionAndScrollButNotBreakingNews)
{
    BarMenu menu(dm, engine, bar, true);
    Open(menu);
    EXPECT_FALSE(menu.popBreakingNews->isVisible()) << "no breaking news, even with a visible bar";
    EXPECT_TRUE(menu.popReload->isVisible());

    // Breaking news depends on this flag and not on whether the bar is visible, so it stays on
    // offer during stand-by.
    menu.SetBreakingNewsAvailable(true); // the latest collection brought pop-up items
    bar.visible = false;
    // Swaps stand-by for resume. The other items in the list below disappear because the bar
    // reports itself hidden as the menu opens.
    menu.ShowStandbyState(true);
    Open(menu);
    for (QAction* item : {menu.popReload, menu.popSpeed, menu.popPos, menu.popHorizontalScroll,
                          menu.popVerticalScroll, menu.popStandby})
        EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
    EXPECT_TRUE(menu.popBreakingNews->isVisible());
    EXPECT_TRUE(menu.popResume->isVisible());

    bar.visible = true;
    menu.ShowStandbyState(false);
    Open(menu);
    EXPECT_TRUE(menu.popStandby->isVisible());
    EXPECT_FALSE(menu.popResume->isVisible());
}

TEST_F(BarMenuTest, WithoutANotificationAreaStandbyIsNeverOffered)
{
    BarMenu menu(dm, engine, bar, false);
    Open(menu);
    EXPECT_FALSE(menu.popStandby->isVisible());
    // The end of a stand-by normally shows the item again. Without a notification area it must
    // stay hidden, as a hidden bar would leave no icon to bring it back with.
    menu.ShowStandbyState(false);
    EXPECT_FALSE(menu.popStandby->isVisible());
}

TEST_F(BarMenuTest, HelpOpensTheGuideBesideTheProgramOrSaysItIsMissing)
{
    // Must be declared before the replacement that refers to it, so that it is destroyed after it.
    RecordingLinkOpener opener;
    ScopedReplacement<LinkOpener> installed(opener);
    BarMenu menu(dm, engine, bar, true);
    menu.poHelp->trigger();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Error),
              QStringList{"ERROR - Cannot open help file, Veltrune Ticker help file is missing."});
    EXPECT_TRUE(opener.opened().isEmpty());

    // Only serves to create the file. The help command needs it to exist, and its contents do not
    // matter here.
    WriteIniValue(network.programFolder() / "guide.htm", "x", "y", "z");
    menu.poHelp->trigger();
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_TRUE(opener.opened().first().endsWith("/program/guide.htm"));
}

TEST_F(BarMenuTest, LinksWithoutEntriesIsAPlainCommand)
{
    BarMenu menu(dm, engine, bar, true);
    menu.SetLinksAvailable(false);
    // With no submenu attached the item acts as a plain command. The submenu itself is kept and
    // attached again once there are links.
    EXPECT_EQ(menu.popLinks->menu(), nullptr);
    menu.SetLinksAvailable(true);
    EXPECT_EQ(menu.popLinks->menu(), menu.popLinksMenu);
}

TEST_F(BarMenuTest, AboutBoxIsOpenedAtMostOnce)
{
    {
        // The box sets the flag while it exists and clears it when destroyed, so the inner block
        // decides how long it counts as open.
        TFormAbout about(dm);
        EXPECT_TRUE(dm.aboutOpen);
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.size(), QSize(506, 393));
        EXPECT_EQ(about.MemoProduct->toPlainText(),
                  QStringLiteral("Veltrune Ticker\nVersion 1.3\nPackage version ") +
                      QLatin1String(kVersion));
        EXPECT_TRUE(about.btnOK->isDefault());
        EXPECT_FALSE(about.imgBanner->pixmap().isNull());
        // The box has to be shown before its layout is checked and its picture saved.
        about.show();
        ASSERT_NE(about.lbWarning, nullptr);
        EXPECT_FALSE(about.lbWarning->text().isEmpty());
        veltrune::test::ExpectLaidOut(&about, "about");
        veltrune::test::SaveScreenshot(about, QStringLiteral("ticker-about.png"));
        // A second About while this one is open returns at once instead of opening a box.
        poAboutClick(dm, nullptr);
    }
    // Reaching this line also shows that the second About returned, since a modal box would have
    // waited to be closed.
    EXPECT_FALSE(dm.aboutOpen);
}

TEST_F(BarMenuTest, AboutBoxIsCentredOnTheScreenNotOverTheBar)
{
    QWidget owner;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Places a bar 24 px high on the lowest rows. QRect::bottom() is the last row inside, so on a
    // screen with rows 0 to 599 the bar covers 576 to 599.
    owner.setGeometry(screen.left(), screen.bottom() - 23, screen.width(), 24);
    owner.show();
    QRect shown;
    // Runs inside the modal box's event loop, notes where the box is and closes it so that the
    // call below can return.
    QTimer::singleShot(0, [&] {
        if (QWidget* about = QApplication::activeModalWidget()) {
            shown = about->geometry();
            about->close();
        }
    });
    poAboutClick(dm, &owner);
    // The rectangle stays invalid if no box ever opened, and the distance below would mean
    // nothing.
    ASSERT_TRUE(shown.isValid());
    // Within the width of a window frame: move() places the frame.
    EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 10);
}

} // namespace
} // namespace veltrune::ticker
