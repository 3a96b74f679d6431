/*
 * Casts a moving point against a box with two implementations, Bullet's GJK convex cast and
 * cast_point_box, and demands the same answer down to the last bit. Each test supplies a box, a
 * pose and a ray to difference, which runs both casts from identically filled results and returns
 * an empty string when they agree. The rays come from a hand-written table, a wide random spread
 * and a coarse grid that provokes exact ties. The tests also look at how often Bullet itself
 * reports a hit, so that agreement is shown on hits as well as misses.
 */
#include "platform/packages/point_box_cast.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace limo::packages {
namespace {

struct Ray {
    btVector3 from, to;
};

// The result is kept on a miss too, because the comparison covers whatever a cast leaves in it
// when it answers false.
struct Outcome {
    bool hit;
    btConvexCast::CastResult result;
};

// Both casts start from this same state. The 7s and 9s are markers: a cast that leaves the normal
// or point alone on a miss returns them unchanged, so a stray write by just one of the casts shows
// up as a difference.
btConvexCast::CastResult fresh_result() {
    btConvexCast::CastResult r;
    r.m_fraction = 1;  // the wheel ray's closest fraction so far, as the vehicle passes it in
    r.m_normal.setValue(7, 7, 7);
    r.m_hitPoint.setValue(9, 9, 9);
    return r;
}

// Bullet's own cast with the arguments the vehicle's ground rays give it.
Outcome bullet_cast(const Ray& ray, const btBoxShape& box, const btTransform& pose) {
    // With neither radius nor margin the sphere is a single point, which turns the convex sweep
    // into a ray cast.
    btSphereShape point(0);
    point.setMargin(0);
    btTransform from, to;
    from.setIdentity();
    from.setOrigin(ray.from);
    to.setIdentity();
    to.setOrigin(ray.to);
    Outcome out{false, fresh_result()};
    btVoronoiSimplexSolver simplex;
    btGjkConvexCast caster(&point, &box, &simplex);
    // The box's pose is passed as both its start and its end, so the box stands still and the
    // point does all the moving.
    out.hit = caster.calcTimeOfImpact(from, to, pose, pose, out.result);
    return out;
}

Outcome our_cast(const Ray& ray, const btBoxShape& box, const btTransform& pose) {
    Outcome out{false, fresh_result()};
    out.hit = cast_point_box(ray.from, ray.to, box, pose, out.result);
    return out;
}

// Compares bytes because == would accept 0 and -0 as equal and would reject a NaN against itself.
// The fourth float of btVector3 is compared as well.
bool same_bits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, sizeof(btVector3)) == 0;
}

// %a prints the exact binary value, so two floats that differ in the last bit never look alike in
// a failure message, as they could in rounded decimals.
std::string hex(const btVector3& v) {
    char text[128];
    std::snprintf(text, sizeof text, "(%a %a %a)", double(v.x()), double(v.y()), double(v.z()));
    return text;
}

// Empty when both casts agree to the bit, else what differs.
std::string difference(const Ray& ray, const btBoxShape& box, const btTransform& pose) {
    const Outcome want = bullet_cast(ray, box, pose), got = our_cast(ray, box, pose);
    const bool same = want.hit == got.hit &&
                      std::memcmp(&want.result.m_fraction, &got.result.m_fraction, sizeof(btScalar)) == 0 &&
                      same_bits(want.result.m_normal, got.result.m_normal) &&
                      same_bits(want.result.m_hitPoint, got.result.m_hitPoint);
    if (same) return {};
    char text[512];
    std::snprintf(text, sizeof text, "bullet hit %d fraction %a, ours hit %d fraction %a", want.hit,
                  double(want.result.m_fraction), got.hit, double(got.result.m_fraction));
    return std::string(text) + "\n normal " + hex(want.result.m_normal) + " vs " + hex(got.result.m_normal) +
           "\n point " + hex(want.result.m_hitPoint) + " vs " + hex(got.result.m_hitPoint) + "\n ray " +
           hex(ray.from) + " -> " + hex(ray.to) + "\n box half " + hex(box.getHalfExtentsWithMargin()) +
           " margin " + std::to_string(box.getMargin()) + " at " + hex(pose.getOrigin());
}

