#include "scenes/gameplay_scenery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/levels.h"

namespace limo::scenes {

using engine::Vec3;
using scenery::DrawItem;

namespace {

constexpr float kGroundSize = 600;
constexpr float kProud = 0.06f;    // how far a building's walls stand out of its collider
constexpr float kRoadTop = 0.04f;  // the roads lie a hair above the ground collider's top
constexpr float kJunctionTop = 0.07f;
constexpr float kPavementTop = 0.15f;
constexpr float kKerbTop = 0.18f;
constexpr float kKerbWidth = 0.3f;
constexpr float kPavementReach = 7.9f;  // a pavement runs round each block up to this far from its walls
constexpr float kLampSpacing = 30;
constexpr float kClearOfJunction = 12;  // nothing stands this close to a junction's middle but its lights

DrawItem flat_box(Vec3 centre, Vec3 size, ui::Color color) {
    DrawItem item;
    item.shape = scenery::Shape::Box;
    item.position = centre;
    item.size = size;
    item.color = color;
    return item;
}

// Ground-like: lies flat, casts no shadow, textured in world space.
DrawItem surface(float min_x, float min_z, float max_x, float max_z, float top, float thickness,
                 ui::Color color, const char* texture, float texture_size) {
    DrawItem item = flat_box({(min_x + max_x) / 2, top - thickness / 2, (min_z + max_z) / 2},
                             {max_x - min_x, thickness, max_z - min_z}, color);
    item.casts_shadow = false;
    item.texture = texture;
    item.texture_size = texture_size;
    item.texture_origin = {min_x, 0, min_z};
    return item;
}

// Facade colours: warm stone, brick, concrete, picked by name so a building keeps its colour (what shows
// when the buildings' model is missing).
ui::Color facade(const std::string& name, std::size_t index) {
    static constexpr ui::Color kFacades[] = {{0.78f, 0.72f, 0.62f, 1}, {0.66f, 0.42f, 0.34f, 1},
                                             {0.62f, 0.64f, 0.66f, 1}, {0.84f, 0.80f, 0.70f, 1},
                                             {0.52f, 0.56f, 0.62f, 1}, {0.72f, 0.58f, 0.44f, 1}};
    std::size_t h = std::hash<std::string>{}(name) + index;
    return kFacades[h % std::size(kFacades)];
}

bool along_z(const MapArea& r) {
    return r.max_z - r.min_z >= r.max_x - r.min_x;
}

// A piece of street furniture from its model, with a plain box to show when the model is missing.
DrawItem furniture(const char* model, Vec3 at, float yaw_degrees, Vec3 bounds, ui::Color color) {
    DrawItem item = flat_box(at + Vec3{0, bounds.y / 2, 0}, bounds, color);
    item.rotation = engine::Quat::yaw(yaw_degrees);
    item.model = model;
    item.model_position = at;
    item.model_rotation = item.rotation;
    return item;
}

// The pavement round a building: its footprint grown towards the roads, stopping at their edges.
MapArea pavement_of(const MapArea& b, const std::vector<MapArea>& roads) {
    MapArea p = b;
    p.min_x -= kPavementReach, p.min_z -= kPavementReach, p.max_x += kPavementReach,
        p.max_z += kPavementReach;
    for (const MapArea& r : roads) {
        const bool overlaps_x = r.min_x < p.max_x && r.max_x > p.min_x;
        const bool overlaps_z = r.min_z < p.max_z && r.max_z > p.min_z;
        if (!overlaps_x || !overlaps_z) continue;
        if (r.max_x <= b.min_x) p.min_x = std::max(p.min_x, r.max_x);
        if (r.min_x >= b.max_x) p.max_x = std::min(p.max_x, r.min_x);
        if (r.max_z <= b.min_z) p.min_z = std::max(p.min_z, r.max_z);
        if (r.min_z >= b.max_z) p.max_z = std::min(p.max_z, r.min_z);
    }
    return p;
}

// A filling station over the road where each refuel stop is: its canopy spans the road and the pavement
// on the +x side, where its pumps stand; the lamps and trees that would stand under it are left out. Its
// plain shape, when the model is missing, is the pumps' block.
void add_fuel_stations(const GameplayMap& map, std::vector<DrawItem>& out) {
    for (const game::StoredLevel& level : game::stored_levels()) {
        const bool refuels = std::any_of(level.stages.begin(), level.stages.end(), [](const game::Stage& s) {
            return s.kind == game::StageKind::Refuel;
        });
        if (!refuels || level.zone_spawn >= map.checkpoint_spawns.size()) continue;
        const Vec3 at = map.checkpoint_spawns[level.zone_spawn].position;
        std::erase_if(out, [&at](const DrawItem& d) {
            const bool furniture = d.model == "street_lamp" || d.model == "tree" || d.model == "bench";
            return furniture && d.model_position.x > at.x - 7.5f && d.model_position.x < at.x + 13.0f &&
                   std::abs(d.model_position.z - at.z) < 10.0f;
        });
        DrawItem station = furniture("fuel_station", at, 0, {0.7f, 1.6f, 7.0f}, {0.78f, 0.14f, 0.16f, 1});
        station.position.x += 8.0f;
        out.push_back(std::move(station));
    }
}

}  // namespace

namespace {

// Roads: the lane markings run along each road; where two cross, a junction with its crossings. Returns
// the junctions.
std::vector<MapArea> add_roads(const GameplayMap& map, std::vector<DrawItem>& out) {
    std::vector<MapArea> junctions;
    for (const auto& r : map.roads) {
        DrawItem road = surface(r.min_x, r.min_z, r.max_x, r.max_z, kRoadTop, 0.04f, {0.24f, 0.25f, 0.27f, 1},
                                "road.png", along_z(r) ? r.max_x - r.min_x : r.max_z - r.min_z);
        road.texture_turned = !along_z(r);
        road.color = {1, 1, 1, 1};
        out.push_back(road);
    }
    for (const auto& a : map.roads) {
        if (!along_z(a)) continue;
        for (const auto& b : map.roads) {
            if (along_z(b)) continue;
            MapArea j;
            j.min_x = std::max(a.min_x, b.min_x), j.max_x = std::min(a.max_x, b.max_x);
            j.min_z = std::max(a.min_z, b.min_z), j.max_z = std::min(a.max_z, b.max_z);
            if (j.min_x >= j.max_x || j.min_z >= j.max_z) continue;
            junctions.push_back(j);
            DrawItem square = surface(j.min_x, j.min_z, j.max_x, j.max_z, kJunctionTop, 0.03f, {1, 1, 1, 1},
                                      "junction.png", j.max_x - j.min_x);
            out.push_back(square);
        }
    }
    return junctions;
}

// Blocks: a pavement with kerbs round each building, then the building from the city's model. Returns the
// pavements.
std::vector<MapArea> add_blocks(const GameplayMap& map, std::vector<DrawItem>& out) {
    std::vector<MapArea> pavements;
    for (std::size_t i = 0; i < map.buildings.size(); ++i) {
        const auto& b = map.buildings[i];
        const MapArea p = pavement_of(b, map.roads);
        pavements.push_back(p);
        out.push_back(
            surface(p.min_x, p.min_z, p.max_x, p.max_z, kPavementTop, 0.2f, {1, 1, 1, 1}, "pavement.png", 4));
        const ui::Color kerb{0.70f, 0.69f, 0.66f, 1};
        out.push_back(surface(p.min_x, p.min_z, p.min_x + kKerbWidth, p.max_z, kKerbTop, 0.25f, kerb, "", 1));
        out.push_back(surface(p.max_x - kKerbWidth, p.min_z, p.max_x, p.max_z, kKerbTop, 0.25f, kerb, "", 1));
        out.push_back(surface(p.min_x, p.min_z, p.max_x, p.min_z + kKerbWidth, kKerbTop, 0.25f, kerb, "", 1));
        out.push_back(surface(p.min_x, p.max_z - kKerbWidth, p.max_x, p.max_z, kKerbTop, 0.25f, kerb, "", 1));

        const Vec3 size{b.max_x - b.min_x + 2 * kProud, b.height + kProud, b.max_z - b.min_z + 2 * kProud};
        const Vec3 centre{(b.min_x + b.max_x) / 2, size.y / 2, (b.min_z + b.max_z) / 2};
        DrawItem building = flat_box(centre, size, facade(b.name, i));
        building.model = "buildings";
        building.node = "building_" + std::to_string(i);
        out.push_back(building);
    }
    return pavements;
}

bool near_junction(const std::vector<MapArea>& junctions, Vec3 p, float reach) {
    return std::any_of(junctions.begin(), junctions.end(), [&](const MapArea& j) {
        return std::abs(p.x - (j.min_x + j.max_x) / 2) < reach &&
               std::abs(p.z - (j.min_z + j.max_z) / 2) < reach;
    });
}

bool on_pavement(const std::vector<MapArea>& pavements, Vec3 p) {
    return std::any_of(pavements.begin(), pavements.end(), [&](const MapArea& a) {
        return p.x > a.min_x + 0.5f && p.x < a.max_x - 0.5f && p.z > a.min_z + 0.5f && p.z < a.max_z - 0.5f;
    });
}

// The street furniture on the pavements, clear of the junctions.
void add_street_furniture(const GameplayMap& map, const std::vector<MapArea>& junctions,
                          const std::vector<MapArea>& pavements, std::vector<DrawItem>& out) {
    auto near_junction = [&junctions](Vec3 p, float reach) {
        return scenes::near_junction(junctions, p, reach);
    };
    auto on_pavement = [&pavements](Vec3 p) { return scenes::on_pavement(pavements, p); };
    // Along both sides of every road: lamps facing it, trees between them, a bench now and then.
    for (const auto& r : map.roads) {
        const bool z = along_z(r);
        const float from = z ? r.min_z : r.min_x, to = z ? r.max_z : r.max_x;
        for (int side = -1; side <= 1; side += 2) {
            const float edge = z ? (side < 0 ? r.min_x : r.max_x) : (side < 0 ? r.min_z : r.max_z);
            auto at = [&](float along, float out_from_edge) {
                const float across = edge + side * out_from_edge;
                return z ? Vec3{across, kPavementTop, along} : Vec3{along, kPavementTop, across};
            };
            // The lamp's arm reaches over the road: its forward axis points back across the kerb.
            const float facing = z ? (side < 0 ? 90.0f : -90.0f) : (side < 0 ? 0.0f : 180.0f);
            int n = 0;
            for (float s = from + kLampSpacing / 2; s < to; s += kLampSpacing, ++n) {
                Vec3 lamp = at(s, 0.8f);
                if (on_pavement(lamp) && !near_junction(lamp, kClearOfJunction))
                    out.push_back(
                        furniture("street_lamp", lamp, facing, {0.4f, 6.2f, 0.4f}, {0.3f, 0.32f, 0.34f, 1}));
                Vec3 tree = at(s + kLampSpacing / 2, 3.2f);
                if (on_pavement(tree) && !near_junction(tree, kClearOfJunction + 4))
                    out.push_back(furniture("tree", tree, static_cast<float>((n * 47) % 360),
                                            {3.2f, 5.6f, 3.2f}, {0.28f, 0.48f, 0.22f, 1}));
                Vec3 seat = at(s + kLampSpacing / 2 + 3.0f, 2.0f);
                if (n % 3 == 1 && on_pavement(seat) && !near_junction(seat, kClearOfJunction + 4))
                    out.push_back(
                        furniture("bench", seat, facing, {1.8f, 0.9f, 0.6f}, {0.55f, 0.4f, 0.25f, 1}));
            }
        }
    }
    // Traffic lights on the corners of every junction, each facing the traffic coming at it.
    for (const auto& j : junctions) {
        const float corners[4][3] = {{j.min_x - 0.8f, j.min_z - 0.8f, 0.0f},
                                     {j.max_x + 0.8f, j.min_z - 0.8f, -90.0f},
                                     {j.max_x + 0.8f, j.max_z + 0.8f, 180.0f},
                                     {j.min_x - 0.8f, j.max_z + 0.8f, 90.0f}};
        for (const auto& c : corners) {
            Vec3 at{c[0], kPavementTop, c[1]};
            if (on_pavement(at))
                out.push_back(
                    furniture("traffic_light", at, c[2] + 180.0f, {0.4f, 4.1f, 0.4f}, {0.2f, 0.2f, 0.2f, 1}));
        }
    }
}

}  // namespace

std::vector<KerbEdge> kerb_edges(const GameplayMap& map) {
    std::vector<KerbEdge> edges;
    const float y = (kKerbEdgeBottom + kKerbEdgeTop) / 2, h = kKerbEdgeTop - kKerbEdgeBottom;
    const float d = kKerbEdgeDepth;
    for (std::size_t i = 0; i < map.buildings.size(); ++i) {
        const MapArea p = pavement_of(map.buildings[i], map.roads);
        const float mid_x = (p.min_x + p.max_x) / 2, mid_z = (p.min_z + p.max_z) / 2;
        const float across_x = p.max_x - p.min_x, across_z = p.max_z - p.min_z;
        edges.push_back({{p.min_x + d / 2, y, mid_z}, {d, h, across_z}, i});
        edges.push_back({{p.max_x - d / 2, y, mid_z}, {d, h, across_z}, i});
        edges.push_back({{mid_x, y, p.min_z + d / 2}, {across_x, h, d}, i});
        edges.push_back({{mid_x, y, p.max_z - d / 2}, {across_x, h, d}, i});
    }
    return edges;
}

std::vector<DrawItem> map_scenery(const GameplayMap& map) {
    std::vector<DrawItem> out;
    const float h = kGroundSize / 2;
    out.push_back(surface(-h, -h, h, h, 0.005f, 1, {0.36f, 0.55f, 0.30f, 1}, "grass.png", 8));
    const std::vector<MapArea> junctions = add_roads(map, out);
    const std::vector<MapArea> pavements = add_blocks(map, out);
    add_street_furniture(map, junctions, pavements, out);
    add_fuel_stations(map, out);
    return out;
}

}  // namespace limo::scenes
