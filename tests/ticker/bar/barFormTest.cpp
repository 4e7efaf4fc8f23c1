// The bar window on the offscreen platform: reloads, frames, stand-by and shutdown.
#include "platform/beeper.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/ticker/barFixture.h"
#include "tests/ticker/frameChecks.h"
#include "ticker/bar/mainForm.h"
#include "ticker/dialogs/criticalNews.h"
#include "ticker/dialogs/newsProperties.h"
#include "ticker/settings/colourRules.h"
#include "ticker/settings/dataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;
using test::ProcessEventsFor;

// Members are built in the order declared and destroyed in reverse: dm needs the folder that
// network supplies, and the beeper replacement must be undone before the beeper it points to goes
// away. Forms live as locals in the tests, so they are gone before the dm they were given.
class BarFormTest : public testing::Test
{
protected:
    // The bottom edge set here is what the stand-by test later expects the bar to dock at.
    explicit BarFormTest(const std::string& settings = "speed=medium\r\nlocation=bottom\r\n")
        : network(settings), dm(network.programFolderText())
    {
    }

    // The configuration is loaded here and not in the constructor, so a test can fill the network
    // first. The form comes back not yet activated: nothing reloads or ticks until the test asks
    // for it.
    std::unique_ptr<TFormMain> Start()
    {
        dm.LoadConfiguration();
        return std::make_unique<TFormMain>(dm);
    }

    // A grab renders the widget at once, whether or not it is shown. It is a real paint, so tests
    // that compare incremental frames must request a new frame afterwards.
    QImage Frame(TFormMain& form) { return form.grab().toImage(); }

    // Counts the seconds down until the reload is due, as the countdown's timer would.
    static void CountDownToReload(TFormMain& form)
    {
        // Stops as soon as less than one second is left, so the reload is due without waiting in
        // real time. A countdown that has already run out is left alone.
        while (form.cycle().secondsToReload() >= 1)
            form.cycle().CountDownReload();
    }

    BarNetwork network;
    Tdm dm;
    ScriptedPrompt prompt;
    CountingBeeper beeper;
    ScopedReplacement<Beeper> installedBeeper{beeper};
};

TEST_F(BarFormTest, ReloadShowsEachItemInItsPriorityColoursAndBlinksPriorityOne)
{
    network.AddItem(1, 1, "Fire drill at noon");
    network.AddItem(2, 3, "Lunch is served");
    auto form = Start();
    form->engine().MoveTick(); // no strip yet: the tick ends a pass
    // The count has to be above zero here, or the zero expected after the reload would prove
    // nothing.
    ASSERT_GT(form->engine().passCount(), 0);
    test::ReloadAndWait(*form);
    EXPECT_EQ(form->engine().passCount(), 0) << "a new priority-1 set blinks again";
    // The beeps may arrive after the reload has returned, so this waits for the third one while
    // events keep running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return beeper.count == 3; })) << "beeps with the strip";
    const TickerStrip& strip = form->strip();
    ASSERT_EQ(strip.itemCount(), 2);
    EXPECT_EQ(form->engine().metrics().itemCount, 2);
    EXPECT_EQ(form->engine().metrics().stripLength, strip.stripLength());
    EXPECT_EQ(form->height(), strip.barHeight());

    const int w = form->width();
    // The strip opens with a blank stretch as wide as the bar, so an offset of one bar width
    // brings the first item to x = 0.
    form->engine().ScrollTo(w); // the first item at the left edge
    ASSERT_TRUE(form->engine().BlinkStep());
    ASSERT_EQ(form->engine().blinkPhase(), BlinkPhase::White);
    QImage frame = Frame(*form);
    // A pixel next to the item's top left corner shows its background, clear of the text.
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(dm.config.lbc_p1));
    // Strip position minus offset gives the position on the bar: with a bar of 800 px and an item
    // starting at 1000, it appears at x = 200.
    const int second = strip.itemStartX(1) - w;
    // The second item must begin inside the frame, or the pixel read below would lie outside the
    // image.
    ASSERT_LT(second + 1, w);
    EXPECT_EQ(frame.pixelColor(second + 1, 1), WindowsColour(dm.config.lbc_p3));

    ASSERT_TRUE(form->engine().BlinkStep());
    ASSERT_EQ(form->engine().blinkPhase(), BlinkPhase::Red);
    frame = Frame(*form);
    // In the red phase the item's text colour fills its background, while the priority 3 neighbour
    // keeps its own.
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(dm.config.lfc_p1)) << "colours swapped";
    EXPECT_EQ(frame.pixelColor(second + 1, 1), WindowsColour(dm.config.lbc_p3)) << "never blinks";

    form->engine().ScrollTo(0);
    frame = Frame(*form);
    EXPECT_EQ(frame.pixelColor(w / 2, 1), WindowsColour(dm.config.lbc_global)) << "blank lead-in";
}

