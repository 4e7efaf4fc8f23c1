// The scroll engine's state and ticks: where the strip stands, pausing, the wheel and blinking.
// Window-less: the worker threads drive the ticks, the bar draws the state it finds.
#pragma once

#include "ticker/settings/dataModule.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace veltrune::ticker {

class UpdateCycle;

// Which image table the bar draws: White = itemImages, Red = itemBlinkImages.
enum class BlinkPhase
{
    Red,
    White
};

// What one frame shows, read once, so that the frame is drawn from one state.
struct ScrollView
{
    ScrollingModel model = ScrollingModel::Horizontal;
    int scrollOffset = 0;
    int currentLine = 1;
    BlinkPhase blinkPhase = BlinkPhase::White;
};

// Speed words and what they set; an unknown word sets nothing.
struct SpeedValues
{
    int stepDelay = 0; // ms after each one-pixel horizontal advance
    int holdTicks = 0; // ticks per item in vertical mode
};
bool SpeedFromWord(std::string_view word, SpeedValues& values);

// One rectangle copy of a horizontal frame: `width` columns of `piece`'s image from `sourceX`
// go to the bar at `destX`, full height.
struct PieceCopy
{
    int piece = 0;
    int sourceX = 0;
    int width = 0;
    int destX = 0;
    friend bool operator==(const PieceCopy&, const PieceCopy&) = default;
};

// The copies that show the strip window [offset, offset + barWidth) on a bar barWidth wide,
// from the pieces -1 .. itemCount (lead-in, items, lead-out; laid end to end, so their starts
// rise). Copies are one to one; what falls right of the bar is cut off.
template <typename StartX, typename EndX>
std::vector<PieceCopy> HorizontalFrame(int offset, int barWidth, int itemCount, StartX startX,
                                       EndX endX)
{
    std::vector<PieceCopy> copies;
    int dest = 0;
    for (int k = -1; k <= itemCount && dest < barWidth; ++k) {
        const int s = startX(k);
        const int e = endX(k);
        if (s >= offset + barWidth)
            break;
        if (e <= offset)
            continue;
        const int from = offset >= s ? offset - s : 0;
        const int width = std::min(e - s - from, barWidth - dest);
        copies.push_back({k, from, width, dest});
        dest += e - s - from;
    }
    return copies;
}

// x of the "- NO NEWS -" text: centred with integer halves.
inline int NoNewsTextX(int barWidth, int textWidth)
{
    return barWidth / 2 - textWidth / 2;
}

// What the ticks know of the strip: one value that the UI thread publishes whole after each
// composition and each change of the bar's width, so that a tick never sees the count of one
// strip with the length of another, and the blink thread never reads the strip itself.
struct StripMetrics
{
    int itemCount = 0;
    int stripLength = 0;
    int barWidth = 0;
    // Whether any item looks different in the blink phase; if none does, a phase change
    // shows nothing new.
    bool stripBlinks = true;
};

// The state the UI thread's ticks share with the blink and update threads. Only the engine
// writes it, through the methods below. The position and the phase are word-sized atomics: a
// wheel step that meets a one-pixel advance may lose one of the two, which is harmless. The
// strip metrics are swapped whole. holdTicks, holdCountdown, currentLine and scrollingModel
// live in the configuration record, reloadPending and stopThreads in the update cycle.
class ScrollEngine
{
public:
    ScrollEngine(tConfigSet& config, UpdateCycle& cycle);

    int scrollOffset() const { return scrollOffset_.load(); }
    int stepDelay() const { return stepDelay_.load(); }
    bool scrollPaused() const { return scrollPaused_.load(); }
    BlinkPhase blinkPhase() const { return blinkPhase_.load(); }
    int passCount() const { return passCount_.load(); }
    int lastMouseX() const { return lastMouseX_.load(); }
    // Pixels the strip has advanced since start-up, for frame statistics.
    std::int64_t pixelsAdvanced() const { return pixelsAdvanced_.load(); }
    std::shared_ptr<const StripMetrics> metrics() const { return metrics_.load(); }

    // On the UI thread, after each composition and each change of the bar's width.
    void PublishMetrics(const StripMetrics& metrics);

    // What one move tick did.
    struct Tick
    {
        bool visibleChange = false; // the bar shows something else now
        bool passEnded = false;
        int delayMs = 0; // wait before the next tick, besides the 1 ms of every tick
    };

    // One move tick. `reload` starts ReloadNews; it is called at a pass end while a reload is
    // due. An exception from it leaves this tick and reaches the caller, which waits and goes
    // on.
    Tick MoveTick(const std::function<void()>& reload);

    // Ticks from now that change nothing the bar shows, so that they can run in one go when
    // their time has come: the countdown to the next item (vertical), and the position up to
    // the pass end while the bar is hidden or has no items (horizontal). 0 while paused.
    int QuietTicks(bool shown) const;
    // Runs `count` (at most QuietTicks(false)) such ticks at once.
    void SkipQuietTicks(int count);
    // Whether the blink thread has nothing to do: the normal look is shown and stays until
    // blinking starts again or a strip that blinks arrives.
    bool BlinkIdle() const;

    // The blink thread's step; true when the phase changed in a way the bar shows. The phase
    // alternates only while passCount is 0 or less, that is during the first pass after it was
    // reset.
    bool BlinkStep();

    // The state the next frame shows.
    ScrollView View() const;

    // Start-up values: not paused, phase Red, mouse away, no pass yet.
    void Reset();
    // What a reload does to the position: the strip starts again from its first item.
    void RestartPass();
    // A changed set of priority-1 items: they blink again until the next pass ends.
    void RestartBlinking();
    // The speed commands: stepDelay, and holdTicks in the configuration record.
    void SetSpeed(const SpeedValues& values);
    // The scroll direction commands: the ticks take the new branch from the next one on,
    // horizontal from strip x 0, vertical from the first item.
    void SetScrollingModel(ScrollingModel model);
    // Shows the strip from strip x `offset` on (horizontal mode).
    void ScrollTo(int offset) { scrollOffset_ = offset; }

    // Called on the UI thread after every change that may bring the next tick forward or end
    // a sleeping thread's wait: the pause ended, the wheel turned, a new strip, speed or
    // direction, a new pass, blinking again. A tick calls it only through the reload it runs.
    void OnChange(std::function<void()> listener) { changed_ = std::move(listener); }

    // Mouse and wheel, on the UI thread. Wheel and enter return true when something changed.
    bool MouseEnter(); // pauses (and wants the keyboard focus) when pauseOnOver is 1
    void MouseLeave();
    void MouseMove(int x) { lastMouseX_ = x; }
    bool WheelDown(); // towards earlier items
    bool WheelUp();   // towards later items

private:
    Tick HorizontalTick(const std::function<void()>& reload);
    Tick VerticalTick(const std::function<void()>& reload);
    void EndPass(const std::function<void()>& reload);
    void Changed();

    tConfigSet& config_;
    UpdateCycle& cycle_;
    std::atomic<int> scrollOffset_{0};
    std::atomic<int> stepDelay_{0};
    std::atomic<bool> scrollPaused_{false};
    std::atomic<BlinkPhase> blinkPhase_{BlinkPhase::Red};
    std::atomic<int> passCount_{0};
    std::atomic<int> lastMouseX_{-1};
    std::atomic<std::int64_t> pixelsAdvanced_{0};
    std::atomic<std::shared_ptr<const StripMetrics>> metrics_;
    std::function<void()> changed_;
};

} // namespace veltrune::ticker
