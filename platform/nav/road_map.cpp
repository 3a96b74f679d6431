/*
 * Joins the scene's road network with two game-supplied callbacks, one for the player and one for
 * the objective, to route between them. The free functions look up the scene's map first and give
 * an empty answer when there is none.
 */
#include "platform/nav/road_map.h"

#include "platform/engine/engine.h"

namespace limo::nav {

RoadMap* RoadMap::find(engine::Engine& engine) {
    return engine.find_first<RoadMap>();
}

std::optional<Objective> RoadMap::objective() const {
    // A callback that was not set counts as having no objective.
    return find_objective ? find_objective(engine()) : std::nullopt;
}

std::optional<engine::Vec3> RoadMap::player() const {
    return find_player ? find_player(engine()) : std::nullopt;
}

Route RoadMap::route_to_objective() const {
    std::optional<engine::Vec3> from = player();
    // The player is checked first, so with both missing the reason names the player.
    if (!from) return {{}, 0, "no player to route from"};
    std::optional<Objective> to = objective();
    if (!to) return {{}, 0, "no objective is live"};
    return network.route(*from, to->position);
}

std::optional<Objective> current_objective(engine::Engine& engine) {
    RoadMap* map = RoadMap::find(engine);
    return map ? map->objective() : std::nullopt;
}

Route route_to_objective(engine::Engine& engine) {
    RoadMap* map = RoadMap::find(engine);
    if (!map) return {{}, 0, "this scene has no road map"};
    return map->route_to_objective();
}

}  // namespace limo::nav
