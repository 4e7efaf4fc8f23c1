// The ticker's bar window.
#include "ticker/mainForm.h"

#include "platform/trayHost.h"
#include "ticker/aboutBox.h"
#include "ticker/criticalNews.h"
#include "ticker/linksMenu.h"
#include "ticker/newsProperties.h"
#include "ticker/settingsForm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <span>

namespace veltrune::ticker {

namespace {

// Runs the ticker's bar window: it collects the news, has it composed into strip images and paints
// the part that the scroll offset or the current line selects. The first activation loads the news
// and then starts the move, blink and updater threads; a reload asked for by a thread comes back
// to the UI thread through ReloadOnUiThread. Drawing is requested with RequestFrame, and a frame
// timer turns the requests into repaints. Closing stops the threads before the news lists are
// cleared and the application quits.
QColor WindowsColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Never faster than the display refreshes; 17 ms at 60 Hz.
int DisplayFrameIntervalMs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    // Rounded up so that the timer is not shorter than a refresh: 50 Hz gives 20 ms, while 75 Hz
    // gives 14 and is raised to 16. A missing screen or a reported rate of 1 or less counts as 60
    // Hz.
    return std::max(16, static_cast<int>(std::ceil(1000.0 / rate)));
}

} // namespace

// The order counts: the menu must exist before LinksMenu gets its submenu, before its actions are
// connected and before the tray icon takes its popup. InitTicker comes last because it uses the
// menu. No news is loaded here; that waits for the first activation.
TFormMain::TFormMain(Tdm& dm, QWidget* parent)
    : TAppBar(parent), dm_(dm), cycle_(dm), engine_(dm.config, cycle_), collection_(dm)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(tr("Veltrune Ticker v.1.3"));
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Every frame covers the whole bar from the strip images: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(470, 196);

    trayHost_ = std::make_unique<TrayHostWatch>();
    const bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable() || trayHost_->hostPresent();
    menu_ = std::make_unique<BarMenu>(dm_, engine_, *this, trayAvailable, this);
    links_ = std::make_unique<LinksMenu>(menu_->popLinksMenu);
    ConnectMenu();
    if (trayAvailable)
        CreateTrayIcon();
    // Connected even when there is no tray now, so that a tray appearing later still gets its
    // icon.
    connect(trayHost_.get(), &TrayHostWatch::hostChanged, this, &TFormMain::TrayHostChanged);

    timerStandby_.setObjectName(QStringLiteral("timerStandby"));
    timerStandby_.setSingleShot(true);
    // EnterStandby starts the timer with its own duration, which replaces this interval.
    timerStandby_.setInterval(10000);
    connect(&timerStandby_, &QTimer::timeout, this, &TFormMain::timerStandbyTimer);

    frameIntervalMs_ = DisplayFrameIntervalMs();
    // Qt's default coarse timers may be off by about 5 percent, too much for evenly spaced frames.
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(frameIntervalMs_);
    connect(&frameTimer_, &QTimer::timeout, this, &TFormMain::FrameClockTick);
    // Has to run before StartFrameClock first asks for the elapsed time.
    sinceFrame_.start();
    sinceStart_.start();

    statisticsFile_ = qEnvironmentVariable("VELTRUNE_FRAME_STATS");
    if (!statisticsFile_.isEmpty()) {
        connect(&statisticsTimer_, &QTimer::timeout, this, &TFormMain::WriteFrameStatistics);
        statisticsTimer_.start(1000);
    }

    InitTicker();
}

// The threads are given the engine, the cycle and this form, so they must have ended before the
// members are destroyed. After a normal close they already have, and the call returns at once.
TFormMain::~TFormMain()
{
    StopThreads();
}