btTransform pose_of(const btVector3& origin, const btQuaternion& rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, origin);
}

struct BoxRayCase {
    const char* name;
    btVector3 half;
    btTransform pose;
    Ray ray;
    bool hits;  // what Bullet answers, so that the table keeps both kinds
};

// These rotations must stay above the table that uses them: namespace-scope objects in one source
// file are initialised from top to bottom.
const btQuaternion kYaw45(btVector3(0, 1, 0), btScalar(SIMD_PI / 4));
const btQuaternion kRamp(btVector3(1, 0, 0), btScalar(0.26));
const btQuaternion kTumbled(btVector3(0.3f, 0.8f, -0.5f).normalized(), btScalar(1.1));

// Many rows sit just on either side of a limit. Bullet's default margin of 0.04 makes a unit box
// an inner box of 0.96 with rounded edges. A ray at x and z 0.99 is 0.03 off the inner edge on
// both axes, a distance of about 0.042, and misses; at 0.97 the distance is about 0.014 and it
// hits. Beside a flat face the cast accepts about a millimetre, hence 1.0005 against 1.002.
const std::vector<BoxRayCase> kBoxRayCases = {
    {"wheel ray onto the road",
     {50, 0.5f, 50},
     pose_of({0, -0.5f, 0}),
     {{1.2f, 0.8f, 3.4f}, {1.2f, -0.3f, 3.4f}},
     true},
    {"wheel ray that stops short", {50, 0.5f, 50}, pose_of({0, -0.5f, 0}), {{0, 2, 0}, {0, 1, 0}}, false},
    {"beside the box", {1, 1, 1}, pose_of({0, 0, 0}), {{1.5f, 3, 0}, {1.5f, -3, 0}}, false},
    {"down the face, within the cast's millimetre",
     {1, 1, 1},
     pose_of({0, 0, 0}),
     {{1, 3, 0}, {1, -3, 0}},
     true},
    {"down the face, 2 mm off", {1, 1, 1}, pose_of({0, 0, 0}), {{1.002f, 3, 0}, {1.002f, -3, 0}}, false},
    {"down the edge of the inner box", {1, 1, 1}, pose_of({0, 0, 0}), {{0.96f, 3, 0}, {0.96f, -3, 0}}, true},
    {"past a rounded corner", {1, 1, 1}, pose_of({0, 0, 0}), {{0.99f, 3, 0.99f}, {0.99f, -3, 0.99f}}, false},
    {"onto a corner", {1, 1, 1}, pose_of({0, 0, 0}), {{0.97f, 3, 0.97f}, {0.97f, -3, 0.97f}}, true},
    {"from inside", {1, 1, 1}, pose_of({0, 0, 0}), {{0, 0, 0}, {0, -3, 0}}, false},
    {"into the box and stopping inside", {1, 1, 1}, pose_of({0, 0, 0}), {{0, 3, 0}, {0, 0, 0}}, true},
    {"along the top, within the cast's millimetre",
     {1, 1, 1},
     pose_of({0, 0, 0}),
     {{-3, 1.0005f, 0}, {3, 1.0005f, 0}},
     true},
    {"along the top, 2 mm above", {1, 1, 1}, pose_of({0, 0, 0}), {{-3, 1.002f, 0}, {3, 1.002f, 0}}, false},
    {"along the top, on it", {1, 1, 1}, pose_of({0, 0, 0}), {{-3, 1, 0.2f}, {3, 1, 0.2f}}, true},
    {"along the top, just inside", {1, 1, 1}, pose_of({0, 0, 0}), {{-3, 0.999f, 0}, {3, 0.999f, 0}}, true},
    {"away from the top", {1, 1, 1}, pose_of({0, 0, 0}), {{0, 1.5f, 0}, {0, 3, 0}}, false},
    {"no length above", {1, 1, 1}, pose_of({0, 0, 0}), {{0, 2, 0}, {0, 2, 0}}, false},
    {"slanted through", {1, 1, 1}, pose_of({0.2f, 0, -0.1f}), {{-2, 3, -1}, {1.5f, -2, 0.7f}}, true},
    {"onto a box turned 45 degrees",
     {2, 0.5f, 1},
     pose_of({0, 0, 0}, kYaw45),
     {{0.3f, 2, 0.3f}, {0.3f, -1, 0.3f}},
     true},
    {"beside a box turned 45 degrees",
     {2, 0.5f, 1},
     pose_of({0, 0, 0}, kYaw45),
     {{2.5f, 2, -2.5f}, {2.5f, -1, -2.5f}},
     false},
    {"onto a ramp", {3, 0.2f, 6}, pose_of({0, 1, 10}, kRamp), {{0.5f, 4, 12}, {0.5f, 0, 12}}, true},
    {"onto a tumbled box",
     {0.7f, 1.3f, 0.4f},
     pose_of({5, 5, 5}, kTumbled),
     {{5.1f, 8, 4.9f}, {5.1f, 2, 4.9f}},
     true},
    {"onto a tiny box",
     {0.005f, 0.005f, 0.005f},
     pose_of({0, 0, 0}),
     {{0.001f, 1, 0}, {0.001f, -1, 0}},
     true},
    {"onto a slab far from the origin",
     {100, 0.5f, 100},
     pose_of({1000, -0.5f, -2000}),
     {{1040.3f, 0.7f, -1980.1f}, {1040.3f, -0.4f, -1980.1f}},
     true},
};

