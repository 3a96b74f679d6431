#pragma once

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The mission script of stored level 0: the intro once the walking character has boarded the car.
class Level1Controller : public engine::Component {
  public:
    void on_started() override;

    // Shows the intro panel and, 4.1 seconds later, its button.
    void StartMission_Dialouge();
    // Shows the intro panel's button.
    void btn_interactable();

  private:
    engine::GameObject* canv = nullptr;
};

}  // namespace limo::game
