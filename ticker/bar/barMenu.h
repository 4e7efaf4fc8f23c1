// The bar's pop-up menu PopupMain: its items, what it shows each time it opens, and the
// speed, position, monitor, scroll direction and help commands.
#pragma once

#include <QObject>
#include <initializer_list>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace veltrune::ticker {

class ScrollEngine;
class Tdm;

// What the menu commands need of the bar window.
class BarPlacement
{
public:
    virtual ~BarPlacement() = default;
    // Docks at the top (true) or bottom edge of monitor MonitorIndex.
    virtual void DockAtEdge(bool top) = 0;
    virtual void SetBarPosition(int position) = 0; // 1 top, 2 bottom
    virtual int BarPositionInUse() const = 0;
    virtual int MonitorInUse() const = 0; // 0 primary, 1 secondary
    virtual void UseMonitor(int index) = 0;
    virtual void Redock() = 0; // applies the current edge again
    virtual bool BarVisible() const = 0;
    virtual int MonitorCount() const = 0;
};

// Holds the menu and carries out the commands of its own; the bar form connects the other
// items (reload, links, breaking news, stand-by, resume, settings, about, exit) to its handlers.
class BarMenu : public QObject
{
    Q_OBJECT

public:
    // `standbyOffered` is false without a notification area: a hidden bar could then not be
    // reached before its timer, so the stand-by commands are never shown.
    BarMenu(Tdm& dm, ScrollEngine& engine, BarPlacement& bar, bool standbyOffered,
            QWidget* menuParent = nullptr);
    ~BarMenu() override;

    // Sets stepDelay and holdTicks from a speed word and greys that word's item; an unknown
    // word enables all four and changes nothing. With `save`, writes speed to configTicker.ini.
    void ApplySpeed(const std::string& value, bool save);

    // Places the position items for the stored location at start-up: "top" docks at the top,
    // anything else at the bottom. Returns true for the top.
    bool InitPosition(const std::string& location);

    // Runs each time the menu is about to open.
    void PopupMainPopup();

    // With entries "&Links" opens its submenu; without, it is a plain command whose handler
    // says that no link is available (an empty submenu would show nothing).
    void SetLinksAvailable(bool available);

    // "&Breaking News" is offered while the latest collection brought new pop-up items.
    void SetBreakingNewsAvailable(bool available) { breakingNewsAvailable_ = available; }

    // Stand-by shows "R&esume" and hides "S&tandby"; leaving it does the opposite.
    void ShowStandbyState(bool inStandby);
    // A notification area came or went: stand-by is offered only while the icon can bring the
    // bar back.
    void SetStandbyOffered(bool offered);

    void poSpeedSlowClick() { ApplySpeed("slow", true); }
    void poSpeedMediumClick() { ApplySpeed("medium", true); }
    void poSpeedFastClick() { ApplySpeed("fast", true); }
    void poSpeedUltraClick() { ApplySpeed("ultra", true); }
    void poPositionTopClick();
    void poPositionBottomClick();
    void poPrimaryMonitorClick();
    void poSecondaryMonitorClick();
    void popHorizontalScrollClick();
    void popVerticalScrollClick();
    // Opens "guide.htm" beside the program, or says that it is missing.
    void poHelpClick();

    QMenu* PopupMain = nullptr;
    QAction* popReload = nullptr;
    QAction* popLinks = nullptr;
    QMenu* popLinksMenu = nullptr; // the links menu rebuilds its entries here
    QAction* popSpeed = nullptr;
    QAction* poSpeedSlow = nullptr;
    QAction* poSpeedMedium = nullptr;
    QAction* poSpeedFast = nullptr;
    QAction* poSpeedUltra = nullptr;
    QAction* popPos = nullptr;
    QAction* poPositionTop = nullptr;
    QAction* poPositionBottom = nullptr;
    QAction* poPrimaryMonitor = nullptr;
    QAction* poSecondaryMonitor = nullptr;
    QAction* popBreakingNews = nullptr;
    QAction* popStandby = nullptr;
    QAction* N15Minutes1 = nullptr;
    QAction* N30Minutes1 = nullptr;
    QAction* N45Minutes1 = nullptr;
    QAction* N60Minutes1 = nullptr;
    QAction* RestOfTheDay1 = nullptr;
    QAction* popResume = nullptr;
    QAction* popHorizontalScroll = nullptr;
    QAction* popVerticalScroll = nullptr;
    QAction* popSettings = nullptr;
    QAction* poHelp = nullptr;
    QAction* poAbout = nullptr;
    QAction* poExit = nullptr;

private:
    void CreateItems(QWidget* menuParent);
    void MoveTo(bool top);
    void DockOnMonitor(int index);
    void WriteSetting(const char* key, const std::string& value);
    // A key the administrator fixed: the items show its value and are disabled.
    void ShowFixed(std::initializer_list<QAction*> items, const QAction* value);

    Tdm& dm_;
    ScrollEngine& engine_;
    BarPlacement& bar_;
    bool standbyOffered_;
    bool inStandby_ = false;
    bool breakingNewsAvailable_ = false;
};

} // namespace veltrune::ticker
