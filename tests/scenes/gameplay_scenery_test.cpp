#include "scenes/gameplay_scenery.h"

#include <gtest/gtest.h>

#include <iterator>

#include "game/levels.h"

#include <algorithm>
#include <string>

#include "platform/physics/box_collider.h"
#include "platform/render/scene_snapshot.h"
#include "platform/scenery/scenery.h"
#include "scenes/build_list.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::scenes {
namespace {

using engine::Vec3;

bool same_box(const render::DrawItem& item, Vec3 centre, Vec3 size) {
    return (item.position - centre).length() < 1e-3f && (item.size - size).length() < 1e-3f;
}

// The gameplay scene's World carries the city's scenery, built from the scene's own map data: one
// textured surface a road, a junction where two roads cross, and one node of the city's model a building.
TEST(GameplaySceneryTest, TheWorldCarriesTheCityOfItsMapData) {
    game::testing::Gameplay g(4);
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    auto sceneries = g.engine.find_all<render::Scenery>();
    ASSERT_EQ(sceneries.size(), 1u);
    EXPECT_EQ(sceneries[0]->object().name(), "World");
    const auto& items = sceneries[0]->items;
    EXPECT_EQ(items.size(), map_scenery(map).size());
    auto count = [&](auto&& pred) { return std::count_if(items.begin(), items.end(), pred); };
    EXPECT_EQ(count([](const render::DrawItem& i) { return i.texture == "road.png"; }),
              static_cast<std::ptrdiff_t>(map.roads.size()));
    std::ptrdiff_t crossings = 0;
    for (const auto& a : map.roads)
        for (const auto& b : map.roads) {
            const bool a_along_z = a.max_z - a.min_z >= a.max_x - a.min_x;
            const bool b_along_z = b.max_z - b.min_z >= b.max_x - b.min_x;
            crossings += a_along_z && !b_along_z && a.min_x < b.max_x && b.min_x < a.max_x &&
                         a.min_z < b.max_z && b.min_z < a.max_z;
        }
    EXPECT_EQ(count([](const render::DrawItem& i) { return i.texture == "junction.png"; }), crossings);
    for (std::size_t b = 0; b < map.buildings.size(); ++b)
        EXPECT_EQ(count([&](const render::DrawItem& i) {
                      return i.model == "buildings" && i.node == "building_" + std::to_string(b);
                  }),
                  1)
            << "building " << b;
}

// Lamps, trees, benches and traffic lights stand on the pavements, never on a road or in a building.
TEST(GameplaySceneryTest, StreetFurnitureStandsOffTheRoadsAndOutsideTheBuildings) {
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    int placed = 0;
    for (const auto& item : map_scenery(map)) {
        if (item.model.empty() || item.model == "buildings" || item.model == "fuel_station") continue;
        ++placed;
        const Vec3 at = item.model_position;
        SCOPED_TRACE(item.model + " at " + std::to_string(at.x) + "," + std::to_string(at.z));
        for (const MapArea& r : map.roads) EXPECT_FALSE(r.contains(at)) << "on a road";
        for (const MapArea& b : map.buildings) EXPECT_FALSE(b.contains(at)) << "in a building";
        EXPECT_GT(at.y, 0.1f) << "not on the raised pavement";
    }
    EXPECT_GT(placed, 100);
}

// The refuel stop is at a filling station: its canopy over the road where the zone stands, its pumps on
// the pavement beside it, and no lamp or tree under the canopy.
TEST(GameplaySceneryTest, TheRefuelStopHasAFillingStationWithItsPumpsOffTheRoad) {
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    const auto items = map_scenery(map);
    std::vector<scenery::DrawItem> stations;
    std::copy_if(items.begin(), items.end(), std::back_inserter(stations),
                 [](const scenery::DrawItem& i) { return i.model == "fuel_station"; });
    ASSERT_EQ(stations.size(), 1u);
    const Vec3 zone = map.checkpoint_spawns[game::level_row(1)->zone_spawn].position;
    EXPECT_LT(engine::distance(stations[0].model_position, zone), 0.01f);
    for (const MapArea& r : map.roads)
        EXPECT_FALSE(r.contains(stations[0].position)) << "pumps on " << r.name;
    for (const auto& item : items) {
        if (item.model != "street_lamp" && item.model != "tree") continue;
        const Vec3 at = item.model_position;
        EXPECT_FALSE(at.x > zone.x - 7 && at.x < zone.x + 12.5f && std::abs(at.z - zone.z) < 8.5f)
            << item.model << " under the canopy at " << at.x << "," << at.z;
    }
}

// Each building's walls stand out of its collider, so the window leaves the collider out and the two
// never flicker against each other.
TEST(GameplaySceneryTest, BuildingCollidersLieInsideTheirWallsAndAreNotDrawn) {
    game::testing::Gameplay g(4);
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    ASSERT_FALSE(map.buildings.empty());
    auto snap = render::take_scene_snapshot(g.engine);
    for (const MapArea& b : map.buildings) {
        SCOPED_TRACE(b.name);
        const Vec3 centre{(b.min_x + b.max_x) / 2, b.height / 2, (b.min_z + b.max_z) / 2};
        const Vec3 size{b.max_x - b.min_x, b.height, b.max_z - b.min_z};
        EXPECT_FALSE(std::any_of(snap.items.begin(), snap.items.end(), [&](const render::DrawItem& i) {
            return same_box(i, centre, size);
        })) << "the building's collider is drawn";
        EXPECT_TRUE(std::any_of(snap.items.begin(), snap.items.end(), [&](const render::DrawItem& i) {
            return std::abs(i.position.x - centre.x) < 1e-3f && std::abs(i.position.z - centre.z) < 1e-3f &&
                   i.size.x > size.x && i.size.z > size.z && i.size.y > size.y;
        })) << "no wall standing out of the collider";
    }
}

}  // namespace
}  // namespace limo::scenes
