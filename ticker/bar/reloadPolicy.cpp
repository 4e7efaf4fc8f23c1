// When a collection's result replaces the strip.
#include "ticker/bar/reloadPolicy.h"

#include <utility>

namespace veltrune::ticker {

ReloadPolicy::Step ReloadPolicy::PassEnded(TimePoint now, bool collecting)
{
    const bool due = reloadPending_;
    reloadPending_ = false;
    if (due)
        passEndedAt_ = now;
    if (held_)
        return due && !collecting ? Step::ShowHeldAndCollect : Step::ShowHeld;
    return due && !collecting ? Step::Collect : Step::None;
}

std::optional<CollectedNews> ReloadPolicy::Arrived(CollectedNews&& collected, TimePoint now,
                                                   bool anotherComing)
{
    const bool asked = reloadAsked_;
    // A reload queued behind this one may still bring what the user asked for.
    if (!anotherComing)
        reloadAsked_ = false;
    if (asked || !collectedOnce_ || now - passEndedAt_ <= kLateResult) {
        held_.reset();
        return std::move(collected);
    }
    held_ = std::move(collected);
    return std::nullopt;
}

CollectedNews ReloadPolicy::TakeHeld()
{
    CollectedNews held = std::move(held_).value_or(CollectedNews{});
    held_.reset();
    return held;
}

void ReloadPolicy::Shown()
{
    collectedOnce_ = true;
    reloadPending_ = false;
}

} // namespace veltrune::ticker
