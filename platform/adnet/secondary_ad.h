#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/ad_callback_dispatcher.h"
#include "platform/engine/handle.h"

namespace limo::engine {
class GameObject;
}

namespace limo::adnet {

class SecondaryAdNetwork;

// What every ad of the secondary network shares: its placement id, its callback dispatcher and disposal.
// Its handlers are plain callbacks set by the game (one each) and run by the dispatcher in its frame tick;
// events raised before a dispatcher is attached wait for one.
class SecondaryAd : public std::enable_shared_from_this<SecondaryAd> {
  public:
    SecondaryAd(SecondaryAdNetwork& network, std::string placement_id);
    virtual ~SecondaryAd();
    SecondaryAd(const SecondaryAd&) = delete;
    SecondaryAd& operator=(const SecondaryAd&) = delete;

    const std::string& placement_id() const { return placement_id_; }
    // Attaches the callback dispatcher on `object`, adding one when the object has none.
    void register_dispatcher(engine::GameObject& object);
    AdCallbackDispatcher* dispatcher() const { return dispatcher_.get(); }

    // Takes it off the screen and releases it; it raises no more events. Disposing twice does nothing.
    void dispose();
    bool is_disposed() const { return disposed_; }

  protected:
    // Queues `call` on the dispatcher (dropped if the ad is disposed by the time it runs).
    void dispatch(std::function<void()> call);
    virtual void on_dispose() {}
    bool network_alive() const { return !network_alive_.expired(); }

    SecondaryAdNetwork* network_;

  private:
    std::weak_ptr<void> network_alive_;
    std::string placement_id_;
    engine::Weak<AdCallbackDispatcher> dispatcher_;
    std::vector<std::function<void()>> backlog_;
    bool disposed_ = false;
};

}  // namespace limo::adnet
