// One line of a runner script, as the headless runner reads it from a script file or standard input, run
// against a fresh game with every command the game adds. A bad line gets its "# error" answer; nothing else
// may happen to the process.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/runner/runner.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace limo;
    std::string_view text = fuzz::as_text(data, size);
    // The runner is handed one line at a time; what follows a line break is the next line.
    text = text.substr(0, text.find('\n'));
    engine::Engine engine;
    scenes::register_build_list(engine, {scenes::default_asset_dir(), {}, {}});
    std::ostringstream out;
    runner::Runner runner(engine, out);
    scenes::add_game_commands(runner);
    runner.run_line(text, 1);
    return 0;
}
