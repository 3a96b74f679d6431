/*
 * Feeds the navigation map with three things: the road network, the player's position and the
 * current objective. The network is built once from the map data, while the other two are
 * callbacks that search the engine anew on each call. They hold no pointers to game objects, so
 * checkpoints and cars may come and go between calls.
 */
#include "scenes/road_maps.h"

#include <cmath>

#include "game/checkpoint.h"
#include "game/checkpoint_guide.h"
#include "platform/engine/engine.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/box_collider.h"
#include "scenes/gameplay_map.h"

namespace limo::scenes {

namespace {

// How far the guide trigger's rings reach above its volume.
constexpr float kGuideRingsAbove = 1.0f;

// The extent of a volume's box turned with its object, on the world's axes: half across x and z, and the
// height from the ground to its top.
engine::Vec3 marker_of(const engine::GameObject& o, const physics::BoxCollider& box) {
    // Absolute values are added so that opposite signs cannot cancel. A box 4 wide and 10 long
    // turned 90 degrees about the vertical gives 5 across x and 2 across z; at 45 degrees both are
    // about 4.95. The height ignores the turn, so it holds for objects standing on the ground and
    // turned about the vertical only.
    const engine::Quat turn = o.rotation();
    const engine::Vec3 across = turn.rotate({box.size.x / 2, 0, 0});
    const engine::Vec3 along = turn.rotate({0, 0, box.size.z / 2});
    return {std::abs(across.x) + std::abs(along.x), box.center.y + box.size.y / 2,
            std::abs(across.z) + std::abs(along.z)};
}

}  // namespace

// The order matters: a walker wins even while a car exists. A manager without a player vehicle
// falls through to the first vehicle controller found, and with none of these the result is empty.
std::optional<engine::Vec3> player_position(engine::Engine& engine) {
    if (auto* walker = engine.find_first<packages::WalkingCharacter>()) return walker->object().position();
    if (auto* manager = packages::VehicleSceneManager::find(engine))
        if (auto* car = manager->player_vehicle()) return car->object().position();
    if (auto* car = engine.find_first<packages::VehicleController>()) return car->object().position();
    return std::nullopt;
}

// Each road area becomes one strip, given by its lowest and highest x and z corners.
nav::RoadNetwork gameplay_road_network(const GameplayMap& map) {
    std::vector<nav::RoadStrip> strips;
    for (const MapArea& r : map.roads) strips.push_back({r.min_x, r.min_z, r.max_x, r.max_z, 0});
    return nav::network_from_strips(strips);
}

nav::RoadMap& add_gameplay_road_map(engine::GameObject& holder, const GameplayMap& map) {
    auto& roads = holder.add_component<nav::RoadMap>();
    roads.network = gameplay_road_network(map);
    roads.find_objective = [](engine::Engine& engine) -> std::optional<nav::Objective> {
        // `Checkpoint` and `CHECKPOINT` are different classes: the zone is tried first, and the
        // guide counts only when no zone is found. Without a box collider the objective keeps its
        // default marker.
        if (auto* zone = engine.find_first<game::Checkpoint>()) {
            nav::Objective live{"zone", zone->object().position()};
            if (auto* box = zone->object().get_component<physics::BoxCollider>())
                live.marker = marker_of(zone->object(), *box);
            // Set for the zone alone; a guide objective leaves the default.
            live.stop_inside = true;
            return live;
        }
        if (auto* guide = engine.find_first<game::CHECKPOINT>()) {
            nav::Objective live{"trigger", guide->object().position()};
            // The spinning rings stand over the volume, a little higher than it.
            if (auto* box = guide->object().get_component<physics::BoxCollider>())
                live.marker = marker_of(guide->object(), *box) + engine::Vec3{0, kGuideRingsAbove, 0};
            return live;
        }
        return std::nullopt;
    };
    roads.find_player = player_position;
    return roads;
}

}  // namespace limo::scenes
