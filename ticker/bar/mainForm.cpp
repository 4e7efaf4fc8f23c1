// The ticker's bar window.
#include "ticker/bar/mainForm.h"

#include "platform/trayHost.h"
#include "ticker/dialogs/aboutBox.h"
#include "ticker/dialogs/criticalNews.h"
#include "ticker/dialogs/newsProperties.h"
#include "ticker/dialogs/settingsForm.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QSystemTrayIcon>
#include <QWheelEvent>

namespace veltrune::ticker {

TFormMain::TFormMain(Tdm& dm, QWidget* parent)
    : TAppBar(parent), dm_(dm), cycle_([this] { reloadPending_ = true; }), engine_(dm.config),
      collector_(collection_,
                 [this](CollectedNews&& collected) { CollectionArrived(std::move(collected)); }),
      pacer_(engine_, [this] { return PassEnded(); }),
      frameClock_(FrameClock::DisplayIntervalMs(), [this] { DrawFrame(); }),
      statistics_([this] { return engine_.pixelsAdvanced(); })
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
    connect(trayHost_.get(), &TrayHostWatch::hostChanged, this, &TFormMain::TrayHostChanged);

    timerStandby_.setObjectName(QStringLiteral("timerStandby"));
    timerStandby_.setSingleShot(true);
    timerStandby_.setInterval(10000);
    connect(&timerStandby_, &QTimer::timeout, this, &TFormMain::timerStandbyTimer);
    engine_.OnChange([this] { frameClock_.Replan(); });

    InitTicker();
}

TFormMain::~TFormMain() = default;

void TFormMain::ConnectMenu()
{
    const BarMenu& m = *menu_;
    const std::pair<QAction*, void (TFormMain::*)()> handlers[] = {
        {m.popReload, &TFormMain::popReloadClick},
        {m.popLinks, &TFormMain::popLinksClick},
        {m.popBreakingNews, &TFormMain::popBreakingNewsClick},
        {m.N15Minutes1, &TFormMain::N15Minutes1Click},
        {m.N30Minutes1, &TFormMain::N30Minutes1Click},
        {m.N45Minutes1, &TFormMain::N45Minutes1Click},
        {m.N60Minutes1, &TFormMain::N60Minutes1Click},
        {m.RestOfTheDay1, &TFormMain::RestOfTheDay1Click},
        {m.popResume, &TFormMain::popResumeClick},
        {m.popSettings, &TFormMain::popSettingsClick},
        {m.poAbout, &TFormMain::poAboutClick},
        {m.poExit, &TFormMain::poExitClick},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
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
    if (!present && inStandby())
        LeaveStandby();
}

void TFormMain::SetCriticalNewsWindow(std::unique_ptr<TFormCriticalNews> window)
{
    criticalNews_ = std::move(window);
}

void TFormMain::InitTicker()
{
    firstActivation_ = true;
    colourMode_ = dm_.config.backcolorMode;
    engine_.Reset(dm_.config.scrollingModel);
    menu_->ApplySpeed(dm_.config.speed, false);
    try {
        strip_.PrepareFont(dm_.config);
        strip_.LoadSeparator(dm_.config);
    } catch (...) {
        // The first composition tries again.
    }
    MonitorIndex = 0;
    DockAtEdge(menu_->InitPosition(dm_.config.location));
}

int TFormMain::MonitorCount() const
{
    return static_cast<int>(QGuiApplication::screens().size());
}

bool TFormMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TAppBar::event(e);
}

void TFormMain::showEvent(QShowEvent* event)
{
    TAppBar::showEvent(event);
    frameClock_.SetShown(true);
    // A dock window is not always activated by the window manager; the first show counts
    // as the first activation, so that the news loads either way.
    if (firstActivation_)
        QTimer::singleShot(0, this, &TFormMain::FormActivate);
}

void TFormMain::hideEvent(QHideEvent* event)
{
    frameClock_.SetShown(false);
    TAppBar::hideEvent(event);
}

