#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/scene_snapshot.h"

namespace limo::scenes {
struct GameplayMap;
}

namespace limo::render {

// The still part of the city, built from its map data: the ground, the road network and the buildings.
// Buildings stand a little proud of their colliders so the two never flicker against each other.
std::vector<DrawItem> map_scenery(const scenes::GameplayMap& map);

// The scenery of a scene by name, read from the map data in `asset_dir` the first time it is asked for.
// Scenes without map data have none; a map file that cannot be read gives none and one line in `error`.
class SceneryCache {
public:
    explicit SceneryCache(std::filesystem::path asset_dir) : asset_dir_(std::move(asset_dir)) {}
    const std::vector<DrawItem>& for_scene(const std::string& scene_name, std::string& error);

private:
    std::filesystem::path asset_dir_;
    bool loaded_ = false;
    std::vector<DrawItem> gameplay_;
    std::vector<DrawItem> none_;
};

}  // namespace limo::render
