// A player's window recorded and played again headless: what the window adds to the game (the city behind
// the menus, its options, its keys and clicks, frames of any length) must leave a replay in the recorded
// state. Skips without a display (fails under CI).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/render/key_codes.h"
#include "platform/render/window.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"
#include "scenes/replay_game.h"
#include "scenes/window_hooks.h"
#include "tests/render/display_required.h"

namespace limo::render {
namespace {

TEST(WindowReplay, APlayedWindowReplaysHeadlessToTheStateItEndedIn) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("limo_window_replay_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::EngineOptions engine_options;
    engine_options.prefs_path = dir / "prefs.db";
    engine_options.data_dir = dir;
    engine::Engine engine(engine_options);
    replay::Recorder recorder(engine);
    recorder.start("window test");
    const auto assets = scenes::default_asset_dir();
    // As the game's executable sets up a window: the menus with the city behind them.
    scenes::register_build_list(engine, {assets, dir, {}, /*backdrop=*/true});
    engine.scenes().load(0);
    WindowOptions options;
    options.sound = false;
    options.adaptive_view_scale = false;  // pictures that do not follow the machine's load
    options.asset_dir = assets;
    options.pause_scene = scene_names::kGamePlay;
    options.pause_command = "Pause";
    options.resume_command = "Resume";
    options.hooks = scenes::game_window_hooks();
    std::string error;
    auto window = Window::open(engine, options, error);
    if (!window) return display_unavailable(error);
    engine.service<media::Application>().set_opener([](const std::vector<std::string>&) { return true; });

    // Frames as a player's window has them: mostly 1/60 s, some longer.
    int frame = 0;
    auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) window->step(++frame % 7 == 0 ? 0.025 : 1.0 / 60);
    };
    steps(200);
    ASSERT_EQ(engine.scenes().active_name(), "Mainmenu");
    // The options turn the master volume down, between frames.
    for (int key : {keys::kF2, keys::kLeft, keys::kEscape}) {
        window->send_scancode(key, true);
        window->send_scancode(key, false);
        steps(2);
    }
    ASSERT_TRUE(engine.prefs().has_key("limo.settings.masterVolume"));
    // Play goes to the level selection through the loading screen.
    const std::string level_selection = "LevelSelection";
    const ui::Button* play = engine.service<ui::UiSystem>().find_button("Scene", &level_selection);
    ASSERT_NE(play, nullptr);
    const ui::Rect r = play->object().get_component<ui::RectTransform>()->rect;
    window->send_click(r.centre_x(), r.centre_y());
    steps(1);
    ASSERT_TRUE(window->last_click().acted);
    window->send_scancode(keys::kTab, true);
    window->send_scancode(keys::kTab, false);
    steps(300);
    EXPECT_EQ(engine.scenes().active_name(), "LevelSelection");

    auto [origin, values] = scenes::current_config(engine);
    const replay::Recording recording = recorder.finish(origin, values);
    window.reset();
    std::ostringstream out;
    std::string reached;
    EXPECT_EQ(scenes::play_recording(recording, assets, out, &reached), 0)
        << out.str().substr(out.str().size() - 300);
    EXPECT_EQ(reached, recording.state);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace limo::render
