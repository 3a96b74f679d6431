#pragma once

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The mission script of stored level 2: two passengers, then the drop.
class Level3Controller : public engine::Component {
  public:
    void on_started() override;

    // The passengers have reached the car: welcome panel.
    void Pickpessanger();
    // The welcome panel's button: zone to the drop place.
    void DropPassengers();

  private:
    engine::GameObject* canv = nullptr;
    engine::GameObject* chk_Point = nullptr;
    engine::GameObject* chkPoint_Spawnlocation = nullptr;
};

}  // namespace limo::game
