#pragma once

#include "game/passenger_mission.h"

namespace limo::game {

// The mission script of stored level 8: two passengers, then the drop.
class Level9Controller : public PassengerMission {
  public:
    Level9Controller() : PassengerMission(8) {}

    // The passengers have reached the car: welcome panel and line.
    void PassangerWelcome() { welcome(); }
    // The welcome panel's button: zone to the drop place.
    void DropPassengers() { drop(); }
};

}  // namespace limo::game
