/*
 * Adds the refuel leg to the ride that PassengerMission runs for stored level 1. The refuel button
 * moves car and zone under a fade, which a delayed call ends one second later.
 */
#include "game/level2_controller.h"

#include "game/game_manager.h"
#include "game/levels.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"

namespace limo::game {

void Level2Controller::on_started() {
    // Every level drives with the car's own camera; the scene's overview camera goes.
    if (engine::GameObject* camera = main_camera(object())) camera->set_active(false);
    PassengerMission::on_started();
}

void Level2Controller::Refuel() {
    GameManager& manager = *GameManager::Instance(engine());
    // The optional is dereferenced unchecked, so this level's row must hold a refuel stop.
    const RefuelStop& stop = *level().refuel;
    fade_on(manager);
    move_car_to(manager, stop.car_spawn);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, stop.zone_spawn);
    chk_Point->set_active(true);
    invoke("_falsefadeEffect", 1, [this] { _falsefadeEffect(); });
    canv->set_active(false);
}

}  // namespace limo::game
