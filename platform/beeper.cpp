// ALSA tone with the X bell as fallback.
#include "platform/beeper.h"

#include "common/replaceable.h"
#include "platform/logging.h"

#include <QApplication>
#include <QMetaObject>
#include <alsa/asoundlib.h>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

namespace veltrune {

namespace {

constexpr unsigned kSampleRate = 44100;

// What ALSA said first during the current call on this thread: its own first complaint names
// the cause (a card it cannot find, a PCM it does not know); the lines after it only unwind.
thread_local std::string t_alsaSaid;

// ALSA's library writes every step of a failed open to standard error (a machine without a sound
// card gets eight lines per beep); the beeper keeps the first and says once what failed.
void KeepAlsaMessage(const char*, int, const char*, int error, const char* format, ...)
{
    if (!t_alsaSaid.empty())
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    t_alsaSaid = text;
    if (error != 0)
        t_alsaSaid += std::string(": ") + snd_strerror(error);
}

// What went wrong, or empty when the tone played.
std::string PlayTone(int frequencyHz, int durationMs)
{
    static std::once_flag handlerInstalled;
    std::call_once(handlerInstalled, [] { snd_lib_error_set_handler(KeepAlsaMessage); });
    t_alsaSaid.clear();
    const auto failed = [](const char* step, int error) {
        std::string what = std::string(step) + ": " + snd_strerror(error);
        if (!t_alsaSaid.empty())
            what += " (" + t_alsaSaid + ")";
        return what;
    };

    snd_pcm_t* pcm = nullptr;
    if (const int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0); error < 0)
        return failed("cannot open the default sound device", error);
    int error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                   kSampleRate, 1, 100000);
    bool ok = error == 0;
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
            else
                error = static_cast<int>(n);
        }
        if (ok)
            snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
    return ok ? std::string() : failed("the default sound device does not play", error);
}

} // namespace

void AlsaBeeper::beep(int frequencyHz, int durationMs)
{
    const std::string failure = PlayTone(frequencyHz, durationMs);
    if (failure.empty())
        return;
    // Once per run: a desk without sound beeps with every priority-1 change.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        qCWarning(lcSound).noquote()
            << QString::fromStdString(failure) << "- beeps ring the display's bell instead";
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
