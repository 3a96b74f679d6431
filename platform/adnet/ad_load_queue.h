#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/adnet/ad_inventory.h"
#include "platform/adnet/ad_types.h"

namespace limo::adnet {

// How a load ended.
struct LoadOutcome {
    bool filled = false;
    std::string error;  // empty when filled
};

// The loads a network has in flight. Whether a load fills is drawn when it is requested, one draw per
// request from the inventory's seed, so a run is repeatable request by request; the outcome is handed over
// once the inventory's load delay has passed.
class AdLoadQueue {
  public:
    explicit AdLoadQueue(AdInventory inventory = {});

    const AdInventory& inventory() const { return inventory_; }
    // Replaces the inventory and restarts the fill draws from its seed.
    void set_inventory(AdInventory inventory);
    // Sets the fill rate of every unit id (the default, and each entry of its own) from now on.
    void set_fill_rate(double rate);
    void set_load_delay(double seconds) { inventory_.load_delay = seconds; }

    // Decides the load of `unit_id` now and calls `deliver` from run_due once the delay has passed.
    void schedule(const std::string& unit_id, bool always_fills, double now,
                  std::function<void(const LoadOutcome&)> deliver);
    // Delivers every load that is due at `now`, in the order they were requested.
    void run_due(double now);
    std::size_t pending() const { return pending_.size(); }

    // The consent every later request carries; each request counts under the consent it carried.
    void set_consent(AdConsent consent) { consent_ = consent; }
    AdConsent consent() const { return consent_; }
    int requests_with(AdConsent consent) const { return requests_[static_cast<int>(consent)]; }
    // While held, requests wait unsent (nothing is drawn or counted); letting go sends them at `now`.
    void hold(bool on, double now);
    std::size_t held() const { return held_.size(); }

  private:
    struct Pending {
        double due;
        LoadOutcome outcome;
        std::function<void(const LoadOutcome&)> deliver;
    };
    double next_draw();

    AdInventory inventory_;
    std::uint64_t rng_state_;
    std::vector<Pending> pending_;
    AdConsent consent_ = AdConsent::Unknown;
    struct Held {
        std::string unit_id;
        bool always_fills;
        std::function<void(const LoadOutcome&)> deliver;
    };
    bool holding_ = false;
    std::vector<Held> held_;
    std::array<int, 3> requests_{};
};

}  // namespace limo::adnet
