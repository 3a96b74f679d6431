#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace limo::adnet {

// An event of a primary network ad: an ordered list of subscribers. Subscribing and raising are safe from
// any thread (the native ad's loaded event is raised on a thread of the network's own); subscribers run on
// the raising thread, outside the lock, so a subscriber may subscribe further handlers.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    bool has_subscribers() const {
        std::lock_guard lock(mutex_);
        return !handlers_.empty();
    }
    // Calls every subscriber in the order they subscribed.
    void raise(Args... args) const {
        std::vector<Handler> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& handler : copy) handler(args...);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace limo::adnet
