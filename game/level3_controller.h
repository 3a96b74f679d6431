#pragma once

#include "game/passenger_mission.h"

namespace limo::game {

// The mission script of stored level 2: two passengers, then the drop.
class Level3Controller : public PassengerMission {
  public:
    Level3Controller() : PassengerMission(2) {}

    // The passengers have reached the car: welcome panel.
    void Pickpessanger() { welcome(); }
    // The welcome panel's button: zone to the drop place.
    void DropPassengers() { drop(); }
};

}  // namespace limo::game
