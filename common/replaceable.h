// A process-wide service with a default that a test may replace for the length of a scope.
#pragma once

#include <atomic>

namespace veltrune {

// `Replaceable<Service>::Get(fallback)` is the service a caller uses: the replacement a
// ScopedReplacement installed, else `fallback`. Each service keeps one accessor
// (CurrentClock(), CurrentPrompt(), ...) that names its real implementation as the fallback.
template <typename Service> class Replaceable
{
public:
    static Service& Get(Service& fallback)
    {
        Service* replacement = slot().load(std::memory_order_acquire);
        return replacement ? *replacement : fallback;
    }

private:
    template <typename> friend class ScopedReplacement;
    static std::atomic<Service*>& slot()
    {
        static std::atomic<Service*> replacement{nullptr};
        return replacement;
    }
};

// Installs `replacement` for its lifetime and restores what was there before, so overrides
// nest and a failing test cannot leave its double installed for the next one.
template <typename Service> class ScopedReplacement
{
public:
    explicit ScopedReplacement(Service& replacement)
        : previous_(Replaceable<Service>::slot().exchange(&replacement, std::memory_order_acq_rel))
    {
    }
    ~ScopedReplacement()
    {
        Replaceable<Service>::slot().store(previous_, std::memory_order_release);
    }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    Service* previous_;
};

} // namespace veltrune
