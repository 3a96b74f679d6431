// The game's window in a browser page: the page's canvas is the window, and each of the browser's frames is
// one step of it. The store is /data, kept in the browser's storage (storage.js); the assets are packed.
#include <emscripten/emscripten.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/media/keyboard.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/window.h"
#include "scenes/build_list.h"
#include "scenes/mainmenu_scene.h"
#include "scenes/window_hooks.h"

namespace {

struct Game {
    std::unique_ptr<limo::engine::Engine> engine;
    std::unique_ptr<limo::render::Window> window;
};

Game game;

void frame(void*) {
    if (!game.window->step()) emscripten_cancel_main_loop();
    // The frames drawn so far, for the page (and its tests) to see the game running.
    EM_ASM({ window.limoFrames = (window.limoFrames || 0) + 1; });
}

}  // namespace

// What the game is doing, as JSON, for the page and its tests: the active scene, whether time stands
// still, the game's keys held, and the driven car (or walker) when there is one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* limo_window_state() {
    static std::string json;
    if (!game.window) return "{}";
    auto& engine = *game.engine;
    std::string keys;
    for (int k = 0; k < static_cast<int>(limo::media::Key::Count); ++k) {
        const auto key = static_cast<limo::media::Key>(k);
        if (!engine.service<limo::media::Keyboard>().held(key)) continue;
        keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ",", limo::media::key_name(key));
    }
    std::string target = "null";
    if (const auto& t = game.window->snapshot().target) {
        const auto ahead = t->rotation.forward();
        target = fmt::format(
            R"({{"x":{:.3f},"y":{:.3f},"z":{:.3f},"heading":{:.4f},"speed":{:.3f},"driven":{}}})",
            t->position.x, t->position.y, t->position.z, std::atan2(ahead.x, ahead.z), t->speed, t->driven);
    }
    json = fmt::format(R"({{"scene":"{}","paused":{},"keys":[{}],"target":{}}})",
                       engine.scenes().active_name(), engine.time_scale() <= 0, keys, target);
    return json.c_str();
}

int main() {
    limo::engine::EngineOptions options;
    options.prefs_path = "/data/prefs.db";
    options.data_dir = "/data";
    // A player's window: no frame waits for a load or a fetch.
    options.deterministic_loads = false;
    options.attach_log = [](limo::engine::Log& log) { log.add_stdout_sink(); };
    game.engine = std::make_unique<limo::engine::Engine>(options);
    limo::scenes::register_build_list(*game.engine, {"/assets", "/data", "", true});
    game.engine->scenes().load(0);

    limo::render::WindowOptions window;
    window.title = limo::scenes::kGameTitle;
    window.asset_dir = "/assets";
    window.pause_scene = limo::scene_names::kGamePlay;
    window.pause_command = "Pause";
    window.resume_command = "Resume";
    window.hooks = limo::scenes::game_window_hooks();
    std::string error;
    game.window = limo::render::Window::open(*game.engine, window, error);
    if (!game.window) {
        std::cerr << "limo: " << error << "\n";
        return 1;
    }
    // The browser calls a frame at its own rate; main returns to it at once.
    emscripten_set_main_loop_arg(frame, &game, 0, 0);
    return 0;
}
