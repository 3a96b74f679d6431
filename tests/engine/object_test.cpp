#include "platform/engine/object.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "tests/engine/engine_fixture.h"

namespace limo::engine {
namespace {

TEST(Lifecycle, SceneBuildRunsCreatedAndEnabledInBuildOrderThenStartsBeforeFirstTick) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    load_test_scene(engine, [&](Scene& s) {
        auto& a = s.create("A");
        a.add_component<Recorder>(&j, "a");
        auto& hidden = s.create("Hidden");
        hidden.add_component<Recorder>(&j, "hidden");
        hidden.set_active(false);
        auto& b = a.create_child("B");
        b.add_component<Recorder>(&j, "b1");
        b.add_component<Recorder>(&j, "b2");
        // Nothing runs while the builder is still making objects.
        EXPECT_THAT(j, IsEmpty());
    });
    // The load frame: created/enabled at step 1, started at step 3, ticked at step 5.
    EXPECT_THAT(take(j),
                ElementsAre("a:created", "a:enabled", "b1:created", "b1:enabled", "b2:created", "b2:enabled",
                            "a:started", "b1:started", "b2:started", "a:frame", "b1:frame", "b2:frame"));
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("a:frame", "b1:frame", "b2:frame"));
}

// Clones an object from a template during its frame tick, once.
class Spawner : public Component {
  public:
    Spawner(const GameObject* tmpl, std::vector<std::string>* j) : template_(tmpl), j_(j) {}
    void on_frame() override {
        if (spawned_) return;
        spawned_ = &engine().instantiate(*template_, {1, 2, 3}, Quat::yaw(90));
        j_->push_back("spawned");
    }
    const GameObject* template_;
    std::vector<std::string>* j_;
    GameObject* spawned_ = nullptr;
};

TEST(Lifecycle, CloneMadeDuringPlayIsCreatedAtOnceAndStartsNextFrame) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    Spawner* spawner = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        auto& tmpl = s.create_template("Car");
        tmpl.add_component<Recorder>(&j, "clone");
        tmpl.create_child("Wheel").set_local_position({0, 0, 2});
        spawner = &s.create("Spawner").add_component<Spawner>(&tmpl, &j);
    });
    EXPECT_THAT(take(j), ElementsAre("clone:created", "clone:enabled", "spawned"));
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("clone:started", "clone:frame"));

    GameObject& clone = *spawner->spawned_;
    EXPECT_EQ(clone.position(), (Vec3{1, 2, 3}));
    // The child keeps its local offset and turns with the clone.
    Vec3 wheel = clone.child(0).position();
    EXPECT_NEAR(wheel.x, 3.0f, 1e-5);
    EXPECT_NEAR(wheel.z, 3.0f, 1e-5);
    EXPECT_FALSE(clone.is_template());
}

TEST(Lifecycle, DeactivateAndReactivateRunDisabledAndEnabledButNeverCreatedTwice) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject* parent = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        parent = &s.create("Parent");
        parent->create_child("Child").add_component<Recorder>(&j, "c");
    });
    take(j);
    parent->set_active(false);
    EXPECT_THAT(take(j), ElementsAre("c:disabled"));
    engine.frame(kFrame);
    EXPECT_THAT(take(j), IsEmpty());
    parent->set_active(true);
    EXPECT_THAT(take(j), ElementsAre("c:enabled"));
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("c:frame"));
}

TEST(Lifecycle, StartWaitsUntilTheObjectIsFirstActiveAndTheComponentEnabled) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject* late = nullptr;
    Recorder* off = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        late = &s.create("Late");
        late->add_component<Recorder>(&j, "late");
        late->set_active(false);
        off = &s.create("Off").add_component<Recorder>(&j, "off");
        off->set_enabled(false);
    });
    // A disabled component is created with its object, but neither enabled nor started.
    EXPECT_THAT(take(j), ElementsAre("off:created"));
    engine.run_frames(3);
    EXPECT_THAT(take(j), IsEmpty());
    late->set_active(true);
    off->set_enabled(true);
    EXPECT_THAT(take(j), ElementsAre("late:created", "late:enabled", "off:enabled"));
    engine.frame(kFrame);
    // Start (and tick) order is creation order: "off" was created with the scene, "late" only now.
    EXPECT_THAT(take(j), ElementsAre("off:started", "late:started", "off:frame", "late:frame"));
}

