#include "game/checkpoint.h"

#include "frontend/app_controller.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/elements.h"

namespace limo::game {

using frontend::AppController;

namespace {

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
    filler->set_fill_amount(filler->fill_amount() + kFillPerStay);
    if (filler->fill_amount() != 1.0f) return;
    filler->set_fill_amount(0);
    run_stage(engine().prefs().get_int("Level"));
}

void Checkpoint::run_stage(int level) {
    GameManager* manager = GameManager::Instance(engine());
    auto hide_zone = [this] { object().set_active(false); };
    auto freeze_car = [manager] { manager->car_Controller->can_control = false; };
    auto start_walker = [manager](std::size_t k) { manager->_pathFollowers[k]->start(); };
    auto set_running = [](media::Animator* animator) { animator->set_bool("IsRunning", true); };
    auto show_complete = [this](Panel last_hidden) {
        canv->set_active(true);
        panel_of(*canv, Panel::LevelComplete).set_active(true);
        set_panels_active(*canv, Panel::Refuel, last_hidden, false);
    };
    // The delayed calls below run even though the zone has just hidden itself; the next stage relies on it.
    auto later = [this](const char* name, double seconds, void (Checkpoint::*call)()) {
        invoke(name, seconds, [this, call] { (this->*call)(); });
    };

    switch (level) {
        case 0:
            log("collison  1");
            canv->set_active(true);
            panel_of(*canv, Panel::LevelComplete).set_active(true);
            manager->canvesTavik->set_active(false);
            hide_zone();
            break;
        case 1:
            if (!AppController::isFilled) {
                log("collison  2");
                canv->set_active(true);
                panel_of(*canv, Panel::LevelComplete).set_active(false);
                panel_of(*canv, Panel::Refuel).set_active(true);
                panel_of(*canv, Panel::Welcome1).set_active(false);
                panel_of(*canv, Panel::Welcome2).set_active(false);
                hide_zone();
                manager->__refillingDialouge();
                later("btn_interactable", 1, &Checkpoint::btn_interactable);
                later("_ISFilled", 2, &Checkpoint::_ISFilled);
            }
            if (AppController::isFilled) {
                start_walker(0);
                start_walker(1);
                set_running(manager->aim);
                set_running(manager->aim1);
                manager->fadeEffect->set_active(false);
                freeze_car();
                AppController::isFilled = false;
                hide_zone();
                later("_ISDroped", 1, &Checkpoint::_ISDroped);
                log("collison  3");
            }
            if (AppController::isDroped) {
                show_complete(Panel::Failure);
                log("collison  4");
            }
            break;
        case 2:
            if (!AppController::isFilled1) {
                log("collison  5");
                start_walker(0);
                start_walker(1);
                set_running(manager->aim2);
                set_running(manager->aim3);
                manager->fadeEffect->set_active(false);
                freeze_car();
                hide_zone();
                later("_ISFilled1", 2, &Checkpoint::_ISFilled1);
            }
            if (AppController::isFilled1) {
                show_complete(Panel::Spare);
                AppController::isFilled1 = false;
                hide_zone();
                log("collison  4");
            }
            break;
        case 4:
            canv->set_active(true);
            panel_of(*canv, Panel::LevelComplete).set_active(true);
            hide_zone();
            break;
        case 5:
            if (!AppController::isFilled) {
                start_walker(0);
                start_walker(1);
                set_running(manager->aim4);
                set_running(manager->aim5);
                manager->fadeEffect->set_active(false);
                freeze_car();
                hide_zone();
                later("_ISFilled", 2, &Checkpoint::_ISFilled);
            }
            if (AppController::isFilled) show_complete(Panel::Call);
            break;
        case 6:
        case 7:
            if (!AppController::isFilled) {
                log("Banker Pick");
                start_walker(0);
                set_running(level == 6 ? manager->aim6 : manager->aim7);
                freeze_car();
                hide_zone();
                later("_ISFilled", 2, &Checkpoint::_ISFilled);
            }
            if (AppController::isFilled) show_complete(level == 6 ? Panel::Welcome6 : Panel::Welcome7);
            break;
        case 8:
            if (!AppController::isFilled) {
                log("picnic Pick");
                start_walker(0);
                start_walker(1);
                set_running(manager->aim8);
                set_running(manager->aim9);
                freeze_car();
                hide_zone();
                later("_ISFilled", 2, &Checkpoint::_ISFilled);
            }
            if (AppController::isFilled) show_complete(Panel::Welcome8);
            break;
        case 9:
            show_complete(Panel::Welcome8);
            break;
        default:
            break;
    }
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
