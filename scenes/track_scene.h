#pragma once

#include <optional>

#include "platform/packages/teleport_command.h"

namespace limo::engine {
class Engine;
class Scene;
}  // namespace limo::engine

namespace limo::scenes {

// Builds the track day "Track": a mega ramp on a map of its own (road, ramp up, gap, landing), the finish
// volume carrying the track-day manager, its dialogue bar and loading screen, the crash surface under
// everything carrying the track-day timer, the car (layer 9, tag "Player"), the HUD with the timer and the
// pause button, and the track-day canvas (welcome, complete, time-out, crash, pause) with its buttons.
void build_track_scene(engine::Scene& scene);

// The finish volume of the loaded track day, for the runner's "teleport car finish"; empty elsewhere.
std::optional<packages::Placement> track_finish_target(engine::Engine& engine);

}  // namespace limo::scenes
