/*
 * Walks an object along a list of points at a constant speed and checks its position, facing and
 * end event by frame count. Nothing moves until start is called, and progress follows scaled game
 * time, so freezing time holds the walker in place even after it has started.
 */
#include "platform/packages/path_follower.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/support/recorder.h"

namespace limo::packages {
namespace {

TEST(PathFollowerTest, ReachesTheLastPointFacingAlongThePathAndRaisesItsEventOnce) {
    engine::Engine engine;
    PathFollower* walker = nullptr;
    int ended = 0;
    limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
        engine::GameObject& path = s.create("Path");
        // From the walker at the origin this is 2 units along z and then 2 along x, so 4 in all,
        // or two seconds at speed 2.
        for (engine::Vec3 p : {engine::Vec3{0, 0, 2}, engine::Vec3{2, 0, 2}})
            s.create("P", &path).set_position(p);
        walker = &s.create("Walker").add_component<PathFollower>();
        walker->set_points_from(path);
        walker->speed = 2;
        walker->bind_end("_StopAnim", [&] { ++ended; });
    });
    engine.run_frames(60);
    EXPECT_EQ(walker->object().position(), engine::Vec3{});  // not started yet
    walker->start();
    engine.run_frames(30);  // 1 unit of 4
    EXPECT_NEAR(walker->object().position().z, 1.0f, 0.05f);
    EXPECT_NEAR(engine::yaw_degrees(walker->object().rotation()), 0.0f, 0.5f);
    // 90 frames cover 3 units: the whole first leg and half of the second, where the walker faces
    // +x at a yaw of 90.
    engine.run_frames(60);  // 3 units: round the corner
    EXPECT_NEAR(walker->object().position().x, 1.0f, 0.05f);
    EXPECT_NEAR(engine::yaw_degrees(walker->object().rotation()), 90.0f, 0.5f);
    EXPECT_EQ(ended, 0);
    // Runs well past the end, so an event raised again on later frames would be counted.
    engine.run_frames(120);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(walker->finished());
    EXPECT_FALSE(walker->running());
    EXPECT_EQ(walker->object().position(), (engine::Vec3{2, 0, 2}));
}

TEST(PathFollowerTest, StandsStillWhileTimeIsFrozen) {
    engine::Engine engine;
    PathFollower* walker = nullptr;
    limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
        walker = &s.create("Walker").add_component<PathFollower>();
        walker->points = {{0, 0, 5}};
    });
    walker->start();
    engine.set_time_scale(0);
    engine.run_frames(60);
    EXPECT_EQ(walker->object().position(), engine::Vec3{});
}

}  // namespace
}  // namespace limo::packages
