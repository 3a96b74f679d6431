#pragma once

#include "game/timer_text.h"
#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}
namespace limo::ui {
class Text;
}

namespace limo::game {

// The gameplay level's count-down and crash failure: when the ten minutes run out, or when the car
// (tagged "Player") runs into the object carrying this, the failure panel of the mission canvas comes up
// and the ad layer is asked for an interstitial.
class LevelFail : public engine::Component {
  private:
    float timeRemaining = 600.0f;
    TimerDisplay timer_display_;

  public:
    // Whether the count-down advances; the game manager's pause and the outcome commands switch it.
    bool timerIsRunning = false;
    // Shows the time left.
    ui::Text* timeText = nullptr;

  private:
    engine::GameObject* cnv = nullptr;

  public:
    // Seconds left (zero once timed out).
    float time_remaining() const { return timeRemaining; }

    void on_started() override;
    void on_frame() override;
    void on_collision(const physics::Collision& collision) override;

  private:
    // The failure panel over the mission canvas, with the enter-exit controls hidden.
    void show_failure_panel();
    void request_interstitial();
};

}  // namespace limo::game
