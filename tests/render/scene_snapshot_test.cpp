/*
 * Builds small scenes from Scenery and box colliders, takes a snapshot and checks which boxes
 * become draw items. Enabled scenery adds its own shapes and also hides colliders that lie wholly
 * within them, so one component affects both what is added and what is left out. The helpers tell
 * the two sources apart by colour.
 */
#include "platform/render/scene_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/scenery/scenery.h"
#include "tests/support/recorder.h"

namespace limo::render {
namespace {

using engine::Scene;
using engine::Vec3;

// Doubles as a marker: drawn_at takes an item with this red value for scenery, so boxes drawn for
// colliders must have another one.
constexpr ui::Color kWall{0.7f, 0.6f, 0.5f, 1};

DrawItem wall_box(Vec3 centre, Vec3 size) {
    DrawItem item;
    item.position = centre;
    item.size = size;
    item.color = kWall;
    return item;
}

void collider(Scene& s, const std::string& name, Vec3 at, Vec3 size, bool trigger = false,
              engine::Quat turn = {}) {
    auto& o = s.create(name);
    o.set_position_and_rotation(at, turn);
    o.add_component<physics::BoxCollider>(size).is_trigger = trigger;
}

// True if a collider's box was drawn at this place and size. Scenery shapes are passed over by
// colour, so a wall of the same size cannot count as a match.
bool drawn_at(const SceneSnapshot& snap, Vec3 at, Vec3 size) {
    return std::any_of(snap.items.begin(), snap.items.end(), [&](const DrawItem& i) {
        return (i.position - at).length() < 1e-4f && (i.size - size).length() < 1e-4f && i.color.r != kWall.r;
    });
}

// A building of the scenery with colliders in and around it: only the unturned solid boxes wholly inside
// it are left out, and the volume that only senses shows nothing; the scenery's own shapes come last.
TEST(SceneSnapshotTest, SceneryDrawsItsShapesAndLeavesOutTheSolidBoxesWhollyInsideIt) {
    engine::Engine engine;
    testing::load_test_scene(engine, [](Scene& s) {
        // The building spans -5 to 5 in x and z and 0 to 10 in y. "Inside" fills that whole
        // height, so touching faces still count as inside; "Through" reaches 6 in x and sticks
        // out.
        s.create("World").add_component<Scenery>(std::vector<DrawItem>{wall_box({0, 5, 0}, {10, 10, 10})});
        collider(s, "Inside", {0, 5, 0}, {9.9f, 10, 9.9f});
        collider(s, "Through", {0, 5, 0}, {12, 4, 4});
        collider(s, "Zone", {0, 5, 0}, {2, 2, 2}, true);
        collider(s, "Turned", {0, 5, 0}, {2, 2, 2}, false, engine::Quat::yaw(30));
    });
    SceneSnapshot snap = take_scene_snapshot(engine);
    EXPECT_FALSE(drawn_at(snap, {0, 5, 0}, {9.9f, 10, 9.9f})) << "a box hidden inside the building is drawn";
    EXPECT_TRUE(drawn_at(snap, {0, 5, 0}, {12, 4, 4})) << "a box that reaches out of the building";
    // "Zone" and "Turned" share their centre and size, so they are counted: 0 would mean the
    // turned box was lost, 2 that the trigger was drawn.
    EXPECT_EQ(std::count_if(snap.items.begin(), snap.items.end(),
                            [](const DrawItem& i) {
                                return (i.size - Vec3{2, 2, 2}).length() < 1e-4f;
                            }),
              1)
        << "the turned box, and not the trigger";
    // "Through", "Turned" and the building itself.
    ASSERT_EQ(snap.items.size(), 3u);
    EXPECT_EQ(snap.items.back().color.r, kWall.r);
    EXPECT_EQ(snap.items.back().size.x, 10);
}

TEST(SceneSnapshotTest, DisabledSceneryDrawsNothingAndHidesNothing) {
    engine::Engine engine;
    Scenery* scenery = nullptr;
    testing::load_test_scene(engine, [&](Scene& s) {
        scenery = &s.create("World").add_component<Scenery>(
            std::vector<DrawItem>{wall_box({0, 5, 0}, {10, 10, 10})});
        // This box reaches 2 from the centre in x and z and from 3 to 7 in y, so the building
        // would hide it if it were enabled.
        collider(s, "Inside", {0, 5, 0}, {4, 4, 4});
    });
    scenery->set_enabled(false);
    SceneSnapshot snap = take_scene_snapshot(engine);
    ASSERT_EQ(snap.items.size(), 1u);
    EXPECT_TRUE(drawn_at(snap, {0, 5, 0}, {4, 4, 4}));
}

}  // namespace
}  // namespace limo::render