void TFormMain::ConnectMenu()
{
    BarMenu& m = *menu_;
    connect(m.popReload, &QAction::triggered, this, &TFormMain::popReloadClick);
    connect(m.popLinks, &QAction::triggered, this, &TFormMain::popLinksClick);
    connect(m.popBreakingNews, &QAction::triggered, this, &TFormMain::popBreakingNewsClick);
    connect(m.N15Minutes1, &QAction::triggered, this, &TFormMain::N15Minutes1Click);
    connect(m.N30Minutes1, &QAction::triggered, this, &TFormMain::N30Minutes1Click);
    connect(m.N45Minutes1, &QAction::triggered, this, &TFormMain::N45Minutes1Click);
    connect(m.N60Minutes1, &QAction::triggered, this, &TFormMain::N60Minutes1Click);
    connect(m.RestOfTheDay1, &QAction::triggered, this, &TFormMain::RestOfTheDay1Click);
    connect(m.popResume, &QAction::triggered, this, &TFormMain::popResumeClick);
    connect(m.popSettings, &QAction::triggered, this, &TFormMain::popSettingsClick);
    connect(m.poAbout, &QAction::triggered, this, &TFormMain::poAboutClick);
    connect(m.poExit, &QAction::triggered, this, &TFormMain::poExitClick);
}

void TFormMain::CreateTrayIcon()
{
    if (trayIcon_) {
        // Qt docks an icon in the tray that is there when the icon is shown: show it again.
        trayIcon_->hide();
        trayIcon_->show();
        return;
    }
    trayIcon_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/ticker/icons/tray.png")), this);
    trayIcon_->setObjectName(QStringLiteral("TrayIcon"));
    trayIcon_->setToolTip(tr("Veltrune Ticker"));
    // The tray icon opens the same popup as a right click on the bar.
    trayIcon_->setContextMenu(menu_->PopupMain);
    trayIcon_->show();
}

void TFormMain::TrayHostChanged(bool present)
{
    if (closed_)
        return;
    if (present)
        CreateTrayIcon();
    menu_->SetStandbyOffered(present);
    // A bar in standby is hidden and brought back from the tray icon's menu; when the tray goes,
    // the bar has to return by itself.
    if (!present && inStandby())
        LeaveStandby();
}

void TFormMain::SetCriticalNewsWindow(std::unique_ptr<TFormCriticalNews> window)
{
    criticalNews_ = std::move(window);
    // The handler looks at criticalNews_ at each call instead of holding the window, so a null or
    // replaced window is handled.
    collection_.breakingNewsHandler = [this](bool show) {
        if (!criticalNews_)
            return;
        if (show) {
            criticalNews_->FillBreakingNews();
            criticalNews_->ShowWithoutActivating();
        } else {
            criticalNews_->hide();
        }
    };
}

// Runs from the constructor, before a thread of the bar exists, so these resets cannot race with
// the threads that FormActivate starts later.
void TFormMain::InitTicker()
{
    firstActivation_ = true;
    dm_.shownCriticalNews.clear();
    engine_.Reset();
    cycle_.stopThreads = false;
    menu_->ApplySpeed(dm_.config.speed, false);
    cycle_.reloadPending = false;
    try {
        strip_.PrepareFont(dm_.config);
        strip_.LoadSeparator(dm_.config);
    } catch (...) {
        // The first composition tries again.
    }
    MonitorIndex = 0;
    DockAtEdge(menu_->InitPosition(dm_.config.location));
}

void TFormMain::DockAtEdge(bool top)
{
    SetEdge(top ? abeTop : abeBottom);
}

int TFormMain::MonitorCount() const
{
    return static_cast<int>(QGuiApplication::screens().size());
}

// Activation is only observed here; the event still goes on to the base class.
bool TFormMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TAppBar::event(e);
}

// When an activation arrives as well, the later of the two calls to FormActivate finds
// firstActivation_ cleared and does nothing, so the threads are not started twice.
void TFormMain::showEvent(QShowEvent* event)
{
    TAppBar::showEvent(event);
    frameWanted_ = true;
    // A dock window is not always activated by the window manager; the first show counts
    // as the first activation, so that the news loads either way.
    if (firstActivation_)
        QTimer::singleShot(0, this, &TFormMain::FormActivate);
}

void TFormMain::hideEvent(QHideEvent* event)
{
    // From here on RequestFrame drops its requests, also those from the threads.
    frameWanted_ = false;
    TAppBar::hideEvent(event);
}

void TFormMain::FormActivate()
{
    if (!firstActivation_ || closed_)
        return;
    // Cleared before the loading starts, so that an activation arriving meanwhile does not start a
    // second one.
    firstActivation_ = false;
    // The news comes before the threads, so that the engine has its item count, strip length and
    // bar width when they begin.
    ReloadNews();
    StartMoveThread();
    StartBlinkThread();
    StartUpdaterThread();
}

