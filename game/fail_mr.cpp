/*
 * Shows the time-out or the crash panel on the track-day canvas, setting the same four panels each
 * time so that just the chosen one of them is open.
 */
#include "game/fail_mr.h"

#include "game/gameplay_layout.h"
#include "game/layers.h"
#include "platform/engine/engine.h"
#include "platform/media/game_events.h"
#include "platform/physics/collision.h"
#include "platform/ui/elements.h"

namespace limo::game {

void Fail_MR::show_time_out() {
    // Without a canvas nothing is shown or published, yet the base class still stops the
    // count-down.
    if (!cnv) return;
    cnv->set_active(true);
    panel_of(*cnv, TrackPanel::Welcome).set_active(false);
    panel_of(*cnv, TrackPanel::Complete).set_active(false);
    panel_of(*cnv, TrackPanel::TimeOut).set_active(true);
    panel_of(*cnv, TrackPanel::Crash).set_active(false);
    media::publish(engine(), media::GameEvent::LevelFailed);
}

void Fail_MR::on_collision(const physics::Collision& collision) {
    if (!collision.object || collision.object->layer() != kCarLayer || !cnv) return;
    cnv->set_active(true);
    panel_of(*cnv, TrackPanel::Welcome).set_active(false);
    panel_of(*cnv, TrackPanel::Complete).set_active(false);
    panel_of(*cnv, TrackPanel::TimeOut).set_active(false);
    panel_of(*cnv, TrackPanel::Crash).set_active(true);
    // A crash publishes both events, a time-out just LevelFailed.
    media::publish(engine(), media::GameEvent::Crash);
    media::publish(engine(), media::GameEvent::LevelFailed);
}

}  // namespace limo::game
