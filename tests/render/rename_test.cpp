// The window draws and sounds what the UI model and the game's events say, never what things are called:
// the same scene with every object and every button command renamed at random gives the same picture,
// pixel for pixel, and the same sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/media/application.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "platform/ui/elements.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"
#include "scenes/window_hooks.h"
#include "tests/render/display_required.h"
#include "tests/render/game_window.h"

namespace limo::render {
namespace {

// Every added sound and every clip the game plays, in order.
struct SoundLog final : EffectsOut {
    std::vector<std::string> heard;
    void cue(Cue c) override { heard.emplace_back(cue_name(c)); }
    void engine(bool, float, float) override {}
    void squeal(float) override {}
    void source_played(const std::string& clip) override { heard.push_back("clip " + clip); }
};

// The game in a window, as its executable opens it.
struct Session {
    explicit Session(std::string& error) {
        window = Window::open(engine, window_testing::game_window_options(), error);
        if (!window) return;
        window->listen_to_sounds(&sounds);
        engine.service<media::Application>().set_opener([](const std::vector<std::string>&) { return true; });
        scenes::register_build_list(engine, {scenes::default_asset_dir(), {}, {}, true});
        runner = std::make_unique<runner::Runner>(engine, out);
        scenes::add_game_commands(*runner);
    }
    void run(const std::string& line) { runner->run_line(line, ++line_number); }
    // Game time passes frame by frame; the last three frames are drawn.
    void play(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames - 3; ++i) engine.frame(1.0 / 60);
        for (int i = 0; i < 3; ++i) window->step(1.0 / 60);
    }
    // Clicks the middle of `object`'s rectangle as the player would.
    void click(const engine::GameObject& object) {
        const ui::Rect r = object.get_component<ui::RectTransform>()->rect;
        window->send_click(r.centre_x(), r.centre_y());
    }
    engine::GameObject& find(const std::string& path) {
        engine::GameObject* o = engine.scenes().active()->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    engine::Engine engine;
    SoundLog sounds;
    std::unique_ptr<Window> window;
    std::ostringstream out;
    std::unique_ptr<runner::Runner> runner;
    int line_number = 0;
};

// Gives every object of the active scene and every command of its buttons a random name of its own.
void rename_everything(engine::Engine& engine, std::mt19937& random) {
    auto fresh = [&] {
        std::string name;
        std::uniform_int_distribution<int> letter('a', 'z');
        for (int i = 0; i < 12; ++i) name += static_cast<char>(letter(random));
        return name;
    };
    std::vector<engine::GameObject*> todo = engine.scenes().active()->roots();
    while (!todo.empty()) {
        engine::GameObject* o = todo.back();
        todo.pop_back();
        o->set_name(fresh());
        if (auto* b = o->get_component<ui::Button>())
            for (auto& c : b->commands) c.name = fresh();
        todo.insert(todo.end(), o->children().begin(), o->children().end());
    }
}

struct Outcome {
    Window::Pixels pixels;
    std::vector<std::string> sounds;
};

struct RenameCase {
    const char* what;
    const char* file;  // the pictures' name under screenshots/renamed/
    // Brings the session to the picture, renaming everything at the moment `rename` is called.
    void (*reach)(Session&, const std::function<void()>& rename);
    // A sound the picture's way there makes, so the comparison is not of two silences.
    const char* sound;
};

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.what;
}

class Renamed : public ::testing::TestWithParam<RenameCase> {};

TEST_P(Renamed, DrawsAndSoundsTheSame) {
    auto outcome = [&](bool rename) -> std::optional<Outcome> {
        std::string error;
        Session session(error);
        if (!session.window) {
            display_unavailable(error);
            return std::nullopt;
        }
        std::mt19937 random(7);
        GetParam().reach(session, [&] {
            if (rename) rename_everything(session.engine, random);
        });
        Window::Pixels pixels = session.window->read_pixels();
        const char* bin = std::getenv("LIMO_BINARY_DIR");
        const auto file = std::filesystem::path(bin && *bin ? bin : ".") / "screenshots" / "renamed" /
                          (std::string(GetParam().file) + (rename ? "_renamed.png" : ".png"));
        std::string not_saved;
        EXPECT_TRUE(session.window->save_screenshot(file, not_saved)) << not_saved;
        return Outcome{std::move(pixels), session.sounds.heard};
    };
    auto plain = outcome(false);
    if (!plain) return;
    auto renamed = outcome(true);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(plain->sounds, renamed->sounds) << GetParam().what;
    EXPECT_NE(std::find(plain->sounds.begin(), plain->sounds.end(), GetParam().sound), plain->sounds.end())
        << GetParam().what << " made no " << GetParam().sound
        << "; heard: " << ::testing::PrintToString(plain->sounds);
    ASSERT_EQ(plain->pixels.rgb.size(), renamed->pixels.rgb.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain->pixels.rgb.size(); ++i)
        differing += plain->pixels.rgb[i] != renamed->pixels.rgb[i];
    EXPECT_EQ(differing, 0u) << GetParam().what << ": bytes of the picture that differ";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Renamed,
    ::testing::Values(RenameCase{"the main menu", "main_menu",
                                 [](Session& s, const std::function<void()>& rename) {
                                     s.run("load Mainmenu");
                                     s.play(1);
                                     rename();
                                     s.play(1);
                                 },
                                 "clip menu_music"},
                      // Stored level 4 offers a ride on the phone five seconds in; the player picks it up.
                      RenameCase{"a level with the phone offer showing", "phone_offer",
                                 [](Session& s, const std::function<void()>& rename) {
                                     s.run("prefs Level = 4");
                                     s.run("load GamePlay");
                                     s.play(0.5);
                                     engine::GameObject& phone = s.find("HUD/Phone");
                                     engine::GameObject& offer = s.find("MissionCanvas/Call");
                                     rename();
                                     s.play(5.5);
                                     s.click(phone);
                                     s.play(2);
                                     EXPECT_TRUE(offer.active_in_hierarchy()) << "the offer is not showing";
                                 },
                                 "clip ringtone"},
                      // The pause panel with the key hints beside it, paused through the renamed button
                      // while the phone rings.
                      RenameCase{"a level paused", "paused",
                                 [](Session& s, const std::function<void()>& rename) {
                                     s.run("prefs Level = 4");
                                     s.run("load GamePlay");
                                     s.play(0.5);
                                     engine::GameObject& pause = s.find("HUD/PauseButton");
                                     engine::GameObject& panel = s.find("MissionCanvas/Pause");
                                     rename();
                                     s.play(5.5);
                                     s.click(pause);
                                     s.play(1);
                                     EXPECT_TRUE(panel.active_in_hierarchy()) << "the level is not paused";
                                     EXPECT_TRUE(s.window->last_hud().paused) << "no key hints";
                                 },
                                 "clip ringtone"}));

}  // namespace
}  // namespace limo::render
