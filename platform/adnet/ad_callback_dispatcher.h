#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/component.h"

namespace limo::adnet {

// The secondary network's callback dispatcher: a component on a scene object of the game's (the ad
// record's object) that runs the network's queued handlers in its frame tick, so they run on the main
// thread at a fixed point of the frame. While its object is inactive or it is disabled, handlers wait.
class AdCallbackDispatcher : public engine::Component {
  public:
    AdCallbackDispatcher() = default;
    // A copy (a cloned template) starts with an empty queue.
    AdCallbackDispatcher(const AdCallbackDispatcher& other) : engine::Component(other) {}

    // Queues a handler call for the next frame tick. Safe from any thread.
    void enqueue(std::function<void()> call);
    std::size_t queued() const;

    void on_frame() override;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace limo::adnet
