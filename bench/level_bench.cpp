// A whole level simulated headless: processor time of 600 s (36,000 frames) of stored level 4, once with
// the car standing where the level puts it and once with the throttle held (the car drives off through
// the city, into whatever it meets). The level is loaded outside the timed part.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/media/keyboard.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/runner/runner.h"
#include "scenes/build_list.h"

namespace {

using namespace limo;

constexpr int kLevelFrames = 600 * 60;

std::unique_ptr<engine::Engine> level4() {
    auto engine = std::make_unique<engine::Engine>();
    scenes::register_build_list(*engine, {scenes::default_asset_dir(), {}, {}});
    std::ostringstream out;
    runner::Runner runner(*engine, out);
    runner.run_line("prefs Level = 4", 1);
    engine->scenes().load(scene_names::kGamePlay);
    engine->run_frames(1);
    return engine;
}

void run_level(benchmark::State& state, bool driving) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = level4();
        if (!engine->find_first<packages::VehicleController>()) {
            state.SkipWithError("the level has no car: the map data was not found beside the build");
            return;
        }
        if (driving) engine->service<media::Keyboard>().press(media::Key::Up);
        state.ResumeTiming();
        engine->run_frames(kLevelFrames);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    // How many times faster than real time the level runs on one core.
    state.counters["x_real_time"] =
        benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Level4_600s_Standing(benchmark::State& state) {
    run_level(state, false);
}
void BM_Level4_600s_Driving(benchmark::State& state) {
    run_level(state, true);
}
BENCHMARK(BM_Level4_600s_Standing)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_Level4_600s_Driving)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
