#pragma once

#include "game/passenger_mission.h"

namespace limo::game {

// The mission script of stored level 7: one passenger, then the drop.
class Level8Controller : public PassengerMission {
  public:
    Level8Controller() : PassengerMission(7) {}

    // The passengers have reached the car: welcome panel and line.
    void PassangerWelcome() { welcome(); }
    // The welcome panel's button: zone to the drop place.
    void DropPassengers() { drop(); }
};

}  // namespace limo::game
