#include "platform/engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "tests/support/faulty_vfs.h"
#include "tests/support/recorder.h"

namespace limo::engine {
namespace {

using limo::testing::load_test_scene;
using limo::testing::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kFrame = Engine::kHeadlessFrame;

std::vector<std::string> take(std::vector<std::string>& journal) {
    return std::exchange(journal, {});
}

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

// ---- delayed calls
// -----------------------------------------------------------------------------------------

class Caller : public Component {};

TEST(DelayedCalls, RunOnTheFirstFrameTheirTimeHasPassedAndCanBeCancelledByName) {
    Engine engine;
    Caller* c = nullptr;
    load_test_scene(engine, [&](Scene& s) { c = &s.create("C").add_component<Caller>(); });
    std::vector<std::string> ran;
    c->invoke("fill", 0.5, [&] { ran.push_back("fill@" + std::to_string(engine.time().frame)); });
    c->invoke("drop", 0.5, [&] { ran.push_back("drop"); });
    c->invoke("drop", 0.2, [&] { ran.push_back("drop early"); });
    std::uint64_t start = engine.time().frame;
    EXPECT_TRUE(c->is_invoking("drop"));
    c->cancel_invoke("drop");
    EXPECT_FALSE(c->is_invoking("drop"));
    engine.run_frames(29);
    EXPECT_THAT(ran, IsEmpty());
    engine.frame(kFrame);  // 30 frames of 1/60 s: exactly 0.5 s
    EXPECT_THAT(ran, ElementsAre("fill@" + std::to_string(start + 30)));
    EXPECT_FALSE(c->is_invoking("fill"));
}

TEST(DelayedCalls, RunOnDeactivatedObjectsButNotWhileTimeIsFrozen) {
    Engine engine;
    Caller* c = nullptr;
    load_test_scene(engine, [&](Scene& s) { c = &s.create("C").add_component<Caller>(); });
    int runs = 0;
    c->invoke("hidden", 0.1, [&] { ++runs; });
    c->object().set_active(false);
    engine.set_time_scale(0);
    engine.run_frames(120);
    EXPECT_EQ(runs, 0);
    engine.set_time_scale(1);
    engine.run_frames(6);
    EXPECT_EQ(runs, 1);
}

TEST(DelayedCalls, DroppedWithTheirComponent) {
    Engine engine;
    Caller* c = nullptr;
    load_test_scene(engine, [&](Scene& s) { c = &s.create("C").add_component<Caller>(); });
    int runs = 0;
    c->invoke("later", 0.1, [&] { ++runs; });
    engine.destroy(c->object());
    engine.run_frames(30);
    EXPECT_EQ(runs, 0);
}

// ---- routines
// ----------------------------------------------------------------------------------------------

class Typist : public Component {
  public:
    Routine type(double pause) {
        for (;;) {
            ++steps;
            step_frames.push_back(engine().time().frame);
            co_await wait_seconds(pause);
        }
    }
    Routine every_frame() {
        for (;;) {
            ++steps;
            co_await next_frame();
        }
    }
    int steps = 0;
    std::vector<std::uint64_t> step_frames;
};

TEST(Routines, FirstStepRunsAtOnceAndATinyWaitResumesOnTheNextFrame) {
    Engine engine;
    Typist* t = nullptr;
    load_test_scene(engine, [&](Scene& s) { t = &s.create("T").add_component<Typist>(); });
    std::uint64_t f = engine.time().frame;
    t->start_routine(t->type(0.0001));
    EXPECT_EQ(t->steps, 1);
    engine.run_frames(3);
    EXPECT_THAT(t->step_frames, ElementsAre(f, f + 1, f + 2, f + 3));
}

// A frame passes over the delayed calls and the routines while none can be due; what is scheduled sooner
// than everything already waiting, from a call, a routine or outside, is still run on its own frame.
TEST(Routines, WorkScheduledSoonerThanAllThatWaitsRunsOnItsFrame) {
    Engine engine;
    Typist* t = nullptr;
    load_test_scene(engine, [&](Scene& s) { t = &s.create("T").add_component<Typist>(); });
    const std::uint64_t f = engine.time().frame;
    std::vector<std::string> ran;
    auto at = [&](const std::string& what) {
        ran.push_back(what + "@" + std::to_string(engine.time().frame - f));
    };
    t->invoke("long", 100, [] {});
    t->start_routine(t->type(100));
    t->invoke("first", 0.2, [&] {
        at("first");
        t->invoke("second", 0.1, [&] { at("second"); });
        t->start_routine(t->type(0.05));
    });
    engine.run_frames(12);
    t->invoke("third", 0, [&] { at("third"); });
    engine.run_frames(10);
    EXPECT_THAT(ran, ElementsAre("first@12", "third@13", "second@18"));
    // The second routine's steps: at once on frame 12, then every 0.05 s (3 frames).
    EXPECT_THAT(t->step_frames, ElementsAre(f, f + 12, f + 15, f + 18, f + 21));
}

TEST(Routines, WaitInGameTimeHoldsWhileTheTimeScaleIsZero) {
    Engine engine;
    Typist* t = nullptr;
    load_test_scene(engine, [&](Scene& s) { t = &s.create("T").add_component<Typist>(); });
    t->start_routine(t->type(0.05));
    engine.set_time_scale(0);
    engine.run_frames(30);
    EXPECT_EQ(t->steps, 1);
    engine.set_time_scale(1);
    engine.run_frames(3);  // 0.05 s at 1/60 s a frame
    EXPECT_EQ(t->steps, 2);
}

TEST(Routines, StopWhenTheObjectIsDeactivatedAndNeverResumeAfterDestroy) {
    Engine engine;
    Typist *t = nullptr, *u = nullptr;
    load_test_scene(engine, [&](Scene& s) {
        t = &s.create("T").add_component<Typist>();
        u = &s.create("U").add_component<Typist>();
    });
    RoutineId id = t->start_routine(t->every_frame());
    u->start_routine(u->every_frame());
    engine.run_frames(2);
    EXPECT_EQ(t->steps, 3);
    t->object().set_active(false);
    EXPECT_FALSE(t->routine_running(id));
    t->object().set_active(true);
    engine.run_frames(5);
    EXPECT_EQ(t->steps, 3) << "reactivating does not bring a stopped routine back";

    engine.destroy(u->object());
    engine.run_frames(3);  // u is freed at the end of the first of these frames; nothing may touch it
    EXPECT_EQ(engine.find_first<Typist>(), t);
}

class SelfHider : public Component {
  public:
    Routine hide_then_count() {
        object().set_active(false);  // stops this very routine while it runs
        ++after;
        co_await next_frame();
        ++after;
    }
    int after = 0;
};

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextSuspension) {
    Engine engine;
    SelfHider* h = nullptr;
    load_test_scene(engine, [&](Scene& s) { h = &s.create("H").add_component<SelfHider>(); });
    h->start_routine(h->hide_then_count());
    engine.run_frames(3);
    EXPECT_EQ(h->after, 1);
}

TEST(Routines, StartOnAnInactiveObjectIsRefusedWithALogLine) {
    Engine engine;
    engine.log().start_capture();
    Typist* t = nullptr;
    load_test_scene(engine, [&](Scene& s) { t = &s.create("T").add_component<Typist>(); });
    t->object().set_active(false);
    EXPECT_EQ(t->start_routine(t->every_frame()), 0u);
    EXPECT_EQ(t->steps, 0);
    EXPECT_THAT(engine.log().captured(), ElementsAre("Routine not started: object \"T\" is inactive"));
}

// ---- fixed steps and the main-thread queue ----------------------------------------------------------------

TEST(FixedSteps, FiftyPerSecondOfGameTimeAndNoneWhileFrozen) {
    Engine engine;
    int steps = 0;
    engine.add_fixed_step_listener([&](double dt) {
        EXPECT_DOUBLE_EQ(dt, 0.02);
        ++steps;
    });
    engine.run_frames(60);
    EXPECT_EQ(steps, 50);
    engine.set_time_scale(0);
    engine.run_frames(60);
    EXPECT_EQ(steps, 50);
    engine.set_time_scale(0.5f);
    engine.run_frames(120);
    EXPECT_EQ(steps, 100);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
    Engine engine;
    std::thread::id ran_on;
    std::thread worker([&] { engine.post([&] { ran_on = std::this_thread::get_id(); }); });
    worker.join();
    EXPECT_EQ(ran_on, std::thread::id{});
    engine.frame(kFrame);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// ---- frame-end listeners
// ------------------------------------------------------------------------------------------------------

TEST(FrameEnd, ListenersRunAfterTheDeletesInTheOrderTheySubscribedUntilDropped) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject* doomed = nullptr;
    load_test_scene(engine, [&](Scene& s) { doomed = &s.create("Doomed"); });
    doomed->add_component<Recorder>(&j, "d");
    Subscription first = engine.add_frame_end_listener([&] { j.push_back("first"); });
    Subscription second = engine.add_frame_end_listener([&] { j.push_back("second"); });
    take(j);
    engine.destroy(*doomed);
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("d:started", "d:frame", "d:disabled", "d:destroyed", "first", "second"));

