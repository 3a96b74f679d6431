#pragma once

#include "platform/engine/component.h"

namespace limo::packages {
class VehicleController;
}
namespace limo::ui {
class Text;
}

namespace limo::game {

class CountDown;

// Counts the metres the player's car drives in a level: its speed over each frame's game time, so a cut
// that puts the car elsewhere adds nothing. Sits on the scene's manager object.
class Odometer : public engine::Component {
  public:
    double metres() const { return metres_; }
    void on_frame() override;

  private:
    packages::VehicleController* car_ = nullptr;
    double metres_ = 0;
};

// On a level's complete panel: the first time the panel shows, it keeps the run (the time taken off the
// count-down, the distance, the stars the level table gives that time) under the level's stored records
// and shows it with the best time.
class LevelResultPanel : public engine::Component {
  public:
    CountDown* count_down = nullptr;
    Odometer* odometer = nullptr;
    ui::Text* stars = nullptr;   // "★★☆"
    ui::Text* result = nullptr;  // the time taken and the distance
    ui::Text* best = nullptr;    // the best time, or that this run is it

    void on_enabled() override;
    bool recorded() const { return recorded_; }

  private:
    bool recorded_ = false;
};

}  // namespace limo::game
