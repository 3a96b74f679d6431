#include "game/mr_manager.h"

#include "frontend/loading.h"
#include "frontend/progress.h"
#include "game/dialough.h"
#include "game/gameplay_layout.h"
#include "game/layers.h"
#include "platform/engine/engine.h"
#include "platform/media/game_events.h"
#include "platform/physics/collider.h"

namespace limo::game {

void MR_Manager::on_started() {
    canv->set_active(true);
    player->set_active(true);
    panel_of(*canv, TrackPanel::Welcome).set_active(true);
    loading = object().get_component<frontend::Loading>();
    dialough->ShowDlgBar("Hey Its a Holiday . A Fun Day ..Its The Track day ");
}

void MR_Manager::on_trigger_enter(physics::Collider& other) {
    if (other.object().layer() != kCarLayer) return;
    log("collison  MegaRamp");
    canv->set_active(true);
    player->set_active(false);
    panel_of(*canv, TrackPanel::Welcome).set_active(false);
    panel_of(*canv, TrackPanel::Complete).set_active(true);
    panel_of(*canv, TrackPanel::TimeOut).set_active(false);
    panel_of(*canv, TrackPanel::Crash).set_active(false);
    media::publish(engine(), media::GameEvent::LevelComplete);
}

void MR_Manager::_retry(const std::string& n) {
    player->set_active(false);
    // A retry from the pause panel must unfreeze time, or the loading bar could never fill.
    if (engine().time_scale() == 0.0f) engine().set_time_scale(1);
    loading->Scene(n);
}

void MR_Manager::_levelComplete(const std::string& nam) {
    player->set_active(false);
    loading->Scene(nam);
    // The load takes seconds, so the next scene reads these values.
    frontend::Progress(engine().prefs()).move_on();
}

void MR_Manager::Pause() {
    // A second Pause while paused keeps what the first one covered.
    if (!panel_of(*canv, TrackPanel::Pause).active_self())
        covered_ = {canv->active_self(), player->active_self()};
    player->set_active(false);
    log("halalu");
    canv->set_active(true);
    panel_of(*canv, TrackPanel::Pause).set_active(true);
    engine().set_time_scale(0);
}

void MR_Manager::Resume() {
    const bool paused = panel_of(*canv, TrackPanel::Pause).active_self();
    engine().set_time_scale(1);
    // The pause panel goes with the crash panel, and what Pause covered comes back: the finish or the
    // time-out panel stays up over a hidden car, a drive in play goes on.
    panel_of(*canv, TrackPanel::Pause).set_active(false);
    panel_of(*canv, TrackPanel::Crash).set_active(false);
    bool panel_left = false;
    for (TrackPanel p : {TrackPanel::Welcome, TrackPanel::Complete, TrackPanel::TimeOut})
        panel_left = panel_left || panel_of(*canv, p).active_self();
    player->set_active(paused ? covered_.player : true);
    canv->set_active(paused && covered_.canvas && panel_left);
}

void MR_Manager::WelcomeMessgaeCancel() {
    canv->set_active(false);
    panel_of(*canv, TrackPanel::Welcome).set_active(false);
}

}  // namespace limo::game