    first.reset();
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("second"));
    { Subscription dropped = std::move(second); }
    engine.frame(kFrame);
    EXPECT_THAT(take(j), IsEmpty());
}

TEST(FrameEnd, AListenerMayDropItselfOrAnotherAndOneAddedMeanwhileWaitsForTheNextFrame) {
    Engine engine;
    std::vector<std::string> j;
    Subscription self, later, added;
    self = engine.add_frame_end_listener([&] {
        j.push_back("self");
        self.reset();
        later.reset();
        added = engine.add_frame_end_listener([&] { j.push_back("added"); });
    });
    later = engine.add_frame_end_listener([&] { j.push_back("later"); });
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("self"));
    engine.frame(kFrame);
    EXPECT_THAT(take(j), ElementsAre("added"));
}

TEST(FrameEnd, ASubscriptionMayOutliveItsEngine) {
    Subscription kept;
    {
        Engine engine;
        kept = engine.add_frame_end_listener([] {});
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept);
    kept.reset();  // nothing left to remove from
}

TEST(FrameEnd, AnAwaitedOutcomeFromASlowThreadRunsOnTheNextFrameWithDeterministicLoads) {
    struct Case {
        bool deterministic;
        bool ran_on_next_frame;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.deterministic ? "deterministic" : "as on a device");
        EngineOptions options;
        options.deterministic_loads = c.deterministic;
        Engine engine(options);
        auto post = engine.post_awaited(std::chrono::seconds(5));
        bool ran = false;
        std::thread worker([&, post] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            post([&] { ran = true; });
        });
        engine.frame(kFrame);  // the outcome is awaited at this frame's end...
        engine.frame(kFrame);  // ...and handed out here
        EXPECT_EQ(ran, c.ran_on_next_frame);
        worker.join();
        engine.frame(kFrame);
        EXPECT_TRUE(ran);
    }
}

