// The scroll engine's state and ticks: where the strip stands, pausing, the wheel and blinking.
// Window-less: the worker threads drive the ticks, the bar draws the state it finds.
#pragma once

#include "ticker/dataModule.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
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

// The state the move, blink and update threads share with the UI thread. Every value is a
// word-sized atomic: a wheel step that meets a one-pixel advance may lose one of the two,
// which is harmless. holdTicks, holdCountdown, currentLine and scrollingModel live in the
// configuration record, reloadPending and stopThreads in the update cycle.
class ScrollEngine
{
public:
    ScrollEngine(tConfigSet& config, UpdateCycle& cycle) : config_(config), cycle_(cycle) {}

    std::atomic<int> scrollOffset{0};
    std::atomic<int> stepDelay{0};
    std::atomic<bool> scrollPaused{false};
    std::atomic<BlinkPhase> blinkPhase{BlinkPhase::Red};
    std::atomic<int> passCount{0};
    std::atomic<int> lastMouseX{-1};

    // Published by the UI thread after each composition and each change of the bar's width,
    // so that the move thread never reads the strip tables themselves.
    std::atomic<int> itemCount{0};
    std::atomic<int> stripLength{0};
    std::atomic<int> barWidth{0};
    // Whether any item looks different in the blink phase; if none does, a phase change
    // shows nothing new.
    std::atomic<bool> stripBlinks{true};

    // Pixels the strip has advanced since start-up, for frame statistics.
    std::atomic<std::int64_t> pixelsAdvanced{0};

    // What one move tick did.
    struct Tick
    {
        bool visibleChange = false; // the bar shows something else now
        bool passEnded = false;
        int delayMs = 0; // wait before the next tick, besides the 1 ms of every tick
    };

    // One tick of the move thread. `reload` runs ReloadNews on the UI thread and returns once
    // it ran; it is called at a pass end while a reload is due. An exception from it leaves
    // this tick and reaches the thread, which waits and goes on.
    Tick MoveTick(const std::function<void()>& reload);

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

    // Mouse and wheel, on the UI thread. Wheel and enter return true when something changed.
    bool MouseEnter(); // pauses (and wants the keyboard focus) when pauseOnOver is 1
    void MouseLeave();
    void MouseMove(int x) { lastMouseX = x; }
    bool WheelDown(); // towards earlier items
    bool WheelUp();   // towards later items

private:
    Tick HorizontalTick(const std::function<void()>& reload);
    Tick VerticalTick(const std::function<void()>& reload);
    void EndPass(const std::function<void()>& reload);

    tConfigSet& config_;
    UpdateCycle& cycle_;
};

} // namespace veltrune::ticker
