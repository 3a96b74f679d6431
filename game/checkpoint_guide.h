#pragma once

#include <vector>

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The guide trigger: a marker that jumps along its route each time the player drives into it, hides
// itself at a step of its level's route and is destroyed when the route runs out.
class CHECKPOINT : public engine::Component {
  public:
    void on_started() override;
    void on_frame() override;
    void on_trigger_enter(physics::Collider& other) override;

    // The route points taken when started (for the map's own checks and tests).
    const std::vector<engine::GameObject*>& route() const { return trigger_Spawnpoint; }
    int counter() const { return spawncounter; }

  private:
    std::vector<engine::GameObject*> trigger_Spawnpoint;
    int spawncounter = 2;
};

}  // namespace limo::game
