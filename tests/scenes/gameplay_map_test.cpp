/*
 * Checks the gameplay map both as data and as input to its parser. The shipped map is loaded from
 * disk and must pass its own check, and the table of stored levels is then laid over it to see
 * that routes, zones and car starts fit together. Copies of the good map are spoiled in one way
 * each to show that the checker notices, and malformed JSON must be refused with a message that
 * points at the fault.
 */
#include "scenes/gameplay_map.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/scene_names.h"
#include "game/levels.h"
#include "scenes/build_list.h"

namespace limo::scenes {
namespace {

// Reads the file anew on each call, so a test may change the map it gets without affecting another
// test.
GameplayMap shipped_map() {
    return load_gameplay_map(gameplay_map_file(default_asset_dir()));
}

TEST(GameplayMap, TheShippedMapHasEveryPlaceOnOpenRoadOfOneConnectedNetwork) {
    GameplayMap map = shipped_map();
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the problems themselves.
    EXPECT_EQ(check_gameplay_map(map), std::vector<std::string>{});
    EXPECT_TRUE(roads_connected(map));
    EXPECT_GE(map.checkpoint_spawns.size(), kCheckpointSpawnCount);
    EXPECT_GE(map.player_spawns.size(), kPlayerSpawnCount);
    EXPECT_GE(map.route_groups.size(), kRouteGroupCount);
}

// What each stored level of the gameplay scene uses of the map: its route group, where the car starts and
// every place the zone goes.
struct LevelUse {
    int stored_level;
    std::size_t route_group;
    std::size_t car_spawn;
    // Indices into checkpoint_spawns: the level's own zone first, then the refuel stop's and the
    // ride's drop zone where the level has them, so one to three entries.
    std::vector<std::size_t> zones;
    int guide_hides_at;
};

std::vector<LevelUse> level_uses() {
    std::vector<LevelUse> uses;
    for (const game::StoredLevel& level : game::stored_levels()) {
        // Levels of another scene are skipped, since their indices do not refer to this map. The
        // string_view makes this a comparison of characters, not of pointers.
        if (std::string_view(level.scene) != scene_names::kGamePlay) continue;
        LevelUse use{
            level.stored_level, level.route_group, level.car_spawn, {level.zone_spawn}, level.guide_hides_at};
        if (level.refuel) use.zones.push_back(level.refuel->zone_spawn);
        if (level.ride) use.zones.push_back(level.ride->drop_zone_spawn);
        uses.push_back(use);
    }
    return uses;
}

TEST(GameplayMap, EveryRouteGoesOnAfterItsTriggerIsShownAgain) {
    GameplayMap map = shipped_map();
    for (const LevelUse& level : level_uses()) {
        // Route points: the group's own place, then its points; the trigger hides when its counter reaches
        // the level's value and is destroyed on the entry after its jump to the last point.
        int points = static_cast<int>(map.route_groups[level.route_group].points.size()) + 1;
        // The two extra points are the jump to the last point and the entry after it. A level
        // whose guide hides at 3 needs 5 points: the group's own place and at least four listed
        // ones.
        EXPECT_GE(points, level.guide_hides_at + 2) << "stored level " << level.stored_level;
        EXPECT_GE(points, 4) << "stored level " << level.stored_level;
    }
}

// Distances run between centres, not edges, which is why the clearance has to exceed the sizes
// involved. The car is measured against the first listed route point, while each listed point is
// measured against each zone of the level. front() needs a route with at least one listed point.
TEST(GameplayMap, NoTriggerOrZoneStartsUnderTheCarOrOverlapsTheOther) {
    GameplayMap map = shipped_map();
    constexpr float kClear = 10.0f;  // the car, the zone and the trigger are all well under this across
    for (const LevelUse& level : level_uses()) {
        const MapRoute& route = map.route_groups[level.route_group];
        engine::Vec3 car = map.player_spawns[level.car_spawn].position;
        EXPECT_GT(engine::distance(route.points.front(), car), kClear)
            << "stored level " << level.stored_level;
        for (std::size_t zone : level.zones) {
            engine::Vec3 z = map.checkpoint_spawns[zone].position;
            EXPECT_GT(engine::distance(z, car), kClear) << "stored level " << level.stored_level;
            for (engine::Vec3 p : route.points)
                EXPECT_GT(engine::distance(p, z), kClear)
                    << "stored level " << level.stored_level << " zone " << zone << " route point";
        }
    }
}

TEST(GameplayMap, TheChecksFindPlacesOffTheRoadInsideBuildingsAndABrokenNetwork) {
    GameplayMap map = shipped_map();
    GameplayMap off_road = map;
    // Exactly one problem is expected because a single place was moved. The message counts from
    // zero, like the vector, so player_spawns[3] is reported as point 3.
    off_road.player_spawns[3].position = {1000, 0, 1000};
    auto problems = check_gameplay_map(off_road);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("player spawn point 3"), std::string::npos);

