/*
 * Drives a simulated car on a flat slab and checks its motion and the input it applied. Input
 * comes from an autopilot callback, the keyboard or the gamepad; the tests set one or more of
 * these, run frames at 60 a second, then read speed, position or the applied input. Distances are
 * in metres, with z pointing ahead of the car and x to its right. Every scenario gets a fresh
 * engine, so no pressed key, pad axis or body state carries over. The last test adds a scene
 * manager, which decides whether a car listens to the player at all.
 */
#include "platform/packages/vehicle_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "tests/packages/car_fixture.h"
#include "tests/support/recorder.h"

namespace limo::packages {
namespace {

using engine::Engine;
using engine::Scene;

// One engine with a road and one car on it. The car belongs to the scene inside the engine, so the
// pointer is borrowed and must not be used once that scene is gone.
struct CarScene {
    Engine engine;
    VehicleController* car = nullptr;

    CarScene() {
        limo::testing::load_test_scene(engine, [&](Scene& s) {
            testing::make_road(s);
            car = testing::make_car(s).get_component<VehicleController>();
        });
    }
    // Rounds to whole frames, so 0.5 s is 30 frames and a product just under a whole number does
    // not lose one.
    void drive_seconds(double seconds) { engine.run_frames(int(std::lround(seconds * 60))); }
};

TEST(VehicleControllerTest, ParkedCarComesToRestWithoutJumping) {
    CarScene scene;
    float start_y = scene.car->object().position().y;
    // Starts at the spawn height, so settling downwards is allowed and only a rise of 1 cm or more
    // fails.
    float highest = start_y;
    for (int i = 0; i < 120; ++i) {
        scene.engine.frame(Engine::kHeadlessFrame);
        highest = std::max(highest, scene.car->object().position().y);
    }
    EXPECT_LT(highest - start_y, 0.01f);
    EXPECT_LT(scene.car->speed(), 0.05f);
    engine::Vec3 before = scene.car->object().position();
    scene.engine.run_frames(30);
    // 2.5 cm in half a second is an average of 0.05 m/s, the same limit as the speed check above.
    EXPECT_LT(engine::distance(before, scene.car->object().position()), 0.025f);  // at rest, not only slow
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(scene.car->wheel_on_ground(w)) << "wheel " << w;
}

// A car at rest with nothing pressed sleeps: it holds its pose to the bit and still stands on its wheels.
// The game moving it, giving it a speed, or the player pressing the throttle wakes it.
TEST(VehicleControllerTest, ACarAtRestSleepsUntilMovedPushedOrDriven) {
    CarScene scene;
    auto& body = *scene.car->object().get_component<physics::Rigidbody>();
    // Returns copies, so the pose kept in held stays as it was while the car goes on being
    // simulated.
    auto pose = [&] { return std::pair(scene.car->object().position(), scene.car->object().rotation()); };
    scene.drive_seconds(3);
    const auto held = pose();
    scene.drive_seconds(2);
    // Compared exactly, without a tolerance: even a tiny drift from a body still being solved
    // would fail here.
    EXPECT_TRUE(pose() == held) << "it holds its pose";
    EXPECT_EQ(scene.car->speed(), 0.0f);
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(scene.car->wheel_on_ground(w)) << "wheel " << w;

    // Dropped from above its resting height; it must wake, fall and end at the height it rested at
    // before.
    scene.car->object().set_position({5, 1.5f, 5});
    scene.drive_seconds(3);
    EXPECT_LT(engine::distance(scene.car->object().position(), {5, held.first.y, 5}), 0.05f)
        << "put elsewhere, it drops onto its wheels there";

    // At 4 m/s, half a second covers at most about 2 m from z = 5, so passing 5.5 leaves room for
    // rolling losses.
    body.set_velocity({0, 0, 4});
    scene.drive_seconds(0.5);
    EXPECT_GT(scene.car->object().position().z, 5.5f) << "given a speed, it rolls";

    scene.drive_seconds(5);
    // An assertion, because the throttle check below shows waking only if the car has stopped
    // first.
    ASSERT_LT(scene.car->speed(), 0.05f);
    // The input's fields are throttle, brake and steer, in that order. The callback stays in force
    // until another one replaces it.
    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{1, 0, 0}; });
    scene.drive_seconds(1);
    EXPECT_GT(scene.car->forward_speed(), 1.0f) << "the throttle drives it off";
}

TEST(VehicleControllerTest, ReachesTopSpeedOnAStraightRoadAndStopsWithTheBrake) {
    CarScene scene;
    // Lowered from the default so that the car gets there well within the 10 s run.
    scene.car->top_speed = 15;
    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{1, 0, 0}; });
    scene.drive_seconds(10);
    EXPECT_NEAR(scene.car->forward_speed(), 15.0f, 0.5f);
    EXPECT_LT(std::abs(scene.car->object().position().x), 0.5f);  // straight on
    // 10 s at 15 m/s would be 150 m; 80 m allows for the time spent speeding up.
    EXPECT_GT(scene.car->object().position().z, 80.0f);

    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{0, 1, 0}; });
    scene.drive_seconds(5);
    EXPECT_LT(scene.car->speed(), 0.05f);
}

