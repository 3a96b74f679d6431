#include "platform/render/sun_frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/frame_data.h"

namespace limo::render {
namespace {

constexpr int kMap = 2048;

CameraPose camera_at(float x, float z) {
    return {{x, 5, z - 10}, {x, 0, z}};
}

// Where a world point lands in a square's clip space (-1..1 inside it).
glm::vec3 in_square(const glm::mat4& proj, engine::Vec3 p) {
    const glm::vec4 at = proj * glm::vec4(p.x, p.y, p.z, 1);
    return glm::vec3(at) / at.w;
}

// Driving along, the still square stays put within a step and moves by whole steps: its shadows need
// drawing again only now and then.
TEST(SunFrame, TheStillSquareMovesOnlyInWholeSteps) {
    const SceneLook look;
    const SunFrame start = sun_frame(camera_at(0, 0), {0, 0, 0}, look, kMap);
    const float step = 2 * look.shadow_reach / kMap * kShadowStepTexels;
    int changes = 0;
    glm::mat4 last = start.light_proj;
    for (float z = 0; z < 10 * step; z += step / 16) {
        const SunFrame f = sun_frame(camera_at(0, z), {0, 0, z}, look, kMap);
        if (f.light_proj != last) ++changes;
        last = f.light_proj;
    }
    // About one change per step of the sun's view along the road (its axes lie across the road).
    EXPECT_GT(changes, 3);
    EXPECT_LT(changes, 30);
}

// The still square's depth moves in whole depth steps, and wherever it stands the ground it covers and
// what stands tall on it lie inside its depth: driving towards the sun for a long way, the depth changes
// seldom and nothing under the square is cut off.
TEST(SunFrame, TheStillDepthMovesInLongStepsAndKeepsWhatTheSquareCovers) {
    const SceneLook look;
    int changes = 0;
    float last = sun_frame(camera_at(0, 0), {0, 0, 0}, look, kMap).centre.z;
    for (float d = 0; d < 400; d += 0.5f) {
        // Along the ground towards where the sunlight comes from, and across it.
        const engine::Vec3 car{0.45f * d, 0, 0.35f * d};
        const SunFrame f = sun_frame(camera_at(car.x, car.z), car, look, kMap);
        EXPECT_FLOAT_EQ(f.centre.z, std::round(f.centre.z / kSunDepthStep) * kSunDepthStep);
        if (f.centre.z != last) ++changes;
        last = f.centre.z;
        for (float dx : {-1.0f, 1.0f})
            for (float dz : {-1.0f, 1.0f})
                for (float height : {0.0f, 60.0f}) {
                    const engine::Vec3 p{car.x + dx * look.shadow_reach, height,
                                         car.z + dz * look.shadow_reach};
                    EXPECT_LT(std::abs(in_square(f.light_proj, p).z), 1.0f) << d << " " << dx << " " << dz;
                }
    }
    // 400 m along the ground is about 200 m of the sun's depth: a few steps.
    EXPECT_GT(changes, 1);
    EXPECT_LT(changes, 8);
}

// The square covers the ground ahead of the camera, the moving square is centred on what the camera
// follows, and both reach deep enough towards the sun.
TEST(SunFrame, TheSquaresCoverTheGroundAheadAndTheFollowedCar) {
    const SceneLook look;
    const engine::Vec3 car{20, 0, 30};
    const SunFrame f = sun_frame(camera_at(car.x, car.z), car, look, kMap);
    for (engine::Vec3 p : {car, engine::Vec3{car.x, 0, car.z + look.shadow_reach * kShadowAhead},
                           engine::Vec3{car.x, 60, car.z + 40}}) {
        const glm::vec3 at = in_square(f.light_proj, p);
        EXPECT_LT(std::abs(at.x), 1.0f);
        EXPECT_LT(std::abs(at.y), 1.0f);
        EXPECT_LT(std::abs(at.z), 1.0f);
    }
    const glm::vec3 middle = in_square(f.moving_proj, car);
    EXPECT_NEAR(middle.x, 0, 1e-4f);
    EXPECT_NEAR(middle.y, 0, 1e-4f);
    // A point just past the moving square's edge, across the sun's view, lies outside it.
    const glm::vec3 edge = in_square(f.moving_proj, {car.x + 2 * kMovingShadowReach, 0, car.z});
    EXPECT_GT(std::max(std::abs(edge.x), std::abs(edge.y)), 1.0f);
    EXPECT_FLOAT_EQ(f.per_metre, kMap / (2 * look.shadow_reach));
}

}  // namespace
}  // namespace limo::render
