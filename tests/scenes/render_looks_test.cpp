// What the game's proxies tell the window: the limousine and the people as they move, and whom the camera
// follows, from the gameplay scene as it is built.
#include "game/render_looks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/walking_character.h"
#include "platform/render/scene_snapshot.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::scenes {
namespace {

using render::DrawItem;

const DrawItem* drawn(const render::SceneSnapshot& snap, const engine::GameObject& o,
                      const std::string& model) {
    auto it = std::find_if(snap.items.begin(), snap.items.end(), [&](const DrawItem& i) {
        return i.model == model && (i.model_position - o.position()).length() < 1e-4f;
    });
    return it == snap.items.end() ? nullptr : &*it;
}

// Stored level 0 starts on foot beside the parked car: the camera follows the character at a walker's
// distance, who is drawn as a person in a colour of its place; once it gets in, the camera follows the car,
// driven, and the character is drawn no more.
TEST(RenderLooksTest, TheCameraFollowsWhomThePlayerMoves) {
    game::testing::Gameplay g(0);
    auto* walker = g.engine.find_first<packages::WalkingCharacter>();
    ASSERT_NE(walker, nullptr);
    render::SceneSnapshot snap = render::take_scene_snapshot(g.engine);
    ASSERT_TRUE(snap.target);
    EXPECT_EQ(snap.target->object, &walker->object());
    EXPECT_FALSE(snap.target->vehicle);
    EXPECT_FALSE(snap.target->driven);
    const DrawItem* person = drawn(snap, walker->object(), "walker");
    ASSERT_NE(person, nullptr) << "the character is not drawn";
    EXPECT_EQ(person->fallback.size(), 2u) << "a body and a head";
    ASSERT_NE(drawn(snap, g.car().object(), "limousine"), nullptr) << "the parked car is not drawn";

    auto* manager = packages::EnterExitManager::instance(g.engine);
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 120; ++i) g.engine.frame(1.0 / 60);  // the manager lets a switch happen after a while
    ASSERT_TRUE(manager->request_get_in(g.car()));
    for (int i = 0; i < 120; ++i) g.engine.frame(1.0 / 60);
    ASSERT_EQ(manager->current_vehicle(), &g.car());
    snap = render::take_scene_snapshot(g.engine);
    ASSERT_TRUE(snap.target);
    EXPECT_EQ(snap.target->object, &g.car().object());
    EXPECT_TRUE(snap.target->vehicle);
    EXPECT_TRUE(snap.target->driven);
    EXPECT_EQ(drawn(snap, walker->object(), "walker"), nullptr) << "the character is drawn in the car";
}

// The limousine steers its front wheels with the input, its tail lights glow while it brakes, and its
// plain wheels (tyre and spoke each) roll with the distance it covers between snapshots.
TEST(RenderLooksTest, TheLimousineSteersRollsAndBrightensItsTailLightsWhileBraking) {
    game::testing::Gameplay g(1);
    packages::VehicleController& car = g.car();
    packages::VehicleInput input;
    input.throttle = 1;
    input.steer = 0.5f;
    car.set_autopilot([&input](const packages::VehicleController&) { return input; });
    render::SnapshotMemory memory;
    render::take_scene_snapshot(g.engine, &memory);
    for (int i = 0; i < 90; ++i) g.engine.frame(1.0 / 60);
    render::SceneSnapshot snap = render::take_scene_snapshot(g.engine, &memory);
    const DrawItem* limousine = drawn(snap, car.object(), "limousine");
    ASSERT_NE(limousine, nullptr);
    EXPECT_NEAR(limousine->pose.steer, 0.5f * car.max_steer_degrees, 1e-4f);
    EXPECT_EQ(limousine->pose.glow, 1.0f);
    EXPECT_NE(limousine->pose.wheel_turn, 0.0f) << "the wheels did not roll";
    EXPECT_EQ(limousine->fallback.size(), 2u + 4 * 2) << "a body, a cabin and four wheels of two parts";
    EXPECT_EQ(limousine->fallback[0].color.r, game::kCarBodyColor.r);

    input = {};
    input.brake = 1;
    for (int i = 0; i < 3; ++i) g.engine.frame(1.0 / 60);
    snap = render::take_scene_snapshot(g.engine, &memory);
    limousine = drawn(snap, car.object(), "limousine");
    ASSERT_NE(limousine, nullptr);
    EXPECT_GT(limousine->pose.glow, 1.0f) << "the tail lights are not brighter while braking";
}

// A rear door swings open on the side a passenger walks up on, the other stays shut, and it shuts again
// once the passenger is in (gone from the street).
TEST(RenderLooksTest, ARearDoorOpensOnThePassengersSideAndShutsOnceTheyAreIn) {
    game::testing::Gameplay g(1);
    const engine::GameObject& car = g.car().object();
    auto walkers = g.engine.find_all<packages::PathFollower>();
    ASSERT_FALSE(walkers.empty());
    packages::PathFollower& passenger = *walkers.front();
    engine::GameObject& w = passenger.object();
    w.set_active(true);
    ASSERT_TRUE(w.active_in_hierarchy());
    const engine::Vec3 beside = car.position() + car.rotation().right() * 3.0f;
    w.set_position(beside + car.rotation().forward() * 6.0f);
    passenger.points = {beside};
    passenger.start();
    render::SnapshotMemory memory;
    auto doors = [&] {
        const render::SceneSnapshot snap = render::take_scene_snapshot(g.engine, &memory);
        const DrawItem* limousine = drawn(snap, car, "limousine");
        EXPECT_NE(limousine, nullptr);
        return limousine ? std::pair{limousine->pose.door_left, limousine->pose.door_right}
                         : std::pair{0.f, 0.f};
    };
    EXPECT_EQ(doors(), (std::pair{0.0f, 0.0f})) << "a door open before anyone comes";
    for (int i = 0; i < 60; ++i) {
        g.engine.frame(1.0 / 60);
        doors();
    }
    auto [left, right] = doors();
    EXPECT_EQ(left, 0.0f) << "the door away from the passenger opened";
    EXPECT_EQ(right, 1.0f) << "the door on the passenger's side is not wide open";

    w.set_active(false);
    for (int i = 0; i < 60; ++i) {
        g.engine.frame(1.0 / 60);
        doors();
    }
    std::tie(left, right) = doors();
    EXPECT_EQ(right, 0.0f) << "the door stays open with the passenger in";
}

}  // namespace
}  // namespace limo::scenes