TEST_F(BarFormTest, VerticalModeShowsOneItemFromTheLeftEdge)
{
    network.AddItem(1, 2, "First");
    network.AddItem(2, 5, "Second");
    auto form = Start();
    test::ReloadAndWait(*form);
    form->engine().SetScrollingModel(ScrollingModel::Vertical);
    form->engine().BlinkStep();
    ASSERT_EQ(form->engine().blinkPhase(), BlinkPhase::White);
    form->engine().ShowLine(2);
    const QImage frame = Frame(*form);
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(dm.config.lbc_p5));
    // A short text ends long before the right edge, so this pixel shows how the space after it is
    // filled.
    EXPECT_EQ(frame.pixelColor(form->width() - 2, 1), WindowsColour(dm.config.lbc_p5))
        << "the rest of the bar in the item's background";
}

TEST_F(BarFormTest, NoNewsFrameIsCentred)
{
    auto form = Start();
    test::ReloadAndWait(*form);
    ASSERT_EQ(form->strip().itemCount(), 0);
    const QImage frame = Frame(*form);
    // Finds the outermost columns that differ from the bar's background. A blank frame gives right
    // < left, which the assertion below catches before the average is taken.
    const test::InkColumns ink = test::FindInk(frame, WindowsColour(dm.config.lbc_global));
    ASSERT_GE(ink.right, ink.left) << "the text is drawn";
    // The middle of the ink must be within 3 px of the middle of the bar: ink from 300 to 500 on
    // an 800 px bar gives 400. The slack covers uneven space around the letters.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, frame.width() / 2.0, 3.0);
}

TEST_F(BarFormTest, MouseOverPausesAndTheWheelMovesTheStrip)
{
    network.AddItem(1, 4, "Hello");
    auto form = Start();
    test::ReloadAndWait(*form);
    ScrollEngine& engine = form->engine();
    // Starting at 100 leaves room for the notches down: 100, 150, 100, 50.
    engine.ScrollTo(100);

    QEnterEvent enter(QPointF(40, 5), QPointF(40, 5), QPointF(40, 5));
    // sendEvent delivers at once, without a real pointer, so the engine's state can be checked on
    // the next line.
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(engine.scrollPaused());
    EXPECT_EQ(engine.lastMouseX(), 40);

    auto wheel = [&](int delta) {
        // An angle delta of 120 is one wheel notch in Qt. The pixel delta stays empty, as with an
        // ordinary mouse wheel.
        QWheelEvent event(QPointF(40, 5), QPointF(40, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.get(), &event);
    };
    wheel(120);
    EXPECT_EQ(engine.scrollOffset(), 150) << "up: towards later items";
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(engine.scrollOffset(), 50);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.get(), &leave);
    EXPECT_FALSE(engine.scrollPaused());
    // -1 stands for no mouse over the bar, since 0 is a valid column.
    EXPECT_EQ(engine.lastMouseX(), -1);
}

