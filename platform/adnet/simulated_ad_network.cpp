/*
 * Sets up what the simulated networks have in common, above all the load queue with its starting
 * inventory, and lists them by name for callers that treat them alike.
 */
#include "platform/adnet/simulated_ad_network.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/primary_ad_network.h"
#include "platform/adnet/secondary_ad_network.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/engine/engine.h"

namespace limo::adnet {

namespace {

AdInventory first_inventory(const engine::Engine& engine, double load_delay, double value,
                            std::uint64_t seed_salt) {
    AdInventory inventory;
    inventory.load_delay = load_delay;
    inventory.no_fill_error = "No fill";
    inventory.default_value = value;  // reported per impression
    // One engine seed gives a network the same inventory seed each time, while the salt sets the
    // networks apart: seed 6 gives 5 with salt 3, but 2 with salt 4.
    inventory.seed = engine.options().seed ^ seed_salt;
    return inventory;
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(engine::Engine& engine, double load_delay, double value,
                                       std::uint64_t seed_salt)
    : engine_(engine),
      screen_(engine.service<AdScreen>()),
      loads_(first_inventory(engine, load_delay, value, seed_salt)) {}

void SimulatedAdNetwork::hold_requests(bool on) {
    // Takes the time from the clock that loads are scheduled by, so held and due times stay
    // comparable.
    loads_.hold(on, now());
}

double SimulatedAdNetwork::now() const {
    return engine_.time().unscaled_time;
}

std::array<NamedNetwork, 3> simulated_networks(engine::Engine& engine) {
    return {{{"primary", &engine.service<PrimaryAdNetwork>()},
             {"secondary", &engine.service<SecondaryAdNetwork>()},
             {"video", &engine.service<VideoAdNetwork>()}}};
}

}  // namespace limo::adnet
