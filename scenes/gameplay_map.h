#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace limo::scenes {

// A place on the map: where something stands and which way it faces (degrees about the up axis).
struct MapPlace {
    engine::Vec3 position;
    float yaw = 0;
};

// A rectangle of the ground plane (x and z), for roads and building footprints.
struct MapArea {
    std::string name;
    float min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    float height = 0;  // buildings only

    bool contains(engine::Vec3 p) const {
        return p.x >= min_x && p.x <= max_x && p.z >= min_z && p.z <= max_z;
    }
};

// One route of the guide trigger: the group's own place, then its points in order.
struct MapRoute {
    engine::Vec3 position;
    std::vector<engine::Vec3> points;
};

// A passenger walker: where it stands (the first point) and the points it walks to the car.
struct MapWalker {
    std::string name;
    std::vector<engine::Vec3> path;
};

// The map data of the gameplay scene.
struct GameplayMap {
    std::vector<MapArea> roads;
    std::vector<MapArea> buildings;
    std::vector<MapPlace> player_spawns;
    std::vector<MapPlace> checkpoint_spawns;
    std::vector<MapRoute> route_groups;
    engine::Vec3 near_car_position;
    engine::Vec3 near_car_size;
    std::vector<MapWalker> walkers;

    // The walker of that name, or null.
    const MapWalker* walker(std::string_view name) const;
};

inline constexpr std::size_t kCheckpointSpawnCount = 16;
inline constexpr std::size_t kPlayerSpawnCount = 7;
inline constexpr std::size_t kRouteGroupCount = 9;
// The walkers the gameplay scene places, by name.
inline constexpr const char* kWalkerNames[] = {"gg",  "ggg",       "ff",        "fff",       "hh",
                                               "hhh", "players10", "players13", "players15", "players16"};

// Reads map data from JSON text; throws std::runtime_error naming what is missing or malformed.
GameplayMap parse_gameplay_map(std::string_view json_text);
// Reads the map data file; throws std::runtime_error naming the file and the fault.
GameplayMap load_gameplay_map(const std::filesystem::path& file);
// The map data file inside an assets folder.
std::filesystem::path gameplay_map_file(const std::filesystem::path& asset_dir);

// True when `p` lies on a road and inside no building.
bool on_open_road(const GameplayMap& map, engine::Vec3 p);
// True when every road touches the others through a chain of overlapping roads.
bool roads_connected(const GameplayMap& map);
// What is wrong with the map for play, one line each: counts, places off the road or inside buildings,
// a road network in pieces. Empty when the map is sound.
std::vector<std::string> check_gameplay_map(const GameplayMap& map);

}  // namespace limo::scenes
