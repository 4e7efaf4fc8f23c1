// A dock for tests.
#include "tests/support/fakeDesktopDock.h"

#include <algorithm>

namespace veltrune {

namespace {

// The value comes back as a copy, so a test may keep it while the dock changes its map; a window
// with no entry gives nullopt.
template <typename T> std::optional<T> Find(const std::map<WId, T>& values, WId window)
{
    const auto found = values.find(window);
    return found == values.end() ? std::nullopt : std::optional<T>(found->second);
}

} // namespace

// The monitor is logged as asked, before the cut. With othersTop 30, a monitor from 0 to 1080
// gives a Top bar 30 to 1080; othersTop 2000 stops at 1080, so top never passes bottom. Strips in
// reserved_ play no part.
DockRect FakeDesktopDock::roomFor(QWindow* qwindow, DockEdge edge, const DockRect& monitor)
{
    const WId window = NativeWindowOf(qwindow);
    calls.push_back({Request::Room, window, edge, monitor});
    DockRect room = monitor;
    if (edge == DockEdge::Top)
        room.top = std::min(room.top + othersTop, room.bottom);
    else if (edge == DockEdge::Bottom)
        room.bottom = std::max(room.bottom - othersBottom, room.top);
    return room;
}

// A strip without width or height ends the window's reservation, yet is still logged as Reserve;
// any other strip replaces the one before.
void FakeDesktopDock::reserveStrip(QWindow* qwindow, DockEdge edge, const DockRect& strip)
{
    const WId window = NativeWindowOf(qwindow);
    calls.push_back({Request::Reserve, window, edge, strip});
    if (strip.width() > 0 && strip.height() > 0)
        reserved_[window] = strip;
    else
        reserved_.erase(window);
}

void FakeDesktopDock::freeStrip(QWindow* qwindow)
{
    const WId window = NativeWindowOf(qwindow);
    calls.push_back({Request::Free, window, std::nullopt, {}});
    reserved_.erase(window);
}

// Styles and placements keep just the latest value for a window and leave no entry in calls.
void FakeDesktopDock::applyWindowStyle(QWindow* window, const DockWindowStyle& style)
{
    styles_[NativeWindowOf(window)] = style;
}

void FakeDesktopDock::placeWindow(QWindow* window, const DockRect& rc)
{
    placements_[NativeWindowOf(window)] = rc;
}

namespace {

// Ends its watch by erasing the entry on destruction. It refers to the dock's own map, so the dock
// must outlive it.
class FakeWatch final : public DockWatch
{
public:
    FakeWatch(std::map<int, std::function<void()>>& watches, int id) : watches_(watches), id_(id) {}
    ~FakeWatch() override { watches_.erase(id_); }

private:
    std::map<int, std::function<void()>>& watches_;
    int id_;
};

} // namespace

// Ids only count up, so a watch destroyed late cannot erase the entry of a newer one.
std::unique_ptr<DockWatch> FakeDesktopDock::watchRoom(std::function<void()> changed)
{
    const int id = nextWatch_++;
    watches_[id] = std::move(changed);
    return std::make_unique<FakeWatch>(watches_, id);
}

void FakeDesktopDock::roomChanged()
{
    // A watch may end while it is told.
    const auto watches = watches_;
    // Walking the copy keeps the loop valid when a callback destroys its watch; a watch added
    // meanwhile is first told in the next round.
    for (const auto& [id, changed] : watches)
        changed();
}

std::vector<FakeDesktopDock::Request> FakeDesktopDock::requests() const
{
    std::vector<Request> result;
    for (const Call& call : calls)
        result.push_back(call.request);
    return result;
}

std::optional<DockRect> FakeDesktopDock::reservation(WId window) const
{
    return Find(reserved_, window);
}

std::optional<DockRect> FakeDesktopDock::placement(WId window) const
{
    return Find(placements_, window);
}

std::optional<DockWindowStyle> FakeDesktopDock::lastStyle(WId window) const
{
    return Find(styles_, window);
}

} // namespace veltrune
