#pragma once

#include "game/count_down.h"

namespace limo::engine {
class GameObject;
}

namespace limo::game {

// The gameplay level's count-down and crash failure: when the ten minutes run out, or when the car
// (tagged "Player") runs into the object carrying this, the failure panel of the mission canvas comes up
// and the ad layer is asked for an interstitial.
class LevelFail : public CountDown {
  public:
    LevelFail() : CountDown(600.0f) {}

  private:
    engine::GameObject* cnv = nullptr;

  public:
    void on_started() override;
    void on_collision(const physics::Collision& collision) override;

  private:
    void show_time_out() override;
    void after_time_out() override;
    // The failure panel over the mission canvas, with the enter-exit controls hidden.
    void show_failure_panel();
    void request_interstitial();
};

}  // namespace limo::game
