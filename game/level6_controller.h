#pragma once

#include "game/passenger_mission.h"

namespace limo::game {

// The mission script of stored level 5: two passengers, then the drop with a fade.
class Level6Controller : public PassengerMission {
  public:
    Level6Controller() : PassengerMission(5) {}

    // The passengers have reached the car: welcome panel and line.
    void PassangerWelcome() { welcome(); }
    // The welcome panel's button: zone and car to the drop place.
    void DropPassengers() { drop(); }
};

}  // namespace limo::game
