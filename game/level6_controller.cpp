/*
 * Scripts the pick-up and drop of a ride with two walkers. Starting caches the canvas, zone and
 * spawn parent from the game manager and hides the canvas, so it has to run before the other
 * steps. The welcome swaps the walkers for a panel with a typed line, and the drop then sends car
 * and zone onward under a fade and returns control to the player.
 */
#include "game/level6_controller.h"

#include "game/checkpoint_guide.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

void Level6Controller::on_started() {
    GameManager* manager = GameManager::Instance(engine());
    canv = manager->canves;
    chk_Point = manager->checkPoint;
    chkPoint_Spawnlocation = manager->CheckPoint_Spawnlocation;
    canv->set_active(false);
}

void Level6Controller::PassangerWelcome() {
    GameManager& manager = *GameManager::Instance(engine());
    canv->set_active(true);
    // Both animators and both walkers are used without a null check, so the manager's set-up must
    // have filled these four fields.
    manager.aim4->set_bool("IsRunning", false);
    manager.aim5->set_bool("IsRunning", false);
    manager.hh->set_active(false);
    manager.hhh->set_active(false);
    panel_of(*canv, Panel::Welcome5).set_active(true);
    manager._passengerDialouge6();
    log("Reached at Pickup");
}

void Level6Controller::DropPassengers() {
    GameManager& manager = *GameManager::Instance(engine());
    fade_on(manager);
    move_car_to(manager, 5);
    // The welcome panel stays up inside the hidden canvas; the complete panel hides it.
    set_panels_active(*canv, Panel::LevelComplete, Panel::Failure, false);
    manager.triggerforActive->object().set_active(true);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, 8);
    manager.car_Controller->can_control = true;
    chk_Point->set_active(true);
    // The overlay outlasts this method by a second and covers the car's jump to spawn point 5.
    invoke("_falsefadeEffect", 1, [this] { _falsefadeEffect(); });
    canv->set_active(false);
}

void Level6Controller::_falsefadeEffect() {
    GameManager::Instance(engine())->fadeEffect->set_active(false);
}

}  // namespace limo::game
