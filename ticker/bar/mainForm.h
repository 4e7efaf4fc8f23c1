// The ticker's bar window: a docked desktop bar that scrolls the news strip. It wires the
// collection, the strip, the scroll engine and its pacer, the painter, the frame clock and the
// reload countdown together, and handles its menu, notification-area icon, reloads, stand-by
// and shutdown.
#pragma once

#include "platform/wallClockTimer.h"
#include "ticker/bar/appBar.h"
#include "ticker/bar/barFrames.h"
#include "ticker/bar/barMenu.h"
#include "ticker/bar/linksMenu.h"
#include "ticker/bar/priorityOneBeeps.h"
#include "ticker/bar/reloadPolicy.h"
#include "ticker/bar/updateCycle.h"
#include "ticker/collection/collectionPacing.h"
#include "ticker/collection/collectionWorker.h"
#include "ticker/collection/newsCollection.h"
#include "ticker/dialogs/aboutBox.h"
#include "ticker/strip/scrollEngine.h"
#include "ticker/strip/tickerStrip.h"

#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QSystemTrayIcon;

namespace veltrune {
class TrayHostWatch;
}

namespace veltrune::ticker {

class TFormCriticalNews;

class TFormMain final : public TAppBar, public BarPlacement
{
    Q_OBJECT

public:
    // Runs InitTicker. The notification-area icon is made when a tray host is there, or when
    // one appears later; without one the menu stays on the bar and stand-by is not offered.
    explicit TFormMain(Tdm& dm, QWidget* parent = nullptr);
    ~TFormMain() override;

    // The breaking news window, created after the bar; the collection shows and hides it. The
    // bar owns it, so it lives as long as anything that can show it.
    void SetCriticalNewsWindow(std::unique_ptr<TFormCriticalNews> window);
    TFormCriticalNews* CriticalNewsWindow() const { return criticalNews_.get(); }

    void InitTicker();
    // Starts a collection off the UI thread; its result replaces the strip when it is complete
    // and restarts the pass. The bar scrolls the current strip meanwhile.
    void ReloadNews();
    void FetchLinks(const std::vector<LinkEntry>& links);
    // Composes the strip from a collection's rows in its colour mode, on a bar as high as the
    // font.
    void RepaintBitmap(std::vector<NewsRow> rows);
    // Start the move ticks, the blink steps and the reload countdown. None needs a thread: the
    // frame clock runs the ticks and steps on the UI thread as they fall due, in the same
    // wake-up that draws the frame showing them, and the countdown is a timer.
    void StartMoveTicks() { frames_.StartMoveTicks(); }
    void StartBlinking() { frames_.StartBlinking(); }
    void StartCountdown() { cycle_.Start(); }
    void EnterStandby(int durationMs);
    void LeaveStandby();
    // Another start of the ticker on this display asked for the bar: it leaves stand-by, or
    // comes to the front.
    void ShowFromAnotherStart();

    // Handlers, named after their controls and events.
    void FormActivate();
    void popReloadClick() { ReloadNews(); }
    void popLinksClick() { links_->popLinksClick(); }
    void popBreakingNewsClick();
    void N15Minutes1Click() { EnterStandby(kStandby15Minutes); }
    void N30Minutes1Click() { EnterStandby(kStandby30Minutes); }
    void N45Minutes1Click() { EnterStandby(kStandby45Minutes); }
    void N60Minutes1Click() { EnterStandby(kStandby60Minutes); }
    void RestOfTheDay1Click() { EnterStandby(kStandbyRestOfTheDay); }
    void popResumeClick() { LeaveStandby(); }
    void timerStandbyTimer() { LeaveStandby(); }
    // A tray host appeared (the icon is made or docked again, stand-by offered) or went away
    // (stand-by ends at once: a hidden bar would have no way back).
    void TrayHostChanged(bool present);
    void popSettingsClick();
    void poAboutClick() { ticker::poAboutClick(dm_, this); }
    void poExitClick();
    // Stops the ticks and the countdown, gives up a running collection, closes the breaking
    // news window and releases the strip; never refuses the close.
    bool FormCloseQuery();
    void FormClose();
    void FormDblClick();
    // A right click at `position` on the bar opens its menu there.
    void FormMouseDown(Qt::MouseButton button, const QPoint& position);
    // Takes the keyboard focus when it pauses, so that wheel events reach the bar.
    void FormMouseEnter()
    {
        if (engine_.MouseEnter())
            setFocus(Qt::MouseFocusReason);
    }
    void FormMouseLeave() { engine_.MouseLeave(); }
    void FormMouseMove(int x) { engine_.MouseMove(x); }
    void FormMouseWheelDown()
    {
        if (engine_.WheelDown())
            RequestFrame();
    }
    void FormMouseWheelUp()
    {
        if (engine_.WheelUp())
            RequestFrame();
    }

