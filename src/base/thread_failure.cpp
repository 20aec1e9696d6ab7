#include "base/thread_failure.h"

#include <mutex>
#include <utility>

namespace {

std::mutex handlerLock;
ThreadFailureHandler currentHandler;

}  // namespace

ThreadFailureHandler SetThreadFailureHandler(ThreadFailureHandler handler) {
    const std::lock_guard lock(handlerLock);
    return std::exchange(currentHandler, std::move(handler));
}

bool RunHandingOverFailure(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        ThreadFailureHandler handler;
        {
            const std::lock_guard lock(handlerLock);
            handler = currentHandler;
        }
        if (!handler)
            std::terminate();
        handler(std::current_exception());
        return false;
    }
}
