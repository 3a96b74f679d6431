#include "platform/engine/routine.h"

#include "platform/engine/engine.h"
#include "tests/engine/engine_fixture.h"

namespace limo::engine {
namespace {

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

}  // namespace
}  // namespace limo::engine
