// The scroll engine's state and ticks: where the strip stands, pausing, the wheel and blinking.
// Window-less: the scroll pacer runs the ticks on the UI thread, the bar draws the state it finds.
#pragma once

#include "ticker/settings/dataModule.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace veltrune::ticker {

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

// What the ticks know of the strip, published whole after each composition and each change of
// the bar's width, so that the ticks never read the strip itself.
struct StripMetrics
{
    int itemCount = 0;
    int stripLength = 0;
    int barWidth = 0;
    // Whether any item looks different in the blink phase; if none does, a phase change
    // shows nothing new.
    bool stripBlinks = true;
};

// The scroll state: the position in either model, the speed, pausing, the wheel, blinking and
// the passes. Only the engine writes it, through the methods below; everything runs on the UI
// thread. The configuration record gives pauseOnOver, read each time the mouse comes in.
class ScrollEngine
{
public:
    explicit ScrollEngine(const tConfigSet& config);

    int scrollOffset() const { return scrollOffset_; }
    int stepDelay() const { return stepDelay_; }
    int holdTicks() const { return holdTicks_; }
    int holdCountdown() const { return holdCountdown_; }
    // 1-based number of the item shown in vertical mode; n + 1 is the lead-out.
    int currentLine() const { return currentLine_; }
    ScrollingModel scrollingModel() const { return model_; }
    bool scrollPaused() const { return scrollPaused_; }
    BlinkPhase blinkPhase() const { return blinkPhase_; }
    int passCount() const { return passCount_; }
    int lastMouseX() const { return lastMouseX_; }
    // Pixels the strip has advanced since start-up, for frame statistics.
    std::int64_t pixelsAdvanced() const { return pixelsAdvanced_; }
    const StripMetrics& metrics() const { return metrics_; }

    // After each composition and each change of the bar's width.
    void PublishMetrics(const StripMetrics& metrics);

    // What one move tick did.
    struct Tick
    {
        bool visibleChange = false; // the bar shows something else now
        bool passEnded = false;     // the caller runs what a pass end brings (a due reload)
        int delayMs = 0;            // wait before the next tick, besides the 1 ms of every tick
    };
    Tick MoveTick();

    // Ticks from now that change nothing the bar shows, so that they can run in one go when
    // their time has come: the countdown to the next item (vertical), and the position up to
    // the pass end while the bar is hidden or has no items (horizontal). 0 while paused.
    int QuietTicks(bool shown) const;
    // Runs `count` (at most QuietTicks(false)) such ticks at once.
    void SkipQuietTicks(int count);
    // Whether blinking has nothing to do: the normal look is shown and stays until blinking
    // starts again or a strip that blinks arrives.
    bool BlinkIdle() const;

    // The blink step; true when the phase changed in a way the bar shows. The phase alternates
    // only while passCount is 0 or less, that is during the first pass after it was reset.
    bool BlinkStep();

    // The state the next frame shows.
    ScrollView View() const;

    // Start-up values: not paused, phase Red, mouse away, no pass yet, the stored direction.
    void Reset(ScrollingModel model);
    // What a reload does to the position: the strip starts again from its first item.
    void RestartPass();
    // A changed set of priority-1 items: they blink again until the next pass ends.
    void RestartBlinking();
    // The speed commands. The running countdown of a vertical item is kept.
    void SetSpeed(const SpeedValues& values);
    // The scroll direction commands: the ticks take the new branch from the next one on,
    // horizontal from strip x 0, vertical from the first item.
    void SetScrollingModel(ScrollingModel model);
    // Shows the strip from strip x `offset` on (horizontal mode), or item `line` (vertical).
    void ScrollTo(int offset) { scrollOffset_ = offset; }
    void ShowLine(int line) { currentLine_ = line; }

    // Called after every change that may bring the next tick forward or start blinking again:
    // the pause ended, the wheel turned, a new strip, speed or direction, a new pass, blinking
    // again. The ticks themselves never call it.
    void OnChange(std::function<void()> listener) { changed_ = std::move(listener); }

    // Mouse and wheel. Wheel and enter return true when something changed.
    bool MouseEnter(); // pauses (and wants the keyboard focus) when pauseOnOver is 1
    void MouseLeave();
    void MouseMove(int x) { lastMouseX_ = x; }
    bool WheelDown(); // towards earlier items
    bool WheelUp();   // towards later items

private:
    Tick HorizontalTick();
    Tick VerticalTick();
    void EndPass() { ++passCount_; }
    void Changed();

    const tConfigSet& config_;
    ScrollingModel model_ = ScrollingModel::Horizontal;
    int scrollOffset_ = 0;
    int stepDelay_ = 0;
    int holdTicks_ = 0;
    int holdCountdown_ = 0;
    int currentLine_ = 0;
    bool scrollPaused_ = false;
    BlinkPhase blinkPhase_ = BlinkPhase::Red;
    int passCount_ = 0;
    int lastMouseX_ = -1;
    std::int64_t pixelsAdvanced_ = 0;
    StripMetrics metrics_;
    std::function<void()> changed_;
};

} // namespace veltrune::ticker