TEST(PointBoxCastTest, AnswersAsBulletsGjkCastToTheBitOnHandPickedRays) {
    for (const BoxRayCase& c : kBoxRayCases) {
        btBoxShape box(c.half);
        // Bullet's verdict is checked against the table on its own, since two agreeing casts would
        // not reveal that a row had turned from a hit into a miss.
        EXPECT_EQ(bullet_cast(c.ray, box, c.pose).hit, c.hits) << c.name;
        EXPECT_EQ(difference(c.ray, box, c.pose), "") << c.name;
    }
}

// Seeded random boxes and rays: sizes from 5 mm to 200 m, turned or not, rays from all around, down like a
// wheel's or any way, grazing faces, edges and corners or starting inside.
TEST(PointBoxCastTest, AnswersAsBulletsGjkCastToTheBitOnRandomRays) {
    // The fixed seed makes a reported ray number mean the same ray on the next run of the same
    // build. Adding, removing or reordering draws changes every ray after that point.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> unit(-1, 1), share(0, 1);
    // The exponent is what varies, so small boxes come up as often as large ones: a share of 0
    // gives 0.005, 0.5 gives 0.005 * 200 = 1, and values near 1 approach 200.
    auto size = [&] { return 0.005f * std::pow(40000.0f, share(rng)); };
    int hits = 0, misses = 0, failures = 0;
    constexpr int kRays = 6000;
    for (int i = 0; i < kRays; ++i) {
        btBoxShape box(btVector3(size(), size(), size()));
        // Bullet keeps the outer size when the margin changes and takes the difference from the
        // inner box. On a tiny box the inner size can even go negative: half 0.005 with margin
        // 0.05 leaves -0.045.
        if (i % 4 == 1) box.setMargin(0.1f * share(rng));
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btVector3 origin(200 * unit(rng), 20 * unit(rng), 200 * unit(rng));
        btQuaternion rotation = btQuaternion::getIdentity();
        if (i % 3 == 1) rotation.setRotation(btVector3(0, 1, 0), btScalar(SIMD_PI) * unit(rng));
        if (i % 3 == 2) {
            rotation = btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng));
            // Four draws close to zero have no usable direction to normalise, so a length below
            // 0.01 (squared, 1e-4) falls back to no rotation.
            if (rotation.length2() < 1e-4f) rotation = btQuaternion::getIdentity();
            rotation.normalize();
        }
        const btTransform pose(rotation, origin);

        // A start point in the box's frame, some of them on a face, edge or corner plane exactly.
        btVector3 local(half.x() * 1.5f * unit(rng), half.y() * 1.5f * unit(rng),
                        half.z() * 1.5f * unit(rng));
        const int kind = i % 7;
        if (kind == 1) local.setX(half.x());
        // The inner box's own plane, where the flat face gives way to the rounded margin.
        if (kind == 2) local.setX(-box.getImplicitShapeDimensions().x());
        if (kind == 3) {
            local.setX(half.x());
            local.setZ(half.z());
        }
        if (kind == 4) local.setY(half.y() + 3 * share(rng));  // above, as a wheel
        btVector3 dir(unit(rng), unit(rng), unit(rng));
        // Later choices override earlier ones. Ray 38 matches all three conditions and ends up
        // aimed at the box's centre.
        if (i % 2 == 0) dir.setValue(0, -1, 0);      // straight down the world
        if (i % 11 == 5) dir.setValue(1, 0, 0);      // parallel to a face
        // Not normalised, so a length of 1 ends at the centre, a smaller one stops short and a
        // larger one goes through.
        if (i % 5 == 3) dir = origin - pose(local);  // at the box's centre
        // Every thirteenth ray has no length at all. The others may grow with the box: a half
        // diagonal of 10 allows up to 4 * 2 = 8.
        const btScalar length = (i % 13 == 0) ? 0 : 4 * share(rng) * (1 + half.length() / 10);
        const btVector3 from = pose(local);
        const Ray ray{from, from + dir * length};

        const std::string diff = difference(ray, box, pose);
        // The count goes up for every differing ray, but just the first five are printed, so a
        // broken cast does not flood the log.
        if (!diff.empty() && ++failures <= 5) ADD_FAILURE() << "ray " << i << ": " << diff;
        (bullet_cast(ray, box, pose).hit ? hits : misses)++;
    }
    EXPECT_EQ(failures, 0);
    // Both answers are well represented, so neither path goes untested.
    EXPECT_GT(hits, kRays / 5);
    EXPECT_GT(misses, kRays / 5);
}

