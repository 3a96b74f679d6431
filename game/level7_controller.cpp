/*
 * Scripts a ride with a single walker, taken from the manager's player slots. The welcome hides
 * the walker and types a line on its panel; the drop moves only the zone, so the car drives on
 * from where it stopped. Both steps use the pointers cached at start.
 */
#include "game/level7_controller.h"

#include "game/checkpoint_guide.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

void Level7Controller::on_started() {
    GameManager* manager = GameManager::Instance(engine());
    canv = manager->canves;
    chk_Point = manager->checkPoint;
    chkPoint_Spawnlocation = manager->CheckPoint_Spawnlocation;
    canv->set_active(false);
}

void Level7Controller::PassangerWelcome() {
    GameManager& manager = *GameManager::Instance(engine());
    canv->set_active(true);
    manager.aim6->set_bool("IsRunning", false);
    manager.players[PlayerSlot::Banker]->set_active(false);
    panel_of(*canv, Panel::Welcome6).set_active(true);
    manager._passengerDialouge7();
    log("Reached at Pickup");
}

void Level7Controller::DropPassengers() {
    GameManager& manager = *GameManager::Instance(engine());
    // This clears children 1 to 8. Welcome6 is child 9, so it stays active and disappears only
    // because the canvas around it is hidden below.
    set_panels_active(*canv, Panel::LevelComplete, Panel::Call, false);
    manager.triggerforActive->object().set_active(true);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, 10);
    manager.car_Controller->can_control = true;
    chk_Point->set_active(true);
    canv->set_active(false);
}

}  // namespace limo::game
