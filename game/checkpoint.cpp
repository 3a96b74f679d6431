/*
 * Turns time spent in the zone into level progress: each trigger stay adds to the gauge, and a
 * full gauge is emptied and hands the stored level to run_stage. That walks the level's stages,
 * and those whose flag condition holds refuel, pick up passengers or complete the level. Stages
 * are chained through process-wide flags in AppController, which delayed calls raise and stages
 * test or clear. The gauge, canvas and players come from the GameManager when the zone starts, so
 * the manager must exist by then.
 */
#include "game/checkpoint.h"

#include <cmath>

#include "frontend/app_controller.h"
#include "frontend/progress.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/game_events.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/elements.h"

namespace limo::game {

using frontend::AppController;

namespace {

// Added per trigger stay and not scaled by time, so how long the gauge takes depends on how often
// physics reports a stay.
constexpr float kFillPerStay = 0.005f;

}  // namespace

void Checkpoint::on_started() {
    GameManager* manager = GameManager::Instance(engine());
    filler = manager->filler;
    canv = manager->canves;
    player1 = manager->players[PlayerSlot::FuelAttendant];
    player2 = manager->players[PlayerSlot::FuelPump];
    anim = panel_of(*canv, Panel::Intro).get_component<media::Animator>();
    anim1 = player1 ? player1->get_component<media::Animator>() : nullptr;
    anim2 = player2 ? player2->get_component<media::Animator>() : nullptr;
    // The stage flags are process-wide: without this a new level would inherit the last one's stage.
    AppController::isDroped = false;
    AppController::isFilled = false;
    AppController::isFilled1 = false;
}

void Checkpoint::on_trigger_stay(physics::Collider& /*other*/) {
    log("Parking");
    // Single precision on purpose: 200 stays leave the gauge just below full, the 201st fills it.
    const float before = filler->fill_amount();
    filler->set_fill_amount(before + kFillPerStay);
    if (filler->fill_amount() != 1.0f) {
        // Ticks once per tenth of the gauge: from 0.097 to 0.102 the floors go from 0 to 1 and it
        // is published, from 0.102 to 0.107 both are 1 and it is not.
        if (std::floor(filler->fill_amount() * 10) > std::floor(before * 10))
            media::publish(engine(), media::GameEvent::GaugeTick);
        return;
    }
    media::publish(engine(), media::GameEvent::GaugeFull);
    // Emptied before the stage runs, so the next filling starts from zero whatever the stage hides
    // or shows.
    filler->set_fill_amount(0);
    run_stage(frontend::Progress(engine().prefs()).stored_level());
}

bool& Checkpoint::flag(StageFlag which) {
    switch (which) {
        case StageFlag::isFilled1:
            return AppController::isFilled1;
        case StageFlag::isDroped:
            return AppController::isDroped;
        // None would also yield isFilled, so callers test for None before they ask.
        case StageFlag::isFilled:
        case StageFlag::None:
            break;
    }
    return AppController::isFilled;
}

void Checkpoint::raise_later(StageFlag which, double seconds) {
    switch (which) {
        case StageFlag::isFilled:
            invoke("_ISFilled", seconds, [this] { _ISFilled(); });
            break;
        case StageFlag::isFilled1:
            invoke("_ISFilled1", seconds, [this] { _ISFilled1(); });
            break;
        case StageFlag::isDroped:
            invoke("_ISDroped", seconds, [this] { _ISDroped(); });
            break;
        case StageFlag::None:
            break;
    }
}

void Checkpoint::run_stage(int level) {
    const StoredLevel* row = level_row(level);
    if (!row) return;
    // The walk goes on after a match and reads the flags afresh for each stage, so one that clears
    // isFilled lets a later one that wants it unset run in the same pass. The order of the stages
    // therefore matters.
    for (const Stage& stage : row->stages) {
        if (stage.runs_if != StageFlag::None && flag(stage.runs_if) != stage.flag_set) continue;
        if (stage.log_before) log(stage.log_before);
        switch (stage.kind) {
            case StageKind::Refuel:
                refuel(stage);
                break;
            case StageKind::PickUp:
                pick_up(*row, stage);
                break;
            case StageKind::Complete:
                complete(stage);
                break;
        }
        if (stage.log_after) log(stage.log_after);
    }
}

void Checkpoint::refuel(const Stage& stage) {
    canv->set_active(true);
    panel_of(*canv, Panel::LevelComplete).set_active(false);
    panel_of(*canv, Panel::Refuel).set_active(true);
    panel_of(*canv, Panel::Welcome1).set_active(false);
    panel_of(*canv, Panel::Welcome2).set_active(false);
    object().set_active(false);
    GameManager::Instance(engine())->__refillingDialouge();
    // Both delayed calls are queued after the zone has been switched off; the panel's button and
    // the next stage depend on them still running then.
    invoke("btn_interactable", 1, [this] { btn_interactable(); });
    raise_later(stage.raises, stage.raise_after);
}

void Checkpoint::pick_up(const StoredLevel& level, const Stage& stage) {
    GameManager* manager = GameManager::Instance(engine());
    for (std::size_t k = 0; k < level.walkers.size(); ++k) manager->_pathFollowers[k]->start();
    for (Walker walker : level.walkers) manager->walker_animator(walker)->set_bool("IsRunning", true);
    if (stage.hides_fade) manager->fadeEffect->set_active(false);
    // The car is held from here until GameManager::_canbeControllable gives control back.
    manager->car_Controller->can_control = false;
    if (stage.clears != StageFlag::None) flag(stage.clears) = false;
    object().set_active(false);
    raise_later(stage.raises, stage.raise_after);
}

void Checkpoint::complete(const Stage& stage) {
    canv->set_active(true);
    panel_of(*canv, Panel::LevelComplete).set_active(true);
    media::publish(engine(), media::GameEvent::LevelComplete);
    // LevelComplete as the end of the range means there are no panels to hide.
    if (stage.hides_up_to != Panel::LevelComplete)
        set_panels_active(*canv, Panel::Refuel, stage.hides_up_to, false);
    if (stage.hides_on_foot_canvas) GameManager::Instance(engine())->canvesTavik->set_active(false);
    if (stage.clears != StageFlag::None) flag(stage.clears) = false;
    if (stage.hides_zone) object().set_active(false);
}

void Checkpoint::btn_interactable() {
    panel_of(*canv, Panel::Refuel).child(kPanelButton).set_active(true);
}

void Checkpoint::_ISFilled() {
    AppController::isFilled = true;
}

void Checkpoint::_ISFilled1() {
    AppController::isFilled1 = true;
}

void Checkpoint::_ISDroped() {
    AppController::isDroped = true;
}

}  // namespace limo::game
