/*
 * Checks when a component's delayed calls run and what stops them: cancelling by name, frozen
 * time, or the destruction of their object. Each test loads a scene with one Caller, queues calls
 * on it and steps the engine in frames of 1/60 s.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "tests/engine/engine_fixture.h"

namespace limo::engine {
namespace {

class Caller : public Component {};

TEST(DelayedCalls, RunOnTheFirstFrameTheirTimeHasPassedAndCanBeCancelledByName) {
    Engine engine;
    Caller* c = nullptr;
    load_test_scene(engine, [&](Scene& s) { c = &s.create("C").add_component<Caller>(); });
    std::vector<std::string> ran;
    c->invoke("fill", 0.5, [&] { ran.push_back("fill@" + std::to_string(engine.time().frame)); });
    c->invoke("drop", 0.5, [&] { ran.push_back("drop"); });
    // A second call under the same name does not replace the first; the single cancel below must
    // remove both.
    c->invoke("drop", 0.2, [&] { ran.push_back("drop early"); });
    std::uint64_t start = engine.time().frame;
    EXPECT_TRUE(c->is_invoking("drop"));
    c->cancel_invoke("drop");
    EXPECT_FALSE(c->is_invoking("drop"));
    // Twenty-nine frames are about 0.483 s, one frame short of the delay.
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
    // Two seconds of frames pass, but with a time scale of 0 none of it counts towards the 0.1 s.
    engine.run_frames(120);
    EXPECT_EQ(runs, 0);
    engine.set_time_scale(1);
    // Six frames are exactly 0.1 s of game time, and the call runs although its object is still
    // inactive.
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

}  // namespace
}  // namespace limo::engine