void TFormMain::FormActivate()
{
    if (!firstActivation_ || closed_)
        return;
    firstActivation_ = false;
    ReloadNews();
    StartMoveTicks();
    StartBlinking();
    StartCountdown();
}

void TFormMain::ReloadNews()
{
    reloadAsked_ = true;
    collector_.Start(CollectionSources::From(dm_.config));
}

bool TFormMain::PassEnded()
{
    if (!heldCollection_ && !reloadPending_)
        return true;
    if (!ReloadAtPassEnd())
        return false;
    reloadPending_ = false;
    return true;
}

bool TFormMain::ReloadAtPassEnd()
{
    if (heldCollection_) {
        ApplyCollection(*std::exchange(heldCollection_, std::nullopt));
        return true;
    }
    passEndedAt_ = std::chrono::steady_clock::now();
    return collector_.busy() || collector_.Start(CollectionSources::From(dm_.config));
}

void TFormMain::CollectionArrived(CollectedNews&& collected)
{
    const bool asked = reloadAsked_;
    // A reload queued behind this one may still bring what the user asked for.
    if (!collector_.busy())
        reloadAsked_ = false;
    if (asked || !collectedOnce_ ||
        std::chrono::steady_clock::now() - passEndedAt_ <= kLateResult) {
        heldCollection_.reset();
        ApplyCollection(std::move(collected));
        return;
    }
    // The next pass end takes it.
    heldCollection_ = std::move(collected);
}

void TFormMain::ApplyCollection(CollectedNews&& collected)
{
    collectedOnce_ = true;
    // A configuration folder that did not answer keeps the colours and the menu as they were.
    if (collected.colourMode)
        colourMode_ = *collected.colourMode;
    if (collected.priorityOneAnnounced)
        engine_.RestartBlinking();
    menu_->SetBreakingNewsAvailable(!collected.criticalNews.empty());
    if (criticalNews_)
        criticalNews_->ShowBreakingNews(std::move(collected.criticalNews));
    if (collected.links)
        FetchLinks(*collected.links);
    RepaintBitmap(std::move(collected.rows));
    PublishStrip();
    engine_.RestartPass();
    cycle_.ReloadDone(dm_.config.updateInterval);
    reloadPending_ = false;
    statistics_.ReloadRun();
    RequestFrame();
}

void TFormMain::StartBlinking()
{
    pacer_.StartBlinking();
    frameClock_.Replan();
}

void TFormMain::StartMoveTicks()
{
    frameClock_.StartTicks([this](FrameClock::Clock::time_point now, bool shown) {
        return pacer_.RunDue(now, shown);
    });
}

void TFormMain::FetchLinks(const std::vector<LinkEntry>& links)
{
    links_->FetchLinks(links);
    menu_->SetLinksAvailable(!links_->isEmpty());
}

void TFormMain::RepaintBitmap(std::vector<NewsRow> rows)
{
    const int barHeight = BoundedBarHeight(strip_.PrepareFont(dm_.config), MonitorRect().height());
    if (barHeight > 0 && height() != barHeight) {
        WMEnterSizeMove();
        resize(width(), barHeight);
        WMExitSizeMove();
    }
    strip_.LoadSeparator(dm_.config);
    strip_.Compose(std::move(rows), dm_.config, colourMode_, width());
    painter_.Forget();
    shown_.Recomposed();
}

void TFormMain::PublishStrip()
{
    engine_.PublishMetrics({strip_.itemCount(), strip_.stripLength(), width(), strip_.blinks()});
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    TAppBar::resizeEvent(event);
    PublishStrip();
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
    timerStandby_.stop();
    SetEdge(BarPosition == 1 ? abeTop : abeBottom);
    UpdateBar();
    menu_->ShowStandbyState(false);
    show();
    RequestFrame();
}

void TFormMain::popBreakingNewsClick()
{
    if (criticalNews_)
        ticker::popBreakingNewsClick(*criticalNews_);
}

