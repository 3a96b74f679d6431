#pragma once

#include <functional>
#include <optional>

#include "platform/engine/math.h"

namespace limo::engine {
class Engine;
}
namespace limo::runner {
class Runner;
}

namespace limo::packages {

struct Placement {
    engine::Vec3 position;
    engine::Quat rotation;
};

// The places that only the game knows; an empty function or an empty result means "not in this scene".
struct TeleportTargets {
    std::function<std::optional<Placement>(engine::Engine&)> zone;
    std::function<std::optional<Placement>(engine::Engine&)> trigger;
    std::function<std::optional<Placement>(engine::Engine&)> finish;
    std::function<std::optional<Placement>(engine::Engine&, int index)> spawn;
};

// Adds "teleport car|walker TARGET" to the runner. TARGET: zone, trigger, finish, spawn K, X Y Z, and
// for the walker also "car" (beside the car's door, facing it). A teleported car stops dead.
void add_teleport_command(runner::Runner& runner, TeleportTargets targets);

// Puts the player's car (or the first vehicle) at a place, stopped. Returns false when there is none.
bool teleport_car(engine::Engine& engine, const Placement& place);
// Puts the walking character at a place. Returns false when there is none.
bool teleport_walker(engine::Engine& engine, const Placement& place);
// Where the walker stands to get into `car`: beside its door, facing it, within the probe's reach.
std::optional<Placement> beside_car_door(engine::Engine& engine);

}  // namespace limo::packages
