// A desktop-toolbar shell for tests: records every message and keeps the reservations.
#pragma once

#include "platform/appBarShell.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace veltrune {

class FakeAppBarShell final : public AppBarShell
{
public:
    struct Call
    {
        AppBarShellMessage message;
        WId window;
        AppBarShellEdge edge;
        AppBarRect rc; // as sent, before the shell's answer
    };

    bool newBar(const AppBarData& data) override;
    void remove(const AppBarData& data) override;
    void queryPosition(AppBarData& data) override;
    void setPosition(AppBarData& data) override;
    void activate(const AppBarData& data) override;
    void windowPositionChanged(const AppBarData& data) override;
    void applyWindowStyle(WId window, const AppBarWindowStyle& style) override;
    void placeWindow(WId window, const AppBarRect& rc) override;

    std::vector<AppBarShellMessage> messages() const;
    bool registered(WId window) const { return registered_.count(window) > 0; }
    // The strip reserved for a window; none after Float or remove.
    std::optional<AppBarRect> reservation(WId window) const;
    std::optional<AppBarWindowStyle> lastStyle(WId window) const;
    // Where the window was last placed in the shell's own coordinates.
    std::optional<AppBarRect> placement(WId window) const;
    void clear() { calls.clear(); }

    std::vector<Call> calls;
    // Strips other bars already hold, as heights from the monitor's top and bottom edges;
    // query-position leaves room for them.
    int othersTop = 0;
    int othersBottom = 0;

private:
    void record(AppBarShellMessage message, const AppBarData& data);

    std::set<WId> registered_;
    std::map<WId, AppBarRect> reserved_;
    std::map<WId, AppBarWindowStyle> styles_;
    std::map<WId, AppBarRect> placements_;
};

} // namespace veltrune