// A full brake from the top speed (72 km/h) slows the car at about 1 g, as a road car's brakes do: from 20
// m/s to rest in a little over 2 s and about 23 m, straight on.
TEST(VehicleControllerTest, AFullBrakeFromTopSpeedSlowsAtAboutOneG) {
    CarScene scene;
    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{1, 0, 0}; });
    scene.drive_seconds(12);
    ASSERT_NEAR(scene.car->forward_speed(), scene.car->top_speed, 0.5f);
    const float v0 = scene.car->forward_speed();
    const engine::Vec3 from = scene.car->object().position();
    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{0, 1, 0}; });
    int frames = 0;
    // The cap of 600 frames ends the loop if the car never stops; from 20 m/s that would give 2
    // m/s², which fails the lower bound below.
    while (scene.car->forward_speed() > 0.1f && frames < 600) {
        scene.engine.frame(Engine::kHeadlessFrame);
        ++frames;
    }
    const double seconds = frames / 60.0;
    const double deceleration = v0 / seconds;
    // From 20 m/s these bounds allow 123 to 160 frames: 160 frames are 2.67 s, or 7.5 m/s², and
    // 123 frames are 2.05 s, or about 9.76 m/s².
    EXPECT_GE(deceleration, 7.5);
    EXPECT_LE(deceleration, 9.8);
    // Measured from where braking began, so sideways drift during the run-up does not count.
    EXPECT_LT(std::abs(scene.car->object().position().x - from.x), 1.0f) << "within its lane";
}

TEST(VehicleControllerTest, KeyboardDrivesThePlayersCarAndSteersRight) {
    CarScene scene;
    auto& keys = scene.engine.service<media::Keyboard>();
    keys.press(media::Key::W);
    keys.press(media::Key::D);
    scene.drive_seconds(3);
    EXPECT_GT(scene.car->forward_speed(), 3.0f);
    EXPECT_GT(scene.car->object().position().x, 0.5f);
    // Without this W would still be held, and the throttle would be applied along with the brake.
    keys.release_all();
    keys.press(media::Key::Space);
    scene.drive_seconds(4);
    EXPECT_LT(scene.car->speed(), 0.05f);
}

TEST(VehicleControllerTest, WithoutControlItIgnoresInputAndHolds) {
    CarScene scene;
    scene.car->can_control = false;
    // Both an autopilot and a held key ask for throttle, so neither source may get past
    // can_control.
    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{1, 0, 1}; });
    scene.engine.service<media::Keyboard>().press(media::Key::Up);
    scene.drive_seconds(3);
    EXPECT_LT(scene.car->speed(), 0.05f);
    EXPECT_LT(engine::distance(scene.car->object().position(), {0, 0.65f, 0}), 0.1f);
    // The car holds itself with a full brake, not just by dropping the input.
    EXPECT_FLOAT_EQ(scene.car->applied_input().brake, 1.0f);

    // The autopilot and the key are still set, so handing back control is enough to make the car
    // drive off.
    scene.car->can_control = true;
    scene.drive_seconds(1);
    EXPECT_GT(scene.car->speed(), 1.0f);
}

// Raw axis value whose shaped value is `shaped` (the dead zone added back in).
float raw_for(float shaped) {
    // Undoes the pad's shaping. With a dead zone of 0.2, for example, 0.5 becomes 0.2 + 0.8 * 0.5
    // = 0.6, and full deflection stays 1 whatever the dead zone is.
    const float dz = media::Gamepad::kDeadZone;
    // Zero is handled apart, as the formula would turn it into the edge of the dead zone instead
    // of a centred stick.
    return shaped == 0 ? 0 : std::copysign(dz + (1 - dz) * std::abs(shaped), shaped);
}

