#include "game/level2_controller.h"

#include "game/checkpoint_guide.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

void Level2Controller::on_started() {
    // Every level drives with the car's own camera; the scene's overview camera goes.
    if (engine::GameObject* camera = main_camera(object())) camera->set_active(false);
    GameManager* manager = GameManager::Instance(engine());
    canv = manager->canves;
    chk_Point = manager->checkPoint;
    chkPoint_Spawnlocation = manager->CheckPoint_Spawnlocation;
    canv->set_active(false);
}

void Level2Controller::Refuel() {
    GameManager& manager = *GameManager::Instance(engine());
    fade_on(manager);
    move_car_to(manager, 3);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, 2);
    chk_Point->set_active(true);
    invoke("_falsefadeEffect", 1, [this] { _falsefadeEffect(); });
    canv->set_active(false);
}

void Level2Controller::Pickpessanger() {
    canv->set_active(true);
    panel_of(*canv, Panel::LevelComplete).set_active(false);
    panel_of(*canv, Panel::Refuel).set_active(false);
    panel_of(*canv, Panel::Welcome1).set_active(true);
    panel_of(*canv, Panel::Welcome2).set_active(false);
    panel_of(*canv, Panel::Failure).set_active(false);
    GameManager::Instance(engine())->__passengerDialouge();
}

void Level2Controller::Droppessanger() {
    GameManager& manager = *GameManager::Instance(engine());
    fade_on(manager);
    move_car_to(manager, 4);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, 3);
    set_panels_active(*canv, Panel::LevelComplete, Panel::Failure, false);
    manager.car_Controller->can_control = true;
    manager._pathFollowers[0]->object().set_active(false);
    manager._pathFollowers[1]->object().set_active(false);
    manager.triggerforActive->object().set_active(true);
    invoke("_falsefadeEffect", 1, [this] { _falsefadeEffect(); });
    chk_Point->set_active(true);
    canv->set_active(false);
}

void Level2Controller::_falsefadeEffect() {
    GameManager::Instance(engine())->fadeEffect->set_active(false);
}

}  // namespace limo::game
