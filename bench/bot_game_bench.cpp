// The whole game played by the bot, headless, from a fresh in-memory store: start-up, the menus and the
// ten levels. The figure that matters is the processor time of one game.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/engine.h"
#include "scenes/bot.h"
#include "scenes/build_list.h"

namespace {

void BM_BotGame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "limo_bot_game_bench";
    std::filesystem::create_directories(data);
    for (auto _ : state) {
        limo::engine::EngineOptions options;
        options.data_dir = data;
        limo::engine::Engine engine(options);
        limo::scenes::register_build_list(engine, {limo::scenes::default_asset_dir(), data, {}});
        engine.scenes().load(0);
        auto& bot = engine.service<limo::scenes::Bot>();
        bot.set_on(true);
        if (limo::scenes::run_bot_game(engine, bot) != 0)
            state.SkipWithError("the bot did not finish the game");
        state.counters["game_seconds"] = engine.time().unscaled_time;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BotGame)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