void TFormMain::popSettingsClick()
{
    ShowSettingsDialog(
        dm_, [this] { ReloadNews(); }, this);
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
    frameClock_.StopTicks();
    cycle_.Stop();
    // A collection waiting for a server gives up at once; its local work ends soon after.
    collectionsEnded_ = collector_.Stop(std::chrono::milliseconds(500));
    if (criticalNews_) {
        criticalNews_->allowClose = true;
        criticalNews_->close();
    }
    // No tick can reach the strip any more.
    strip_.Clear();
    PublishStrip();
    return true;
}

void TFormMain::FormClose()
{
    closed_ = true;
    frameClock_.SetShown(false);
    if (trayIcon_)
        trayIcon_->hide();
    // The bar keeps the application alive while the tray icon exists; closing it ends the run.
    QCoreApplication::quit();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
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
    const NewsPropertiesSnapshot snapshot = TakePropertiesSnapshot(strip_.rows());
    const int row = FindClickedRow(snapshot, engine_.scrollingModel(), engine_.lastMouseX(),
                                   engine_.scrollOffset(), engine_.currentLine());
    ShowNewsProperties(snapshot, row, this);
}

void TFormMain::FormMouseDown(Qt::MouseButton button, const QPoint& globalPosition)
{
    if (button == Qt::RightButton)
        menu_->PopupMain->popup(globalPosition);
}

void TFormMain::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->button(), event->globalPosition().toPoint());
    TAppBar::mousePressEvent(event);
}

void TFormMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void TFormMain::enterEvent(QEnterEvent* event)
{
    FormMouseMove(static_cast<int>(event->position().x()));
    FormMouseEnter();
}

void TFormMain::wheelEvent(QWheelEvent* event)
{
    // Away from the user is "up", as wheel deltas count it.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        FormMouseWheelUp();
    else if (delta < 0)
        FormMouseWheelDown();
    event->accept();
}

void TFormMain::DrawFrame()
{
    if (!isVisible())
        return;
    const ScrollView view = engine_.View();
    const ShownFrame::Update update = shown_.Plan(view, size(), strip_);
    drawing_ = true;
    framePaints_ = 0;
    if (update.whole) {
        repaint();
    } else {
        // Qt moves the pixels where the bar's are kept (on the X server), so a frame sends the
        // display the columns it draws, not the bar.
        if (update.shift != 0) {
            scroll(-update.shift, 0);
            ++framesShifted_;
        }
        QRegion columns;
        for (const auto& [from, to] : update.columns)
            columns += QRect(from, 0, to - from, height());
        if (!columns.isEmpty())
            repaint(columns);
        else if (update.shift == 0)
            shown_.Shown(view, size()); // a blink step that changed nothing on the bar
    }
    drawing_ = false;
    // Not painted (the window is not exposed): what the bar holds is not known any more.
    if (framePaints_ == 0 && (update.whole || !update.columns.empty()))
        shown_.Forget();

    // With the frame on its way, draw what the next ones will need.
    try {
        StripPainter::PrepareAhead(strip_, width(), view,
                                   view.blinkPhase == BlinkPhase::Red || engine_.passCount() <= 0);
    } catch (...) {
        // The frame that needs an image draws it itself.
    }
}

void TFormMain::paintEvent(QPaintEvent*)
{
    statistics_.FrameDrawn();
    const ScrollView view = engine_.View();
    QPainter painter(this);
    const QColor blank = palette().window().color();
    // Until the first collection is shown the bar stays blank rather than claim "no news".
    bool painted = collectedOnce_;
    try {
        if (painted)
            painter_.Paint(painter, size(), strip_, view, dm_.config, blank);
        else
            painter.fillRect(rect(), blank);
    } catch (...) {
        // A strip left incomplete by a failed composition: keep the bar blank until the next.
        painter.fillRect(rect(), blank);
        painted = false;
    }
    ++framePaints_;
    if (drawing_ && painted)
        shown_.Shown(view, size());
    else
        shown_.Forget();
}

} // namespace veltrune::ticker
