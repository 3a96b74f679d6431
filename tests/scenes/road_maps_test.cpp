/*
 * Checks the road networks of the city and the track, and the key that rights an overturned car.
 * The city tests load the map file and build the network directly, without a scene, while the
 * track and recovery tests load a scene and run frames before asking for a route or the car. Map
 * coordinates are compared on the ground, and on_open_road judges whether a point lies on a road.
 */
#include "scenes/road_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "platform/engine/engine.h"
#include "platform/media/keyboard.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "scenes/build_list.h"
#include "scenes/gameplay_map.h"
#include "scenes/gameplay_scene.h"
#include "scenes/runner_commands.h"
#include "scenes/track_scene.h"

namespace limo::scenes {
namespace {

using engine::Vec3;

// Height is left out, so a spawn point above or below the road surface does not count as farther
// away.
float ground_distance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(RoadMaps, EverySpawnPointOfTheCityIsReachableFromEveryOther) {
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    nav::RoadNetwork roads = gameplay_road_network(map);
    std::vector<std::pair<std::string, Vec3>> places;
    for (std::size_t i = 0; i < map.checkpoint_spawns.size(); ++i)
        places.push_back({"checkpoint spawn " + std::to_string(i), map.checkpoint_spawns[i].position});
    for (std::size_t i = 0; i < map.player_spawns.size(); ++i)
        places.push_back({"player spawn " + std::to_string(i), map.player_spawns[i].position});
    // Both directions of a pair are tried, since a route one way does not prove one back. A place
    // is also paired with itself, where a route must still be found.
    for (const auto& [from_name, from] : places)
        for (const auto& [to_name, to] : places) {
            nav::Route r = roads.route(from, to);
            ASSERT_TRUE(r.found()) << from_name << " to " << to_name << ": " << r.reason;
            // Along the roads is never shorter than straight across, and the city's grid never makes it
            // longer than going round two sides of the map.
            float straight = ground_distance(r.points.front(), r.points.back());
            // The small allowance covers float rounding when a route is one straight leg. With
            // ends 300 apart, for instance, a length from 299.999 up to just under 1000 passes.
            EXPECT_GE(r.length + 1e-3f, straight) << from_name << " to " << to_name;
            EXPECT_LT(r.length, 1000.0f) << from_name << " to " << to_name;
            // A route starts and ends on the road, not exactly at the spawn point, so its ends may
            // lie a little way off, but less than 6 units.
            EXPECT_LT(ground_distance(r.points.front(), from), 6.0f) << from_name;
            EXPECT_LT(ground_distance(r.points.back(), to), 6.0f) << to_name;
        }
}

TEST(RoadMaps, TheCitysRoutesStayOnTheRoads) {
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    nav::RoadNetwork roads = gameplay_road_network(map);
    // Index 15 needs a map with at least sixteen checkpoint spawns.
    nav::Route r = roads.route(map.player_spawns[0].position, map.checkpoint_spawns[15].position);
    ASSERT_TRUE(r.found()) << r.reason;
    // Leg i joins points i - 1 and i, so the count starts at 1. The end of a leg is not sampled
    // because it is the start of the next; only the route's very last point is left out.
    for (std::size_t i = 1; i < r.points.size(); ++i)
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
            EXPECT_TRUE(on_open_road(map, engine::lerp(r.points[i - 1], r.points[i], t))) << "leg " << i;
}

TEST(RoadMaps, TheTrackDaysRouteRunsFromTheCarToTheFinish) {
    engine::Engine engine;
    engine.scenes().add({"Track", build_track_scene, {}});
    engine.scenes().load("Track");
    engine.frame(engine::Engine::kHeadlessFrame);
    std::optional<nav::Objective> finish = nav::current_objective(engine);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->kind, "finish");
    nav::Route r = nav::route_to_objective(engine);
    ASSERT_TRUE(r.found()) << r.reason;
    EXPECT_NEAR(r.points.front().z, 10, 0.5f);
    EXPECT_NEAR(r.points.back().z, finish->position.z, 0.01f);
    // The right side is the distance along z alone, from the start near z = 10 to the finish. The
    // route must be longer, as it also moves sideways.
    EXPECT_GT(r.length, finish->position.z - 10);
    // A failed route's text begins with "route " too, so it is the found() check above that tells
    // success from failure.
    EXPECT_EQ(describe_route(r).substr(0, 6), "route ");
}

TEST(RoadMaps, ACarOnItsRoofInTheCityIsPutBackUprightOnTheRoadWithinOneSecond) {
    engine::Engine engine;
    // The stored level is set before the scene loads, because the level is chosen from it as the
    // scene starts.
    engine.prefs().set_int(frontend::kLevelKey, 4);
    engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
    engine.scenes().load(scene_names::kGamePlay);
    engine.run_frames(30);
    auto* car = packages::VehicleSceneManager::find(engine)->player_vehicle();
    ASSERT_NE(car, nullptr);
    // Thrown onto its roof beside the road, between the avenue and the buildings.
    const Vec3 start = car->object().position();
    // Half a turn about z points the car's up axis straight down. It is dropped from 2 units up,
    // and the next 90 frames give it a second and a half to land; the check after them makes sure
    // it did not right itself.
    car->object().set_position_and_rotation(start + Vec3{8, 2, 0}, engine::Quat::euler(0, 0, 180));
    engine.run_frames(90);
    ASSERT_LT(car->object().rotation().up().y, 0);
    auto& keys = engine.service<media::Keyboard>();
    // R is down for one frame, and with the 59 after its release that makes 60, the one second
    // allowed.
    keys.press(media::Key::R);
    engine.run_frames(1);
    keys.release(media::Key::R);
    engine.run_frames(59);
    GameplayMap map = load_gameplay_map(gameplay_map_file(default_asset_dir()));
    // An up component of 0.95 allows a tilt of about 18 degrees, so a car resting on a slight
    // slope still counts as upright.
    EXPECT_GT(car->object().rotation().up().y, 0.95f);
    EXPECT_TRUE(on_open_road(map, car->object().position()));
    EXPECT_LT(car->speed(), 0.5f);
}

TEST(RoadMaps, AScreenWithNoRoadsSaysSo) {
    engine::Engine engine;
    engine.scenes().add({"Bare", [](engine::Scene& s) { s.create("Nothing"); }, {}});
    engine.scenes().load("Bare");
    engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_FALSE(nav::current_objective(engine));
    // With no objective, route_to_objective still returns a route object, one that was not found,
    // and its description carries the reason.
    EXPECT_EQ(describe_route(nav::route_to_objective(engine)), "route none: this scene has no road map");
}

}  // namespace
}  // namespace limo::scenes
