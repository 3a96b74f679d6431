/*
 * Builds small scenes, runs frames and checks the trigger events, collisions, ray casts and body
 * motion that the physics world produces. Listener components on the objects record what they
 * receive, mostly as text lines in a journal that the test owns, and the test then compares the
 * journal's order and counts. Sixty frames make one second of unscaled time, while events follow
 * fixed steps of 0.02 seconds, so frame counts and event counts differ. Other tests read
 * positions, speeds or ray hits directly.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/recorder.h"

namespace limo::physics {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// Writes every physics event its object receives as "<label>:<event>:<other object's name>".
class EventLog : public engine::Component {
  public:
    // The journal is borrowed, not owned. Several logs may write to the same one, which keeps
    // their events in a single order of arrival, and the label tells them apart.
    EventLog(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void on_trigger_enter(Collider& other) override { note("enter", other.object().name()); }
    void on_trigger_stay(Collider& other) override { note("stay", other.object().name()); }
    void on_trigger_exit(Collider& other) override { note("exit", other.object().name()); }
    void on_collision(const Collision& c) override {
        note("collision", c.collider->object().name());
        // Overwritten by each collision, so it describes the latest one.
        last = c;
    }

    // Counts the lines that begin with this log's label and the event: "stay" on the log "zone"
    // looks for "zone:stay:". The closing colon keeps one name from matching a longer one, and
    // lines of other logs sharing the journal are passed over.
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& line : *journal_)
            if (line.rfind(label_ + ":" + event + ":", 0) == 0) ++n;
        return n;
    }

    Collision last;

  private:
    void note(const std::string& event, const std::string& other) {
        journal_->push_back(label_ + ":" + event + ":" + other);
    }
    std::vector<std::string>* journal_;
    std::string label_;
};

// Drops repeated lines so a journal reads as the order of distinct events.
std::vector<std::string> distinct_runs(const std::vector<std::string>& journal) {
    // Just neighbouring repeats are dropped: enter, stay, stay, exit, enter becomes enter, stay,
    // exit, enter. A second entry after an exit therefore stays visible.
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (out.empty() || out.back() != line) out.push_back(line);
    return out;
}

// Returns the object so that a test can attach its listener in the same statement.
GameObject& make_trigger(Scene& s, const std::string& name, Vec3 at, Vec3 size) {
    GameObject& o = s.create(name);
    o.set_position(at);
    o.add_component<BoxCollider>(size).is_trigger = true;
    return o;
}

GameObject& make_dynamic_box(Scene& s, const std::string& name, Vec3 at, Vec3 size = {0.5f, 0.5f, 0.5f}) {
    GameObject& o = s.create(name);
    o.set_position(at);
    o.add_component<BoxCollider>(size);
    o.add_component<Rigidbody>(1.0f);
    return o;
}

TEST(PhysicsWorldTest, BoxFallingThroughTriggerEntersStaysAndExitsInOrder) {
    Engine engine;
    std::vector<std::string> journal;
    testing::load_test_scene(engine, [&](Scene& s) {
        make_trigger(s, "Zone", {0, 0, 0}, {4, 1, 4}).add_component<EventLog>(&journal, "zone");
        make_dynamic_box(s, "Box", {0, 3, 0});
    });
    // Three seconds are enough for the box to fall from y 3 through the zone, which spans -0.5 to
    // 0.5, and out below it.
    engine.run_frames(180);

    EXPECT_EQ(distinct_runs(journal),
              (std::vector<std::string>{"zone:enter:Box", "zone:stay:Box", "zone:exit:Box"}));
    auto& zone = *engine.find_object("Zone")->get_component<EventLog>();
    // The distinct list above would also hide an enter or exit that was sent twice in a row, so
    // these are counted in the full journal.
    EXPECT_EQ(zone.count("enter"), 1);
    EXPECT_EQ(zone.count("exit"), 1);
    EXPECT_GT(zone.count("stay"), 1);
    EXPECT_LT(engine.find_object("Box")->position().y, -1.0f);
}

TEST(PhysicsWorldTest, TheOtherSideHearsTheTriggerToo) {
    Engine engine;
    std::vector<std::string> journal;
    testing::load_test_scene(engine, [&](Scene& s) {
        make_trigger(s, "Zone", {0, 0, 0}, {4, 1, 4});
        // The listener sits on the falling box this time, and the zone has none.
        make_dynamic_box(s, "Box", {0, 3, 0}).add_component<EventLog>(&journal, "box");
    });
    engine.run_frames(180);
    EXPECT_EQ(distinct_runs(journal),
              (std::vector<std::string>{"box:enter:Zone", "box:stay:Zone", "box:exit:Zone"}));
}

// The expected count is colliders times time scale times the 50 fixed steps in one second. Two
// colliders at half speed give 2 * 0.5 * 50 = 50.
struct StayCase {
    int colliders_inside;
    float time_scale;
    int expected_stays;
};

class StayCountTest : public ::testing::TestWithParam<StayCase> {};

TEST_P(StayCountTest, OneStayPerFixedStepForEveryColliderInside) {
    const StayCase& c = GetParam();
    Engine engine;
    std::vector<std::string> journal;
    EventLog* zone = nullptr;
    testing::load_test_scene(engine, [&](Scene& s) {
        zone = &make_trigger(s, "Zone", {0, 0, 0}, {6, 2, 6}).add_component<EventLog>(&journal, "zone");
        // Static colliders standing in the zone: no body, nothing moves.
        for (int i = 0; i < c.colliders_inside; ++i) {
            GameObject& o = s.create("Post" + std::to_string(i));
            // The posts stand at x -1 and 0, well inside a zone that reaches 3 units to each side.
            o.set_position({float(i) - 1.0f, 0, 0});
            o.add_component<BoxCollider>(Vec3{0.3f, 0.3f, 0.3f});
        }
    });
    engine.set_time_scale(c.time_scale);
    // Drops whatever was recorded while loading, so that just the steps of the measured second are
    // counted.
    journal.clear();
    engine.run_frames(60);  // one second of unscaled time
    EXPECT_EQ(zone->count("stay"), c.expected_stays);
}

// The two zero rows have different causes: in one nothing is inside the zone, in the other a time
// scale of 0 lets no fixed step run.
INSTANTIATE_TEST_SUITE_P(Cases, StayCountTest,
                         ::testing::Values(StayCase{1, 1.0f, 50}, StayCase{2, 1.0f, 100},
                                           StayCase{0, 1.0f, 0}, StayCase{1, 0.0f, 0},
                                           StayCase{2, 0.5f, 50}));

TEST(PhysicsWorldTest, CollisionReachesBothObjectsOnce) {
    Engine engine;
    std::vector<std::string> journal;
    EventLog *ground = nullptr, *box = nullptr;
    testing::load_test_scene(engine, [&](Scene& s) {
        GameObject& g = s.create("Ground");
        // The ground is 1 thick, so this puts its top at y 0. The box is 0.5 high and comes to
        // rest with its centre at 0.25.
        g.set_position({0, -0.5f, 0});
        g.add_component<BoxCollider>(Vec3{20, 1, 20});
        ground = &g.add_component<EventLog>(&journal, "ground");
        box = &make_dynamic_box(s, "Box", {0, 2, 0}).add_component<EventLog>(&journal, "box");
    });
    engine.run_frames(180);  // falls, lands and rests
    // The box lies on the ground for the rest of the run, yet the count stays at one: contact that
    // merely continues is not reported again.
    EXPECT_EQ(ground->count("collision"), 1);
    EXPECT_EQ(box->count("collision"), 1);
    // Each side is told about the other one, not about itself.
    EXPECT_EQ(ground->last.object, engine.find_object("Box"));
    EXPECT_EQ(box->last.object, engine.find_object("Ground"));
    // The box's underside drops from 1.75 to 0, which under a gravity of 9.81 gives about 5.9 on
    // impact, so 3 leaves ample room.
    EXPECT_GT(box->last.relative_speed, 3.0f);  // fell about 1.75 m
    EXPECT_NEAR(engine.find_object("Box")->position().y, 0.25f, 0.05f);
}

// The two distances used lie 0.1 to either side of the ray's length of 1.5.
struct RayCase {
    float wall_distance;
    bool hits;
};

class RaycastTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastTest, RayOfOnePointFiveReachesWallsWithinItsLength) {
    Engine engine;
    testing::load_test_scene(engine, [&](Scene& s) {
        GameObject& wall = s.create("Wall");
        // The wall's near face stands at `wall_distance` along +Z.
        wall.set_position({0, 0, GetParam().wall_distance + 0.5f});
        wall.add_component<BoxCollider>(Vec3{4, 4, 1});
    });
    auto hit = engine.service<PhysicsWorld>().raycast({0, 0, 0}, {0, 0, 1}, 1.5f);
    // Compares whether there was a hit at all before any detail is read; the block below is
    // skipped when a miss was expected.
    ASSERT_EQ(hit.has_value(), GetParam().hits);
    if (hit) {
        EXPECT_EQ(&hit->collider->object(), engine.find_object("Wall"));
        EXPECT_NEAR(hit->distance, GetParam().wall_distance, 0.05f);
        EXPECT_NEAR(hit->point.z, GetParam().wall_distance, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycastTest, ::testing::Values(RayCase{1.4f, true}, RayCase{1.6f, false}));

TEST(PhysicsWorldTest, RaycastFiltersLayersTriggersAndIgnoredObject) {
    Engine engine;
    testing::load_test_scene(engine, [&](Scene& s) {
        // Along +Z the ray meets the trigger at 0.5, then Near at 1, then Far at 2. Each query
        // below changes one filter, and the name it returns shows which objects were let through.
        make_trigger(s, "Zone", {0, 0, 0.5f}, {1, 1, 0.2f});
        GameObject& near_wall = s.create("Near");
        near_wall.set_position({0, 0, 1});
        near_wall.set_layer(3);
        near_wall.add_component<BoxCollider>(Vec3{1, 1, 0.2f});
        GameObject& far_wall = s.create("Far");
        far_wall.set_position({0, 0, 2});
        far_wall.add_component<SphereCollider>(0.3f);
    });
    auto& world = engine.service<PhysicsWorld>();
    // The trigger is closer, but a plain ray cast passes through triggers.
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 5)->collider->object().name(), "Near");
    // The mask has every layer bit set except the one for layer 3, where Near stands.
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 5, ~layer_bit(3))->collider->object().name(), "Far");
    RaycastOptions with_triggers;
    with_triggers.hit_triggers = true;
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 5, with_triggers)->collider->object().name(), "Zone");
    RaycastOptions ignore_near;
    ignore_near.ignore = engine.find_object("Near");
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 5, ignore_near)->collider->object().name(), "Far");
    // Nothing lies straight up from the origin, and the result is empty rather than a hit at full
    // length.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 1, 0}, 5).has_value());
}

// Reads what the game reads from the other side of a trigger event.
class TagReader : public engine::Component {
  public:
    void on_trigger_enter(Collider& other) override {
        tag = other.object().tag();
        layer = other.object().layer();
    }
    std::string tag;
    // A starting value that differs from the expected 9, so an event that never came cannot pass
    // for one.
    int layer = -1;
};

TEST(PhysicsWorldTest, TagAndLayerComeFromTheOtherObject) {
    Engine engine;
    TagReader* reader = nullptr;
    testing::load_test_scene(engine, [&](Scene& s) {
        reader = &make_trigger(s, "Zone", {0, 0, 0}, {2, 2, 2}).add_component<TagReader>();
        GameObject& car = s.create("Car");
        car.set_tag("Player");
        car.set_layer(9);
        car.set_position({0, 0.2f, 0});
        // The car has no body. A plain collider overlapping the zone is enough for the enter
        // event.
        car.add_component<CapsuleCollider>(0.3f, 1.0f);
    });
    engine.run_frames(2);
    EXPECT_EQ(reader->tag, "Player");
    EXPECT_EQ(reader->layer, 9);
}

TEST(PhysicsWorldTest, DeactivatingGivesAnExitAndReactivatingANewEntry) {
    Engine engine;
    std::vector<std::string> journal;
    testing::load_test_scene(engine, [&](Scene& s) {
        make_trigger(s, "Zone", {0, 0, 0}, {2, 2, 2}).add_component<EventLog>(&journal, "zone");
        s.create("Post").add_component<SphereCollider>(0.2f);
    });
    engine.run_frames(3);
    engine.find_object("Post")->set_active(false);
    EXPECT_EQ(journal.back(), "zone:exit:Post");  // at once, not a step later
    engine.run_frames(3);
    engine.scenes().active()->find("Post")->set_active(true);
    engine.run_frames(3);
    // The exit between the two visits keeps their lines from being merged, so the second enter
    // shows up as a new event.
    EXPECT_EQ(distinct_runs(journal),
              (std::vector<std::string>{"zone:enter:Post", "zone:stay:Post", "zone:exit:Post",
                                        "zone:enter:Post", "zone:stay:Post"}));
}

TEST(PhysicsWorldTest, HidingTheZoneFromItsOwnStayEndsItsEvents) {
    // The checkpoint zone hides itself from inside a stay event; nothing more may reach it.
    class HideOnStay : public engine::Component {
      public:
        // Both A and B are inside, so two stays would be due in the same step. The first hides the
        // zone, and the second must then be dropped, as must those of all later steps.
        void on_trigger_stay(Collider&) override {
            ++stays;
            object().set_active(false);
        }
        int stays = 0;
    };
    Engine engine;
    HideOnStay* zone = nullptr;
    testing::load_test_scene(engine, [&](Scene& s) {
        GameObject& z = make_trigger(s, "Zone", {0, 0, 0}, {3, 2, 3});
        zone = &z.add_component<HideOnStay>();
        s.create("A").add_component<SphereCollider>(0.2f);
        s.create("B").add_component<SphereCollider>(0.2f);
    });
    engine.run_frames(30);
    EXPECT_EQ(zone->stays, 1);
}

TEST(PhysicsWorldTest, MovedStaticColliderIsDetectedOnTheNextStep) {
    Engine engine;
    std::vector<std::string> journal;
    testing::load_test_scene(engine, [&](Scene& s) {
        make_trigger(s, "Zone", {0, 0, 0}, {2, 2, 2}).add_component<EventLog>(&journal, "zone");
        GameObject& car = s.create("Car");
        // Far outside the zone, so the first five frames must leave the journal empty.
        car.set_position({50, 0, 0});
        car.add_component<BoxCollider>(Vec3{1, 1, 2});
    });
    engine.run_frames(5);
    EXPECT_TRUE(journal.empty());
    engine.find_object("Car")->set_position({0, 0, 0});
    // This frame lasts exactly one fixed step. The move must be noticed in that step, and the
    // enter and the first stay both arrive within it.
    engine.frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"zone:enter:Car", "zone:stay:Car"}));
}

TEST(PhysicsWorldTest, ChildColliderOfABodyReportsToItsObjectAndTheBodys) {
    Engine engine;
    std::vector<std::string> journal;
    testing::load_test_scene(engine, [&](Scene& s) {
        make_trigger(s, "Zone", {0, -2, 0}, {4, 1, 4});
        GameObject& car = s.create("Car");
        car.set_position({0, 1, 0});
        car.add_component<Rigidbody>(2.0f);
        car.add_component<EventLog>(&journal, "car");
        // The collider is on the child while the body is on the parent. Both objects carry a log,
        // since the event must reach each of them once.
        GameObject& chassis = s.create("Chassis", &car);
        chassis.add_component<BoxCollider>(Vec3{1, 0.5f, 2});
        chassis.add_component<EventLog>(&journal, "chassis");
    });
    engine.run_frames(60);
    auto& car = *engine.find_object("Car")->get_component<EventLog>();
    // Looked up through its parent, as the chassis is a child of the car.
    auto& chassis = *engine.find_object("Car")->find("Chassis")->get_component<EventLog>();
    EXPECT_EQ(car.count("enter"), 1);
    EXPECT_EQ(chassis.count("enter"), 1);
    EXPECT_LT(engine.find_object("Car")->position().y, 0.0f);  // the body fell, carrying its child
}

TEST(PhysicsWorldTest, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    Engine engine;
    testing::load_test_scene(engine, [&](Scene& s) {
        GameObject& pusher = s.create("Pusher");
        pusher.set_position({-2, 0, 0});
        pusher.add_component<BoxCollider>(Vec3{1, 1, 1});
        pusher.add_component<Rigidbody>(1.0f, true);
        make_dynamic_box(s, "Box", {0, 0, 0});
    });
    // There is no ground in this scene, and with gravity the box would drop out of the pusher's
    // path.
    engine.service<PhysicsWorld>().set_gravity({0, 0, 0});
    // Sixty moves of 0.05 take the pusher from x -2 to 1. Its front face starts at -1.5 and meets
    // the box's near side at -0.25 after about 25 frames, then carries the box along.
    for (int i = 0; i < 60; ++i) {
        GameObject& p = *engine.find_object("Pusher");
        p.set_position(p.position() + Vec3{0.05f, 0, 0});
        engine.frame(Engine::kHeadlessFrame);
    }
    EXPECT_GT(engine.find_object("Box")->position().x, 0.5f);
}

TEST(PhysicsWorldTest, SameInputsGiveSameEventsAndPoses) {
    // Builds a whole new engine and scene on each call, so the two runs share no state and can
    // match just by being repeatable.
    auto run = [] {
        Engine engine;
        std::vector<std::string> journal;
        testing::load_test_scene(engine, [&](Scene& s) {
            make_trigger(s, "Zone", {0, 0, 0}, {3, 1, 3}).add_component<EventLog>(&journal, "zone");
            GameObject& g = s.create("Ground");
            g.set_position({0, -3, 0});
            g.add_component<BoxCollider>(Vec3{20, 1, 20}).center = {0, 0, 0};
            // Neighbours are 0.3 apart sideways but 0.5 wide, so they land partly on one another.
            // Such off-centre contacts make small differences in solving order visible.
            for (int i = 0; i < 4; ++i)
                make_dynamic_box(s, "Box" + std::to_string(i), {0.3f * float(i), 2.0f + float(i), 0.1f});
        });
        engine.run_frames(240);
        // Adds a final position to the events, so runs that send the same events but end in
        // different places are told apart, to the six decimals of std::to_string.
        journal.push_back(std::to_string(engine.find_object("Box3")->position().x));
        return journal;
    };
    EXPECT_EQ(run(), run());
}

TEST(PhysicsWorldTest, VelocityCanBeReadAndReset) {
    Engine engine;
    testing::load_test_scene(engine, [&](Scene& s) { make_dynamic_box(s, "Box", {0, 10, 0}); });
    engine.run_frames(30);
    auto& body = *engine.find_object("Box")->get_component<Rigidbody>();
    // Half a second of free fall at 9.81 gives about 4.9 downwards, so the body was clearly moving
    // before the reset.
    EXPECT_LT(body.velocity().y, -3.0f);
    body.stop();
    // Read before another frame runs, because gravity would start to speed the body up again.
    EXPECT_FLOAT_EQ(body.speed(), 0.0f);
}

}  // namespace
}  // namespace limo::physics
