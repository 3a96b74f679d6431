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

// The track day's count-down and crash failure: when the five minutes run out the time-out panel of the
// track-day canvas comes up; when a car (physics layer 9) runs into the object carrying this, the crash
// panel does. No ad is asked for.
class Fail_MR : public engine::Component {
  private:
    float timeRemaining = 300.0f;
    TimerDisplay timer_display_;

  public:
    bool timerIsRunning = false;
    // Shows the time left.
    ui::Text* timeText = nullptr;
    // The track-day canvas, its children as game/gameplay_layout.h lists them.
    engine::GameObject* cnv = nullptr;

    // Seconds left (zero once timed out).
    float time_remaining() const { return timeRemaining; }

    void on_started() override;
    void on_frame() override;
    void on_collision(const physics::Collision& collision) override;
};

}  // namespace limo::game
