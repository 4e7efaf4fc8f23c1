// The bar's pop-up menu PopupMain and the commands of its own.
#include "ticker/bar/barMenu.h"

#include "platform/helpGuide.h"
#include "platform/prompt.h"
#include "ticker/settings/dataModule.h"
#include "ticker/settings/tickerSettingsFiles.h"
#include "ticker/strip/scrollEngine.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

// Resources live in a static library: the registration has to be pulled in by name.
static void InitTickerResources()
{
    // The macro declares the resource initialiser at the scope where it stands, so this helper has
    // to stay outside every namespace; inside veltrune::ticker the name would not link.
    Q_INIT_RESOURCE(ticker);
}

namespace veltrune::ticker {

namespace {

// "reload" becomes ":/ticker/icons/reload.png", a path into the compiled-in resources.
QIcon MenuIcon(const char* name)
{
    return QIcon(QStringLiteral(":/ticker/icons/%1.png").arg(QLatin1String(name)));
}

// The menu owns the action it returns, so callers keep the pointer but never delete it.
QAction* AddItem(QMenu* menu, const char* objectName, const QString& caption,
                 const char* icon = nullptr)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(objectName));
    if (icon)
        action->setIcon(MenuIcon(icon));
    return action;
}

// Returns the action that stands for the submenu in its parent menu, so hiding or disabling that
// action covers the whole submenu. For "popSpeed" the action carries that object name and the
// submenu is called "popSpeedMenu".
QAction* AddSubmenu(QMenu* menu, const char* objectName, const QString& caption, const char* icon,
                    QMenu** submenu)
{
    *submenu = menu->addMenu(caption);
    (*submenu)->setObjectName(QLatin1String(objectName) + QLatin1String("Menu"));
    QAction* action = (*submenu)->menuAction();
    action->setObjectName(QLatin1String(objectName));
    if (icon)
        action->setIcon(MenuIcon(icon));
    return action;
}

} // namespace

BarMenu::BarMenu(Tdm& dm, ScrollEngine& engine, BarPlacement& bar, bool standbyOffered,
                 QWidget* menuParent)
    : dm_(dm), engine_(engine), bar_(bar), standbyOffered_(standbyOffered)
{
    // Comes before CreateItems, whose icons are looked up in these resources.
    InitTickerResources();
    CreateItems(menuParent);
    ShowStandbyState(false);
    // A scroll direction the administrator fixed keeps its mark and cannot be changed.
    const bool scrollFixed = dm_.config.IsFixed("scrollingModel");
    // This lasts for the whole run: PopupMainPopup and the click handlers change marks and
    // visibility of these two items, but not whether they are enabled.
    popHorizontalScroll->setEnabled(!scrollFixed);
    popVerticalScroll->setEnabled(!scrollFixed);
}

BarMenu::~BarMenu()
{
    // Deleting the menu also takes it out of its parent's children, so it is not deleted twice.
    // This object must therefore go before `menuParent` deletes its children; without a parent,
    // this is what frees the menu.
    delete PopupMain;
}

