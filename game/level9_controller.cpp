/*
 * Scripts a ride with two walkers held in the manager's player slots. The welcome opens the canvas
 * that starting had hidden, replaces the walkers with a panel and starts its line. The drop closes
 * the panels, places the zone at its next spawn point and gives the car back to the player,
 * without a fade or a car move.
 */
#include "game/level9_controller.h"

#include "game/checkpoint_guide.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

void Level9Controller::on_started() {
    GameManager* manager = GameManager::Instance(engine());
    canv = manager->canves;
    chk_Point = manager->checkPoint;
    chkPoint_Spawnlocation = manager->CheckPoint_Spawnlocation;
    canv->set_active(false);
}

void Level9Controller::PassangerWelcome() {
    GameManager& manager = *GameManager::Instance(engine());
    log("Reached at Pickup9");
    canv->set_active(true);
    manager.aim8->set_bool("IsRunning", false);
    manager.aim9->set_bool("IsRunning", false);
    manager.players[PlayerSlot::Picnic1]->set_active(false);
    manager.players[PlayerSlot::Picnic2]->set_active(false);
    panel_of(*canv, Panel::Welcome8).set_active(true);
    manager._passengerDialouge9();
}

void Level9Controller::DropPassengers() {
    GameManager& manager = *GameManager::Instance(engine());
    // The range runs from child 1 to child 11 and so includes this ride's own welcome panel; Pause
    // at 12 keeps its state.
    set_panels_active(*canv, Panel::LevelComplete, Panel::Welcome8, false);
    manager.triggerforActive->object().set_active(true);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, 14);
    manager.car_Controller->can_control = true;
    chk_Point->set_active(true);
    canv->set_active(false);
}

}  // namespace limo::game
