#pragma once

#include "game/count_down.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The track day's count-down and crash failure: when the five minutes run out the time-out panel of the
// track-day canvas comes up; when a car (physics layer 9) runs into the object carrying this, the crash
// panel does. No ad is asked for.
class Fail_MR : public CountDown {
  public:
    Fail_MR() : CountDown(300.0f) {}

    // The track-day canvas, its children as game/gameplay_layout.h lists them.
    engine::GameObject* cnv = nullptr;

    void on_collision(const physics::Collision& collision) override;

  private:
    void show_time_out() override;
};

}  // namespace limo::game
