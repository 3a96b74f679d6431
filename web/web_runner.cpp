// The runner in a browser page: the game headless, driven one script line at a time by the page, which
// returns to the browser between lines so the browser's fetch and storage do their work. The browser tests
// use it to play scripts against the page's storage and the configuration server.
#include <emscripten/emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/runner/runner.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"

namespace {

struct Session {
    std::unique_ptr<limo::engine::Engine> engine;
    std::unique_ptr<limo::runner::Runner> runner;
    int line = 0;
};

Session& session() {
    static Session s;
    return s;
}

}  // namespace

extern "C" {

// Starts the game on the store in `data_dir` with the configuration at `config_url` (empty: the bundled
// file). The log and the runner's answers go to standard output (the page's print).
EMSCRIPTEN_KEEPALIVE void limo_web_start(const char* data_dir, const char* config_url) {
    Session& s = session();
    s.runner.reset();
    s.engine.reset();
    limo::engine::EngineOptions options;
    options.prefs_path = std::filesystem::path(data_dir) / "prefs.db";
    options.data_dir = data_dir;
    // As a player's window: nothing waits for the fetch, which answers between lines.
    options.deterministic_loads = false;
    // Until the runner takes the log over, it is printed as it comes.
    int start_up_sink = 0;
    options.attach_log = [&start_up_sink](limo::engine::Log& log) { start_up_sink = log.add_stdout_sink(); };
    s.engine = std::make_unique<limo::engine::Engine>(options);
    limo::scenes::GameSettings settings{"/assets", data_dir, config_url, false};
    limo::scenes::register_build_list(*s.engine, settings);
    s.engine->scenes().load(0);
    s.engine->log().remove_sink(start_up_sink);
    s.runner = std::make_unique<limo::runner::Runner>(*s.engine, std::cout);
    limo::scenes::add_game_commands(*s.runner);
    s.line = 0;
}

// Runs one script line; false when it was malformed (its error is printed).
EMSCRIPTEN_KEEPALIVE int limo_web_line(const char* line) {
    Session& s = session();
    if (!s.runner) return 0;
    const bool ok = s.runner->run_line(line, ++s.line);
    std::cout.flush();
    return ok ? 1 : 0;
}

// Ends the session as the program's end would: the store is closed, what it held in memory written.
EMSCRIPTEN_KEEPALIVE void limo_web_stop() {
    Session& s = session();
    s.runner.reset();
    s.engine.reset();
    std::cout.flush();
}
}
