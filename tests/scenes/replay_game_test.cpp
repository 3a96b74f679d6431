/*
 * Records runs of the game and plays them back, checking that a replay reaches the recorded final
 * state and that a changed recording does not. A script goes through the runner while a recorder
 * listens, an optional callback carries the run further, and finishing the recorder yields the
 * recording with its configuration. In these tests play_recording gives 0 when the end state
 * matches and 1 when it differs. The altered recordings are copies, so the original stays the
 * reference.
 */
#include "scenes/replay_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/runner/runner.h"
#include "scenes/bot.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"

namespace limo::scenes {
namespace {

// A run recorded as `limo --headless --record` records one: `script` through the runner, then `after`.
replay::Recording record(const char* script, const std::function<void(engine::Engine&)>& after = {}) {
    engine::Engine engine;
    // Declared after the engine and before the runner, so it is destroyed between them: the
    // runner's callback refers to the recorder, and the recorder to the engine.
    replay::Recorder recorder(engine);
    // Recording starts before the scenes are registered and the first one loads, so start-up is
    // part of the run.
    recorder.start("test build");
    register_build_list(engine, {default_asset_dir(), {}, {}});
    engine.scenes().load(0);
    std::ostringstream out;
    runner::Runner runner(engine, out);
    add_game_commands(runner);
    runner.on_game_command = [&recorder](std::string_view line) { recorder.command(line); };
    std::istringstream lines(script);
    EXPECT_EQ(runner.run(lines), 0) << out.str();
    // This comes before finish, so frames run by the callback still belong to the recording and
    // shape its final state.
    if (after) after(engine);
    auto [origin, values] = current_config(engine);
    return recorder.finish(origin, values);
}

// Stored level 1: a few seconds of the player's own driving keys, then the bot plays on to the complete
// panel.
replay::Recording record_level_one() {
    return record(
        "prefs Level = 1\n"
        "load GamePlay\n"
        "frames 20\n"
        "key w down\n"
        "frames 45\n"
        "key a down\n"
        "frames 30\n"
        "key a up\n"
        "key w up\n"
        "frames 10\n"
        "bot on\n",
        [](engine::Engine& engine) {
            // At most 36000 frames, ten minutes at 60 a second, ending as soon as the bot lists a
            // completed level. The 30 frames afterwards put the recorded end half a second past
            // completion.
            auto& bot = engine.service<Bot>();
            for (int i = 0; i < 60 * 600 && bot.levels().empty(); ++i)
                engine.frame(engine::Engine::kHeadlessFrame);
            EXPECT_EQ(bot.levels().size(), 1u) << "the bot did not finish level 1 within ten minutes";
            engine.run_frames(30);
        });
}

TEST(ReplayGame, ABotRunOfLevelOneReplaysToTheRecordedStateEveryTime) {
    const replay::Recording recording = record_level_one();
    int keys = 0;
    for (const replay::Input& in : recording.inputs) keys += in.kind == replay::Input::Kind::Key;
    // The script's four key lines: w down, a down, a up, w up. The bot's driving adds no key
    // inputs.
    EXPECT_EQ(keys, 4);
    // Each pass is compared with the recording and not just with the previous pass, so a drift
    // shared by all three would still show.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        std::ostringstream out;
        std::string state;
        EXPECT_EQ(play_recording(recording, default_asset_dir(), out, &state), 0);
        EXPECT_EQ(state, recording.state);
        EXPECT_NE(out.str().find("# bot level 1 complete in "), std::string::npos);
        EXPECT_NE(out.str().find("# replay ends in the recorded state"), std::string::npos);
    }

    // The same run with the first key press one frame later ends elsewhere.
    replay::Recording moved = recording;
    // Only the first key input moves, so w is held for 74 frames and not 75. The next key comes 45
    // frames after it, so the order of the inputs is unchanged and timing alone makes the
    // difference.
    for (replay::Input& in : moved.inputs)
        if (in.kind == replay::Input::Kind::Key) {
            ++in.frame;
            break;
        }
    std::ostringstream out;
    std::string state;
    EXPECT_EQ(play_recording(moved, default_asset_dir(), out, &state), 1);
    EXPECT_NE(state, recording.state);
    EXPECT_NE(out.str().find("# replay ends in another state than the recorded " + recording.state),
              std::string::npos);
}

// Start-up with the bundled configuration, through the main menu to the level selection.
replay::Recording record_start_up() {
    // No callback is given; the empty std::function tests false and is skipped.
    return record("wait 5\nclick Scene LevelSelection\nwait 2\n");
}

TEST(ReplayGame, TheConfigurationComesFromTheRecordingNotFromWhereTheRecordedRunFetchedIt) {
    const replay::Recording recording = record_start_up();
    EXPECT_EQ(recording.config_origin, "remote");
    EXPECT_FALSE(recording.config_values.empty());
    std::ostringstream out;
    // The unchanged recording must replay cleanly first, so that the failures below can be put
    // down to the changed configuration.
    EXPECT_EQ(play_recording(recording, default_asset_dir(), out), 0) << out.str();

    struct Case {
        const char* what;
        const char* origin;
        nlohmann::json values;
    };
    const Case cases[] = {
        {"an empty fresh answer", "remote", nlohmann::json::object()},
        {"no answer at all", "default", nlohmann::json::object()},
    };
    // If a replay fetched its own configuration, these edits would have no effect and it would
    // still return 0. Ending in another state shows that the recorded values are the ones used.
    for (const Case& c : cases) {
        replay::Recording changed = recording;
        changed.config_origin = c.origin;
        changed.config_values = c.values;
        std::ostringstream changed_out;
        EXPECT_EQ(play_recording(changed, default_asset_dir(), changed_out), 1) << c.what;
    }
    // The cached answer is the recorded values read back from the cache, as the game logs it.
    replay::Recording cached = recording;
    cached.config_origin = "cached";
    std::ostringstream cached_out;
    // Only the log is checked here; the return code is ignored.
    play_recording(cached, default_asset_dir(), cached_out);
    EXPECT_NE(cached_out.str().find("using cached values from a previous session"), std::string::npos)
        << cached_out.str();
}

}  // namespace
}  // namespace limo::scenes