// The order of the calls is the order of the items on screen.
void BarMenu::CreateItems(QWidget* menuParent)
{
    PopupMain = new QMenu(menuParent);
    PopupMain->setObjectName(QStringLiteral("PopupMain"));

    popReload = AddItem(PopupMain, "popReload", tr("&Reload Now"), "reload");
    popLinks = AddItem(PopupMain, "popLinks", tr("&Links"), "links");
    // Built apart from its action, unlike the other submenus, because SetLinksAvailable detaches
    // and reattaches it. PopupMain as its parent keeps it alive while detached.
    popLinksMenu = new QMenu(PopupMain);
    popLinksMenu->setObjectName(QStringLiteral("popLinksMenu"));
    popLinks->setMenu(popLinksMenu);

    QMenu* speed = nullptr;
    popSpeed = AddSubmenu(PopupMain, "popSpeed", tr("&Speed"), "speed", &speed);
    poSpeedSlow = AddItem(speed, "poSpeedSlow", tr("&Slow"));
    poSpeedMedium = AddItem(speed, "poSpeedMedium", tr("&Normal"));
    poSpeedFast = AddItem(speed, "poSpeedFast", tr("&Fast"));
    // The mnemonic is A because F already selects "Fast" in this submenu.
    poSpeedUltra = AddItem(speed, "poSpeedUltra", tr("F&astest"));

    QMenu* position = nullptr;
    popPos = AddSubmenu(PopupMain, "popPos", tr("&Position"), "position", &position);
    poPositionTop = AddItem(position, "poPositionTop", tr("&Top"), "top");
    poPositionBottom = AddItem(position, "poPositionBottom", tr("&Bottom"), "bottom");
    position->addSeparator();
    poPrimaryMonitor = AddItem(position, "poPrimaryMonitor", tr("&Primary Monitor"), "monitor");
    poSecondaryMonitor =
        AddItem(position, "poSecondaryMonitor", tr("&Secondary Monitor"), "monitor");

    popBreakingNews = AddItem(PopupMain, "popBreakingNews", tr("&Breaking News"), "breaking");

    QMenu* standby = nullptr;
    popStandby = AddSubmenu(PopupMain, "popStandby", tr("S&tandby"), "standby", &standby);
    N15Minutes1 = AddItem(standby, "N15Minutes1", tr("15 Minutes"));
    N30Minutes1 = AddItem(standby, "N30Minutes1", tr("30 Minutes"));
    N45Minutes1 = AddItem(standby, "N45Minutes1", tr("45 Minutes"));
    N60Minutes1 = AddItem(standby, "N60Minutes1", tr("60 Minutes"));
    RestOfTheDay1 = AddItem(standby, "RestOfTheDay1", tr("Rest Of The Day"));

    PopupMain->addSeparator();
    popResume = AddItem(PopupMain, "popResume", tr("R&esume"), "resume");
    popHorizontalScroll =
        AddItem(PopupMain, "popHorizontalScroll", tr("&Horizontal Scroll"), "horizontal");
    // The two scroll items belong to no action group, so nothing in Qt makes them exclusive: the
    // click handlers and PopupMainPopup set both marks each time.
    popHorizontalScroll->setCheckable(true);
    popHorizontalScroll->setChecked(true);
    popVerticalScroll = AddItem(PopupMain, "popVerticalScroll", tr("&Vertical Scroll"), "vertical");
    popVerticalScroll->setCheckable(true);

    PopupMain->addSeparator();
    popSettings = AddItem(PopupMain, "popSettings", tr("Settin&gs"), "settings");
    poHelp = AddItem(PopupMain, "poHelp", tr("&Help"), "help");
    PopupMain->addSeparator();
    poAbout = AddItem(PopupMain, "poAbout", tr("About"), "about");
    PopupMain->addSeparator();
    poExit = AddItem(PopupMain, "poExit", tr("E&xit"), "exit");

    connect(poSpeedSlow, &QAction::triggered, this, &BarMenu::poSpeedSlowClick);
    connect(poSpeedMedium, &QAction::triggered, this, &BarMenu::poSpeedMediumClick);
    connect(poSpeedFast, &QAction::triggered, this, &BarMenu::poSpeedFastClick);
    connect(poSpeedUltra, &QAction::triggered, this, &BarMenu::poSpeedUltraClick);
    connect(poPositionTop, &QAction::triggered, this, &BarMenu::poPositionTopClick);
    connect(poPositionBottom, &QAction::triggered, this, &BarMenu::poPositionBottomClick);
    connect(poPrimaryMonitor, &QAction::triggered, this, &BarMenu::poPrimaryMonitorClick);
    connect(poSecondaryMonitor, &QAction::triggered, this, &BarMenu::poSecondaryMonitorClick);
    connect(popHorizontalScroll, &QAction::triggered, this, &BarMenu::popHorizontalScrollClick);
    connect(popVerticalScroll, &QAction::triggered, this, &BarMenu::popVerticalScrollClick);
    connect(poHelp, &QAction::triggered, this, &BarMenu::poHelpClick);
    // The state is read afresh at each opening, so a change of monitor, scroll direction or bar
    // visibility needs no call to the menu.
    connect(PopupMain, &QMenu::aboutToShow, this, &BarMenu::PopupMainPopup);
}

// The free function is called with its namespace because this member hides it; unqualified, the
// call would find only the member.
void BarMenu::WriteSetting(const char* key, const std::string& value)
{
    // A failed write only loses the remembered value, and is logged with its path; the running
    // bar has changed anyway. A key the administrator fixed is not written at all.
    ticker::WriteSetting(dm_.config, key, value);
}

void BarMenu::ShowFixed(std::initializer_list<QAction*> items, const QAction* value)
{
    // The item of the fixed value carries the mark; none can be chosen.
    for (QAction* item : items) {
        item->setEnabled(false);
        // Comes before the mark is set, since only a checkable action shows one.
        item->setCheckable(true);
        item->setChecked(item == value);
    }
}

void BarMenu::ApplySpeed(const std::string& value, bool save)
{
    // Frees the item greyed by the previous choice. Going from "slow" to "fast", all four are
    // enabled here and then poSpeedFast alone is disabled.
    for (QAction* item : {poSpeedSlow, poSpeedMedium, poSpeedFast, poSpeedUltra})
        item->setEnabled(true);
    SpeedValues values;
    if (SpeedFromWord(value, values)) {
        engine_.SetSpeed(values);
        // The last branch takes every accepted word that is not one of the first three, so a word
        // added to SpeedFromWord needs its own branch here or it greys poSpeedUltra.
        QAction* chosen = value == "slow"     ? poSpeedSlow
                          : value == "medium" ? poSpeedMedium
                          : value == "fast"   ? poSpeedFast
                                              : poSpeedUltra;
        chosen->setEnabled(false);
        if (dm_.config.IsFixed("speed"))
            ShowFixed({poSpeedSlow, poSpeedMedium, poSpeedFast, poSpeedUltra}, chosen);
    }
    if (save)
        WriteSetting("speed", value);
}

