// A desktop-toolbar shell for tests.
#include "tests/support/fakeAppBarShell.h"

#include <algorithm>

namespace veltrune {

void FakeAppBarShell::record(AppBarShellMessage message, const AppBarData& data)
{
    // The rectangle is copied here, so callers that adjust data must record first to keep it as it
    // was sent.
    calls.push_back({message, data.window, data.edge, data.rc});
}

bool FakeAppBarShell::newBar(const AppBarData& data)
{
    record(AppBarShellMessage::New, data);
    registered_.insert(data.window);
    return true;
}

void FakeAppBarShell::remove(const AppBarData& data)
{
    // Placements and styles outlive the removal; only the registration and the strip go. An
    // unknown window is recorded too and changes nothing else.
    record(AppBarShellMessage::Remove, data);
    registered_.erase(data.window);
    reserved_.erase(data.window);
}

void FakeAppBarShell::queryPosition(AppBarData& data)
{
    record(AppBarShellMessage::QueryPos, data);
    // With othersTop 30, a top bar sent as 0 to 1080 comes back as 30 to 1080. The clamp stops at
    // the opposite edge: 1060 to 1080 becomes an empty strip at 1080, never an inverted one. Other
    // edges come back unchanged.
    if (data.edge == AppBarShellEdge::Top)
        data.rc.top = std::min(data.rc.top + othersTop, data.rc.bottom);
    else if (data.edge == AppBarShellEdge::Bottom)
        data.rc.bottom = std::max(data.rc.bottom - othersBottom, data.rc.top);
}

void FakeAppBarShell::setPosition(AppBarData& data)
{
    record(AppBarShellMessage::SetPos, data);
    // An empty rectangle releases the strip just as Float does. Otherwise the rectangle replaces
    // the window's earlier one as sent, without room for other bars and without asking whether the
    // window is registered.
    if (data.edge == AppBarShellEdge::Float || data.rc.width() <= 0 || data.rc.height() <= 0)
        reserved_.erase(data.window);
    else
        reserved_[data.window] = data.rc;
}

void FakeAppBarShell::activate(const AppBarData& data)
{
    record(AppBarShellMessage::Activate, data);
}

void FakeAppBarShell::windowPositionChanged(const AppBarData& data)
{
    record(AppBarShellMessage::WindowPosChanged, data);
}

void FakeAppBarShell::applyWindowStyle(WId window, const AppBarWindowStyle& style)
{
    // Styles and placements bypass calls, so they don't show up in messages(); only the latest per
    // window is kept.
    styles_[window] = style;
}

void FakeAppBarShell::placeWindow(WId window, const AppBarRect& rc)
{
    placements_[window] = rc;
}

std::vector<AppBarShellMessage> FakeAppBarShell::messages() const
{
    std::vector<AppBarShellMessage> result;
    // The order is that of the calls since the last clear(), which leaves registrations and
    // reservations alone.
    for (const Call& call : calls)
        result.push_back(call.message);
    return result;
}

std::optional<AppBarRect> FakeAppBarShell::reservation(WId window) const
{
    const auto found = reserved_.find(window);
    if (found == reserved_.end())
        return std::nullopt;
    return found->second;
}

std::optional<AppBarRect> FakeAppBarShell::placement(WId window) const
{
    const auto found = placements_.find(window);
    if (found == placements_.end())
        return std::nullopt;
    return found->second;
}

std::optional<AppBarWindowStyle> FakeAppBarShell::lastStyle(WId window) const
{
    const auto found = styles_.find(window);
    if (found == styles_.end())
        return std::nullopt;
    return found->second;
}

} // namespace veltrune
