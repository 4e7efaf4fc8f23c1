// The ticker's bar window: a docked desktop bar that scrolls the news strip, with its pop-up
// menu, notification-area icon, worker threads, reload cycle, stand-by and shutdown.
#pragma once

#include "ticker/appBar.h"
#include "ticker/barMenu.h"
#include "ticker/newsCollection.h"
#include "ticker/scrollEngine.h"
#include "ticker/tickerStrip.h"
#include "ticker/tickerThreads.h"
#include "ticker/updateCycle.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <atomic>
#include <memory>

class QSystemTrayIcon;

namespace veltrune {
class TrayHostWatch;
}

namespace veltrune::ticker {

class LinksMenu;
class TFormCriticalNews;

class TFormMain final : public TAppBar, public ScrollHost, public BarPlacement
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
    void ReloadNews();
    void FetchLinks();
    void RepaintBitmap();
    void StartMoveThread();
    void StartBlinkThread();
    void StartUpdaterThread();
    void EnterStandby(int durationMs);
    void LeaveStandby();

    // Handlers, named after their controls and events.
    void FormActivate();
    void popReloadClick() { ReloadNews(); }
    void popLinksClick();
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
    void poAboutClick();
    void poExitClick();
    // Stops the worker threads and waits for them, closes the breaking news window; never
    // refuses the close.
    bool FormCloseQuery();
    void FormClose();
    void FormDblClick();
    void FormMouseDown(Qt::MouseButton button, const QPoint& globalPosition);
    void FormMouseEnter();
    void FormMouseLeave();
    void FormMouseMove(int x);
    void FormMouseWheelDown();
    void FormMouseWheelUp();

    // The drawing steps, on the UI thread: one complete frame from the latest scroll state.
    void HorizontalStep(QPainter& painter);
    void VerticalStep(QPainter& painter);

    // ScrollHost
    void RequestFrame() override;
    bool ReloadOnUiThread() override;
    bool FramesShown() const override { return frameWanted_.load(); }
    int FrameIntervalMs() const override { return frameIntervalMs_; }

    // BarPlacement
    void DockAtEdge(bool top) override;
    void SetBarPosition(int position) override { BarPosition = position; }
    int MonitorInUse() const override { return MonitorIndex; }
    void UseMonitor(int index) override { MonitorIndex = index; }
    void Redock() override { UpdateBar(); }
    bool BarVisible() const override { return isVisible(); }
    int MonitorCount() const override;

    Tdm& dm() { return dm_; }
    ScrollEngine& engine() { return engine_; }
    UpdateCycle& cycle() { return cycle_; }
    BarMenu& menu() { return *menu_; }
    NewsCollection& collection() { return collection_; }
    const TickerStrip& strip() const { return strip_; }
    LinksMenu& links() { return *links_; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }
    QTimer& timerStandby() { return timerStandby_; }
    bool firstActivation() const { return firstActivation_; }
    bool inStandby() const { return timerStandby_.isActive(); }
    bool threadsRunning() const;

    // Frames painted and reloads run since start-up.
    int framesDrawn() const { return framesDrawn_; }
    int reloadCount() const { return reloadCount_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void CreateTrayIcon();
    void ConnectMenu();
    void StopThreads();
    void PublishStrip();
    void StartFrameClock();
    void FrameClockTick();
    void DrawNoNews(QPainter& painter);
    void WriteFrameStatistics();

    Tdm& dm_;
    UpdateCycle cycle_;
    ScrollEngine engine_;
    NewsCollection collection_;
    TickerStrip strip_;
    std::unique_ptr<BarMenu> menu_;
    std::unique_ptr<LinksMenu> links_;
    std::unique_ptr<TFormCriticalNews> criticalNews_;
    std::unique_ptr<TrayHostWatch> trayHost_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QTimer timerStandby_;

    bool firstActivation_ = true;
    bool closed_ = false;
    std::unique_ptr<TMoveThread> moveThread_;
    std::unique_ptr<TBlinkThread> blinkThread_;
    std::unique_ptr<TUpdaterThread> updaterThread_;

    // Frames follow the display's pace: a frame clock runs at the refresh interval while the
    // state keeps changing and draws the latest state at each tick that finds it changed;
    // requests between two ticks give one frame. It stops after two idle ticks, and the next
    // request starts it again, so that a paused or hidden bar costs nothing.
    std::atomic<bool> frameWanted_{false};
    std::atomic<bool> frameDirty_{false};
    std::atomic<bool> frameClockRunning_{false};
    QTimer frameTimer_;
    QElapsedTimer sinceFrame_;
    int frameIntervalMs_ = 17;
    int idleFrameTicks_ = 0;
    QImage noNewsFrame_; // the no-news frame is drawn once per size and colour
    int noNewsMode_ = -1;

    int framesDrawn_ = 0;
    int reloadCount_ = 0;
    QString statisticsFile_;
    QElapsedTimer sinceStart_;
    QTimer statisticsTimer_;
};

} // namespace veltrune::ticker
