// The bar in a desktop session on a virtual X display with openbox: a tray host that starts
// after the ticker and one that goes away, a breaking news window that pops up while the user
// types into a terminal, and frames moved on the X server.
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"
#include "tests/ticker/appBarXSupport.h"
#include "tests/ticker/barFixture.h"
#include "ticker/bar/mainForm.h"
#include "ticker/dialogs/criticalNews.h"
#include "ticker/settings/dataModule.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
// The display main() starts; other programs are started on it.
veltrune::test::VirtualDisplay* g_display = nullptr;
} // namespace

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using test::BarNetwork;

std::uint32_t ActiveWindow()
{
    const std::vector<std::uint32_t> active = ReadRootCardinals("_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

// Position of a client in the window manager's stacking order, bottom first; -1 when absent.
int StackingPosition(std::uint32_t window)
{
    const std::vector<std::uint32_t> stack = ReadRootCardinals("_NET_CLIENT_LIST_STACKING");
    const auto found = std::find(stack.begin(), stack.end(), window);
    return found == stack.end() ? -1 : static_cast<int>(found - stack.begin());
}

class BarDesktopTest : public testing::Test
{
protected:
    BarDesktopTest()
        : network("speed=medium\r\nlocation=bottom\r\n"), dm(network.programFolderText())
    {
    }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(dm.LoadConfiguration());
        bar = std::make_unique<TFormMain>(dm);
        bar->SetCriticalNewsWindow(std::make_unique<TFormCriticalNews>());
        bar->show();
        ASSERT_TRUE(WaitUntil([this] { return bar->reloadCount() == 1; }));
    }
    void TearDown() override
    {
        if (bar)
            bar->close();
        bar.reset();
        WaitUntil([] { return WorkArea() == QRect(0, 0, 1920, 1080); });
    }

    QProcess* StartTray()
    {
        return g_display->start(
            QStringLiteral("trayer"),
            {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
             QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
             QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
             QStringLiteral("true"), QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
    }

    // The bar docked at the bottom, reserving its height, as the X server sees it.
    bool DockedAtTheBottom() const
    {
        const std::vector<std::uint32_t> strut =
            ReadCardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL");
        return bar->isVisible() && strut.size() == 12 && strut[3] > 0 &&
               WorkArea().bottom() + 1 == 1080 - static_cast<int>(strut[3]);
    }

    BarNetwork network;
    Tdm dm;
    ScriptedPrompt prompt;
    std::unique_ptr<TFormMain> bar;
};

TEST_F(BarDesktopTest, ATrayThatComesLaterGetsTheIconAndOneThatGoesEndsTheStandby)
{
    ASSERT_EQ(bar->TrayIcon(), nullptr) << "no tray host yet";
    bar->menu().PopupMainPopup();
    EXPECT_FALSE(bar->menu().popStandby->isVisible());

    QProcess* tray = StartTray();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(WaitUntil([this] { return bar->TrayIcon() != nullptr; }));
    // Docked: the tray host gave the icon a place on the panel.
    EXPECT_TRUE(WaitUntil([this] {
        const QRect where = bar->TrayIcon()->geometry();
        return where.isValid() && where.top() < 24;
    })) << "the icon sits in the tray";
    EXPECT_TRUE(bar->menu().popStandby->isVisible()) << "stand-by is offered";

    bar->N60Minutes1Click();
    ASSERT_TRUE(bar->inStandby());
    ASSERT_FALSE(bar->isVisible());
    ASSERT_TRUE(WaitUntil([] { return WorkArea().height() == 1080 - 24; }))
        << "only the tray's strip is reserved";

    tray->kill();
    EXPECT_TRUE(WaitUntil([this] { return !bar->inStandby() && DockedAtTheBottom(); }))
        << "the bar is back and docked as soon as the tray is gone";
    EXPECT_FALSE(bar->menu().popStandby->isVisible());
    EXPECT_FALSE(bar->menu().popResume->isVisible());

    // The panel restarts: the icon goes back into its tray.
    tray = StartTray();
    ASSERT_NE(tray, nullptr);
    EXPECT_TRUE(WaitUntil([this] {
        const QRect where = bar->TrayIcon()->geometry();
        return bar->menu().popStandby->isVisible() && where.isValid() && where.top() < 24;
    }));
    tray->kill();
    tray->waitForFinished(5000);
}

TEST_F(BarDesktopTest, BreakingNewsPopsUpOnTopWhileTheTerminalKeepsTheKeyboard)
{
    QProcess* terminal = g_display->start(
        QStringLiteral("xterm"), {QStringLiteral("-title"), QStringLiteral("Typing"),
                                  QStringLiteral("-geometry"), QStringLiteral("120x40+50+50")});
    ASSERT_NE(terminal, nullptr);
    std::uint32_t typing = 0;
    ASSERT_TRUE(WaitUntil([&] {
        typing = g_display
                     ->run(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--name"),
                            QStringLiteral("^Typing$")})
                     .trimmed()
                     .toUInt();
        return typing != 0;
    }));
    g_display->run(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QString::number(typing)});
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == typing; })) << "the terminal is active";

    network.AddItem(1, 2, "Fire drill in the east wing at 15:30", true);
    // File ages count in two-second steps: the stamp must move on by more than one.
    network.MarkChanged();
    network.MarkChanged();
    test::ReloadAndWait(*bar);
    TFormCriticalNews* news = bar->CriticalNewsWindow();
    ASSERT_TRUE(news->isVisible());
    const auto window = static_cast<std::uint32_t>(news->winId());
    ASSERT_TRUE(WaitUntil([&] { return StackingPosition(window) >= 0; })) << "managed";
    // The hint that keeps the window manager from focusing it, on the window or on the helper
    // window that holds its user time.
    const std::vector<std::uint32_t> timeWindow =
        ReadCardinals(news->winId(), "_NET_WM_USER_TIME_WINDOW");
    const WId holder = timeWindow.empty() ? news->winId() : WId(timeWindow.front());
    EXPECT_EQ(ReadCardinals(holder, "_NET_WM_USER_TIME"), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(WaitUntil([&] { return StackingPosition(window) > StackingPosition(typing); }))
        << "on top of the terminal";
    WaitUntil([] { return false; }, 500); // time for a focus change that must not come
    EXPECT_EQ(ActiveWindow(), typing) << "the terminal stays the active window";
    EXPECT_FALSE(news->isActiveWindow());
    EXPECT_TRUE(news->MemoNews->toPlainText().startsWith(QStringLiteral("1. [Office] by editor")));

    // A click gives it the keyboard.
    const QPoint centre = news->mapToGlobal(news->rect().center());
    g_display->run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(centre.x()),
                    QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == window; })) << "clicked";

    // Hidden, then opened from the menu: it comes up active.
    news->hide();
    g_display->run(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QString::number(typing)});
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == typing; }));
    bar->popBreakingNewsClick();
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == window; })) << "from the menu";
}

