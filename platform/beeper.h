// A short tone, behind an interface that tests replace with a counter.
#pragma once

#include <atomic>

namespace veltrune {

class Beeper
{
public:
    virtual ~Beeper() = default;
    // Blocks for the tone's duration.
    virtual void beep(int frequencyHz, int durationMs) = 0;
};

// A sine tone through ALSA's default device; the X bell when no sound device opens.
class AlsaBeeper final : public Beeper
{
public:
    void beep(int frequencyHz, int durationMs) override;
};

class CountingBeeper final : public Beeper
{
public:
    void beep(int, int) override { ++count; }
    std::atomic<int> count{0};
};

Beeper& CurrentBeeper();
void SetCurrentBeeper(Beeper* beeper); // nullptr restores the ALSA beeper

} // namespace veltrune