// Only records the position and sets the items; the docking is left to the caller, which passes
// the result to DockAtEdge.
bool BarMenu::InitPosition(const std::string& location)
{
    const bool top = location == "top";
    bar_.SetBarPosition(top ? 1 : 2);
    poPositionTop->setEnabled(!top);
    poPositionBottom->setEnabled(top);
    // Runs after the two items were set, as it overrides them: both end up disabled, with the mark
    // on the edge in use.
    if (dm_.config.IsFixed("location"))
        ShowFixed({poPositionTop, poPositionBottom}, top ? poPositionTop : poPositionBottom);
    return top;
}

// Nothing changes until the question is confirmed, so declining leaves the bar, the items and the
// stored location alone.
void BarMenu::MoveTo(bool top)
{
    if (!CurrentPrompt().confirm(top ? tr("Move bar to top ?") : tr("Move bar to bottom ?")))
        return;
    // The position is kept besides the docked edge because the edge turns to floating in stand-by;
    // leaving stand-by and changing monitor both read the position to find the edge again.
    bar_.SetBarPosition(top ? 1 : 2);
    bar_.DockAtEdge(top);
    poPositionTop->setEnabled(!top);
    poPositionBottom->setEnabled(top);
    WriteSetting("location", top ? "top" : "bottom");
    bar_.Redock();
}

void BarMenu::poPositionTopClick()
{
    MoveTo(true);
}

void BarMenu::poPositionBottomClick()
{
    MoveTo(false);
}

// The monitor is set first because DockAtEdge docks on the one in use. The choice is not written
// to the settings, and each start begins on monitor 0.
void BarMenu::DockOnMonitor(int index)
{
    bar_.UseMonitor(index);
    bar_.DockAtEdge(bar_.BarPositionInUse() == 1);
}

void BarMenu::poPrimaryMonitorClick()
{
    DockOnMonitor(0);
}

void BarMenu::poSecondaryMonitorClick()
{
    DockOnMonitor(1);
}

void BarMenu::popHorizontalScrollClick()
{
    popVerticalScroll->setChecked(false);
    // Qt toggles a checkable item before it emits triggered, so clicking the item already marked
    // has just cleared it; this puts the mark back. setChecked does not emit triggered, so the
    // handler is not entered again.
    popHorizontalScroll->setChecked(true);
    WriteSetting("scrollingModel", "horizontal");
    engine_.SetScrollingModel(ScrollingModel::Horizontal);
}

void BarMenu::popVerticalScrollClick()
{
    popHorizontalScroll->setChecked(false);
    popVerticalScroll->setChecked(true);
    WriteSetting("scrollingModel", "vertical");
    engine_.SetScrollingModel(ScrollingModel::Vertical);
}

void BarMenu::poHelpClick()
{
    if (!OpenHelpGuide(dm_.config.programFolder)) {
        CurrentPrompt().error(
            tr("ERROR - Cannot open help file, Veltrune Ticker help file is missing."));
    }
}

void BarMenu::PopupMainPopup()
{
    const bool twoMonitors = bar_.MonitorCount() >= 2;
    // With two monitors and the bar on 0 only the secondary item shows, on 1 only the primary;
    // with one monitor neither does.
    poSecondaryMonitor->setVisible(twoMonitors && bar_.MonitorInUse() == 0);
    poPrimaryMonitor->setVisible(twoMonitors && bar_.MonitorInUse() == 1);

    // The engine's direction decides the marks, replacing the horizontal one set at creation.
    const bool horizontal = engine_.scrollingModel() == ScrollingModel::Horizontal;
    popHorizontalScroll->setChecked(horizontal);
    popVerticalScroll->setChecked(!horizontal);

    // While the bar is hidden the menu can still open from the tray icon; commands that act on the
    // visible bar are left out, while links, settings, help and exit stay.
    const bool visible = bar_.BarVisible();
    for (QAction* item : {popReload, popVerticalScroll, popHorizontalScroll, popPos, popSpeed})
        item->setVisible(visible);

    popBreakingNews->setVisible(breakingNewsAvailable_);
}

// Detaching does not delete the submenu, because an action does not own its menu; the same
// popLinksMenu is attached again once there are entries.
void BarMenu::SetLinksAvailable(bool available)
{
    popLinks->setMenu(available ? popLinksMenu : static_cast<QMenu*>(nullptr));
}

// The state is remembered so that SetStandbyOffered can work out both items again. Out of stand-by
// and with none offered, neither item shows.
void BarMenu::ShowStandbyState(bool inStandby)
{
    inStandby_ = inStandby;
    popResume->setVisible(inStandby);
    popStandby->setVisible(standbyOffered_ && !inStandby);
}

// Does not end a running stand-by: "Resume" stays visible until the bar form leaves stand-by and
// calls ShowStandbyState(false).
void BarMenu::SetStandbyOffered(bool offered)
{
    standbyOffered_ = offered;
    ShowStandbyState(inStandby_);
}

} // namespace veltrune::ticker
