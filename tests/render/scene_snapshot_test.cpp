#include "platform/render/scene_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera_target.h"
#include "platform/scenery/render_proxy.h"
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

// A proxy that stands where its object is and rolls at the speed it is given; refresh reads the object, as
// a game's proxy reads what it draws.
class TestProxy : public RenderProxy {
  public:
    void refresh() override {
        ++refreshed;
        look.model = "cart";
        look.position = object().position();
        look.model_position = object().position();
        look.rotation = object().rotation();
    }
    int refreshed = 0;
};

float angle_between(engine::Quat a, engine::Quat b) {
    const float dot = std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return 2 * std::acos(std::min(dot, 1.0f));
}

// Wheels roll with the distance covered between snapshots, measured in game time: 3 m/s on wheels of
// 0.5 m for 0.5 s is 3 radians. The plain wheel parts roll with them (a steering one also turns by the
// pose's steering), a peek without memory turns nothing, and the object's colliders are not drawn.
TEST(SceneSnapshotTest, RollingProxyTurnsItsWheelsWithTheDistanceItRolled) {
    engine::Engine engine;
    TestProxy* proxy = nullptr;
    testing::load_test_scene(engine, [&](Scene& s) {
        auto& cart = s.create("Cart");
        cart.set_position_and_rotation({5, 0, 0}, engine::Quat::yaw(90));
        cart.add_component<physics::BoxCollider>(Vec3{2, 1, 3});
        proxy = &cart.add_component<TestProxy>();
        proxy->roll_speed = 3;
        proxy->wheel_radius = 0.5f;
        proxy->look.pose.steer = 20;
        scenery::ProxyWheel wheel;
        wheel.shape.shape = Shape::Cylinder;
        wheel.mount = {1, 0, 1};
        proxy->wheels = {wheel, wheel};
        proxy->wheels[1].steers = true;
    });
    SnapshotMemory memory;
    const float turned_before = take_scene_snapshot(engine, &memory).items.at(0).pose.wheel_turn;
    const double before = engine.time().time;
    engine.frame(0.5);
    ASSERT_NEAR(engine.time().time - before, 0.5, 1e-9);
    const SceneSnapshot snap = take_scene_snapshot(engine, &memory);
    ASSERT_EQ(snap.items.size(), 1u) << "the cart's collider is drawn beside its proxy";
    const DrawItem& cart = snap.items[0];
    EXPECT_GT(proxy->refreshed, 0);
    EXPECT_EQ(cart.model, "cart");
    const float turn = cart.pose.wheel_turn;
    EXPECT_NEAR(turn - turned_before, 3.0f, 1e-4f);
    ASSERT_EQ(cart.fallback.size(), 2u);
    const engine::Quat body = engine::Quat::yaw(90);
    EXPECT_NEAR(angle_between(cart.fallback[0].rotation, body), turn, 1e-3f);
    EXPECT_NEAR((cart.fallback[0].position - (Vec3{5, 0, 0} + body.rotate({1, 0, 1}))).length(), 0, 1e-4f);
    EXPECT_NEAR(angle_between(cart.fallback[1].rotation,
                              body * engine::Quat::yaw(20) * engine::Quat::axis_angle({1, 0, 0}, turn)),
                0, 1e-3f);
    EXPECT_EQ(take_scene_snapshot(engine).items[0].pose.wheel_turn, 0) << "a snapshot without memory";

    proxy->shown = false;
    EXPECT_TRUE(take_scene_snapshot(engine).items.empty()) << "a hidden proxy is drawn";
}

// People get a colour of their place among the people when they have none of their own; a hidden one
// keeps its place, a shown one with its own colour keeps that colour; one whose object carries a hint is
// drawn by the hint; the proxy that asks to be followed wins over the camera mark.
TEST(SceneSnapshotTest, PeopleKeepTheirPlacesAndTheProxyThatAsksIsFollowed) {
    engine::Engine engine;
    std::vector<TestProxy*> people;
    testing::load_test_scene(engine, [&](Scene& s) {
        s.create("Mark").add_component<CameraTarget>();
        for (int i = 0; i < 4; ++i) {
            auto& o = s.create("Person");
            o.set_position({static_cast<float>(i), 0, 0});
            auto& p = o.add_component<TestProxy>();
            p.kind = RenderProxy::Kind::Walking;
            p.own_colour = false;
            people.push_back(&p);
        }
        people[1]->shown = false;
        people[2]->own_colour = true;
        people[2]->look.color = kWall;
        people[3]->object().add_component<MeshHint>(Shape::Box, Vec3{1, 1, 1}, ui::Color{0, 0, 1, 1});
    });
    SceneSnapshot snap = take_scene_snapshot(engine);
    ASSERT_EQ(snap.items.size(), 3u) << "the first and third people and the fourth one's hint";
    EXPECT_EQ(snap.items[1].color.r, kWall.r);
    EXPECT_EQ(snap.items[2].model, "") << "the hint's shape";
    people[1]->shown = true;
    const ui::Color first = snap.items[0].color;
    snap = take_scene_snapshot(engine);
    ASSERT_EQ(snap.items.size(), 4u);
    EXPECT_EQ(snap.items[0].color.r, first.r) << "a person switching on changed another's colour";
    EXPECT_NE(snap.items[1].color.r, first.r) << "two people in one place's colour";

    ASSERT_TRUE(snap.target);
    EXPECT_EQ(snap.target->object->name(), "Mark");
    people[2]->follow = RenderProxy::Follow{false, 1.5f, false};
    snap = take_scene_snapshot(engine);
    ASSERT_TRUE(snap.target);
    EXPECT_EQ(snap.target->object, &people[2]->object());
    EXPECT_FALSE(snap.target->vehicle);
    EXPECT_EQ(snap.target->speed, 1.5f);
}

}  // namespace
}  // namespace limo::render
