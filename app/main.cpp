// limo: the game. With --headless it plays a script of commands with no window and prints the debug log.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "ads/config_check.h"
#include "ads/scene_names.h"
#include "app/icon.h"
#include "app/version.h"
#include "app/window_program.h"
#include "platform/adnet/impression_log.h"
#include "platform/adnet/remote_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/files.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/runner/runner.h"
#include "scenes/bot.h"
#include "scenes/build_list.h"
#include "scenes/mainmenu_scene.h"
#include "scenes/replay_game.h"
#include "scenes/runner_commands.h"
#include "scenes/startup_scene.h"
#include "scenes/window_hooks.h"

namespace {

std::filesystem::path default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "limo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "limo";
    return std::filesystem::current_path() / "limo-data";
}

// The window's log: $XDG_STATE_HOME/limo/limo.log, else ~/.local/state/limo/limo.log; empty when neither is
// known.
std::filesystem::path default_log_file() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "limo" / "limo.log";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "limo" / "limo.log";
    return {};
}

// The window's log file is renamed to limo.log.1 when it reaches this size.
constexpr std::uintmax_t kLogFileBytes = 1024 * 1024;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"limo: drive the limousine. With no option it opens the game's window."};
    app.footer(
        "Stored settings live in --data DIR, else $XDG_DATA_HOME/limo, else ~/.local/share/limo.\n"
        "The window's log: $XDG_STATE_HOME/limo/limo.log, else ~/.local/state/limo/limo.log.\n"
        "LIMO_ASSETS=DIR overrides where the game's assets are read from.\n"
        "The runner's commands (frames, wait, click, key, prefs, ...) are listed in limo(6).");
    // A plain flag, answered once the whole line has parsed: `--version --bogus` is an error like any other.
    bool version = false;
    app.add_flag("--version", version, "Print the version and the commit it was built from, and exit");
    bool headless = false, fresh = false, bot = false;
    std::string script_path, data_dir, config_url;
    std::uint64_t seed = 1;
    app.add_flag("--headless", headless,
                 "Run with no window and no sound, reading commands from --script or stdin");
    app.add_option("--script", script_path, "Script of runner commands")->check(CLI::ExistingFile);
    app.add_option("--data", data_dir, "Folder for stored settings and caches");
    app.add_flag("--fresh", fresh, "Start from an empty store");
    app.add_option("--config-url", config_url, "Address (or file path) of the remote configuration");
    app.add_option("--seed", seed, "Seed of the simulated ad networks");
    app.add_flag("--bot", bot, "Let the bot play: the whole game when there is no script");
    std::string record_path, replay_path;
    app.add_option(
        "--record", record_path,
        "Write every input of the run (keys, controller, clicks, the script's commands that change "
        "the game) with its frame, the seed, the configuration and the stored settings to FILE");
    app.add_option("--replay", replay_path,
                   "Play a recorded run again, headless, and check that it ends in the recorded state")
        ->check(CLI::ExistingFile);
    std::string check_config;
    bool config_schema = false;
    app.add_option(
           "--check-config", check_config,
           "Read a configuration FILE or fetch a URL as the game does, report what the game would not "
           "take, and exit (0 only when it is as the game expects)")
        ->check(CLI::Validator(
            [](const std::string& source) { return source.empty() ? "names no file or address" : ""; }, ""));
    app.add_flag("--config-schema", config_schema,
                 "Print the JSON Schema of the remote configuration and exit");
    bool ads_report = false, csv = false;
    app.add_flag("--ads-report", ads_report,
                 "Print the ads shown and clicked per day, network and format (from --data) and exit");
    app.add_flag("--csv", csv, "With --ads-report: print CSV");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "limo: " << e.what() << " (limo --help lists the options)\n";
        return 2;
    }
    if (version) {
        std::cout << "limo " << limo::app::version() << " (commit " << limo::app::commit() << ")\n";
        return 0;
    }

    if (config_schema) {
        std::cout << limo::ads::remote_config_schema();
        return 0;
    }
    if (!check_config.empty()) return limo::ads::run_config_check(check_config, std::cout);

    std::filesystem::path data = data_dir.empty() ? default_data_dir() : std::filesystem::path(data_dir);
    // Reads the store as it is: nothing is made, not even the data folder.
    if (ads_report) {
        limo::engine::Log log;
        limo::adnet::ImpressionLog impressions(data / "prefs.db", log, /*writing=*/false);
        if (!impressions.error().empty()) {
            std::cerr << "limo: cannot read the ads shown from " << (data / "prefs.db").string() << ": "
                      << limo::engine::escape_control(impressions.error()) << "\n";
            return 1;
        }
        limo::adnet::write_ads_report(impressions.rows(), csv, std::cout);
        return 0;
    }

    const auto assets = limo::scenes::find_asset_dir(limo::scenes::running_executable());
    if (assets.found.empty()) {
        std::cerr << "limo: " << limo::scenes::missing_assets_message(assets) << "\n";
        return 1;
    }

    // A replay file names the build that made it: another build may not play it the same way.
    const std::string build = std::string(limo::app::version()) + " " + limo::app::commit();
    if (!replay_path.empty()) {
        std::string error;
        auto recording = limo::replay::load(replay_path, build, error);
        if (!recording) {
            std::cerr << "limo: cannot replay " << replay_path << ": " << error << "\n";
            return 2;
        }
        return limo::scenes::play_recording(*recording, assets.found, std::cout);
    }

    // A run with a window goes on in the window's program, before this one has touched anything.
    if (!headless)
        if (auto handed = limo::app::hand_over_to_window(argv, assets.found)) return *handed;

    // Found out before the run, not once it is over and the recording would be lost.
    if (!record_path.empty()) {
        const auto folder = std::filesystem::absolute(record_path).parent_path();
        if (!std::filesystem::is_directory(folder) || std::filesystem::is_directory(record_path)) {
            std::cerr << "limo: cannot record to " << record_path << ": "
                      << (std::filesystem::is_directory(record_path) ? "it is a folder"
                                                                     : "its folder does not exist")
                      << "\n";
            return 2;
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) {
        std::cerr << "limo: cannot use the data folder " << data << ": " << ec.message() << "\n";
        return 2;
    }

    limo::engine::EngineOptions options;
    options.prefs_path = data / "prefs.db";
    options.data_dir = data;
    options.seed = seed;
    // Scripts are repeatable frame by frame; a player's window never stalls a frame on a load or a fetch.
    const bool player_window = !headless && script_path.empty();
    // A recorded run must be repeatable too, even in the player's window.
    options.deterministic_loads = !player_window || !record_path.empty();
    // A script's run prints the log on standard output between the runner's answers (the runner takes
    // that over once it exists); a player's window keeps it in a file and shows it on standard error.
    int start_up_sink = 0;
    options.attach_log = [player_window, &start_up_sink](limo::engine::Log& log) {
        if (!player_window) {
            start_up_sink = log.add_stdout_sink();
            return;
        }
        log.add_stderr_sink();
        const std::filesystem::path file = default_log_file();
        if (file.empty()) return;
        std::error_code folder_ec;
        std::filesystem::create_directories(file.parent_path(), folder_ec);
        log.add_file_sink(file.string(), kLogFileBytes);
    };
    limo::engine::Engine engine(options);
    if (fresh) {
        engine.prefs().delete_all();
        engine.service<limo::adnet::ImpressionLog>().clear();
        std::filesystem::remove(limo::scenes::config_cache_file(data), ec);
    }
    std::optional<limo::replay::Recorder> recorder;
    if (!record_path.empty()) recorder.emplace(engine).start(build);
    // Writes the recording once the run is over; a run whose recording cannot be written fails.
    auto finish = [&](int result) {
        if (!recorder) return result;
        auto [origin, values] = limo::scenes::current_config(engine);
        const limo::replay::Recording recording = recorder->finish(origin, values);
        std::string error;
        if (!limo::replay::save(recording, record_path, error)) {
            std::cerr << "limo: " << error << "\n";
            return 1;
        }
        (player_window ? std::cerr : std::cout)
            << "# recorded " << recording.inputs.size() << " inputs over " << recording.end_frame
            << " frames to " << record_path << ", state " << recording.state << "\n";
        return result;
    };

    // A plain path names a file, as it does for --check-config.
    if (!config_url.empty()) config_url = limo::adnet::config_address(config_url);
    limo::scenes::GameSettings settings{assets.found, data, config_url, !headless};
    limo::scenes::register_build_list(engine, settings);
    engine.scenes().load(0);
    limo::render::WindowOptions window_options;
    window_options.title = limo::scenes::kGameTitle;
    window_options.icon_png = limo::app::icon_png();
    window_options.asset_dir = assets.found;
    // Losing the focus during a level pauses it, as its pause button would.
    window_options.pause_scene = limo::scene_names::kGamePlay;
    window_options.pause_command = "Pause";
    window_options.resume_command = "Resume";
    window_options.hooks = limo::scenes::game_window_hooks();
    if (player_window) return finish(limo::app::run_window(engine, window_options, nullptr, nullptr));

    engine.log().remove_sink(start_up_sink);
    limo::runner::Runner runner(engine, std::cout);
    limo::scenes::add_game_commands(runner);
    if (recorder) runner.on_game_command = [&recorder](std::string_view line) { recorder->command(line); };

    if (bot) {
        // As the runner's own `bot on` would, so a replay starts the bot on the same frame.
        runner.run_line("bot on", 0);
        if (script_path.empty())
            return finish(limo::scenes::run_bot_game(engine, engine.service<limo::scenes::Bot>()));
    }
    // A level the bot could not finish fails a scripted run too.
    auto scripted = [&engine](int result) {
        return engine.service<limo::scenes::Bot>().outcome() == limo::scenes::Bot::Outcome::Failed ? 1
                                                                                                   : result;
    };
    if (script_path.empty()) return finish(scripted(runner.run(std::cin)));
    std::ifstream script(script_path);
    if (!headless) return finish(limo::app::run_window(engine, window_options, &runner, &script));
    return finish(scripted(runner.run(script)));
}
