#pragma once

#include "game/timer_text.h"
#include "platform/engine/component.h"

namespace limo::ui {
class Text;
}

namespace limo::game {

// A level's count-down, shared by the gameplay scene's `LevelFail` and the track day's `Fail_MR`: every
// frame tick takes the frame's game time off and shows what is left; the first tick after it has run
// out logs it, stops the count-down and hands over to the owner's time-out panel.
class CountDown : public engine::Component {
  protected:
    explicit CountDown(float seconds) : timeRemaining(seconds), start_seconds_(seconds) {}

    float timeRemaining;
    TimerDisplay timer_display_;

  public:
    // Whether the count-down advances; other components stop and restart it.
    bool timerIsRunning = false;
    // Shows the time left.
    ui::Text* timeText = nullptr;

    // Seconds left (zero once timed out).
    float time_remaining() const { return timeRemaining; }
    // Seconds counted off since the level began (a pause counts none).
    float time_taken() const { return start_seconds_ - timeRemaining; }
    void time_state(std::vector<double>& out) const override { out.push_back(timeRemaining); }

    void on_started() override;
    void on_frame() override;

  protected:
    const float start_seconds_;
    // Runs once the time is out, between zeroing the time and stopping the count-down.
    virtual void show_time_out() = 0;
    // Runs after the count-down has stopped.
    virtual void after_time_out() {}
};

}  // namespace limo::game
