// The bar docked on Wayland itself, as a layer surface, in a headless sway session with two
// outputs: what it reserves is read back from the compositor (the workspaces sway lays out, and
// what it shows on an output), not from the program. The bottom and top edges, a move to the
// second output, stand-by and resuming, the bar's menu at either edge, and an output that goes
// away under the bar.
#include "tests/support/scriptedPrompt.h"
#include "tests/support/swaySession.h"
#include "tests/support/x11Checks.h"
#include "tests/ticker/barFixture.h"
#include "ticker/bar/mainForm.h"
#include "ticker/settings/dataModule.h"
#include "ticker/strip/tickerStrip.h"

#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace veltrune::ticker {
namespace {

using namespace veltrune::test;
using test::BarNetwork;

SwaySession* g_sway = nullptr;

std::string Text(const QRect& r)
{
    return QDebug::toString(r).toStdString();
}

// The bar's height once its first reload has composed the strip in the network's font.
int ComposedBarHeight()
{
    tConfigSet config;
    config.fontName = "DejaVu Sans";
    config.fontSize = 12;
    return TickerStrip().PrepareFont(config);
}

// The rectangle of `shot` whose pixels differ from sway's empty background, over the rows from
// `top` to `bottom` (exclusive): what the clients draw there. The background is taken from the
// row's right end, where nothing of the tests is.
QRect DrawnArea(const QImage& shot, int top, int bottom)
{
    const QRgb background = shot.pixel(shot.width() - 1, std::max(top, 0));
    QRect drawn;
    for (int y = std::max(top, 0); y < std::min(bottom, shot.height()); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != background)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn;
}

class LayerShellDockingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!g_sway->failure().isEmpty())
            GTEST_SKIP() << "no headless sway: " << g_sway->failure().toStdString();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        // The outputs by the bar's monitor numbers: Qt's primary screen first.
        for (const QScreen* screen : QGuiApplication::screens())
            (screen == QGuiApplication::primaryScreen() ? firstOutput : secondOutput) =
                screen->name();
        first = g_sway->outputRect(firstOutput);
        second = g_sway->outputRect(secondOutput);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        height = ComposedBarHeight();
    }

    void TearDown() override
    {
        if (bar)
            bar->close();
        bar.reset();
        // No strip is left reserved for the next test.
        WaitUntil([&] {
            return g_sway->usableArea(firstOutput) == first &&
                   (second.isEmpty() || g_sway->usableArea(secondOutput) == second);
        });
    }

    // The bar of a network whose configTicker.ini puts it at `location`, shown and loaded.
    void StartBar(const char* location)
    {
        network = std::make_unique<BarNetwork>(std::string("speed=medium\r\nlocation=") + location +
                                               "\r\n");
        network->AddItem(1, 3, "Canteen closed on Friday");
        dm = std::make_unique<Tdm>(network->programFolderText());
        ASSERT_TRUE(dm->LoadConfiguration());
        bar = std::make_unique<TFormMain>(*dm);
        bar->show();
        ASSERT_TRUE(veltrune::ticker::test::WaitForReloads(*bar, 1));
    }

    // Waits until sway leaves `output` to windows only `expected`.
    void ExpectUsable(const QString& output, const QRect& expected, const char* what)
    {
        QRect usable;
        EXPECT_TRUE(WaitUntil([&] { return (usable = g_sway->usableArea(output)) == expected; }))
            << what << ": " << output.toStdString() << " leaves " << Text(usable) << ", not "
            << Text(expected);
    }
    QRect Below(const QRect& output) const { return output.adjusted(0, 0, 0, -height); }
    QRect Above(const QRect& output) const { return output.adjusted(0, height, 0, 0); }

    // Opens the bar's menu with a right click 40 pixels from the output's left edge, halfway up
    // the bar, and returns what the compositor draws of the menu on the output, beside the bar,
    // and the menu's height.
    std::pair<QRect, int> OpenMenu(bool barAtTop)
    {
        VirtualPointer pointer(*g_sway);
        EXPECT_TRUE(pointer.available()) << "the compositor makes a virtual pointer";
        const int y = barAtTop ? first.top() + height / 2 : first.bottom() - height / 2;
        pointer.moveTo(QPoint(first.left() + 40, y), first | second);
        QMenu* menu = bar->menu().PopupMain;
        // The pointer's first click may reach the bar before it knows the pointer is there.
        EXPECT_TRUE(WaitUntil([&] {
            if (!menu->isVisible())
                pointer.click(VirtualPointer::kRightButton);
            return WaitUntil([&] { return menu->isVisible(); }, 500);
        })) << "the click opens the menu";
        QRect drawn;
        WaitUntil([&] {
            const QImage shot = g_sway->screenshot(firstOutput);
            drawn = barAtTop ? DrawnArea(shot, height, shot.height())
                             : DrawnArea(shot, 0, shot.height() - height);
            return drawn.height() >= menu->height();
        });
        const int menuHeight = menu->height();
        menu->hide();
        return {drawn, menuHeight};
    }

    ScriptedPrompt prompt; // answers Yes to "Move bar to top ?"
    std::unique_ptr<BarNetwork> network;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TFormMain> bar;
    QString firstOutput;  // the output of monitor 0, the primary
    QString secondOutput; // of monitor 1
    QRect first;
    QRect second;
    int height = 0;
};

