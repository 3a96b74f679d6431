#pragma once

#include <any>
#include <filesystem>

namespace limo::engine {
class Scene;
}

namespace limo::scenes {

struct GameplayMap;

// The map data the backdrop is built from, read ahead of the scene's build; empty when it cannot be read
// (the menu then has no backdrop and goes on).
std::any prepare_backdrop(const std::filesystem::path& asset_dir);

// The still picture behind the menus: the limousine parked by the city's middle crossing among the blocks,
// lamps and trees round it, seen from in front of the car. Nothing in it moves, so the window draws it
// once; headless runs ignore it.
void add_backdrop(engine::Scene& scene, const GameplayMap& map);

}  // namespace limo::scenes
