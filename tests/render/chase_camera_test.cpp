/*
 * Steps a chase camera by hand and checks the eye and look-at point it returns. Each test starts a
 * new camera, since update eases from where the call before left the eye.
 */
#include <gtest/gtest.h>

#include "platform/render/chase_camera.h"

namespace limo::render {
namespace {

using engine::Quat;
using engine::Vec3;

TEST(ChaseCamera, SnapsBehindTheFirstTargetThenFollowsPartway) {
    ChaseCamera cam;
    FollowTarget car{{0, 0, 0}, Quat::yaw(90), true, 0};  // facing +X
    auto pose = cam.update(&car, 0.016);
    // Yaw 90 faces the car along +X, so behind it is negative x while z stays 0.
    EXPECT_NEAR(pose.eye.x, -cam.car_distance, 1e-4);
    EXPECT_NEAR(pose.eye.y, cam.car_height, 1e-4);
    EXPECT_NEAR(pose.eye.z, 0, 1e-4);

    car.position = {10, 0, 0};
    pose = cam.update(&car, 0.1);
    // Part of the way to its new place, not all of it, and never past it.
    EXPECT_GT(pose.eye.x, -cam.car_distance);
    EXPECT_LT(pose.eye.x, 10 - cam.car_distance);
    EXPECT_NEAR(pose.look_at.x, 10, 1e-4);
    // 200 steps of 0.05 s make ten seconds, enough to settle within 0.01.
    for (int i = 0; i < 200; ++i) pose = cam.update(&car, 0.05);
    EXPECT_NEAR(pose.eye.x, 10 - cam.car_distance, 1e-2);
}

TEST(ChaseCamera, CutsToATargetThatJumpedAcrossTheMap) {
    ChaseCamera cam;
    FollowTarget car{{0, 0, 0}, Quat{}, true, 0};
    cam.update(&car, 0.016);
    car.position = {0, 0, 200};  // a teleport
    auto pose = cam.update(&car, 0.016);
    EXPECT_NEAR(pose.eye.z, 200 - cam.car_distance, 1e-3);
    // A short hop is still followed smoothly.
    car.position = {0, 0, 205};
    // This hop is 5 units against 200 before; one frame later the eye must still trail by over 1.
    pose = cam.update(&car, 0.016);
    EXPECT_LT(pose.eye.z, 205 - cam.car_distance - 1);
}

TEST(ChaseCamera, WalkerIsFollowedCloserAndWallsPullTheCameraIn) {
    ChaseCamera cam;
    FollowTarget walker{{0, 0, 0}, Quat{}, false, 0};
    auto pose = cam.update(&walker, 0.016);
    EXPECT_NEAR(pose.eye.z, -cam.walker_distance, 1e-4);

    cam.reset();
    cam.set_obstacles([](Vec3, Vec3) { return 0.5f; });
    pose = cam.update(&walker, 0.016);
    // Eye to look-at length with nothing in the way. The obstacle answers 0.5 for every query, so
    // the eye must end nearer than halfway.
    float full = (Vec3{0, cam.walker_height, -cam.walker_distance} - Vec3{0, cam.look_height, 0}).length();
    EXPECT_LT(distance(pose.eye, pose.look_at), full * 0.5f);
}

TEST(ChaseCamera, WithNothingToFollowLooksOverTheMap) {
    ChaseCamera cam;
    auto pose = cam.update(nullptr, 0.016);
    EXPECT_GT(pose.eye.y, 0);
    EXPECT_EQ(pose.look_at, (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace limo::render
