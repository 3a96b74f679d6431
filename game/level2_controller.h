#pragma once

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The mission script of stored level 1: refuel, then two passengers, then the drop.
class Level2Controller : public engine::Component {
  public:
    void on_started() override;

    // The refuel panel's button: fade, car and zone to the pick-up place.
    void Refuel();
    // The passengers have reached the car: welcome panel and line.
    void Pickpessanger();
    // The welcome panel's button: fade, car and zone to the drop place.
    void Droppessanger();

  private:
    engine::GameObject* canv = nullptr;
    engine::GameObject* chk_Point = nullptr;
    engine::GameObject* chkPoint_Spawnlocation = nullptr;

    void _falsefadeEffect();
};

}  // namespace limo::game