TEST(FrameEnd, AnAwaitedOutcomeThatNeverComesHoldsTheFrameOnlyUntilItsLimit) {
    Engine engine;
    auto post = engine.post_awaited(std::chrono::milliseconds(50));
    engine.frame(kFrame);  // waits out the limit and goes on
    bool ran = false;
    post([&] { ran = true; });  // late: an ordinary post from now on
    EXPECT_FALSE(ran);
    engine.frame(kFrame);
    EXPECT_TRUE(ran);
}

// ---- scenes
// ------------------------------------------------------------------------------------------------

void add_scene(Engine& engine, const std::string& name, std::vector<std::string>* j) {
    engine.scenes().add({name, [name, j](Scene& s) { s.create(name).add_component<Recorder>(j, name); }, {}});
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowedThenActivatesOnALaterFrame) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    add_scene(engine, "Menu", &j);
    engine.scenes().add({"Level",
                         [&](Scene& s) {
                             ASSERT_NE(s.prepared<int>(), nullptr);
                             EXPECT_EQ(*s.prepared<int>(), 42);
                             s.create("Level").add_component<Recorder>(&j, "level");
                         },
                         [] { return std::any(42); }});
    engine.scenes().load("Menu");
    engine.frame(kFrame);
    take(j);

    auto op = engine.scenes().load_async("Level");
    op->set_allow_activation(false);
    engine.run_frames(10);
    take(j);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(engine.scenes().active_name(), "Menu");

    op->set_allow_activation(true);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    engine.frame(kFrame);
    EXPECT_TRUE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().active_name(), "Level");
    EXPECT_THAT(take(j), ElementsAre("Menu:disabled", "Menu:destroyed", "level:created", "level:enabled",
                                     "level:started", "level:frame"));
}

TEST(Scenes, UnknownNameIsRefusedWithOneLogLineAndTheSceneKeepsRunning) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    engine.log().start_capture();
    add_scene(engine, "Menu", &j);
    engine.scenes().load("Menu");
    engine.frame(kFrame);
    take(j);
    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    auto op = engine.scenes().load_async("Nowhere");
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(engine.scenes().load(7));
    engine.run_frames(3);
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    EXPECT_THAT(take(j), ElementsAre("Menu:frame", "Menu:frame", "Menu:frame"));
    EXPECT_THAT(engine.log().captured(),
                ElementsAre("Scene \"Nowhere\" is not in the build list; staying in \"Menu\"",
                            "Scene \"Nowhere\" is not in the build list; staying in \"Menu\"",
                            "Scene number 7 is not in the build list; staying in \"Menu\""));
}

