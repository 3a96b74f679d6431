#pragma once

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

struct StoredLevel;

// The mission script of a level with passengers, driven by its level's row of the level table: when the
// passengers reach the car, the welcome panel (and in most levels the welcome line); when the welcome
// panel's button is pressed, the drop, which moves the zone (and in some levels the car, under a fade)
// on to the drop place and gives the car back. Each level's designed script is a thin type over this.
class PassengerMission : public engine::Component {
  public:
    void on_started() override;

    // The row of the stored level this script serves.
    const StoredLevel& level() const { return *level_; }
    // The passengers have reached the car.
    void welcome();
    // The welcome panel's button.
    void drop();

  protected:
    explicit PassengerMission(int stored_level);

    // Hides the fade overlay again after a step with a fade.
    void _falsefadeEffect();

    engine::GameObject* canv = nullptr;
    engine::GameObject* chk_Point = nullptr;
    engine::GameObject* chkPoint_Spawnlocation = nullptr;

  private:
    const StoredLevel* level_;
};

}  // namespace limo::game