// Boxes and rays on a grid of quarter units, turned by quarter turns: exact ties everywhere (a ray on a face
// plane, a support point level with the origin), the cases where a < in place of a <= would show.
TEST(PointBoxCastTest, AnswersAsBulletsGjkCastToTheBitOnAGrid) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> whole(-4, 4), quarter(-10, 10), extent(1, 8), turn(0, 3), margin(0, 2);
    int hits = 0, failures = 0;
    constexpr int kRays = 3000;
    for (int i = 0; i < kRays; ++i) {
        btBoxShape box(btVector3(0.25f * extent(rng), 0.25f * extent(rng), 0.25f * extent(rng)));
        // Margins of 0 and 0.25 stay on the grid, and a draw of 2 keeps Bullet's default. With a
        // half extent of 0.25 and a margin of 0.25 the inner box has no thickness on that axis.
        if (const int m = margin(rng); m < 2) box.setMargin(0.25f * m);
        const btQuaternion rotation(btVector3(0, 1, 0), btScalar(SIMD_HALF_PI) * turn(rng));
        const btVector3 origin(whole(rng), whole(rng), whole(rng));
        const btTransform pose(rotation, origin);
        // Rays near the box, and every other one from anywhere around it.
        const btVector3 centre = i % 2 ? btVector3(0, 0, 0) : origin;
        // Even rays reach 10 * 0.25 = 2.5 units around the box and stay on the grid. Odd ones
        // reach 10 * 0.4 = 4 units around the world origin, the same range the box origins are
        // drawn from.
        const btScalar step = i % 2 ? 0.4f : 0.25f;
        auto near = [&] { return centre + step * btVector3(quarter(rng), quarter(rng), quarter(rng)); };
        const Ray ray{near(), near()};
        const std::string diff = difference(ray, box, pose);
        if (!diff.empty() && ++failures <= 5) ADD_FAILURE() << "ray " << i << ": " << diff;
        hits += bullet_cast(ray, box, pose).hit;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(hits, kRays / 10);
}

}  // namespace
}  // namespace limo::packages
