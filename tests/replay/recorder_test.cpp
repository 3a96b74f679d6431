/*
 * Checks that input caught in one run plays back in another with the same result. The first test
 * drives an engine by hand and compares the caught list row by row. The second carries a recording
 * from one engine to a fresh one, then compares the final state, the frame count and the clock. In
 * both, the recorder starts before the scene loads, so the loading frame belongs to the run.
 */
#include "platform/replay/recorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/replay/replayer.h"
#include "platform/runner/runner.h"
#include "platform/ui/ui_system.h"
#include "tests/support/recorder.h"

namespace limo::replay {
namespace {

// Presses space on every frame: the game's own input, made again by any replay.
class SpacePresser : public engine::Component {
  public:
    void on_frame() override {
        auto& keys = engine().service<media::Keyboard>();
        keys.held(media::Key::Space) ? keys.release(media::Key::Space) : keys.press(media::Key::Space);
    }
};

void build(engine::Scene& scene) {
    scene.create("Presser").add_component<SpacePresser>();
}

TEST(Recorder, KeepsTheInputFromOutsideOnItsFrameAndLeavesTheGamesOwnOut) {
    engine::Engine engine;
    Recorder recorder(engine);
    recorder.start("test build");
    limo::testing::load_test_scene(engine, build);
    auto& keys = engine.service<media::Keyboard>();
    keys.press(media::Key::W);
    keys.press(media::Key::W);  // held already: no new press
    engine.run_frames(2);
    engine.service<media::Gamepad>().set_connected(true);
    engine.service<media::Gamepad>().set_axis(media::Gamepad::Axis::LeftX, -0.5f);
    engine.service<ui::UiSystem>().click(100, 200);
    engine.frame(0.05);
    keys.release(media::Key::W);
    recorder.command("teleport car zone");
    engine.run_frames(3);
    const Recording r = recorder.finish("default", nlohmann::json::object());

    using K = Input::Kind;
    struct Row {
        K kind;
        std::uint64_t frame;
        std::string name;
        double a, b;
    };
    // Loading has run one frame, so W goes down at frame 1 and the pad input falls at 1 + 2 = 3.
    // Input given between frames carries the number of the last finished frame; a frame length
    // carries the number of the frame it made, here 4. The default lengths of run_frames() get no
    // row.
    const Row expected[] = {
        {K::Key, 1, "w", 1, 0},
        {K::Pad, 3, "", 1, 0},
        {K::Axis, 3, "left-x", -0.5, 0},
        {K::Click, 3, "", 100, 200},
        {K::FrameTime, 4, "", 0.05, 0},
        {K::Key, 4, "w", 0, 0},
        {K::Command, 4, "teleport car zone", 0, 0},
    };
    ASSERT_EQ(r.inputs.size(), std::size(expected));
    for (std::size_t i = 0; i < r.inputs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.inputs[i].kind, expected[i].kind);
        EXPECT_EQ(r.inputs[i].frame, expected[i].frame);
        EXPECT_EQ(r.inputs[i].name, expected[i].name);
        EXPECT_EQ(r.inputs[i].a, expected[i].a);
        EXPECT_EQ(r.inputs[i].b, expected[i].b);
    }
    EXPECT_EQ(r.end_frame, 7u);
    EXPECT_EQ(r.build, "test build");
}

TEST(Replayer, PlaysTheInputOnItsFramesWithTheRecordedFrameLengths) {
    Recording r;
    {
        engine::Engine engine;
        Recorder recorder(engine);
        // Set before start(), so it belongs to the state the run begins from; set_all() below
        // hands it to the second engine before its scene loads.
        engine.prefs().set_int("Score", 2);
        recorder.start("test build");
        limo::testing::load_test_scene(engine, build);
        engine.run_frames(4);
        engine.service<media::Keyboard>().press(media::Key::W);
        engine.frame(0.1);
        engine.frame(0.025);
        engine.service<media::Keyboard>().release(media::Key::W);
        engine.run_frames(2);
        r = recorder.finish("default", nlohmann::json::object());
        ASSERT_EQ(r.prefs.size(), 1u);
        EXPECT_EQ(r.prefs[0].key, "Score");
    }
    engine::Engine engine;
    engine.prefs().set_all(r.prefs);
    make_input_services(engine);
    limo::testing::load_test_scene(engine, build);
    std::ostringstream out;
    runner::Runner runner(engine, out);
    EXPECT_EQ(play(r, runner), r.state);
    EXPECT_EQ(engine.time().frame, r.end_frame);
    // Nine frames ran: one from loading, four, two with lengths of their own, then two. Seven have
    // the headless length and the others add 0.1 + 0.025 = 0.125 seconds.
    EXPECT_DOUBLE_EQ(engine.time().unscaled_time, 7 * engine::Engine::kHeadlessFrame + 0.125);
}

}  // namespace
}  // namespace limo::replay
