#include "game/fail_mr.h"

#include "game/gameplay_layout.h"
#include "game/layers.h"
#include "game/timer_text.h"
#include "platform/engine/engine.h"
#include "platform/physics/collision.h"
#include "platform/ui/elements.h"

namespace limo::game {

void Fail_MR::on_started() {
    timerIsRunning = true;
}

void Fail_MR::on_frame() {
    if (!timerIsRunning) return;
    if (timeRemaining > 0) {
        timeRemaining -= static_cast<float>(engine().time().delta);
        if (timeText) timer_display_.show(timeText->text, timeRemaining);
        return;
    }
    log("Time has run out!");
    timeRemaining = 0;
    if (cnv) {
        cnv->set_active(true);
        panel_of(*cnv, TrackPanel::Welcome).set_active(false);
        panel_of(*cnv, TrackPanel::Complete).set_active(false);
        panel_of(*cnv, TrackPanel::TimeOut).set_active(true);
        panel_of(*cnv, TrackPanel::Crash).set_active(false);
    }
    timerIsRunning = false;
}

void Fail_MR::on_collision(const physics::Collision& collision) {
    if (!collision.object || collision.object->layer() != kCarLayer || !cnv) return;
    cnv->set_active(true);
    panel_of(*cnv, TrackPanel::Welcome).set_active(false);
    panel_of(*cnv, TrackPanel::Complete).set_active(false);
    panel_of(*cnv, TrackPanel::TimeOut).set_active(false);
    panel_of(*cnv, TrackPanel::Crash).set_active(true);
}

}  // namespace limo::game
