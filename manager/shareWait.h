// Waiting for a call to a share with the windows still answering: the call runs off the UI
// thread, the event loop runs on, user input is held back while the call is out, and a busy
// window with Cancel shows once it takes more than a moment. Cancel, closing the window or the
// time limit end the wait; the call itself goes on alone, and whatever it brings later is
// dropped. A call that was abandoned leaves nothing half-written: every write to a share puts
// a whole file in place or none.
#pragma once

#include "manager/shareCalls.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace veltrune::manager {

enum class WaitOutcome
{
    Answered,
    NotAnswering, // the limit passed, or an earlier call to the same share has not returned
    Cancelled,    // Cancel, or the window was closed
};

// How long a share may take to answer before its folder counts as not answering.
inline constexpr std::chrono::milliseconds kShareTimeLimit{10000};

// Runs `work` through `calls` under `key` and waits as said above. `window`, when given, is the
// window the user works in (a close of it cancels, and the busy window shows over it);
// `waiting` says what is being waited for.
WaitOutcome WaitForShare(ShareCalls& calls, const std::string& key, QWidget* window,
                         const QString& waiting, std::function<ShareCalls::Delivery()> work,
                         std::chrono::milliseconds limit);

// The same for work with a result: the result when the share answered in time.
template <typename Result>
std::optional<Result> AwaitShare(ShareCalls& calls, const std::string& key, QWidget* window,
                                 const QString& waiting, std::function<Result()> work,
                                 std::chrono::milliseconds limit, WaitOutcome* outcome = nullptr)
{
    // Filled on the UI thread by the delivery; kept alive by it should it come after the wait.
    auto result = std::make_shared<std::optional<Result>>();
    const WaitOutcome ended = WaitForShare(
        calls, key, window, waiting,
        [work = std::move(work), result]() -> ShareCalls::Delivery {
            auto value = std::make_shared<Result>(work());
            return [result, value] { *result = std::move(*value); };
        },
        limit);
    if (outcome)
        *outcome = ended;
    if (ended != WaitOutcome::Answered)
        return std::nullopt;
    return std::move(*result);
}

} // namespace veltrune::manager
