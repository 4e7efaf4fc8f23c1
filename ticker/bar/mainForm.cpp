// The ticker's bar window.
#include "ticker/bar/mainForm.h"

#include "common/version.h"
#include "platform/logging.h"
#include "platform/xcb/trayHost.h"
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
#include <QSystemTrayIcon>
#include <QWheelEvent>

namespace veltrune::ticker {

TFormMain::TFormMain(Tdm& dm, QWidget* parent)
    : TAppBar(parent), dm_(dm), cycle_([this] { policy_.ReloadDue(); }), engine_(dm.config),
      collector_([this](CollectedNews&& collected) { CollectionArrived(std::move(collected)); }),
      frames_(*this, engine_, strip_, dm.config, [this] { return PassEnded(); })
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Veltrune Ticker v.") + QLatin1String(kTitleVersion));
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
    else
        qCInfo(lcBar) << "no notification area to show the ticker's icon in: its menu opens on "
                         "the bar, and stand-by is offered once a notification area appears";
    connect(trayHost_.get(), &TrayHostWatch::hostChanged, this, &TFormMain::TrayHostChanged);

    timerStandby_.setObjectName(QStringLiteral("timerStandby"));
    connect(&timerStandby_, &WallClockTimer::timeout, this, &TFormMain::timerStandbyTimer);
    engine_.OnChange([this] { frames_.Replan(); });
    collector_.DelayFirstBy(StartSpread());
    retryTimer_.setObjectName(QStringLiteral("timerRetry"));
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &TFormMain::RetryFolders);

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
    engine_.Reset(dm_.config.scrollingModel);
    menu_->ApplySpeed(dm_.config.speed, false);
    strip_.PrepareFont(dm_.config);
    strip_.LoadSeparator(dm_.config);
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
    frames_.SetShown(true);
    // A dock window is not always activated by the window manager; the first show counts
    // as the first activation, so that the news loads either way.
    if (firstActivation_)
        QTimer::singleShot(0, this, &TFormMain::FormActivate);
}

void TFormMain::hideEvent(QHideEvent* event)
{
    frames_.SetShown(false);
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
    policy_.Asked();
    collector_.Start(CollectionSources::From(dm_.config));
}

bool TFormMain::PassEnded()
{
    switch (policy_.PassEnded(std::chrono::steady_clock::now(), collector_.busy())) {
    case ReloadPolicy::Step::None:
        return true;
    case ReloadPolicy::Step::ShowHeld:
        ApplyCollection(policy_.TakeHeld());
        return true;
    case ReloadPolicy::Step::ShowHeldAndCollect:
        ApplyCollection(policy_.TakeHeld());
        break;
    case ReloadPolicy::Step::Collect:
        break;
    }
    if (collector_.Start(CollectionSources::From(dm_.config)))
        return true;
    policy_.ReloadDue(); // the next pass end tries again
    return false;
}

void TFormMain::RetryFolders()
{
    // A collection that runs already says again whether folders are left behind.
    if (!closed_ && !collector_.busy())
        collector_.Start(CollectionSources::From(dm_.config));
}

void TFormMain::CollectionArrived(CollectedNews&& collected)
{
    // Folders that did not answer are collected again soon; that collection's result takes
    // the strip at the pass end that follows, as any reload's does.
    if (collected.foldersToRetry == 0) {
        retries_.Succeeded();
        retryTimer_.stop();
    } else if (!retryTimer_.isActive()) {
        retryTimer_.start(retries_.Failed());
    }
    if (std::optional<CollectedNews> shown = policy_.Arrived(
            std::move(collected), std::chrono::steady_clock::now(), collector_.busy()))
        ApplyCollection(std::move(*shown));
}

void TFormMain::ApplyCollection(CollectedNews&& collected)
{
    policy_.Shown();
    // A configuration folder that did not answer keeps the colours and the menu as they were.
    if (collected.colourMode)
        colourMode_ = *collected.colourMode;
    // The beeps come with the items they announce, whenever the strip takes them in.
    if (collected.priorityOneAnnounced) {
        engine_.RestartBlinking();
        beeps_.Sound();
    }
    menu_->SetBreakingNewsAvailable(!collected.criticalNews.empty());
    if (criticalNews_)
        criticalNews_->ShowBreakingNews(std::move(collected.criticalNews));
    if (collected.links)
        FetchLinks(*collected.links);
    RepaintBitmap(std::move(collected.rows));
    PublishStrip();
    engine_.RestartPass();
    cycle_.ReloadDone(dm_.config.updateInterval);
    frames_.ReloadShown();
    RequestFrame();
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
    frames_.Recomposed();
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
    timerStandby_.start(std::chrono::system_clock::now() + std::chrono::milliseconds(durationMs));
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

void TFormMain::ShowFromAnotherStart()
{
    if (inStandby()) {
        LeaveStandby();
        return;
    }
    show();
    raise();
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
    frames_.StopTicks();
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
    frames_.SetShown(false);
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

void TFormMain::FormMouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton)
        return;
    QMenu* menu = menu_->PopupMain;
    // The menu's own window exists before it opens, for the dock to say where it goes.
    menu->winId();
    PreparePopup(menu->windowHandle(), position);
    menu->popup(mapToGlobal(position));
}

// Global positions mean nothing on Wayland; the bar's own are good everywhere.
void TFormMain::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->button(), event->position().toPoint());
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

void TFormMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    frames_.Paint(painter, policy_.collectedOnce());
}

} // namespace veltrune::ticker
