/*
 * Connects the city's map data and live game objects to the navigation map. The road network is
 * built once from the map's road rectangles, while the objective and the player's position are
 * given as functions that search the engine when called, so they follow objects that come and go.
 */
#include "scenes/road_maps.h"

#include "game/checkpoint.h"
#include "game/checkpoint_guide.h"
#include "platform/engine/engine.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "scenes/gameplay_map.h"

namespace limo::scenes {

std::optional<engine::Vec3> player_position(engine::Engine& engine) {
    // The walker is tried first, so it wins even when a car exists too.
    if (auto* walker = engine.find_first<packages::WalkingCharacter>()) return walker->object().position();
    if (auto* manager = packages::VehicleSceneManager::find(engine))
        if (auto* car = manager->player_vehicle()) return car->object().position();
    // Reached when there is no manager or it has no player vehicle: the first car found stands in.
    if (auto* car = engine.find_first<packages::VehicleController>()) return car->object().position();
    return std::nullopt;
}

nav::RoadNetwork gameplay_road_network(const GameplayMap& map) {
    std::vector<nav::RoadStrip> strips;
    for (const MapArea& r : map.roads) strips.push_back({r.min_x, r.min_z, r.max_x, r.max_z, 0});
    return nav::network_from_strips(strips);
}

nav::RoadMap& add_gameplay_road_map(engine::GameObject& holder, const GameplayMap& map) {
    auto& roads = holder.add_component<nav::RoadMap>();
    roads.network = gameplay_road_network(map);
    // Captures nothing, so it holds no pointer to a checkpoint that may since have gone. With
    // neither a zone nor a guide there is no objective.
    roads.find_objective = [](engine::Engine& engine) -> std::optional<nav::Objective> {
        if (auto* zone = engine.find_first<game::Checkpoint>())
            return nav::Objective{"zone", zone->object().position()};
        if (auto* guide = engine.find_first<game::CHECKPOINT>())
            return nav::Objective{"trigger", guide->object().position()};
        return std::nullopt;
    };
    roads.find_player = player_position;
    return roads;
}

}  // namespace limo::scenes