    GameplayMap in_building = map;
    // The reference points into the copy's own buildings and stays valid because just a walker's
    // path is changed below. The path's end goes to the middle of the footprint: sides at 14 and
    // 30 would give 22.
    const MapArea& b = in_building.buildings.front();
    in_building.walkers[0].path.back() = {(b.min_x + b.max_x) / 2, 0, (b.min_z + b.max_z) / 2};
    EXPECT_FALSE(on_open_road(in_building, in_building.walkers[0].path.back()));
    EXPECT_EQ(check_gameplay_map(in_building).size(), 1u);

    GameplayMap road_building = map;
    // A footprint of 4 by 4 around the origin, put where a road runs. The test asks for some
    // problem here, not for a certain number.
    road_building.buildings.push_back({"Kiosk", -2, -2, 2, 2, 5});
    EXPECT_FALSE(check_gameplay_map(road_building).empty());

    GameplayMap broken = map;
    // A road of 10 by 10 far from the others breaks the network without moving any place, so this
    // shows that check_gameplay_map also covers connectedness.
    broken.roads.push_back({"Island", 900, 900, 910, 910, 0});
    EXPECT_FALSE(roads_connected(broken));
    EXPECT_FALSE(check_gameplay_map(broken).empty());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. message_part is a fragment the error must contain, which leaves the rest of the
// wording free.
struct BadMap {
    const char* name;
    std::string json;
    const char* message_part;
};

class BadMapData : public ::testing::TestWithParam<BadMap> {};

TEST_P(BadMapData, IsRefusedWithAMessageNamingTheFault) {
    // FAIL() records the failure and returns from the test instead of throwing, so the handler
    // below cannot take it for the parser's error.
    try {
        parse_gameplay_map(GetParam().json);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message_part), std::string::npos) << e.what();
    }
}

// The cases go from broken syntax to well-formed but insufficient data. PointOfTwo also lacks the
// later sections, so it passes only if the bad position is reported ahead of them. TooFewSpawns
// supplies the sections as empty lists so that parsing gets as far as the minimum counts.
INSTANTIATE_TEST_SUITE_P(
    GameplayMap, BadMapData,
    ::testing::Values(BadMap{"NotJson", "{roads:", "not valid JSON"},
                      BadMap{"NotAnObject", "[1, 2]", "top level"}, BadMap{"NoRoads", "{}", "\"roads\""},
                      BadMap{"PointOfTwo",
                             R"({"roads": [], "buildings": [], "player_spawns": [{"position": [1, 2]}]})",
                             "player_spawns 0"},
                      BadMap{"TooFewSpawns",
                             R"({"roads": [], "buildings": [], "player_spawns": [], "checkpoint_spawns": [],
                                 "route_groups": [], "near_car_zone": {"position": [0,0,0], "size": [1,1,1]},
                                 "walkers": []})",
                             "player spawn points"}),
    [](const auto& test) { return std::string(test.param.name); });

// The path has to be in the message, as the loader's caller could not otherwise tell which file
// was wanted.
TEST(GameplayMap, AMissingFileIsNamedInTheMessage) {
    try {
        load_gameplay_map("/nonexistent/gameplay_map.json");
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/gameplay_map.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace limo::scenes
