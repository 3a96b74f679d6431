#pragma once

#include <any>
#include <filesystem>

#include "platform/engine/scene.h"
#include "platform/packages/teleport_command.h"

namespace limo::runner {
class Runner;
}

namespace limo::scenes {

// Reads the gameplay scene's map data from the assets folder (the scene's background preparation step).
// Throws with a message naming the file and the fault; the scene load is then refused.
std::any prepare_gameplay_scene(const std::filesystem::path& asset_dir);

// Builds the gameplay scene from the prepared map data: the game manager first, the map, the spawn points and
// route groups, the templates, the passenger walkers, the canvases and every button binding, the seven
// mission scripts last. Throws when the scene was not prepared.
void build_gameplay_scene(engine::Scene& scene);

// The build-list entry of the gameplay scene, reading its map data from `asset_dir`.
engine::SceneDefinition gameplay_scene_definition(std::filesystem::path asset_dir);

// The places of the gameplay scene that the runner's teleport command can name: the live checkpoint zone,
// the guide trigger and the player spawn points.
packages::TeleportTargets gameplay_teleport_targets();

// Adds "teleport" with the gameplay scene's targets to the runner.
void add_gameplay_runner_commands(runner::Runner& runner);

}  // namespace limo::scenes
