// The window at 1280 x 720: frames per second in a gameplay level (the car driving through the city,
// the HUD over it), and the processor time an idle main menu takes over 10 seconds. Needs a display;
// run it under `xvfb-run` with LIBGL_ALWAYS_SOFTWARE=1 for the software renderer.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
