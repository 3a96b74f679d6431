/*
 * Steps an Engine frame by frame and checks what runs when: fixed steps, work posted from other
 * threads, and listeners called at the end of a frame. Posted work waits in a queue and runs on
 * the thread that calls frame. A frame-end listener lasts as long as the Subscription returned for
 * it. The last two tests cover post_awaited, which can hold the end of a frame until an outcome
 * arrives or a time limit passes.
 */
#include "platform/engine/engine.h"

#include <chrono>
#include <thread>

#include "tests/engine/engine_fixture.h"

namespace limo::engine {
namespace {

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
    // At half speed, 120 frames of 1/60 s are one second of game time, which adds 50 steps to the
    // 50 of the first second.
    engine.set_time_scale(0.5f);
    engine.run_frames(120);
    EXPECT_EQ(steps, 100);
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
    Engine engine;
    std::thread::id ran_on;
    std::thread worker([&] { engine.post([&] { ran_on = std::this_thread::get_id(); }); });
    // Joining first makes sure that the work has been posted, and that the checks below do not
    // race with the worker.
    worker.join();
    // A default id stands for no thread, so the work has not run on the worker either.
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
    // Throws away what the recorder wrote while it was being added, so the next check sees the
    // lines of one frame only.
    take(j);
    // The object is not deleted here: it still starts and gets its frame, and is disabled and
    // destroyed later in that same frame.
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
    // Removing a listener while the list is being run must neither upset the walk nor let "later"
    // still have its turn in this frame.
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
    // The subscription turns false by itself when the engine is destroyed.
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
        // With this set, the first frame waits at its end for the outcome, which comes after 100
        // ms, well within the 5 s limit. Without it both frames are over long before the worker
        // posts.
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
        // After the join the outcome has surely been posted, so one more frame must run it in
        // either case.
        worker.join();
        engine.frame(kFrame);
        EXPECT_TRUE(ran);
    }
}

TEST(FrameEnd, AnAwaitedOutcomeThatNeverComesHoldsTheFrameOnlyUntilItsLimit) {
    Engine engine;
    // Nothing is posted within the 50 ms, so the frame below can only return because of the limit.
    auto post = engine.post_awaited(std::chrono::milliseconds(50));
    engine.frame(kFrame);  // waits out the limit and goes on
    bool ran = false;
    post([&] { ran = true; });  // late: an ordinary post from now on
    EXPECT_FALSE(ran);
    engine.frame(kFrame);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace limo::engine
