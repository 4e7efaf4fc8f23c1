// When a collection's result replaces the strip: at once when the user asked for it, otherwise
// at a pass end, so that no strip is swapped under the eyes of a reader.
#pragma once

#include "ticker/collection/newsCollection.h"

#include <chrono>
#include <optional>

namespace veltrune::ticker {

// The bar tells it what happens (the countdown ran out, a pass ended, a result came, the user
// asked) and does what it answers. Window-free, and without a clock of its own: the caller says
// what time it is.
class ReloadPolicy
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // How long after a pass end a collection's result may still replace the strip at once.
    static constexpr std::chrono::milliseconds kLateResult{250};

    // What the bar does at a pass end.
    enum class Step
    {
        None,     // nothing is due, or the due collection runs already
        ShowHeld, // the result held back since the last pass end replaces the strip: TakeHeld
        Collect,  // a collection starts
        // Both: a held result never uses up the reload that is due at the same pass end.
        ShowHeldAndCollect,
    };

    // The countdown ran out: the next pass end reloads. Also when the collection a pass end
    // asked for could not start, so that the next one tries again.
    void ReloadDue() { reloadPending_ = true; }
    // A reload the user asked for ("&Reload Now", Settings, the first activation) starts: its
    // result replaces the strip as soon as it comes.
    void Asked() { reloadAsked_ = true; }

    // A pass ended at `now`, while a collection runs (`collecting`) or not.
    Step PassEnded(TimePoint now, bool collecting);
    // A collection's result came at `now`; `anotherComing` when a collection queued behind it
    // runs already. Returns the result when it replaces the strip now (it was asked for, it is
    // the first, or it came within kLateResult of the pass end that started it); otherwise holds
    // it for the next pass end.
    std::optional<CollectedNews> Arrived(CollectedNews&& collected, TimePoint now,
                                         bool anotherComing);
    CollectedNews TakeHeld();
    // The strip shows a collection now: nothing is due any more.
    void Shown();

    bool reloadPending() const { return reloadPending_; }
    bool holding() const { return held_.has_value(); }
    // Until the first collection is shown the bar stays blank rather than claim "no news".
    bool collectedOnce() const { return collectedOnce_; }

private:
    bool reloadPending_ = false;
    bool reloadAsked_ = false;
    bool collectedOnce_ = false;
    TimePoint passEndedAt_{};
    std::optional<CollectedNews> held_;
};

} // namespace veltrune::ticker