    // The bar shows something new: it is drawn at the next frame.
    void RequestFrame() { frames_.Request(); }

    // BarPlacement
    void DockAtEdge(bool top) override { SetEdge(top ? abeTop : abeBottom); }
    void SetBarPosition(int position) override { BarPosition = position; }
    int BarPositionInUse() const override { return BarPosition; }
    int MonitorInUse() const override { return MonitorIndex; }
    void UseMonitor(int index) override { MonitorIndex = index; }
    void Redock() override { UpdateBar(); }
    bool BarVisible() const override { return isVisible(); }
    int MonitorCount() const override;

    ScrollEngine& engine() { return engine_; }
    UpdateCycle& cycle() { return cycle_; }
    BarMenu& menu() { return *menu_; }
    const TickerStrip& strip() const { return strip_; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }
    WallClockTimer& timerStandby() { return timerStandby_; }
    bool firstActivation() const { return firstActivation_; }
    bool inStandby() const { return timerStandby_.isActive(); }
    // The ticks or the countdown run: from the first activation until the bar closes.
    bool ticksRunning() const { return frames_.ticking() || cycle_.running(); }
    // The countdown ran out and no pass end has started the reload yet.
    bool reloadPending() const { return policy_.reloadPending(); }
    // A collection runs or its result waits to replace the strip.
    bool reloadInProgress() const { return collector_.busy() || policy_.holding(); }
    // False when a collection was still running on the local disk when the bar closed: the
    // program must then end without freeing what it uses.
    bool collectionsEnded() const { return collectionsEnded_; }

    // Frames painted and reloads run since start-up.
    int framesDrawn() const { return frames_.framesDrawn(); }
    int reloadCount() const { return frames_.reloadCount(); }
    // Frames that moved the previous one and drew only the columns that came in.
    int framesShifted() const { return frames_.framesShifted(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override
    {
        FormMouseMove(static_cast<int>(event->position().x()));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent*) override { FormMouseLeave(); }
    void wheelEvent(QWheelEvent* event) override;

private:
    void CreateTrayIcon();
    void ConnectMenu();
    void PublishStrip();
    // The pacer's pass end: runs the reload due then (ReloadPolicy). False when a collection
    // could not start.
    bool PassEnded();
    void CollectionArrived(CollectedNews&& collected);
    void RetryFolders();
    void ApplyCollection(CollectedNews&& collected);

    Tdm& dm_;
    UpdateCycle cycle_;
    ScrollEngine engine_;
    CollectionWorker collector_;
    TickerStrip strip_;
    BarFrames frames_;
    std::unique_ptr<BarMenu> menu_;
    std::unique_ptr<LinksMenu> links_;
    std::unique_ptr<TFormCriticalNews> criticalNews_;
    std::unique_ptr<TrayHostWatch> trayHost_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    // Stand-by ends at its moment on the wall clock, across suspends and clock changes.
    WallClockTimer timerStandby_;
    PriorityOneBeeps beeps_;

    ReloadPolicy policy_;
    // Folders that did not answer are collected again soon, not at the next reload.
    RetryBackoff retries_;
    QTimer retryTimer_;
    bool firstActivation_ = true;
    bool closed_ = false;
    bool collectionsEnded_ = true;
    // The colour mode of the latest collection whose configuration folder answered.
    int colourMode_ = 0;
};

} // namespace veltrune::ticker
