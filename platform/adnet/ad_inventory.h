#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace limo::adnet {

// What a simulated network has to offer: how often a load fills, how long it takes, what a no-fill says.
// The network's published test ids always fill, whatever the rates say.
struct AdInventory {
    // Chance in 0..1 that a load fills, for unit ids without an entry of their own.
    double default_fill_rate = 1.0;
    // Chance per unit id (or placement id), overriding the default.
    std::map<std::string, double> fill_rates;
    // Seconds of unscaled engine time from a load request to its loaded or failed event. Unscaled, as a real
    // network counts real time: a paused game (time scale 0) still receives its ads.
    double load_delay = 1.0;
    // The error text of a load that did not fill.
    std::string no_fill_error = "No fill";
    // Seed of the fill draws: the same seed and the same requests give the same fills.
    std::uint64_t seed = 1;
    // What the network reports one impression is worth, for unit ids without an entry of their own.
    double default_value = 0;
    // Worth per unit id (or placement id), overriding the default.
    std::map<std::string, double> values;

    double fill_rate(const std::string& unit_id) const;
    double value(const std::string& unit_id) const;
};

// The error text of a load with an empty unit id (a missing id never fills).
inline constexpr const char* kInvalidUnitIdError = "Invalid unit id";

}  // namespace limo::adnet
