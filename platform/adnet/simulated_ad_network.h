#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_types.h"

namespace limo::engine {
class Engine;
}

namespace limo::adnet {

class AdScreen;

// What the three simulated networks share: an inventory (how often and how fast loads fill), the player's
// consent sent with every request and the requests held until the player has chosen, the engine and the
// ad screen they work on, and the token their posted events check so none runs after the network is gone.
class SimulatedAdNetwork {
  public:
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    bool initialized() const { return initialized_; }

    const AdInventory& inventory() const { return loads_.inventory(); }
    void set_inventory(AdInventory inventory) { loads_.set_inventory(std::move(inventory)); }
    void set_fill_rate(double rate) { loads_.set_fill_rate(rate); }
    void set_load_delay(double seconds) { loads_.set_load_delay(seconds); }
    // The player's consent about personalised ads, sent with every request from now on.
    void set_consent(AdConsent consent) { loads_.set_consent(consent); }
    AdConsent consent() const { return loads_.consent(); }
    // How many requests carried `consent`.
    int requests_with(AdConsent consent) const { return loads_.requests_with(consent); }
    // Holds every request until the player has chosen; letting go sends the held ones.
    void hold_requests(bool on);

    // For the network's ad objects.
    engine::Engine& engine() { return engine_; }
    AdScreen& screen() { return screen_; }
    std::weak_ptr<void> alive() const { return alive_; }
    // Unscaled engine time, the clock of every load and show.
    double now() const;

  protected:
    // `seed_salt` keeps the networks' fill draws apart when they share the engine's seed; `value` is what
    // one impression is reported to earn.
    SimulatedAdNetwork(engine::Engine& engine, double load_delay, double value, std::uint64_t seed_salt);
    ~SimulatedAdNetwork() = default;

    engine::Engine& engine_;
    AdScreen& screen_;
    // Reset first by each network's destructor, so its posted events no longer run.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    AdLoadQueue loads_;
    bool initialized_ = false;
};

// The three networks by the names the runner and the ad report use: "primary", "secondary", "video".
struct NamedNetwork {
    std::string_view name;
    SimulatedAdNetwork* network;
};
std::array<NamedNetwork, 3> simulated_networks(engine::Engine& engine);

}  // namespace limo::adnet
