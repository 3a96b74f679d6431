#pragma once

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The mission script of stored level 6: one passenger, then the drop.
class Level7Controller : public engine::Component {
  public:
    void on_started() override;

    // The passengers have reached the car: welcome panel and line.
    void PassangerWelcome();
    // The welcome panel's button: zone (and car) to the drop place.
    void DropPassengers();

  private:
    engine::GameObject* canv = nullptr;
    engine::GameObject* chk_Point = nullptr;
    engine::GameObject* chkPoint_Spawnlocation = nullptr;
};

}  // namespace limo::game