TEST(VehicleControllerTest, GamepadInUseDrivesWithItsAnalogueValuesElseTheKeys) {
    using Axis = media::Gamepad::Axis;
    struct Case {
        const char* name;
        bool connected;
        float left_x, left_y, left_trigger, right_trigger;  // raw
        std::vector<media::Key> keys;
        bool can_control;
        VehicleInput expected;
    };
    // Not zero, yet inside the dead zone, so a pad that is merely drifting must not count as in
    // use.
    const float small = media::Gamepad::kDeadZone * 0.5f;
    const std::vector<Case> cases = {
        {"half throttle, half right", true, raw_for(0.5f), 0, 0, raw_for(0.5f), {}, true, {0.5f, 0, 0.5f}},
        {"left trigger brakes", true, 0, 0, raw_for(0.8f), 0, {}, true, {0, 0.8f, 0}},
        {"stick pulled back reverses", true, 0, raw_for(0.5f), 0, 0, {}, true, {-0.5f, 0, 0}},
        {"stick pushed away is no throttle", true, 0, raw_for(-1), 0, 0, {}, true, {0, 0, 0}},
        {"pad in use wins over held keys",
         true,
         raw_for(-1),
         0,
         0,
         0,
         {media::Key::W, media::Key::D},
         true,
         {0, 0, -1}},
        {"pad inside its dead zone leaves the keys",
         true,
         small,
         small,
         small,
         small,
         {media::Key::W},
         true,
         {1, 0, 0}},
        {"unplugged pad leaves the keys",
         false,
         0,
         0,
         0,
         0,
         {media::Key::S, media::Key::A},
         true,
         {-1, 0, -1}},
        {"no control holds the brake", true, raw_for(1), 0, 0, raw_for(1), {}, false, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so axes and keys from the case before cannot leak in.
        CarScene scene;
        scene.car->can_control = c.can_control;
        auto& pad = scene.engine.service<media::Gamepad>();
        pad.set_connected(c.connected);
        pad.set_axis(Axis::LeftX, c.left_x);
        pad.set_axis(Axis::LeftY, c.left_y);
        pad.set_axis(Axis::LeftTrigger, c.left_trigger);
        pad.set_axis(Axis::RightTrigger, c.right_trigger);
        for (media::Key k : c.keys) scene.engine.service<media::Keyboard>().press(k);
        scene.engine.run_frames(3);
        // Checks the input the car settled on rather than its motion, which three frames would
        // hardly show.
        const VehicleInput& in = scene.car->applied_input();
        EXPECT_NEAR(in.throttle, c.expected.throttle, 1e-4f) << c.name;
        EXPECT_NEAR(in.brake, c.expected.brake, 1e-4f) << c.name;
        EXPECT_NEAR(in.steer, c.expected.steer, 1e-4f) << c.name;
    }
}

TEST(VehicleControllerTest, GamepadSteersByHowFarTheStickIsPushed) {
    float sideways[2] = {};
    for (int i = 0; i < 2; ++i) {
        CarScene scene;
        auto& pad = scene.engine.service<media::Gamepad>();
        pad.set_connected(true);
        pad.set_axis(media::Gamepad::Axis::RightTrigger, 1);
        // Both runs use the same full trigger and differ only in steering, 0.3 against full lock,
        // so the sideways distances can be compared.
        pad.set_axis(media::Gamepad::Axis::LeftX, raw_for(i == 0 ? 0.3f : 1.0f));
        scene.drive_seconds(2);
        EXPECT_GT(scene.car->forward_speed(), 3.0f);
        sideways[i] = scene.car->object().position().x;
    }
    EXPECT_GT(sideways[0], 0.2f);                // a light touch turns right
    EXPECT_GT(sideways[1], sideways[0] * 1.5f);  // full lock turns much harder
}

TEST(VehicleSceneManagerTest, FirstVehicleBecomesThePlayersOnlyWhenAsked) {
    for (bool use_pad : {false, true}) {
        // With the keyboard and pad loop outside, this gives four runs, each with its own engine.
        for (bool option : {true, false}) {
            Engine engine;
            VehicleSceneManager* manager = nullptr;
            limo::testing::load_test_scene(engine, [&](Scene& s) {
                manager = &s.create("Manager").add_component<VehicleSceneManager>();
                // Set before the cars are created, so the choice is in place when the first one
                // turns up.
                manager->register_first_vehicle_as_player = option;
                testing::make_road(s);
                testing::make_car(s, "First", {0, 0.65f, 0});
                testing::make_car(s, "Second", {10, 0.65f, 0});
            });
            engine.run_frames(2);
            if (option) {
                ASSERT_NE(manager->player_vehicle(), nullptr);
                EXPECT_EQ(manager->player_vehicle()->object().name(), "First");
            } else {
                EXPECT_EQ(manager->player_vehicle(), nullptr);
            }
            // Only the player's car listens to the keyboard or the game controller.
            if (use_pad) {
                auto& pad = engine.service<media::Gamepad>();
                pad.set_connected(true);
                pad.set_axis(media::Gamepad::Axis::RightTrigger, 1);
            } else {
                engine.service<media::Keyboard>().press(media::Key::W);
            }
            engine.run_frames(60);
            // Compares two truth values: First must move when the option is on and must stay slow
            // when it is off, since then no car is the player's.
            EXPECT_EQ(engine.find_object("First")->get_component<VehicleController>()->speed() > 1.0f, option)
                << (use_pad ? "pad" : "keys");
            // Second stays put in all four runs, even when First is driven by the same device.
            EXPECT_LT(engine.find_object("Second")->get_component<VehicleController>()->speed(), 0.05f);
        }
    }
}

}  // namespace
}  // namespace limo::packages
