// A dock for tests: records what the bar asks of it and keeps the reservations.
#pragma once

#include "platform/desktopDock.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace veltrune {

class FakeDesktopDock final : public DesktopDock
{
public:
    enum class Request
    {
        Room,
        Reserve,
        Free
    };
    struct Call
    {
        Request request;
        WId window;
        std::optional<DockEdge> edge; // none for Free
        DockRect rc;                  // the monitor asked about, or the strip reserved
    };

    // Each records the window by its native window (0 for one that has none).
    DockRect roomFor(QWindow* window, DockEdge edge, const DockRect& monitor) override;
    DockRect workArea(const DockRect& monitor) override { return monitor; }
    std::unique_ptr<DockWatch> watchRoom(std::function<void()> changed) override;
    void reserveStrip(QWindow* window, DockEdge edge, const DockRect& strip) override;
    void freeStrip(QWindow* window) override;
    void applyWindowStyle(QWindow* window, const DockWindowStyle& style) override;
    void placeWindow(QWindow* window, const DockRect& rc) override;

    std::vector<Request> requests() const;
    // The strip reserved for a window; none once it was freed.
    std::optional<DockRect> reservation(WId window) const;
    std::optional<DockWindowStyle> lastStyle(WId window) const;
    // Where the window was last placed in device pixels.
    std::optional<DockRect> placement(WId window) const;
    void clear() { calls.clear(); }
    // Drops every window's style, as a window manager drops the hints of a withdrawn window.
    void forgetStyles() { styles_.clear(); }
    // Tells every watch that the room may have changed, as another dock coming or going does.
    void roomChanged();

    std::vector<Call> calls;
    // Strips other docks already hold, as heights from the monitor's top and bottom edges;
    // roomFor leaves room for them.
    int othersTop = 0;
    int othersBottom = 0;

private:
    std::map<WId, DockRect> reserved_;
    std::map<WId, DockWindowStyle> styles_;
    std::map<WId, DockRect> placements_;
    std::map<int, std::function<void()>> watches_;
    int nextWatch_ = 0;
};

} // namespace veltrune