TEST_F(BarFormTest, DoubleClickOpensThePropertiesOfTheItemUnderTheMouse)
{
    network.AddItem(1, 2, "First item");
    network.AddItem(2, 3, "Second item");
    auto form = Start();
    test::ReloadAndWait(*form);
    const TickerStrip& strip = form->strip();
    form->engine().ScrollTo(strip.itemStartX(1) - 10); // item 2 begins 10 px in
    // The double click carries no position, so the last mouse position picks the item. With item 2
    // starting at x = 10, x = 30 is 20 px inside it.
    form->FormMouseMove(30);

    QString source;
    QString message;
    // The double click does not return while the dialog is open. The zero timer fires inside the
    // dialog's own event loop, reads the fields and closes it. If no such window opens, both
    // strings stay empty and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<TFormNewsProperties*>(QApplication::activeModalWidget())) {
            source = window->edNewsSource->text();
            message = window->MemoNewsMessage->toPlainText();
            window->close();
        }
    });
    form->FormDblClick();
    EXPECT_EQ(source, "Office");
    EXPECT_EQ(message, "Second item");
}

TEST_F(BarFormTest, FirstActivationReloadsOnceAndStartsTheTicksAndTheCountdown)
{
    network.AddItem(1, 4, "Hello");
    auto form = Start();
    EXPECT_TRUE(form->firstActivation());
    form->FormActivate();
    EXPECT_FALSE(form->firstActivation());
    EXPECT_TRUE(form->ticksRunning());
    EXPECT_TRUE(test::WaitForReloads(*form, 1));
    const int seconds = form->cycle().secondsToReload();
    QElapsedTimer timer;
    timer.start();
    // Waits for the first change instead of a fixed second, and gives up after five seconds so
    // that a stopped countdown fails the test and does not hang it.
    while (form->cycle().secondsToReload() == seconds && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(form->cycle().secondsToReload(), seconds - 1) << "the countdown runs";
    // A second activation must not reload again. The events processed next give a wrongly started
    // reload time to show up in the count.
    form->FormActivate();
    ProcessEventsFor(100);
    EXPECT_EQ(form->reloadCount(), 1);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->ticksRunning());
}

TEST_F(BarFormTest, CloseStopsTheTicksSoThatADueReloadNeverRunsAfterIt)
{
    network.AddItem(1, 4, "Hello");
    auto form = Start();
    test::ReloadAndWait(*form);
    ScrollEngine& engine = form->engine();
    // The pass ends two bar widths before the end of the strip: a 2000 px strip on an 800 px bar
    // ends its pass at offset 400. With the reload due as well, the very next tick would start it.
    engine.ScrollTo(engine.metrics().stripLength - 2 * engine.metrics().barWidth); // pass end
    CountDownToReload(*form);
    form->StartMoveTicks(); // the first tick waits for the event loop
    form->StartBlinking();

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(form->close());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(form->ticksRunning());
    // Gives a tick that was left in the queue the chance to run. The count must stay at the one
    // reload made at the start.
    ProcessEventsFor(50);
    EXPECT_EQ(form->reloadCount(), 1) << "no tick runs on the released strip";
}

