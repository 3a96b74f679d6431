// The window at 1280 x 720: frames per second in a gameplay level (the car driving through the city,
// the HUD over it), where the automatic view scale settles and what a frame costs at four fixed scales,
// and the processor time an idle main menu takes over 10 seconds. Needs a display;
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
void BM_FrameTimeOverViewScale(benchmark::State& state) {
    Game game;
    if (!start_driving(game, state)) return;
    constexpr std::array<float, 4> kScales{0.25f, 0.4f, 0.6f, 1.0f};
    for (auto _ : state) {
        std::array<double, kScales.size()> x{}, y{};
        for (std::size_t i = 0; i < kScales.size(); ++i) {
            game.window->view_scaler().set_fixed(kScales[i]);
            drive_for(game, 1);  // the view's buffers made at the new size
            const Drive d = drive_for(game, 4);
            x[i] = static_cast<double>(kScales[i]) * kScales[i];
            y[i] = d.cpu_ms_per_frame;
            state.counters["cpu_ms_at_" + std::to_string(static_cast<int>(kScales[i] * 100))] = y[i];
            state.counters["fps_at_" + std::to_string(static_cast<int>(kScales[i] * 100))] = d.fps;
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