// Each step has its own try block, so a failure in one does not keep the next from running: when
// collecting the news throws, the links are still refreshed and the strip is composed from the
// lists as they stand. UI thread only, as it rebuilds menus and resizes the bar.
void TFormMain::ReloadNews()
{
    try {
        collection_.FetchNews();
        if (collection_.priorityOneAnnounced())
            engine_.passCount = 0;
    } catch (...) {
        // The bar shows whatever the steps completed.
    }
    try {
        FetchLinks();
    } catch (...) {
    }
    try {
        RepaintBitmap();
    } catch (...) {
    }
    // The new measures go to the engine before the pass restarts, so that the pass does not begin
    // with the old strip's length.
    PublishStrip();
    engine_.RestartPass();
    cycle_.ReloadDone();
    ++reloadCount_;
    RequestFrame();
}

void TFormMain::FetchLinks()
{
    links_->FetchLinks(dm_.config.linksFile);
    menu_->SetLinksAvailable(!links_->isEmpty());
}

void TFormMain::RepaintBitmap()
{
    const int barHeight = strip_.PrepareFont(dm_.config);
    // A height of 0 or less leaves the bar as it is. The resize comes before Compose, which is
    // given the bar's width.
    if (barHeight > 0 && height() != barHeight) {
        WMEnterSizeMove();
        resize(width(), barHeight);
        WMExitSizeMove();
    }
    strip_.Compose(dm_.config, collection_.newsFileList, collection_.newsDateList,
                   collection_.newsPriorityList, collection_.newsItemList(), width());
    // No mode has this value (they run from 0 to 5), so the next DrawNoNews rebuilds its stored
    // picture with the current font and colours.
    noNewsMode_ = -1;
}

void TFormMain::PublishStrip()
{
    const int n = strip_.itemCount();
    bool blinks = false;
    for (int k = 0; k < n && !blinks; ++k) {
        const QImage& normal = strip_.itemImages(k);
        const QImage& blink = strip_.itemBlinkImages(k);
        // Equal cache keys mean that both images share their pixels, which settles the question
        // without comparing them. Only images with different keys are compared in full, and the
        // loop ends at the first real difference.
        blinks = normal.cacheKey() != blink.cacheKey() && normal != blink;
    }
    engine_.stripBlinks = blinks;
    engine_.itemCount = n;
    engine_.stripLength = strip_.stripLength();
    engine_.barWidth = width();
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    TAppBar::resizeEvent(event);
    // The strip is not composed again for the new width; HorizontalStep fills what it leaves
    // uncovered.
    engine_.barWidth = width();
    noNewsMode_ = -1;
}

void TFormMain::StartMoveThread()
{
    moveThread_ = std::make_unique<TMoveThread>(engine_, cycle_, *this);
    moveThread_->start();
}

void TFormMain::StartBlinkThread()
{
    blinkThread_ = std::make_unique<TBlinkThread>(engine_, cycle_, *this);
    blinkThread_->start();
}

void TFormMain::StartUpdaterThread()
{
    updaterThread_ = std::make_unique<TUpdaterThread>(cycle_);
    updaterThread_->start();
}

bool TFormMain::threadsRunning() const
{
    // The casts give the three thread types one pointer type to loop over. A thread not started
    // yet is null and counts as not running.
    for (const QThread* thread : {static_cast<const QThread*>(moveThread_.get()),
                                  static_cast<const QThread*>(blinkThread_.get()),
                                  static_cast<const QThread*>(updaterThread_.get())}) {
        if (thread && thread->isRunning())
            return true;
    }
    return false;
}

void TFormMain::StopThreads()
{
    // All threads are asked to stop before the first wait, so they wind down side by side. Calling
    // this twice does no harm: null threads are skipped and wait returns at once for an ended one.
    cycle_.RequestStop();
    // The threads never wait for this thread once stopThreads is set, so waiting here cannot
    // deadlock, also while the move thread has a reload queued for this thread.
    for (QThread* thread :
         {static_cast<QThread*>(moveThread_.get()), static_cast<QThread*>(blinkThread_.get()),
          static_cast<QThread*>(updaterThread_.get())}) {
        if (thread)
            thread->wait();
    }
}

