#pragma once

#include "platform/engine/handle.h"

namespace limo::packages {

class VehicleController;
class WalkingCharacter;

// The player's character as the enter-exit manager knows it: the walking character and the vehicle it
// sits in (empty while on foot).
struct CharacterRecord {
    engine::Weak<WalkingCharacter> character;
    engine::Weak<VehicleController> vehicle;

    bool in_vehicle() const { return static_cast<bool>(vehicle); }
};

}  // namespace limo::packages
