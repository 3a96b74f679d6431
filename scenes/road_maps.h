#pragma once

#include <optional>

#include "platform/engine/math.h"
#include "platform/nav/road_map.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::scenes {

struct GameplayMap;

// Where the player is: the walking character while one is about, else the player's car.
std::optional<engine::Vec3> player_position(engine::Engine& engine);

// The city's road network, built from the map data's roads.
nav::RoadNetwork gameplay_road_network(const GameplayMap& map);

// Puts the city's road map on `holder`: its roads, and as objective the live checkpoint zone, else the
// live guide trigger.
nav::RoadMap& add_gameplay_road_map(engine::GameObject& holder, const GameplayMap& map);

}  // namespace limo::scenes
