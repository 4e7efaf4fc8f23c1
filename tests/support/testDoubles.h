// Small stand-ins for the platform services: a beeper that counts and a link opener that
// records. Install one for a scope with ScopedReplacement<Beeper> / <LinkOpener>.
#pragma once

#include "common/replaceable.h"
#include "platform/beeper.h"
#include "platform/linkOpener.h"

#include <QStringList>
#include <atomic>
#include <mutex>

namespace veltrune {

class CountingBeeper final : public Beeper
{
public:
    void beep(int, int) override { ++count; }
    std::atomic<int> count{0};
};

// Remembers what it was asked to open; may be called from any thread.
class RecordingLinkOpener final : public LinkOpener
{
public:
    bool open(const QString& target) override
    {
        std::lock_guard lock(mutex_);
        opened_ << target;
        return true;
    }
    QStringList opened() const
    {
        std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    mutable std::mutex mutex_;
    QStringList opened_;
};

} // namespace veltrune
