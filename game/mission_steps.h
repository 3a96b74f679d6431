#pragma once

#include <cstddef>

namespace limo::engine {
class GameObject;
}

namespace limo::game {

class GameManager;

// Steps the mission scripts share.

// Shows the fade overlay and raises its animator's "IsTrigger".
void fade_on(GameManager& manager);
// Moves the player's car to player spawn point `spawn`: its position, then its rotation.
void move_car_to(GameManager& manager, std::size_t spawn);
// Moves `zone` to the position (only) of checkpoint spawn point `spawn` under `spawn_points`.
void move_zone_to(engine::GameObject& zone, engine::GameObject& spawn_points, std::size_t spawn);
// The scene's main camera object (tagged "MainCamera"), or null.
engine::GameObject* main_camera(engine::GameObject& any_object_of_the_scene);

}  // namespace limo::game
