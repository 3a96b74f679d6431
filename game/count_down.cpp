/*
 * Takes each frame's game time off a level's allowance and, once that is used up, runs the owner's
 * hooks before and after stopping.
 */
#include "game/count_down.h"

#include "game/timer_text.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

namespace limo::game {

void CountDown::on_started() {
    timerIsRunning = true;
}

void CountDown::on_frame() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= static_cast<float>(engine().time().delta);
        if (timeText) {
            timer_display_.show(timeText->text, timeRemaining);
            // Its last shown minute (00:59 and under) is an alarm.
            timeText->alarm = timeRemaining + 1 < 60;
        }
        return;
    }
    log("Time has run out!");
    // Drops the overshoot, say -0.01, so time_taken() gives the full allowance from here on.
    timeRemaining = 0;
    show_time_out();
    timerIsRunning = false;
    after_time_out();
}

}  // namespace limo::game
