/*
 * Moves a walking character with the pad's left stick or the keyboard and checks how far it goes
 * and which way it faces. WalkScene puts the character at the origin of an open road, and each
 * test sets the input, runs frames and reads position and yaw. Sixty frames stand for one second,
 * so distances compare directly with walk_speed and turns with turn_speed.
 */
#include "platform/packages/walking_character.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/physics/capsule_collider.h"
#include "tests/packages/car_fixture.h"
#include "tests/support/recorder.h"

namespace limo::packages {
namespace {

using Axis = media::Gamepad::Axis;

// A character on an open road at the origin, facing +Z.
struct WalkScene {
    engine::Engine engine;
    WalkingCharacter* walker = nullptr;

    WalkScene() {
        limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
            testing::make_road(s);
            engine::GameObject& w = s.create("Walker");
            w.add_component<physics::CapsuleCollider>(0.3f, 1.8f, engine::Vec3{0, 0.9f, 0});
            walker = &w.add_component<WalkingCharacter>();
        });
    }
    // Marks the pad as connected on each call, so reaching for it is all a test has to do to plug
    // it in.
    media::Gamepad& pad() {
        auto& p = engine.service<media::Gamepad>();
        p.set_connected(true);
        return p;
    }
    engine::Vec3 position() const { return walker->object().position(); }
    float yaw() const { return engine::yaw_degrees(walker->object().rotation()); }
};

TEST(WalkingCharacterTest, LeftStickWalksAsFarAsItIsPushed) {
    float walked[2] = {};
    float full = 0;
    for (int i = 0; i < 2; ++i) {
        WalkScene scene;
        const float dz = media::Gamepad::kDeadZone;
        // Adds the dead zone back so that the character sees exactly half or full deflection.
        // Pushing the stick away is negative on this axis.
        scene.pad().set_axis(Axis::LeftY, -(dz + (1 - dz) * (i == 0 ? 0.5f : 1.0f)));  // pushed away
        scene.engine.run_frames(60);
        // The start is the origin and the heading stays at +Z, so z alone is the distance walked.
        walked[i] = scene.position().z;
        full = scene.walker->walk_speed;
        EXPECT_NEAR(scene.position().x, 0.0f, 1e-3f);
        EXPECT_NEAR(scene.yaw(), 0.0f, 0.01f);
    }
    EXPECT_NEAR(walked[1], full, 0.15f);         // a second at full speed
    EXPECT_NEAR(walked[0], full * 0.5f, 0.15f);  // half pushed, half as far
}

TEST(WalkingCharacterTest, LeftStickTurnsAndPulledBackWalksBackwards) {
    WalkScene scene;
    scene.pad().set_axis(Axis::LeftX, 1);
    scene.engine.run_frames(30);
    // Thirty frames are half a second, hence half of the turn speed in degrees.
    EXPECT_NEAR(scene.yaw(), scene.walker->turn_speed * 0.5f, 2.0f);
    EXPECT_NEAR(scene.position().length(), 0.0f, 1e-3f);  // turning alone does not walk

    // The turn is released first so that the backward walk follows a straight line.
    scene.pad().set_axis(Axis::LeftX, 0);
    scene.pad().set_axis(Axis::LeftY, 1);
    scene.engine.run_frames(60);
    // Measured against the new heading, since after the turn backwards is no longer -Z.
    const engine::Vec3 back = scene.walker->object().forward() * -1.0f;
    EXPECT_GT(engine::dot(scene.position(), back), 2.5f);
}

TEST(WalkingCharacterTest, KeysWalkWhileTheStickRestsInItsDeadZone) {
    WalkScene scene;
    scene.pad().set_axis(Axis::LeftY,
                         media::Gamepad::kDeadZone * 0.5f);  // a worn stick, resting slightly back
    scene.engine.service<media::Keyboard>().press(media::Key::W);
    scene.engine.run_frames(60);
    EXPECT_GT(scene.position().z, 2.5f);

    scene.walker->keyboard_input = false;
    // Full deflection, well outside the dead zone, so standing still can come from the switch
    // alone.
    scene.pad().set_axis(Axis::LeftY, -1);
    const float z = scene.position().z;
    scene.engine.run_frames(30);
    EXPECT_FLOAT_EQ(scene.position().z, z);  // no player input at all while it is off
}

}  // namespace
}  // namespace limo::packages