// For calls from the bar's threads. The stop flag is checked when the queued call runs, because a
// stop may have been requested since it was queued, and a reload would then work on a closing bar.
bool TFormMain::ReloadOnUiThread()
{
    return RunOnUiThreadAndWait(
        this,
        [this] {
            if (!cycle_.stopThreads.load())
                ReloadNews();
        },
        cycle_);
}

void TFormMain::EnterStandby(int durationMs)
{
    hide();
    SetEdge(abeFloat);
    timerStandby_.start(durationMs);
    menu_->ShowStandbyState(true);
}

void TFormMain::LeaveStandby()
{
    // Standby can also end early, for example when the tray disappears; a timer left running would
    // fire later on a bar already shown.
    timerStandby_.stop();
    // The edge is asked from the menu again, not remembered from before standby, and set before
    // show so that the bar appears in its place.
    SetEdge(menu_->BelongsAtTop() ? abeTop : abeBottom);
    UpdateBar();
    menu_->ShowStandbyState(false);
    show();
    // Must follow show: hiding switched the requests off, and the show event switches them on
    // again.
    RequestFrame();
}

void TFormMain::popLinksClick()
{
    links_->popLinksClick();
}

// The qualified call reaches the free function of the same name; without the namespace, name
// lookup would find this method first. poAboutClick does the same.
void TFormMain::popBreakingNewsClick()
{
    if (criticalNews_)
        ticker::popBreakingNewsClick(dm_, *criticalNews_);
}

void TFormMain::popSettingsClick()
{
    ShowSettingsDialog(
        dm_, [this] { ReloadNews(); }, this);
}

void TFormMain::poAboutClick()
{
    ticker::poAboutClick(dm_, this);
}

void TFormMain::poExitClick()
{
    // Chosen from the tray menu while a dialog of the bar is open: close that first, and close
    // the bar once its event loop has returned.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    close();
}

bool TFormMain::FormCloseQuery()
{
    // Comes before the lists are cleared, so that no thread can ask for a reload that would fill
    // them again.
    StopThreads();
    if (criticalNews_) {
        criticalNews_->allowClose = true;
        criticalNews_->close();
    }
    collection_.newsFileList.clear();
    collection_.newsSourceList.clear();
    collection_.newsDateList.clear();
    collection_.newsPriorityList.clear();
    return true;
}

void TFormMain::FormClose()
{
    // Makes later activations and tray changes do nothing.
    closed_ = true;
    frameWanted_ = false;
    if (trayIcon_)
        trayIcon_->hide();
    // The bar keeps the application alive while the tray icon exists; closing it ends the run.
    QCoreApplication::quit();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // A further close event is accepted without running the shutdown again.
    if (closed_) {
        event->accept();
        return;
    }
    if (FormCloseQuery()) {
        FormClose();
        event->accept();
    } else {
        event->ignore();
    }
}

void TFormMain::FormDblClick()
{
    const int n = strip_.itemCount();
    std::vector<int> startX;
    std::vector<int> endX;
    for (int k = 0; k < n; ++k) {
        startX.push_back(strip_.itemStartX(k));
        endX.push_back(strip_.itemEndX(k));
    }
    // The row search and the dialog both use this one snapshot, so the row number refers to the
    // same lists that are displayed.
    const NewsPropertiesSnapshot snapshot = TakePropertiesSnapshot(
        collection_.newsFileList, collection_.newsSourceList, collection_.newsDateList,
        collection_.newsPriorityList, strip_.newsTextList(), strip_.newsLinkList(),
        strip_.newsSubmitterList(), strip_.newsShowDateList(), strip_.newsExpiredDateList(),
        strip_.newsWidthList(), std::span<const int>(startX), std::span<const int>(endX));
    // Found before the dialog opens, from the mouse position and the scroll offset of this moment,
    // since the strip may move on while the dialog is up.
    const int row =
        FindClickedRow(snapshot, dm_.config.scrollingModel.load(), engine_.lastMouseX.load(),
                       engine_.scrollOffset.load(), dm_.config.currentLine.load());
    ShowNewsProperties(snapshot, row, this);
}