// A component held back from starting starts on the frame after the one change that lets it, however
// many frames passed with nothing changing.
TEST(Lifecycle, AWaitingComponentStartsOnTheFrameAfterTheOneChangeThatLetsIt) {
    struct Case {
        const char* change;
        std::function<void(GameObject&, Recorder&, GameObject&shelter)> hold, release;
    };
    const Case cases[] = {
        {"enabled", [](GameObject&, Recorder& r, GameObject&) { r.set_enabled(false); },
         [](GameObject&, Recorder& r, GameObject&) { r.set_enabled(true); }},
        {"shown", [](GameObject& o, Recorder&, GameObject&) { o.set_active(false); },
         [](GameObject& o, Recorder&, GameObject&) { o.set_active(true); }},
        {"moved out of a hidden parent", [](GameObject& o, Recorder&, GameObject& s) { o.set_parent(&s); },
         [](GameObject& o, Recorder&, GameObject&) { o.set_parent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
        Engine engine;
        GameObject* shelter = nullptr;
        load_test_scene(engine, [&](Scene& s) {
            shelter = &s.create("Shelter");
            shelter->set_active(false);
        });
        engine.run_frames(2);
        // Made between frames, so created at once; held back before the frame that would start it.
        GameObject& o = engine.scenes().active()->create("Waiting");
        Recorder& r = o.add_component<Recorder>(&j, "w");
        c.hold(o, r, *shelter);
        engine.run_frames(3);
        EXPECT_THAT(j, ::testing::Not(::testing::Contains("w:started")));
        c.release(o, r, *shelter);
        take(j);
        engine.frame(kFrame);
        EXPECT_THAT(take(j), ElementsAre("w:started", "w:frame"));
    }
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndWeakHandlesReadAbsent) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject* doomed = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        doomed = &s.create("Doomed");
        doomed->add_component<Recorder>(&j, "d");
        doomed->create_child("Part").add_component<Recorder>(&j, "p");
    });
    take(j);
    Weak<GameObject> handle = doomed->handle();
    Weak<Recorder> component = GameObject::weak(doomed->get_component<Recorder>());
    engine.destroy(*doomed);
    EXPECT_TRUE(handle);  // still there until the end of the frame
    EXPECT_EQ(engine.find_first<Recorder>(), nullptr) << "an object on its way out is not found";
    engine.frame(kFrame);
    EXPECT_THAT(take(j),
                ElementsAre("d:frame", "p:frame", "d:disabled", "p:disabled", "d:destroyed", "p:destroyed"));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(engine.scenes().active()->find("Doomed"), nullptr);
}

TEST(Lifecycle, TwoRootsOfOneSceneDestroyedInTheSameFrameBothGo) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject *first = nullptr, *second = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        first = &s.create("First");
        first->add_component<Recorder>(&j, "a");
        second = &s.create("Second");
        second->add_component<Recorder>(&j, "b");
        s.create("Stays");
    });
    take(j);
    engine.destroy(*first);
    engine.destroy(*second);
    engine.frame(kFrame);
    EXPECT_THAT(take(j),
                ElementsAre("a:frame", "b:frame", "a:disabled", "b:disabled", "a:destroyed", "b:destroyed"));
    EXPECT_EQ(engine.scenes().active()->find("First"), nullptr);
    EXPECT_EQ(engine.scenes().active()->find("Second"), nullptr);
    EXPECT_NE(engine.scenes().active()->find("Stays"), nullptr);
}

// Destroying most of a scene over a few frames (the engine closes the gaps its lists keep in one pass
// now and then) leaves the rest ticking, found and listed in the order they were made, with clones made
// in between after them.
TEST(Lifecycle, ManyDestroysKeepTheSurvivorsInCreationOrder) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    std::vector<GameObject*> objects;
    GameObject* tmpl = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        for (int i = 0; i < 100; ++i) {
            objects.push_back(&s.create(std::to_string(i)));
            objects.back()->add_component<Recorder>(&j, std::to_string(i));
        }
        tmpl = &s.create_template("Clone");
        tmpl->add_component<Recorder>(&j, "clone");
    });
    std::vector<Weak<GameObject>> gone;
    std::vector<bool> alive(objects.size(), true);
    for (int round = 0; round < 3; ++round) {
        // Each round keeps the multiples of 2, then of 4, then of 32.
        const std::size_t keep_every = round == 0 ? 2 : round == 1 ? 4 : 32;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (i % keep_every == 0 || !alive[i]) continue;
            gone.push_back(objects[i]->handle());
            engine.destroy(*objects[i]);
            alive[i] = false;
        }
        engine.frame(kFrame);
        if (round == 0) engine.instantiate(*tmpl, {}, {});
    }
    for (auto& g : gone) EXPECT_FALSE(g);
    take(j);
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("0:frame", "32:frame", "64:frame", "96:frame", "clone:frame"));
    std::vector<std::string> listed;
    for (const auto& o : engine.scenes().active()->objects()) listed.push_back(o->name());
    EXPECT_THAT(listed, ElementsAre("0", "32", "64", "96", "Clone"));
    std::vector<std::string> found;
    for (auto* r : engine.find_all<Recorder>()) found.push_back(r->object().name());
    EXPECT_THAT(found, ElementsAre("0", "32", "64", "96", "Clone"));
    // The same again for one of the survivors: still destroyable once its neighbours have gone.
    engine.destroy(*objects[32]);
    engine.frame(kFrame);
    EXPECT_EQ(engine.scenes().active()->find("32"), nullptr);
    EXPECT_EQ(engine.scenes().active()->objects().size(), 4u);
}

