// A short tone, behind an interface that tests replace with a counter.
#pragma once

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

// The ALSA beeper unless a test installed another (ScopedReplacement<Beeper>).
Beeper& CurrentBeeper();

} // namespace veltrune
