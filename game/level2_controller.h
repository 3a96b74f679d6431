#pragma once

#include "game/passenger_mission.h"

namespace limo::game {

// The mission script of stored level 1: refuel, then two passengers, then the drop.
class Level2Controller : public PassengerMission {
  public:
    Level2Controller() : PassengerMission(1) {}

    void on_started() override;

    // The refuel panel's button: fade, car and zone to the pick-up place.
    void Refuel();
    // The passengers have reached the car: welcome panel and line.
    void Pickpessanger() { welcome(); }
    // The welcome panel's button: fade, car and zone to the drop place.
    void Droppessanger() { drop(); }
};

}  // namespace limo::game