// What a tick changes is seen by the ticks after it in the same frame: a component enabled, disabled,
// shown, hidden or moved ticks (or not) as it stands when its turn comes; one whose turn has passed waits
// for the next frame; an object to be destroyed still ticks until the frame ends.
TEST(Lifecycle, ATickSeesWhatTheTicksBeforeItChangedInTheSameFrame) {
    struct Actor : Recorder {
        using Recorder::Recorder;
        std::function<void()> act;
        void on_frame() override {
            Recorder::on_frame();
            if (act) std::exchange(act, {})();
        }
    };
    std::vector<std::string> j;
    Engine engine;
    std::map<std::string, GameObject*> o;
    Actor* actor = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        auto add = [&](const std::string& name, GameObject* parent = nullptr) {
            o[name] = &s.create(name, parent);
            o[name]->add_component<Recorder>(&j, name);
        };
        add("early");
        o["actor"] = &s.create("actor");
        actor = &o["actor"]->add_component<Actor>(&j, "actor");
        add("disabled");
        add("enabled");
        o["hidden"] = &s.create("hidden");
        add("in_hidden", o["hidden"]);
        o["shown"] = &s.create("shown");
        add("in_shown", o["shown"]);
        add("moved");
        add("destroyed");
    });
    auto frames = [&j] {
        std::vector<std::string> out;
        for (auto& line : take(j))
            if (line.ends_with(":frame")) out.push_back(line.substr(0, line.size() - 6));
        return out;
    };
    auto tick = [&o](const std::string& name) { return o[name]->get_component<Recorder>(); };
    frames();  // the first frame's
    tick("early")->set_enabled(false);
    tick("enabled")->set_enabled(false);
    o["shown"]->set_active(false);
    engine.frame(kFrame);
    EXPECT_THAT(frames(), ElementsAre("actor", "disabled", "in_hidden", "moved", "destroyed"));

    actor->act = [&] {
        tick("early")->set_enabled(true);
        tick("disabled")->set_enabled(false);
        tick("enabled")->set_enabled(true);
        o["hidden"]->set_active(false);
        o["shown"]->set_active(true);
        o["moved"]->set_parent(o["hidden"]);
        engine.destroy(*o["destroyed"]);
        engine.scenes().active()->create("made").add_component<Recorder>(&j, "made");
    };
    engine.frame(kFrame);
    EXPECT_THAT(frames(), ElementsAre("actor", "enabled", "in_shown", "destroyed"));
    engine.frame(kFrame);
    EXPECT_THAT(frames(), ElementsAre("early", "actor", "enabled", "in_shown", "made"));
    o["hidden"]->set_active(true);
    engine.frame(kFrame);
    EXPECT_THAT(frames(), ElementsAre("early", "actor", "enabled", "in_hidden", "in_shown", "moved", "made"));
}

TEST(Lifecycle, FindFirstWalksCreationOrderAndSkipsInactiveObjects) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    Recorder *first = nullptr, *second = nullptr, *third = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        first = &s.create("1").add_component<Recorder>(&j, "1");
        second = &s.create("2").add_component<Recorder>(&j, "2");
        third = &s.create("3").add_component<Recorder>(&j, "3");
    });
    EXPECT_EQ(engine.find_first<Recorder>(), first);
    first->object().set_active(false);
    EXPECT_EQ(engine.find_first<Recorder>(), second);
    EXPECT_THAT(engine.find_all<Recorder>(), ElementsAre(second, third));
    first->object().set_active(true);
    EXPECT_EQ(engine.find_first<Recorder>(), first);
    // Each answer follows what changed since the last one: a move under a hidden parent, a destroy.
    auto& hidden = engine.scenes().active()->create("Hidden");
    hidden.set_active(false);
    first->object().set_parent(&hidden);
    EXPECT_EQ(engine.find_first<Recorder>(), second);
    first->object().set_parent(nullptr);
    EXPECT_EQ(engine.find_first<Recorder>(), first);
    engine.destroy(first->object());
    EXPECT_EQ(engine.find_first<Recorder>(), second);
}

TEST(Transforms, WorldPlacementFollowsTheParent) {
    Engine engine;
    GameObject *parent = nullptr, *child = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        parent = &s.create("P");
        child = &parent->create_child("C");
    });
    parent->set_position_and_rotation({10, 0, 0}, Quat::yaw(90));
    child->set_local_position({0, 0, 1});
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    std::uint64_t before = child->transform_version();
    parent->set_position({0, 0, 0});
    EXPECT_GT(child->transform_version(), before) << "moving a parent moves the child";
    child->set_position({5, 0, 5});
    EXPECT_NEAR(child->position().x, 5, 1e-5);
    EXPECT_NEAR(child->position().z, 5, 1e-5);
}

}  // namespace
}  // namespace limo::engine
