/*
 * Small scene changes made at once for the mission code, with no state kept between calls; the
 * fade and car steps reach their objects through the manager.
 */
#include "game/mission_steps.h"

#include "game/game_manager.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/media/animator.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

void fade_on(GameManager& manager) {
    manager.fadeEffect->set_active(true);
    manager.fadeEffect->get_component<media::Animator>()->set_bool("IsTrigger", true);
}

void move_car_to(GameManager& manager, std::size_t spawn) {
    engine::GameObject& car = manager.car_Controller->object();
    engine::GameObject& place = manager.players_Spawnlocation->child(spawn);
    car.set_position(place.position());
    car.set_rotation(place.rotation());
}

void move_zone_to(engine::GameObject& zone, engine::GameObject& spawn_points, std::size_t spawn) {
    zone.set_position(spawn_points.child(spawn).position());
}

// The first match in the scene's order wins, and a tagged camera that is inactive is passed over.
// The pointer is borrowed, as the scene keeps ownership.
engine::GameObject* main_camera(engine::GameObject& any_object_of_the_scene) {
    for (const auto& object : any_object_of_the_scene.scene().objects())
        if (object->compare_tag("MainCamera") && object->active_in_hierarchy()) return object.get();
    return nullptr;
}

}  // namespace limo::game
