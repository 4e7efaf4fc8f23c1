// ALSA tone with the X bell as fallback.
#include "platform/beeper.h"

#include "common/replaceable.h"

#include <QApplication>
#include <QMetaObject>
#include <alsa/asoundlib.h>
#include <cmath>
#include <numbers>
#include <vector>

namespace veltrune {

namespace {

constexpr unsigned kSampleRate = 44100;

bool PlayTone(int frequencyHz, int durationMs)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return false;
    bool ok = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 kSampleRate, 1, 100000) == 0;
    if (ok) {
        const std::size_t frames = kSampleRate * static_cast<unsigned>(durationMs) / 1000;
        std::vector<std::int16_t> samples(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double phase = 2 * std::numbers::pi * frequencyHz * double(i) / kSampleRate;
            samples[i] = static_cast<std::int16_t>(12000 * std::sin(phase));
        }
        std::size_t done = 0;
        while (ok && done < frames) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, frames - done);
            if (n < 0)
                n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
            ok = n >= 0;
            if (ok)
                done += static_cast<std::size_t>(n);
        }
        if (ok)
            snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
    return ok;
}

} // namespace

void AlsaBeeper::beep(int frequencyHz, int durationMs)
{
    if (PlayTone(frequencyHz, durationMs))
        return;
    // The bell belongs to the display connection, which lives on the UI thread.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

Beeper& CurrentBeeper()
{
    static AlsaBeeper alsa;
    return Replaceable<Beeper>::Get(alsa);
}

} // namespace veltrune