TEST_F(LayerShellDockingTest, DocksAtTheBottomAndAtTheTopAndTheWorkspaceStopsShortOfIt)
{
    StartBar("bottom");
    ExpectUsable(firstOutput, Below(first), "docked at the bottom");
    ExpectUsable(secondOutput, second, "the other output");

    bar->menu().poPositionTopClick();
    ExpectUsable(firstOutput, Above(first), "moved to the top");
}

TEST_F(LayerShellDockingTest, TheSecondOutputTakesTheStripAndStandbyGivesItBackUntilResumed)
{
    StartBar("bottom");
    ExpectUsable(firstOutput, Below(first), "docked");

    bar->menu().poSecondaryMonitorClick();
    ExpectUsable(secondOutput, Below(second), "on the second output");
    ExpectUsable(firstOutput, first, "the first output given back");

    bar->N15Minutes1Click();
    ExpectUsable(secondOutput, second, "stand-by");
    ExpectUsable(firstOutput, first, "stand-by");

    bar->popResumeClick();
    ExpectUsable(secondOutput, Below(second), "resumed on the output it was on");
}

TEST_F(LayerShellDockingTest, TheMenuOpensWhollyOnTheOutputAtEitherEdge)
{
    for (const char* location : {"top", "bottom"}) {
        SCOPED_TRACE(location);
        const bool top = std::string(location) == "top";
        StartBar(location);
        ExpectUsable(firstOutput, top ? Above(first) : Below(first), "docked");
        const auto [drawn, menuHeight] = OpenMenu(top);
        // All of it, beside the strip: a menu cut off by the output's edge would be shorter.
        EXPECT_EQ(drawn.height(), menuHeight) << Text(drawn);
        if (top)
            EXPECT_EQ(drawn.top(), height) << "hangs below the bar: " << Text(drawn);
        else
            EXPECT_EQ(drawn.bottom(), first.height() - height - 1)
                << "stands on the bar: " << Text(drawn);
        bar->close();
        bar.reset();
    }
}

// Last: the second output is gone afterwards.
TEST_F(LayerShellDockingTest, AnOutputThatGoesAwayLeavesTheBarDockedAndDrawnOnTheOther)
{
    StartBar("bottom");
    bar->menu().poSecondaryMonitorClick();
    ExpectUsable(secondOutput, Below(second), "on the second output");

    ASSERT_TRUE(g_sway->command(QStringLiteral("output %1 unplug").arg(secondOutput)));
    second = QRect();
    ExpectUsable(firstOutput, Below(first), "docked on the output that is left");
    // The strip is drawn there: the bar's rows are not sway's empty background.
    QRect drawn;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage shot = g_sway->screenshot(firstOutput);
        drawn = DrawnArea(shot, shot.height() - height, shot.height());
        return drawn.width() == first.width();
    })) << Text(drawn);
    // The user's choice stays: a second monitor that comes back gets the bar back.
    EXPECT_EQ(bar->MonitorIndex, 1);
}

} // namespace
} // namespace veltrune::ticker

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    veltrune::test::SwaySession sway(2);
    veltrune::ticker::g_sway = &sway;
    if (sway.failure().isEmpty())
        sway.enter();
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    veltrune::ticker::g_sway = nullptr;
    return result;
}