void TFormMain::FormMouseDown(Qt::MouseButton button, const QPoint& globalPosition)
{
    if (button == Qt::RightButton)
        menu_->PopupMain->popup(globalPosition);
}

void TFormMain::FormMouseEnter()
{
    // The bar takes the keyboard focus so that wheel events reach it.
    if (engine_.MouseEnter())
        setFocus(Qt::MouseFocusReason);
}

void TFormMain::FormMouseLeave()
{
    engine_.MouseLeave();
}

void TFormMain::FormMouseMove(int x)
{
    engine_.MouseMove(x);
}

void TFormMain::FormMouseWheelDown()
{
    if (engine_.WheelDown())
        RequestFrame();
}

void TFormMain::FormMouseWheelUp()
{
    if (engine_.WheelUp())
        RequestFrame();
}

void TFormMain::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->button(), event->globalPosition().toPoint());
    TAppBar::mousePressEvent(event);
}

void TFormMain::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove(static_cast<int>(event->position().x()));
}

// Not passed to the base class, because QWidget's own handler treats a double click as another
// press, and a right double click would then run FormMouseDown again.
void TFormMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void TFormMain::enterEvent(QEnterEvent* event)
{
    // The position goes first, so that the engine knows where the mouse is when it hears that it
    // entered; a move event need not follow.
    FormMouseMove(static_cast<int>(event->position().x()));
    FormMouseEnter();
}

void TFormMain::leaveEvent(QEvent*)
{
    FormMouseLeave();
}

void TFormMain::wheelEvent(QWheelEvent* event)
{
    // Away from the user is "up", as wheel deltas count it.
    const int delta = event->angleDelta().y();
    // Only the sign counts: a delta of 240 is one step, just like 120. A purely horizontal wheel
    // movement gives 0 and does nothing.
    if (delta > 0)
        FormMouseWheelUp();
    else if (delta < 0)
        FormMouseWheelDown();
    event->accept();
}

void TFormMain::RequestFrame()
{
    if (!frameWanted_.load())
        return;
    // The flag is set before the clock's state is looked at, while FrameClockTick clears the state
    // before it looks at the flag. Whichever comes second sees the other's write, so no request is
    // lost when the clock is just stopping.
    frameDirty_ = true;
    // The exchange lets just one of several simultaneous callers queue the start, and the queued
    // call brings it to the UI thread, where the timer has to be started.
    if (!frameClockRunning_.exchange(true))
        QMetaObject::invokeMethod(this, &TFormMain::StartFrameClock, Qt::QueuedConnection);
}

void TFormMain::StartFrameClock()
{
    idleFrameTicks_ = 0;
    // After a pause the frame is drawn at once. When the last one is only 5 ms old, the frame
    // waits for the timer's first tick.
    if (sinceFrame_.elapsed() >= frameIntervalMs_)
        FrameClockTick();
    // Starting a running timer again would put off its next tick.
    if (frameClockRunning_.load() && !frameTimer_.isActive())
        frameTimer_.start();
}

void TFormMain::FrameClockTick()
{
    // Cleared before painting, so that a request arriving during the repaint is kept for the next
    // tick.
    if (frameDirty_.exchange(false)) {
        idleFrameTicks_ = 0;
        sinceFrame_.restart();
        if (isVisible())
            repaint();
        return;
    }
    // One idle tick is let pass, so that a request coming slightly late does not stop and restart
    // the timer; the second in a row stops it.
    if (++idleFrameTicks_ < 2)
        return;
    frameTimer_.stop();
    frameClockRunning_ = false;
    // A request that came in since the check above saw the clock still running.
    if (frameDirty_.load() && !frameClockRunning_.exchange(true))
        StartFrameClock();
}

void TFormMain::paintEvent(QPaintEvent*)
{
    // Counts each paint event, including those the window system causes, not only the clock's
    // frames.
    ++framesDrawn_;
    // Created outside the try block, because the handler below paints with it too.
    QPainter painter(this);
    try {
        if (strip_.itemCount() == 0)
            DrawNoNews(painter);
        else if (dm_.config.scrollingModel.load() == ScrollingModel::Horizontal)
            HorizontalStep(painter);
        else
            VerticalStep(painter);
    } catch (...) {
        // A strip left incomplete by a failed composition: keep the bar blank until the next.
        painter.fillRect(rect(), palette().window());
    }
}

