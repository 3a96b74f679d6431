/*
 * Moves an object with tweens built from named arguments and checks where it stands after a known
 * number of frames, at 60 per second. The arguments give a target plus either a time or a speed,
 * and the loop type decides what happens when the target is reached. An axis that is not named
 * keeps its value, and a new tween on the same object takes the place of the old one.
 */
#include "platform/packages/move_tween.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/support/recorder.h"

namespace limo::packages {
namespace {

// The object starts at z = 3 rather than 0, so a tween that wrongly moved an unnamed axis would
// show.
struct TweenScene {
    engine::Engine engine;
    engine::GameObject* thing = nullptr;
    TweenScene() {
        limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
            thing = &s.create("Button");
            thing->set_position({0, 0, 3});
        });
    }
};

TEST(MoveTweenTest, PingPongGoesToTheTargetAndBackToItsStartForever) {
    TweenScene scene;
    // The swing: 2 units away at 4 units per second, half a second each way; z is not part of it.
    MoveTween& tween =
        MoveTween::move_to(*scene.thing, {{"x", 1.2f}, {"y", 1.6f}, {"speed", 4}, {"looptype", "pingpong"}});
    // The offsets 1.2 and 1.6 make a distance of 2, and 2 / 4 gives 0.5 s.
    EXPECT_DOUBLE_EQ(tween.duration(), 0.5);
    scene.engine.run_frames(30);
    EXPECT_NEAR(engine::distance(scene.thing->position(), {1.2f, 1.6f, 3}), 0.0f, 1e-3f);
    scene.engine.run_frames(30);
    EXPECT_NEAR(engine::distance(scene.thing->position(), {0, 0, 3}), 0.0f, 1e-3f);
    // A full swing takes one second, so ten seconds end on a whole number of swings.
    scene.engine.run_frames(600);  // ten seconds on: still swinging, back at the start
    EXPECT_TRUE(tween.running());
    EXPECT_NEAR(engine::distance(scene.thing->position(), {0, 0, 3}), 0.0f, 1e-3f);
}

struct LoopCase {
    const char* looptype;
    float x_after_1_25s;  // 1 unit in 1 s
    bool running_after;
};

class MoveTweenLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MoveTweenLoopTest, LoopTypesByTime) {
    TweenScene scene;
    MoveTween& tween =
        MoveTween::move_to(*scene.thing, {{"x", 1.0}, {"time", 1}, {"looptype", GetParam().looptype}});
    // 75 frames are 1.25 s. "none" stays at 1, "loop" starts over and reaches 0.25, and "pingpong"
    // is on its way back at 1 - 0.25 = 0.75.
    scene.engine.run_frames(75);
    EXPECT_NEAR(scene.thing->position().x, GetParam().x_after_1_25s, 1e-3f);
    EXPECT_FLOAT_EQ(scene.thing->position().z, 3.0f);
    EXPECT_EQ(tween.running(), GetParam().running_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTweenLoopTest,
                         ::testing::Values(LoopCase{"none", 1.0f, false}, LoopCase{"loop", 0.25f, true},
                                           LoopCase{"pingpong", 0.75f, true}));

TEST(MoveTweenTest, BadArgumentsAreLoggedAndIgnored) {
    TweenScene scene;
    scene.engine.log().start_capture();
    MoveTween& tween = MoveTween::move_to(
        *scene.thing, {{"x", "far"}, {"wobble", 2}, {"looptype", "sideways"}, {"time", 1}});
    // One line each for the x that is no number, the unknown name and the unknown loop type; the
    // time is valid. With no usable axis left, the target is the start position.
    EXPECT_EQ(scene.engine.log().captured().size(), 3u);
    EXPECT_EQ(tween.loop_type(), MoveTween::LoopType::None);
    EXPECT_EQ(tween.target_position(), (engine::Vec3{0, 0, 3}));
}

TEST(MoveTweenTest, StartingAgainReplacesTheTweenFromWhereItStands) {
    TweenScene scene;
    MoveTween::move_to(*scene.thing, {{"x", 2}, {"time", 1}});
    scene.engine.run_frames(30);
    // Half of the first tween is done, so x is 1. The new one names only y, so x stays there
    // instead of going on to 2.
    MoveTween& again = MoveTween::move_to(*scene.thing, {{"y", 1}, {"time", 1}});
    EXPECT_EQ(scene.thing->get_components<MoveTween>().size(), 1u);
    EXPECT_NEAR(again.start_position().x, 1.0f, 1e-3f);
    scene.engine.run_frames(90);
    EXPECT_NEAR(scene.thing->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(scene.thing->position().y, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace limo::packages
