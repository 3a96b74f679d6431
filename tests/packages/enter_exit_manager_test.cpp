/*
 * Runs the switch between walking and driving on a small scene with one walker and one parked car.
 * On each frame the manager's timer grows and its probe picks the target vehicle; getting in or
 * out then swaps which of walker and car is active and restarts the timer. A switch is refused
 * until a second has passed since the last one, so the tests step more than 60 frames before each
 * switch they expect to work.
 */
#include "platform/packages/enter_exit_manager.h"

#include <gtest/gtest.h>

#include "platform/media/keyboard.h"
#include "platform/packages/on_foot_control_canvas.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/capsule_collider.h"
#include "tests/packages/car_fixture.h"
#include "tests/support/recorder.h"

namespace limo::packages {
namespace {

using engine::Engine;
using engine::Scene;

// On foot two metres left of a parked car, facing it; the manager does not pick the car as the player's.
struct OnFootScene {
    // Declared first because the constructor loads the scene into it, and the pointers below refer
    // to objects it owns.
    Engine engine;
    EnterExitManager* manager = nullptr;
    WalkingCharacter* walker = nullptr;
    VehicleController* car = nullptr;
    engine::GameObject* canvas = nullptr;

    OnFootScene() {
        limo::testing::load_test_scene(engine, [&](Scene& s) {
            s.create("Vehicles").add_component<VehicleSceneManager>().register_first_vehicle_as_player =
                false;
            manager = &s.create("EnterExit").add_component<EnterExitManager>();
            canvas = &s.create("OnFootCanvas");
            canvas->add_component<OnFootControlCanvas>();
            testing::make_road(s);
            car = testing::make_car(s).get_component<VehicleController>();
            // Parked means not taking input, so a later true shows that getting in handed over
            // control.
            car->can_control = false;
            engine::GameObject& w = s.create("Walker");
            // A yaw of 90 degrees faces +x, towards the car at x = 0, which puts the car in front
            // of the probe.
            w.set_position_and_rotation({-2.0f, 0, 0}, engine::Quat::yaw(90));
            // The centre is half the 1.8 height above the origin, so the walker's position is at
            // its feet.
            w.add_component<physics::CapsuleCollider>(0.3f, 1.8f, engine::Vec3{0, 0.9f, 0});
            walker = &w.add_component<WalkingCharacter>();
        });
    }
};

TEST(EnterExitManagerTest, TheProbeFindsTheCarAheadAndTheCharacterRegisters) {
    OnFootScene scene;
    scene.engine.run_frames(2);
    // Checked first, as the walker and the target are read through the manager's record.
    ASSERT_TRUE(scene.manager->has_record());
    EXPECT_EQ(scene.manager->character(), scene.walker);
    EXPECT_EQ(scene.manager->target_vehicle.get(), scene.car);
    EXPECT_TRUE(scene.manager->get_in_hint);
}

TEST(EnterExitManagerTest, GetInWithinOneSecondOfTheLastSwitchIsIgnored) {
    OnFootScene scene;
    scene.engine.run_frames(30);  // half a second since the scene began
    EXPECT_FALSE(scene.manager->request_get_in(*scene.car));
    EXPECT_EQ(scene.manager->current_vehicle(), nullptr);
    EXPECT_TRUE(scene.walker->object().active_self());

    // With the 30 frames above this makes 61, or 1.017 s, just past the limit.
    scene.engine.run_frames(31);
    ASSERT_TRUE(scene.manager->request_get_in(*scene.car));
    EXPECT_EQ(scene.manager->current_vehicle(), scene.car);
    EXPECT_FALSE(scene.walker->object().active_self());
    EXPECT_FALSE(scene.canvas->active_self());
    EXPECT_TRUE(scene.car->can_control);
    EXPECT_EQ(VehicleSceneManager::find(scene.engine)->player_vehicle(), scene.car);
    // Only a switch that succeeds restarts the timer. The refused request above left it running,
    // or the second one would have been refused too.
    EXPECT_DOUBLE_EQ(scene.manager->switch_timer, 0.0);

    // The timer starts again: getting out at once is refused, a second later it works.
    scene.engine.run_frames(30);
    EXPECT_FALSE(scene.manager->request_get_out());
    scene.engine.run_frames(31);
    ASSERT_TRUE(scene.manager->request_get_out());
    EXPECT_EQ(scene.manager->current_vehicle(), nullptr);
    EXPECT_TRUE(scene.walker->object().active_self());
    EXPECT_TRUE(scene.canvas->active_self());
    EXPECT_FALSE(scene.car->can_control);
    // The walker comes out beside the car: near enough to be next to it, yet farther than 1.2,
    // which is the car's half width of 0.9 plus the capsule's radius of 0.3.
    EXPECT_LT(engine::distance(scene.walker->object().position(), scene.car->object().position()), 2.5f);
    EXPECT_GT(engine::distance(scene.walker->object().position(), scene.car->object().position()), 1.2f);
}

TEST(EnterExitManagerTest, ExitKeyGetsInAndOutWithTheDefaultProbe) {
    OnFootScene scene;
    auto& keys = scene.engine.service<media::Keyboard>();
    // 70 frames are about 1.17 s, enough for the key to be accepted.
    scene.engine.run_frames(70);
    keys.press(media::Key::E);
    scene.engine.run_frames(1);
    // Without the release, the later press would count as a repeat of a held key and the walker
    // would stay in the car.
    keys.release(media::Key::E);
    EXPECT_EQ(scene.manager->current_vehicle(), scene.car);
    scene.engine.run_frames(70);
    keys.press(media::Key::E);
    scene.engine.run_frames(1);
    EXPECT_EQ(scene.manager->current_vehicle(), nullptr);
}

// A hook runs in place of the built-in step, not in addition to it, and is given the manager so
// that it can read or set the target itself.
TEST(EnterExitManagerTest, HooksReplaceTheProbeAndTheInteractOperation) {
    OnFootScene scene;
    int probes = 0;
    double timer_seen = -1;
    scene.manager->set_probe_hook([&](EnterExitManager& m) {
        ++probes;
        timer_seen = m.switch_timer;
    });
    std::vector<std::string> calls;
    scene.manager->set_interact_hook(
        [&](EnterExitManager& m) { calls.push_back(m.target_vehicle ? "target" : "none"); });
    // Without this reset, the car found earlier would still be the target and hide whether the
    // default probe had run again.
    scene.manager->target_vehicle.reset();  // the default probe ran on the loading frame
    scene.engine.run_frames(3);
    EXPECT_EQ(probes, 3);
    EXPECT_NEAR(timer_seen, scene.engine.time().time, 0.02);  // the timer grows before the hook runs
    EXPECT_FALSE(scene.manager->target_vehicle);              // the default probe did not run
    scene.manager->interact();
    // The probe hook sets no target, so the interact hook still finds none.
    EXPECT_EQ(calls, std::vector<std::string>{"none"});
}

// The walker starts at x = -2 and the car's side is at -0.9. With a capsule radius of 0.3 it
// should stop near -1.2, between the two bounds.
TEST(EnterExitManagerTest, WalkerWalksWithTheKeyboardButNotThroughTheCar) {
    OnFootScene scene;
    auto& keys = scene.engine.service<media::Keyboard>();
    keys.press(media::Key::W);
    scene.engine.run_frames(120);
    float x = scene.walker->object().position().x;
    EXPECT_GT(x, -1.5f);  // walked towards the car
    EXPECT_LT(x, -0.9f);  // and stopped at its side (the car is 1.8 wide)
}

}  // namespace
}  // namespace limo::packages
