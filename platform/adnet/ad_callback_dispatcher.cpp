#include "platform/adnet/ad_callback_dispatcher.h"

namespace limo::adnet {

void AdCallbackDispatcher::enqueue(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(call));
}

std::size_t AdCallbackDispatcher::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void AdCallbackDispatcher::on_frame() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(mutex_);
        calls.swap(queue_);
    }
    // What a handler queues (a new request's events) waits for the next tick.
    for (auto& call : calls) call();
}

}  // namespace limo::adnet
