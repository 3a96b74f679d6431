#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/nav/road_network.h"

namespace limo::engine {
class Engine;
}

namespace limo::nav {

// Where the player is heading now: what it is ("zone", "trigger", "finish") and where it stands.
struct Objective {
    std::string kind;
    engine::Vec3 position;
    // What marks it in the 3D view, standing on the ground at `position`: half its width along x and z
    // (in the world's axes) and its full height, so a label can be put beside it.
    engine::Vec3 marker{4, 3, 4};
    // The car must come to rest inside it (a zone that fills while the car waits), not drive through.
    bool stop_inside = false;
};

// The road network of the loaded scene, on one of its objects, with the two things only the game knows:
// where the live objective is and where the player is (the car, or the character on foot). The scene
// builder fills it; the runner's route, the bot and the HUD read it.
class RoadMap : public engine::Component {
  public:
    using FindObjective = std::function<std::optional<Objective>(engine::Engine&)>;
    using FindPlayer = std::function<std::optional<engine::Vec3>(engine::Engine&)>;

    RoadNetwork network;
    FindObjective find_objective;
    FindPlayer find_player;

    // The road map of the active scene, or null.
    static RoadMap* find(engine::Engine& engine);

    std::optional<Objective> objective() const;
    std::optional<engine::Vec3> player() const;
    // The route from the player to the live objective; empty, with the reason, when there is none.
    Route route_to_objective() const;
};

// The live objective of the active scene (the live zone, else the live guide trigger, else the track's
// finish), or none.
std::optional<Objective> current_objective(engine::Engine& engine);
// The route from the player to the live objective of the active scene; empty, with the reason, when the
// scene has no roads, nothing is live or no road leads there.
Route route_to_objective(engine::Engine& engine);

}  // namespace limo::nav
