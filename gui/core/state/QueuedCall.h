// A call handed to another thread's event loop, waited for a bounded time: the web server's control
// requests and the chat's commands reach the GUI thread this way. The promise is shared, so a call
// still queued when the waiter has given up (or the context is gone, and Qt drops the call) harms
// nothing.
//
// Threads: called on any thread but the context's; `call` runs on the context's thread.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace norr::gui {

// Runs `call` on `context`'s thread and waits for its result at most `limitMs`, in slices of 50 ms so
// that `stopping` ends the wait early; nullopt when no result came in time.
template <class Call>
auto callQueued(QObject* context, Call call, int limitMs, const std::atomic_bool& stopping)
    -> std::optional<decltype(call())> {
    using Result = decltype(call());
    constexpr int kSliceMs = 50;
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    QMetaObject::invokeMethod(
        context, [promise, call = std::move(call)]() mutable { promise->set_value(call()); }, Qt::QueuedConnection);
    for (int waited = 0; waited < limitMs && !stopping; waited += kSliceMs) {
        if (result.wait_for(std::chrono::milliseconds(kSliceMs)) == std::future_status::ready) {
            return result.get();
        }
    }
    return std::nullopt;
}

}  // namespace norr::gui
