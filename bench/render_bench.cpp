// The window at 1280 x 720: frames per second in a gameplay level (the car driving through the city,
// the HUD over it), where the automatic view scale settles and what a frame costs at four fixed scales,
// the pause panel's frame rate against driving's, and the processor time an idle main menu takes over
// 10 seconds. Needs a display;
// run it under `xvfb-run` with LIBGL_ALWAYS_SOFTWARE=1 for the software renderer.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/media/keyboard.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "scenes/build_list.h"
#include "scenes/window_hooks.h"

namespace {

using namespace limo;

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Game {
    engine::Engine engine;
    std::unique_ptr<render::Window> window;
    std::string error;

    Game() {
        render::WindowOptions options;
        options.sound = false;
        options.asset_dir = scenes::default_asset_dir();
        // As the game's program opens it: Escape pauses a level, and the HUD reads the game's gauge and
        // phone.
        options.pause_scene = scene_names::kGamePlay;
        options.pause_command = "Pause";
        options.resume_command = "Resume";
        options.hooks = scenes::game_window_hooks();
        if (const char* samples = std::getenv("LIMO_BENCH_SAMPLES")) options.multisample = std::atoi(samples);
        if (const char* scale = std::getenv("LIMO_BENCH_SCALE"))
            options.resolution_scale = static_cast<float>(std::atof(scale));
        window = render::Window::open(engine, options, error);
        if (window) scenes::register_build_list(engine, {scenes::default_asset_dir(), {}, {}, true});
    }
    void line(const std::string& text) {
        std::ostringstream out;
        runner::Runner r(engine, out);
        r.run_line(text, 1);
    }
};

void BM_GameplayFrame(benchmark::State& state) {
    Game game;
    if (!game.window) {
        state.SkipWithError(("no display: " + game.error).c_str());
        return;
    }
    game.line("prefs Level = 1");
    game.engine.scenes().load(scene_names::kGamePlay);
    for (int i = 0; i < 30; ++i) game.window->step(1.0 / 60);
    // The car drives on with the throttle held, so the picture changes every frame.
    game.window->send_key(media::Key::Up, true);
    const double cpu_start = cpu_seconds();
    for (auto _ : state) game.window->step(1.0 / 60);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Processor time of every thread (the software renderer's own included) per frame: steadier than
    // the frame rate on a busy machine.
    state.counters["cpu_ms"] = (cpu_seconds() - cpu_start) * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// Drives stored level 1 for `seconds` of real time; returns the frames drawn and the processor time.
struct Drive {
    int frames = 0;
    double cpu_ms_per_frame = 0;
    double fps = 0;
};
Drive drive_for(Game& game, double seconds) {
    const double cpu_start = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    Drive d;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
        game.window->step(1.0 / 60);
        ++d.frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    d.cpu_ms_per_frame = (cpu_seconds() - cpu_start) * 1000.0 / d.frames;
    d.fps = d.frames / wall;
    return d;
}

bool start_driving(Game& game, benchmark::State& state) {
    if (!game.window) {
        state.SkipWithError(("no display: " + game.error).c_str());
        return false;
    }
    game.line("prefs Level = 1");
    game.engine.scenes().load(scene_names::kGamePlay);
    for (int i = 0; i < 30; ++i) game.window->step(1.0 / 60);
    game.window->send_key(media::Key::Up, true);
    return true;
}

// The automatic view scale: where it settles after 15 s of driving from where it starts, and the frame
// rate it gives over the next 5 s (frames back to back, so the budget is the window's frame cap).
void BM_AdaptiveViewScale(benchmark::State& state) {
    Game game;
    if (!start_driving(game, state)) return;
    for (auto _ : state) {
        drive_for(game, 15);
        const float settled = game.window->view_scaler().scale();
        const int changes = game.window->view_scaler().changes();
        const Drive d = drive_for(game, 5);
        state.counters["settled_scale"] = settled;
        state.counters["fps"] = d.fps;
        state.counters["cpu_ms"] = d.cpu_ms_per_frame;
        state.counters["changes_after"] = game.window->view_scaler().changes() - changes;
        state.counters["scale_at_end"] = game.window->view_scaler().scale();
    }
}
BENCHMARK(BM_AdaptiveViewScale)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Processor time a frame at four fixed scales, and the straight line through it against the view's part
// of the window's pixels (scale squared): its intercept is what a frame costs whatever the view's size.
// The scales take turns, half a second each, over 20 rounds, so each is measured along the same road
// (measured one after another, each would see another part of the drive).
void BM_FrameTimeOverViewScale(benchmark::State& state) {
    Game game;
    if (!start_driving(game, state)) return;
    constexpr std::array<float, 4> kScales{0.25f, 0.4f, 0.6f, 1.0f};
    constexpr int kRounds = 20;
    for (auto _ : state) {
        std::array<double, kScales.size()> cpu_ms{}, seconds{}, frames{};
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t i = 0; i < kScales.size(); ++i) {
                game.window->view_scaler().set_fixed(kScales[i]);
                for (int k = 0; k < 3; ++k) game.window->step(1.0 / 60);  // the view's buffers made anew
                const Drive d = drive_for(game, 0.5);
                cpu_ms[i] += d.cpu_ms_per_frame * d.frames;
                seconds[i] += d.frames / d.fps;
                frames[i] += d.frames;
            }
        std::array<double, kScales.size()> x{}, y{};
        for (std::size_t i = 0; i < kScales.size(); ++i) {
            x[i] = static_cast<double>(kScales[i]) * kScales[i];
            y[i] = cpu_ms[i] / frames[i];
            state.counters["cpu_ms_at_" + std::to_string(static_cast<int>(kScales[i] * 100))] = y[i];
            state.counters["fps_at_" + std::to_string(static_cast<int>(kScales[i] * 100))] =
                frames[i] / seconds[i];
        }
        const double n = static_cast<double>(x.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            sx += x[i], sy += y[i], sxx += x[i] * x[i], sxy += x[i] * y[i];
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        state.counters["fit_intercept_ms"] = (sy - slope * sx) / n;
        state.counters["fit_ms_per_full_view"] = slope;
    }
}
BENCHMARK(BM_FrameTimeOverViewScale)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The pause panel over a level, at the scale the view stands at while driving: the pointer moves on and off
// the Resume button every frame, so each frame is drawn afresh, and the frame rate and processor time a
// frame are those of driving, measured right before at the same fixed scale.
void BM_PausePanel(benchmark::State& state) {
    Game game;
    if (!start_driving(game, state)) return;
    game.window->view_scaler().set_fixed(0.7f);
    drive_for(game, 1);
    const Drive driving = drive_for(game, 4);
    game.window->send_key(media::Key::Up, false);
    game.window->send_key(media::Key::Escape, true);
    game.window->step(1.0 / 60);
    game.window->send_key(media::Key::Escape, false);
    for (int i = 0; i < 10; ++i) game.window->step(1.0 / 60);
    const render::ScreenLayout layout = game.window->layout();
    const ui::Rect on = layout.to_window({600, 320, 80, 40}, {}),
                   off = layout.to_window({40, 300, 40, 40}, {});
    for (auto _ : state) {
        const std::uint64_t drawn = game.window->frames_drawn();
        const double cpu_start = cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
            const ui::Rect& at = frames % 2 ? off : on;
            game.window->send_pointer(at.x, at.y);
            game.window->step(1.0 / 60);
            ++frames;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["paused_fps"] = frames / wall;
        state.counters["paused_cpu_ms"] = (cpu_seconds() - cpu_start) * 1000.0 / frames;
        state.counters["paused_frames_drawn"] = static_cast<double>(game.window->frames_drawn() - drawn);
        state.counters["driving_fps"] = driving.fps;
        state.counters["driving_cpu_ms"] = driving.cpu_ms_per_frame;
    }
}
BENCHMARK(BM_PausePanel)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_IdleMainMenu10s(benchmark::State& state) {
    Game game;
    if (!game.window) {
        state.SkipWithError(("no display: " + game.error).c_str());
        return;
    }
    game.engine.scenes().load("Mainmenu");
    for (int i = 0; i < 60; ++i) game.window->step_paced();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu_start = cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) game.window->step_paced();
        cpu += cpu_seconds() - cpu_start;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
}
BENCHMARK(BM_IdleMainMenu10s)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