TEST_F(BarFormTest, DueReloadRunsAtThePassEndOnTheUiThread)
{
    network.AddItem(1, 4, "Hello");
    auto form = Start();
    test::ReloadAndWait(*form);
    const StripMetrics metrics = form->engine().metrics();
    // Starts 50 px short of the pass end, so the reload is already due while the strip still has
    // some way to scroll.
    form->engine().ScrollTo(metrics.stripLength - 50 - 2 * metrics.barWidth);
    CountDownToReload(*form);
    form->StartMoveTicks();
    ProcessEventsFor(20);
    EXPECT_EQ(form->reloadCount(), 1) << "the reload waits for the end of the pass";
    QElapsedTimer timer;
    timer.start();
    while (form->reloadCount() < 2 && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(form->reloadCount(), 2);
    EXPECT_FALSE(form->reloadPending());
    // The reload also starts the countdown again from the full interval.
    EXPECT_EQ(form->cycle().secondsToReload(), dm.config.updateInterval);
    form->close();
}

TEST_F(BarFormTest, StandbyFloatsTheHiddenBarAndResumeDocksItAtItsEdge)
{
    auto form = Start();
    form->show();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->GetEdge(), abeBottom);

    form->RestOfTheDay1Click();
    EXPECT_FALSE(form->isVisible());
    // A hidden bar must not keep its screen edge reserved, so it floats until it is resumed.
    EXPECT_EQ(form->GetEdge(), abeFloat);
    EXPECT_TRUE(form->timerStandby().isActive());
    // Twelve hours on the wall clock, however long the machine sleeps meanwhile.
    const auto restOfTheDay = *form->timerStandby().moment() - std::chrono::system_clock::now();
    // A little time has passed since the click, so what is left can never exceed twelve hours. The
    // minute of slack allows for a slow machine.
    EXPECT_GT(restOfTheDay, std::chrono::hours(12) - std::chrono::minutes(1));
    EXPECT_LE(restOfTheDay, std::chrono::hours(12));
    EXPECT_TRUE(form->menu().popResume->isVisible());

    form->popResumeClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->GetEdge(), abeBottom);
    EXPECT_FALSE(form->timerStandby().isActive());
    EXPECT_FALSE(form->menu().popResume->isVisible());

    // Answers the question that the position command asks. Moving to the top first shows that
    // resuming goes back to the edge in use, not to the one in the settings.
    prompt.answers = {true};
    form->menu().poPositionTop->trigger();
    EXPECT_EQ(form->GetEdge(), abeTop);
    form->N15Minutes1Click();
    const auto quarter = *form->timerStandby().moment() - std::chrono::system_clock::now();
    EXPECT_GT(quarter, std::chrono::minutes(14));
    EXPECT_LE(quarter, std::chrono::minutes(15));
    // The clock jumps past the moment (a day ahead, or a suspend through it): it ends at once.
    form->timerStandby().start(std::chrono::system_clock::now() - std::chrono::hours(24));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); })) << "the timer resumes";
    EXPECT_EQ(form->GetEdge(), abeTop);
    form->close();
}

TEST_F(BarFormTest, FramesFollowTheDisplayPaceAndAHiddenBarDrawsNothing)
{
    network.AddItem(1, 4, "Hello");
    auto form = Start();
    form->show(); // the first activation reloads and starts the timers
    // A step delay of 0 makes the ticks far faster than any display, while the hold time stays as
    // it was.
    form->engine().SetSpeed({0, form->engine().holdTicks()}); // a thousand ticks a second
    ProcessEventsFor(100);
    int before = form->framesDrawn();
    ProcessEventsFor(320);
    const int frames = form->framesDrawn() - before;
    EXPECT_GE(frames, 1);
    // 320 / 16 + 2 gives 22 frames at most, against some 320 ticks in the same time. A frame for
    // each tick would go far beyond the limit.
    EXPECT_LE(frames, 320 / 16 + 2) << "at most one frame per display refresh";

    form->N15Minutes1Click();
    // A frame requested just before the bar was hidden may still finish here, before the count is
    // taken.
    ProcessEventsFor(30);
    before = form->framesDrawn();
    ProcessEventsFor(200);
    EXPECT_EQ(form->framesDrawn(), before) << "a hidden bar draws nothing";
    EXPECT_TRUE(form->ticksRunning()) << "while the strip scrolls on";
    form->close();
}

TEST_F(BarFormTest, FramesThatMoveTheLastOneShowWhatAFullFrameShows)
{
    // 2 + i % 4 gives priorities 2 to 5 and never 1, so no blinking item changes the picture
    // between two frames.
    for (int i = 1; i <= 12; ++i)
        network.AddItem(i, 2 + i % 4, "Item number " + std::to_string(i));
    auto form = Start();
    form->show();
    ProcessEventsFor(50);
    ScrollEngine& engine = form->engine();
    ASSERT_TRUE(form->ticksRunning());
    QEnterEvent enter(QPointF(40, 5), QPointF(40, 5), QPointF(40, 5));
    QApplication::sendEvent(form.get(), &enter); // paused: only the wheel moves the strip
    engine.ScrollTo(form->width() + 7);
    form->RequestFrame();
    ProcessEventsFor(50);

    // What the bar holds (the offscreen platform grabs its backing store) against a frame
    // drawn whole. That grab paints too, so the next frame is drawn whole again first.
    auto expectShownFrameWhole = [&](const char* step) {
        // This has to come before the full grab, which paints the bar and would replace the
        // shifted picture under test.
        const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
        // Both images need the same pixel format, because QImage counts images of different
        // formats as unequal.
        const QImage whole = Frame(*form).convertToFormat(shown.format());
        EXPECT_EQ(shown, whole) << step;
        form->RequestFrame();
        ProcessEventsFor(50);
    };
    for (const bool up : {true, true, false, true}) {
        const int shifted = form->framesShifted();
        up ? form->FormMouseWheelUp() : form->FormMouseWheelDown();
        ProcessEventsFor(50);
        // Each notch must reuse the last frame exactly once. Without this check a bar that redrew
        // everything would pass the comparison too.
        EXPECT_EQ(form->framesShifted(), shifted + 1) << (up ? "up" : "down");
        expectShownFrameWhole(up ? "up" : "down");
    }
    form->close();
}

