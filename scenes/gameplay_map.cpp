/*
 * Reads the gameplay map from JSON into plain structures and checks that its contents make sense.
 * Loading reads the file and hands the text to parse_gameplay_map, which throws std::runtime_error
 * at the first missing or malformed part, then makes sure there are enough spawn points, route
 * groups and named walkers. The small readers take a `where` text that names the item at fault in
 * the error. check_gameplay_map is a separate step that loading does not run: it looks at the
 * geometry of a parsed map and returns a list of problems instead of throwing.
 */
#include "scenes/gameplay_map.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/files.h"

namespace limo::scenes {

namespace {

using nlohmann::json;

// The returned reference points into `object`, so the parsed document must outlive its use.
const json& field(const json& object, const char* key, std::string_view where) {
    if (!object.is_object() || !object.contains(key))
        throw std::runtime_error(fmt::format("map data: {} has no \"{}\"", where, key));
    return object.at(key);
}

float number(const json& value, std::string_view where) {
    if (!value.is_number()) throw std::runtime_error(fmt::format("map data: {} is not a number", where));
    return value.get<float>();
}

engine::Vec3 vec3(const json& value, std::string_view where) {
    if (!value.is_array() || value.size() != 3)
        throw std::runtime_error(fmt::format("map data: {} is not a point [x, y, z]", where));
    return {number(value[0], where), number(value[1], where), number(value[2], where)};
}

const json& array(const json& object, const char* key) {
    const json& value = field(object, key, "the map");
    if (!value.is_array()) throw std::runtime_error(fmt::format("map data: \"{}\" is not a list", key));
    return value;
}

// Calling array() in the loop condition checks the key before root[key] is reached, even for the
// first item. That order matters: on a const value, operator[] requires the key to exist.
std::vector<MapArea> areas(const json& root, const char* key) {
    std::vector<MapArea> out;
    for (std::size_t i = 0; i < array(root, key).size(); ++i) {
        const json& item = root[key][i];
        std::string where = fmt::format("{} {}", key, i);
        const json& lo = field(item, "min", where);
        const json& hi = field(item, "max", where);
        if (!lo.is_array() || lo.size() != 2 || !hi.is_array() || hi.size() != 2)
            throw std::runtime_error(fmt::format("map data: {} needs \"min\" and \"max\" as [x, z]", where));
        MapArea area;
        // An area without a name is called after its list and index, such as "roads 3", so later
        // messages can still identify it. The field() calls above have already established that
        // the item is an object, which value() needs.
        area.name = item.value("name", where);
        area.min_x = number(lo[0], where);
        area.min_z = number(lo[1], where);
        area.max_x = number(hi[0], where);
        area.max_z = number(hi[1], where);
        if (item.contains("height")) area.height = number(item["height"], where);
        // overlaps() relies on min not exceeding max. Equal values pass, so an area may have zero
        // width.
        if (area.min_x > area.max_x || area.min_z > area.max_z)
            throw std::runtime_error(fmt::format("map data: {} has \"min\" beyond \"max\"", where));
        out.push_back(std::move(area));
    }
    return out;
}

std::vector<MapPlace> places(const json& root, const char* key) {
    std::vector<MapPlace> out;
    for (std::size_t i = 0; i < array(root, key).size(); ++i) {
        const json& item = root[key][i];
        std::string where = fmt::format("{} {}", key, i);
        MapPlace place;
        place.position = vec3(field(item, "position", where), where);
        // Without a "yaw" the place keeps the default that MapPlace gives it.
        if (item.contains("yaw")) place.yaw = number(item["yaw"], where);
        out.push_back(place);
    }
    return out;
}

// An empty list is accepted here; a caller that needs a minimum number of points checks it itself,
// as the walkers do.
std::vector<engine::Vec3> points(const json& list, std::string_view where) {
    if (!list.is_array())
        throw std::runtime_error(fmt::format("map data: {} is not a list of points", where));
    std::vector<engine::Vec3> out;
    for (const json& p : list) out.push_back(vec3(p, where));
    return out;
}

// The comparisons include the borders: with the same z range, areas spanning x 0 to 10 and x 10 to
// 20 overlap. Roads that merely touch therefore count as joined, and a building flush with a road
// counts as standing on it.
bool overlaps(const MapArea& a, const MapArea& b) {
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_z <= b.max_z && b.min_z <= a.max_z;
}

std::string show(engine::Vec3 p) {
    return fmt::format("({}, {}, {})", p.x, p.y, p.z);
}

}  // namespace

// The first walker wins if two share a name, since parsing does not refuse duplicates. The pointer
// refers to an element of `walkers`, so changing that vector can invalidate it; an unknown name
// gives null.
const MapWalker* GameplayMap::walker(std::string_view name) const {
    for (const MapWalker& w : walkers)
        if (w.name == name) return &w;
    return nullptr;
}

GameplayMap parse_gameplay_map(std::string_view json_text) {
    // With exceptions switched off, a syntax error yields a discarded value, which is reported
    // below as the same std::runtime_error type as the other failures.
    json root = json::parse(json_text, nullptr, false);
    if (root.is_discarded()) throw std::runtime_error("map data: not valid JSON");
    if (!root.is_object()) throw std::runtime_error("map data: the top level is not an object");

    GameplayMap map;
    map.roads = areas(root, "roads");
    map.buildings = areas(root, "buildings");
    map.player_spawns = places(root, "player_spawns");
    map.checkpoint_spawns = places(root, "checkpoint_spawns");
    // `root` is not const here, so operator[] would insert a null for a missing key; array()
    // throws before that can happen.
    for (std::size_t i = 0; i < array(root, "route_groups").size(); ++i) {
        const json& item = root["route_groups"][i];
        std::string where = fmt::format("route_groups {}", i);
        map.route_groups.push_back(
            {vec3(field(item, "position", where), where), points(field(item, "points", where), where)});
    }
    const json& zone = field(root, "near_car_zone", "the map");
    map.near_car_position = vec3(field(zone, "position", "near_car_zone"), "near_car_zone position");
    map.near_car_size = vec3(field(zone, "size", "near_car_zone"), "near_car_zone size");
    for (std::size_t i = 0; i < array(root, "walkers").size(); ++i) {
        const json& item = root["walkers"][i];
        std::string where = fmt::format("walkers {}", i);
        const json& name = field(item, "name", where);
        if (!name.is_string())
            throw std::runtime_error(fmt::format("map data: {} has a name that is no text", where));
        map.walkers.push_back({name.get<std::string>(), points(field(item, "path", where), where)});
        if (map.walkers.back().path.size() < 2)
            throw std::runtime_error(fmt::format(
                "map data: walker \"{}\" needs a start and a point to walk to", map.walkers.back().name));
    }

    // The counts are minimums: extra entries are kept, while too few stop the load here instead of
    // surfacing later as an index out of range.
    if (map.player_spawns.size() < kPlayerSpawnCount)
        throw std::runtime_error(fmt::format("map data: {} player spawn points, the levels need {}",
                                             map.player_spawns.size(), kPlayerSpawnCount));
    if (map.checkpoint_spawns.size() < kCheckpointSpawnCount)
        throw std::runtime_error(fmt::format("map data: {} checkpoint spawn points, the levels need {}",
                                             map.checkpoint_spawns.size(), kCheckpointSpawnCount));
    if (map.route_groups.size() < kRouteGroupCount)
        throw std::runtime_error(fmt::format("map data: {} route groups, the levels need {}",
                                             map.route_groups.size(), kRouteGroupCount));
    // After this loop, walker() returns non-null for the names in kWalkerNames as long as the
    // walkers are left unchanged.
    for (const char* name : kWalkerNames)
        if (!map.walker(name)) throw std::runtime_error(fmt::format("map data: no walker \"{}\"", name));
    return map;
}

GameplayMap load_gameplay_map(const std::filesystem::path& file) {
    // Far more than a map of the whole city takes.
    constexpr std::size_t kMaxMapBytes = 16 * 1024 * 1024;
    const engine::FileRead read = engine::read_regular_file(file, kMaxMapBytes);
    if (!read.ok())
        throw std::runtime_error(fmt::format("map data: cannot read {} ({})", file.string(), read.damage));
    try {
        return parse_gameplay_map(read.text);
    } catch (const std::runtime_error& e) {
        // The parser knows nothing of the file, so its message is rethrown with the path added.
        throw std::runtime_error(fmt::format("{} ({})", e.what(), file.string()));
    }
}

std::filesystem::path gameplay_map_file(const std::filesystem::path& asset_dir) {
    return asset_dir / "gameplay_map.json";
}

// Being on a road is not enough: a point that is also inside a building is refused. With no roads
// the answer is false.
bool on_open_road(const GameplayMap& map, engine::Vec3 p) {
    bool on_road = false;
    for (const MapArea& road : map.roads) on_road = on_road || road.contains(p);
    if (!on_road) return false;
    for (const MapArea& building : map.buildings)
        if (building.contains(p)) return false;
    return true;
}

// Flood fill from road 0 across overlapping areas. If road 0 overlaps road 1 but road 2 overlaps
// neither, the fill ends with road 2 unreached and the result is false. An empty list is not a
// network, and the early return also protects reached[0].
bool roads_connected(const GameplayMap& map) {
    if (map.roads.empty()) return false;
    std::vector<bool> reached(map.roads.size(), false);
    std::vector<std::size_t> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        std::size_t at = todo.back();
        todo.pop_back();
        for (std::size_t i = 0; i < map.roads.size(); ++i) {
            if (reached[i] || !overlaps(map.roads[at], map.roads[i])) continue;
            reached[i] = true;
            todo.push_back(i);
        }
    }
    for (bool r : reached)
        if (!r) return false;
    return true;
}

