/*
 * Keeps a weak reference to the player's vehicle and, while that reference is empty, fills it on a
 * frame tick from the first vehicle the engine finds, so an emptied reference is filled again
 * later.
 */
#include "platform/packages/vehicle_scene_manager.h"

#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::packages {

VehicleSceneManager* VehicleSceneManager::find(engine::Engine& engine) {
    return engine.find_first<VehicleSceneManager>();
}

void VehicleSceneManager::register_player_vehicle(VehicleController* vehicle) {
    player_ = engine::GameObject::weak(vehicle);
}

void VehicleSceneManager::on_frame() {
    if (!register_first_vehicle_as_player || player_) return;
    if (auto* first = engine().find_first<VehicleController>()) register_player_vehicle(first);
}

}  // namespace limo::packages