TEST(Scenes, APreparationThatFailsIsLoggedAndTheSceneKeepsRunning) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    engine.log().start_capture();
    add_scene(engine, "Menu", &j);
    engine.scenes().add(
        {"Broken", [](Scene&) {}, []() -> std::any { throw std::runtime_error("map data damaged"); }});
    engine.scenes().load("Menu");
    engine.frame(kFrame);
    auto op = engine.scenes().load_async("Broken");
    engine.run_frames(2);
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(engine.scenes().active_name(), "Menu");
    EXPECT_THAT(
        engine.log().captured(),
        ElementsAre("Scene \"Broken\" could not be prepared (map data damaged); staying in \"Menu\""));
}

TEST(Scenes, KeptAliveObjectSurvivesTwoLoadsAndWeakHandlesIntoUnloadedScenesReadAbsent) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    GameObject* record = nullptr;
    engine.scenes().add({"Startup",
                         [&](Scene& s) {
                             record = &s.create("Record");
                             record->add_component<Recorder>(&j, "record");
                             record->create_child("Part");
                             s.create("Local");
                         },
                         {}});
    add_scene(engine, "A", &j);
    add_scene(engine, "B", &j);
    engine.scenes().load("Startup");
    engine.frame(kFrame);
    engine.scenes().keep_alive(*record);
    Weak<GameObject> local = engine.scenes().active()->find("Local")->handle();

    engine.scenes().load("A");
    engine.frame(kFrame);
    EXPECT_FALSE(local);
    engine.scenes().load(2);
    engine.frame(kFrame);
    EXPECT_EQ(engine.scenes().active_name(), "B");
    EXPECT_TRUE(record->handle());
    EXPECT_EQ(record->child_count(), 1u);
    EXPECT_EQ(engine.find_object("Record"), record);
    auto journal = take(j);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "record:destroyed"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "record:frame"), 3);
}

// Keeps its own object alive from its created hook, as the ad record does at start-up.
class KeepsItselfAlive : public Component {
  public:
    void on_created() override { engine().scenes().keep_alive(object()); }
};

TEST(Scenes, KeepAliveFromACreatedHookLeavesTheRestOfTheBuildToBeCreated) {
    std::vector<std::string> j;  // outlives the engine, whose shut-down still writes to it
    Engine engine;
    load_test_scene(engine, [&](Scene& s) {
        auto& record = s.create("Record");
        record.add_component<KeepsItselfAlive>();
        record.create_child("Part").add_component<Recorder>(&j, "part");
        s.create("Next").add_component<Recorder>(&j, "next");
        s.create("Last").add_component<Recorder>(&j, "last");
    });
    EXPECT_THAT(take(j), ElementsAre("part:created", "part:enabled", "next:created", "next:enabled",
                                     "last:created", "last:enabled", "part:started", "next:started",
                                     "last:started", "part:frame", "next:frame", "last:frame"));
}

TEST(Assets, ReleaseUnusedDropsOnlyWhatNothingHolds) {
    AssetCache cache;
    int loads = 0;
    auto load = [&] {
        ++loads;
        return std::make_shared<std::string>("mesh");
    };
    auto held = cache.get<std::string>("held", load);
    cache.get<std::string>("loose", load);
    EXPECT_EQ(cache.get<std::string>("held", load), held);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(cache.release_unused(), 1u);
    EXPECT_TRUE(cache.contains("held"));
    EXPECT_FALSE(cache.contains("loose"));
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
// A store that could not take a write gets another chance at the next scene change.
TEST(Scenes, SceneChangeWritesTheChangesTheStoreCouldNotTakeBefore) {
    auto& vfs = limo::testing::FaultyVfs::install();
    const auto folder =
        std::filesystem::temp_directory_path() / ("limo-scenes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EngineOptions options;
    options.prefs_path = folder / "prefs.db";
    {
        Engine engine(options);
        engine.scenes().add({"Next", [](Scene& s) { s.create("Nothing"); }, {}});
        vfs.set(limo::testing::FaultyVfs::Fault::full);
        EXPECT_FALSE(engine.prefs().set_int("Unlock", 3));
        vfs.set(limo::testing::FaultyVfs::Fault::none);
        engine.frame(Engine::kHeadlessFrame);
        EXPECT_TRUE(engine.prefs().has_unsaved_changes()) << "only a scene change or a write tries again";
        engine.scenes().load("Next");
        engine.frame(Engine::kHeadlessFrame);
        EXPECT_FALSE(engine.prefs().has_unsaved_changes());
        EXPECT_EQ(Prefs(options.prefs_path, engine.log()).get_int("Unlock"), 3);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace limo::engine