// Gathers the problems in one pass, so a map can be corrected in one go; an empty result means the
// checks passed. Points are tested one by one, not the lines between them.
std::vector<std::string> check_gameplay_map(const GameplayMap& map) {
    std::vector<std::string> problems;
    auto check = [&](engine::Vec3 p, const std::string& what) {
        if (!on_open_road(map, p))
            problems.push_back(fmt::format("{} at {} is not on open road", what, show(p)));
    };
    for (std::size_t i = 0; i < map.player_spawns.size(); ++i)
        check(map.player_spawns[i].position, fmt::format("player spawn point {}", i));
    for (std::size_t i = 0; i < map.checkpoint_spawns.size(); ++i)
        check(map.checkpoint_spawns[i].position, fmt::format("checkpoint spawn point {}", i));
    for (std::size_t g = 0; g < map.route_groups.size(); ++g) {
        check(map.route_groups[g].position, fmt::format("route group {}", g));
        // Route points are numbered from 1 in the message: "route group 2 point 1" is points[0] of
        // the group at index 2. The other indices reported here start at 0.
        for (std::size_t i = 0; i < map.route_groups[g].points.size(); ++i)
            check(map.route_groups[g].points[i], fmt::format("route group {} point {}", g, i + 1));
    }
    for (const MapWalker& w : map.walkers)
        for (std::size_t i = 0; i < w.path.size(); ++i)
            check(w.path[i], fmt::format("walker {} point {}", w.name, i));
    // The zone is tested by its position alone; near_car_size plays no part.
    check(map.near_car_position, "the NearCar zone");
    for (const MapArea& road : map.roads)
        for (const MapArea& building : map.buildings)
            if (overlaps(road, building))
                problems.push_back(fmt::format("building {} stands on road {}", building.name, road.name));
    if (!roads_connected(map)) problems.push_back("the roads do not form one connected network");
    return problems;
}

}  // namespace limo::scenes