TEST_F(BarFormTest, BlinkStepsThatRedrawOnlyTheBlinkingItemShowWhatAFullFrameShows)
{
    network.AddItem(1, 1, "Fire drill at noon");
    network.AddItem(2, 3, "Lunch is served");
    auto form = Start();
    form->show(); // the first activation reloads and starts blinking
    // The strip must exist before it is scrolled and paused, so the reload from the first
    // activation has to finish first.
    ASSERT_TRUE(test::WaitForReloads(*form, 1));
    QEnterEvent enter(QPointF(40, 5), QPointF(40, 5), QPointF(40, 5));
    QApplication::sendEvent(form.get(), &enter); // paused: only the blink steps change the bar
    form->engine().ScrollTo(form->width());      // the blinking item at the left edge
    form->RequestFrame();
    for (int i = 0; i < 3; ++i) {
        // A grab paints the bar too, so the first step after it is drawn whole, the second not.
        ProcessEventsFor(600);
        const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
        const QImage whole = Frame(*form).convertToFormat(shown.format());
        EXPECT_EQ(shown, whole) << "after step " << i;
    }
    // No pass has ended, so the item was still blinking while the pictures were compared.
    EXPECT_EQ(form->engine().passCount(), 0) << "still blinking";
    form->close();
}

TEST_F(BarFormTest, TheBarOwnsTheBreakingNewsWindowClosesItAndOutlivesIt)
{
    network.AddItem(1, 2, "Canteen closed today", true);
    auto form = Start();
    form->SetCriticalNewsWindow(std::make_unique<TFormCriticalNews>());
    // QPointer turns null when its object is deleted, so it can tell a window that was only closed
    // from one that is gone.
    const QPointer<TFormCriticalNews> news = form->CriticalNewsWindow();
    test::ReloadAndWait(*form);
    ASSERT_TRUE(news->isVisible());

    EXPECT_TRUE(form->close());
    EXPECT_FALSE(news->isVisible()) << "closed at shutdown";
    // Closing the bar only hides the news window. Destroying the bar is what deletes it.
    form.reset();
    EXPECT_TRUE(news.isNull()) << "gone with the bar, never before it";
}

TEST_F(BarFormTest, MoreThanTwoThousandItemsAreAllScrolled)
{
    // 1 + i % 5 spreads the items over priorities 1 to 5: item 2099 leaves 4 and gets priority 5,
    // while item 2100 leaves 0 and gets priority 1.
    for (int i = 1; i <= 2100; ++i)
        network.AddItem(i, 1 + i % 5, "Item " + std::to_string(i));
    auto form = Start();
    test::ReloadAndWait(*form);
    EXPECT_EQ(form->engine().metrics().itemCount, 2100);
    const TickerStrip& strip = form->strip();
    // Start positions are indexed from 0, so 2099 is the last of the 2100 items.
    form->engine().ScrollTo(strip.itemStartX(2099));
    form->engine().BlinkStep();
    ASSERT_EQ(form->engine().blinkPhase(), BlinkPhase::White);
    const QImage frame = Frame(*form);
    EXPECT_EQ(frame.pixelColor(1, 1), WindowsColour(dm.config.lbc_p5))
        << "the last, oldest of priority 5";
}

} // namespace
} // namespace veltrune::ticker