void TFormMain::HorizontalStep(QPainter& painter)
{
    const int n = strip_.itemCount();
    // The blink phase and the scroll offset are read once for the frame, so all its pieces agree
    // even while the threads move on.
    const bool normal = engine_.blinkPhase.load() == BlinkPhase::White;
    const int w = width();
    const auto copies = HorizontalFrame(
        engine_.scrollOffset.load(), w, n, [this](int k) { return strip_.itemStartX(k); },
        [this](int k) { return strip_.itemEndX(k); });
    int covered = 0;
    for (const PieceCopy& copy : copies) {
        const QImage& image =
            normal ? strip_.itemImages(copy.piece) : strip_.itemBlinkImages(copy.piece);
        painter.drawImage(QPoint(copy.destX, 0), image,
                          QRect(copy.sourceX, 0, copy.width, height()));
        // The copies run from left to right, so after the loop this is the right end of the last
        // one. With a last copy at 700 that is 200 wide, a bar of 1000 has 100 pixels left to
        // fill.
        covered = copy.destX + copy.width;
    }
    // A bar that grew since the composition: the rest shows the lead-out's colour.
    if (covered < w) {
        // Index n lies one past the last item and stands for the lead-out piece.
        const QImage& gap = strip_.itemImages(n);
        painter.fillRect(covered, 0, w - covered, height(),
                         gap.isNull() ? palette().window().color() : gap.pixelColor(0, 0));
    }
}

void TFormMain::VerticalStep(QPainter& painter)
{
    const int piece = std::clamp(dm_.config.currentLine.load() - 1, -1, strip_.itemCount());
    const QImage& image = engine_.blinkPhase.load() == BlinkPhase::White
                              ? strip_.itemImages(piece)
                              : strip_.itemBlinkImages(piece);
    // The right-most column is the space after the text: the item's background colour.
    const QColor background =
        image.isNull() ? palette().window().color() : image.pixelColor(image.width() - 1, 0);
    // The image may be narrower or lower than the bar, and an opaque window has to paint each of
    // its pixels itself.
    painter.fillRect(rect(), background);
    painter.drawImage(QPoint(0, 0), image);
}

void TFormMain::DrawNoNews(QPainter& painter)
{
    const tConfigSet& c = dm_.config;
    // A value outside 1 .. 5 selects the global colours.
    const int mode = c.backcolorMode >= 1 && c.backcolorMode <= 5 ? c.backcolorMode : 0;
    // The picture is kept between frames and drawn anew only when the mode or the bar's size
    // changes, or after noNewsMode_ was set to -1.
    if (noNewsMode_ != mode || noNewsFrame_.size() != size()) {
        // The settings hold red in the lowest byte, so WindowsColor turns 0x0000FF into pure red
        // and 0xFF0000 into pure blue.
        const QColor back = WindowsColor(mode == 0 ? c.lbc_global : c.PriorityBackColor(mode));
        const QColor text = WindowsColor(mode == 0 ? c.lfc_global : c.PriorityTextColor(mode));
        noNewsFrame_ = QImage(size(), QImage::Format_RGB32);
        noNewsFrame_.fill(back);
        QPainter frame(&noNewsFrame_);
        frame.setFont(strip_.font());
        frame.setPen(text);
        const QString caption = QStringLiteral("- NO NEWS -");
        const int textWidth = strip_.TextWidth(caption);
        frame.drawText(QRect(NoNewsTextX(width(), textWidth), 0, textWidth + 1, height()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        noNewsMode_ = mode;
    }
    painter.drawImage(QPoint(0, 0), noNewsFrame_);
}

// The figures are running totals, so the rate per second is the difference between two lines. The
// file is opened anew for each line; when that fails, only this line is missing and the next timer
// tick tries again.
void TFormMain::WriteFrameStatistics()
{
    QFile file(statisticsFile_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(QStringLiteral("%1 %2 %3 %4\n")
                   .arg(sinceStart_.elapsed())
                   .arg(framesDrawn_)
                   .arg(engine_.pixelsAdvanced.load())
                   .arg(reloadCount_)
                   .toLatin1());
}

} // namespace veltrune::ticker
