// The game's window in a browser page: the page's canvas is the window, and each of the browser's frames is
// one step of it. The store is /data, kept in the browser's storage (storage.js); the assets are packed.
// Like the desktop's window with a script, the page can also be driven by runner lines (limo_web_line), which
// is how the browser tests play a level through the player's own page.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "ads/scene_names.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/keyboard.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "scenes/build_list.h"
#include "scenes/mainmenu_scene.h"
#include "scenes/runner_commands.h"
#include "scenes/window_hooks.h"

namespace {

struct Game {
    std::unique_ptr<limo::engine::Engine> engine;
    std::unique_ptr<limo::render::Window> window;
    std::unique_ptr<limo::runner::Runner> runner;
    int stdout_sink = 0;
    int line = 0;
};

Game& game() {
    static Game g;
    return g;
}

// A line's frames run at once, each a step of 1/60 s, between two of the browser's frames.
class StepDriver : public limo::runner::Driver {
  public:
    explicit StepDriver(limo::render::Window& window) : window_(window) {}

    void frames(int count) override {
        for (int i = 0; i < count && window_.step(kFrame); ++i) {
        }
    }
    // As headless: the least whole number of frames that reaches `seconds`.
    void wait(double seconds) override { frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-6))); }
    limo::ui::UiSystem::ClickResult click(float x, float y) override {
        window_.send_click(x, y);
        window_.step(kFrame);
        return window_.last_click();
    }
    void key(limo::media::Key key, bool down) override { window_.send_key(key, down); }
    void screenshot(const std::string& path) override {
        std::string error;
        if (!window_.save_screenshot(path, error)) throw limo::runner::CommandError(error);
    }
    bool closed() const override { return window_.closed(); }

  private:
    static constexpr double kFrame = 1.0 / 60;
    limo::render::Window& window_;
};

void frame(void* game) {
    auto& g = *static_cast<Game*>(game);
    if (!g.window->step()) {
        // The player quit: the page leaves the game (window_glue.js).
        emscripten_cancel_main_loop();
        EM_ASM({
            if (window.limoLeave) window.limoLeave();
        });
        return;
    }
    // For the page (and its tests) to see the game running: the steps and the pictures so far, the scale
    // the 3D view is drawn at and started at (less than 1 on a software renderer), and when each scene first
    // showed (milliseconds since the page's load began).
    EM_ASM(
        {
            window.limoFrames = (window.limoFrames || 0) + 1;
            window.limoDrawn = $0;
            window.limoViewScale = $1;
            window.limoViewStart = $2;
            const scene = UTF8ToString($3);
            window.limoScene = scene;
            window.limoShown = window.limoShown || {};
            if ($4 && !(scene in window.limoShown)) window.limoShown[scene] = performance.now();
        },
        static_cast<double>(g.window->frames_drawn()), g.window->view_scaler().scale(),
        g.window->view_scaler().tuning().start, g.engine->scenes().active_name().c_str(),
        g.window->drew_last_step());
}

// The remote configuration's address the page names (its limo-config-url meta element, set when the site
// is built); empty for the bundled file.
EM_JS(char*, page_config_url_js, (), {
    var meta = document.querySelector('meta[name="limo-config-url"]');
    var url = meta ? meta.content.trim() : '';
    var size = lengthBytesUTF8(url) + 1;
    var text = _malloc(size);
    stringToUTF8(url, text, size);
    return text;
});

std::string page_config_url() {
    char* text = page_config_url_js();
    std::string url = text;
    std::free(text);
    return url;
}

}  // namespace

extern "C" {

// Runs one runner line on the window; false when it was malformed (its error is printed). The first line
// hands the log over to the runner, which prints it with its answers.
EMSCRIPTEN_KEEPALIVE int limo_web_line(const char* line) {
    Game& g = game();
    if (!g.window) return 0;
    if (!g.runner) {
        g.engine->log().remove_sink(g.stdout_sink);
        g.runner = std::make_unique<limo::runner::Runner>(*g.engine, std::cout);
        limo::scenes::add_game_commands(*g.runner);
        g.runner->set_driver(std::make_unique<StepDriver>(*g.window));
    }
    const bool ok = g.runner->run_line(line, ++g.line);
    std::cout.flush();
    return ok ? 1 : 0;
}

// What the game is doing, as JSON, for the page and its tests: the active scene, whether time stands
// still, the game's keys held, the driven car (or walker) when there is one, and a full-screen ad.
EMSCRIPTEN_KEEPALIVE const char* limo_window_state() {
    static std::string json;
    Game& g = game();
    if (!g.window) return "{}";
    auto& engine = *g.engine;
    std::string keys;
    for (int k = 0; k < static_cast<int>(limo::media::Key::Count); ++k) {
        const auto key = static_cast<limo::media::Key>(k);
        if (!engine.service<limo::media::Keyboard>().held(key)) continue;
        keys += fmt::format("{}\"{}\"", keys.empty() ? "" : ",", limo::media::key_name(key));
    }
    std::string target = "null";
    if (const auto& t = g.window->snapshot().target) {
        const auto ahead = t->rotation.forward();
        target = fmt::format(
            R"({{"x":{:.3f},"y":{:.3f},"z":{:.3f},"heading":{:.4f},"speed":{:.3f},"driven":{}}})",
            t->position.x, t->position.y, t->position.z, std::atan2(ahead.x, ahead.z), t->speed, t->driven);
    }
    // A full-screen ad: none, up, or up with its close mark showing.
    const auto* ad = engine.find_service<limo::adnet::AdScreen>();
    const char* ad_state = !ad || !ad->covered() ? "none" : ad->close_shown() ? "closable" : "up";
    json = fmt::format(R"({{"scene":"{}","paused":{},"keys":[{}],"target":{},"ad":"{}"}})",
                       engine.scenes().active_name(), engine.time_scale() <= 0, keys, target, ad_state);
    return json.c_str();
}
}

int main() {
    Game& game = ::game();
    limo::engine::EngineOptions options;
    options.prefs_path = "/data/prefs.db";
    options.data_dir = "/data";
    // A player's window: no frame waits for a load or a fetch.
    options.deterministic_loads = false;
    options.attach_log = [&game](limo::engine::Log& log) { game.stdout_sink = log.add_stdout_sink(); };
    game.engine = std::make_unique<limo::engine::Engine>(options);
    limo::scenes::register_build_list(*game.engine, {"/assets", "/data", page_config_url(), true});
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