// On the X server the frames that move the previous one are moved there (Qt copies the bar's
// pixels within the server): what the screen shows must be what a frame drawn whole shows.
TEST_F(BarDesktopTest, MovedFramesOnTheScreenMatchFramesDrawnWhole)
{
    for (int i = 1; i <= 12; ++i)
        network.AddItem(i, 2 + i % 4, "Item number " + std::to_string(i));
    test::ReloadAndWait(*bar);
    QEnterEvent enter(QPointF(40, 5), QPointF(40, 5), QPointF(40, 5));
    QApplication::sendEvent(bar.get(), &enter); // paused: only the wheel moves the strip
    bar->engine().ScrollTo(bar->width() + 7);
    bar->RequestFrame();
    WaitUntil([] { return false; }, 100);

    for (const bool up : {true, true, false, true, true}) {
        const int shifted = bar->framesShifted();
        up ? bar->FormMouseWheelUp() : bar->FormMouseWheelDown();
        ASSERT_TRUE(WaitUntil([&] { return bar->framesShifted() == shifted + 1; }, 2000))
            << "frames drawn " << bar->framesDrawn() << ", moved " << bar->framesShifted();
        WaitUntil([] { return false; }, 100); // the copy reaches the screen
        const QImage shown = bar->screen()->grabWindow(bar->winId()).toImage();
        const QImage whole = bar->grab().toImage().convertToFormat(shown.format());
        EXPECT_EQ(shown, whole) << (up ? "up" : "down");
        // That grab painted the bar outside a frame: the next frame is drawn whole first.
        bar->RequestFrame();
        WaitUntil([] { return false; }, 100);
    }
}

} // namespace
} // namespace veltrune::ticker

// The display comes first and goes last: Qt's connection to it must end before the server.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    veltrune::test::VirtualDisplay display;
    g_display = &display;
    return veltrune::test::RunTestsOnDisplay(argc, argv, display);
}
