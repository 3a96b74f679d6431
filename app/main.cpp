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

// Everything the command line says, parsed once.
struct CommandLine {
    bool version = false, headless = false, fresh = false, bot = false;
    std::string script_path, data_dir, config_url, record_path, replay_path, check_config;
    std::uint64_t seed = 1;
    bool config_schema = false, ads_report = false, csv = false;
    // What only the window and the player's log tell apart: no script, no --headless.
    bool player_window() const { return !headless && script_path.empty(); }
};

void add_options(CLI::App& app, CommandLine& c) {
    app.footer(
        "Stored settings live in --data DIR, else $XDG_DATA_HOME/limo, else ~/.local/share/limo.\n"
        "The window's log: $XDG_STATE_HOME/limo/limo.log, else ~/.local/state/limo/limo.log.\n"
        "LIMO_ASSETS=DIR overrides where the game's assets are read from.\n"
        "The runner's commands (frames, wait, click, key, prefs, ...) are listed in limo(6).");
    // A plain flag, answered once the whole line has parsed: `--version --bogus` is an error like any other.
    app.add_flag("--version", c.version, "Print the version and the commit it was built from, and exit");
    app.add_flag("--headless", c.headless,
                 "Run with no window and no sound, reading commands from --script or stdin");
    app.add_option("--script", c.script_path, "Script of runner commands")->check(CLI::ExistingFile);
    app.add_option("--data", c.data_dir, "Folder for stored settings and caches");
    app.add_flag("--fresh", c.fresh, "Start from an empty store");
    app.add_option("--config-url", c.config_url, "Address (or file path) of the remote configuration");
    app.add_option("--seed", c.seed, "Seed of the simulated ad networks");
    app.add_flag("--bot", c.bot, "Let the bot play: the whole game when there is no script");
    app.add_option(
        "--record", c.record_path,
        "Write every input of the run (keys, controller, clicks, the script's commands that change "
        "the game) with its frame, the seed, the configuration and the stored settings to FILE");
    app.add_option("--replay", c.replay_path,
                   "Play a recorded run again, headless, and check that it ends in the recorded state")
        ->check(CLI::ExistingFile);
    app.add_option(
           "--check-config", c.check_config,
           "Read a configuration FILE or fetch a URL as the game does, report what the game would not "
           "take, and exit (0 only when it is as the game expects)")
        ->check(CLI::Validator(
            [](const std::string& source) { return source.empty() ? "names no file or address" : ""; }, ""));
    app.add_flag("--config-schema", c.config_schema,
                 "Print the JSON Schema of the remote configuration and exit");
    app.add_flag("--ads-report", c.ads_report,
                 "Print the ads shown and clicked per day, network and format (from --data) and exit");
    app.add_flag("--csv", c.csv, "With --ads-report: print CSV");
}

// The command line, or the exit code of a run that ends while parsing it (help, a malformed line).
std::optional<int> parse_command_line(int argc, char** argv, CommandLine& c) {
    CLI::App app{"limo: drive the limousine. With no option it opens the game's window."};
    add_options(app, c);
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
    return std::nullopt;
}

// Reads the store as it is: nothing is made, not even the data folder.
int print_ads_report(const std::filesystem::path& data, bool csv) {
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

int replay(const std::string& path, const std::string& build, const std::filesystem::path& assets) {
    std::string error;
    auto recording = limo::replay::load(path, build, error);
    if (!recording) {
        std::cerr << "limo: cannot replay " << path << ": " << error << "\n";
        return 2;
    }
    return limo::scenes::play_recording(*recording, assets, std::cout);
}

// Whether a recording can be written at `path`: found out before the run, not once it is over and the
// recording would be lost.
bool can_record_to(const std::string& path) {
    const auto folder = std::filesystem::absolute(path).parent_path();
    if (std::filesystem::is_directory(folder) && !std::filesystem::is_directory(path)) return true;
    std::cerr << "limo: cannot record to " << path << ": "
              << (std::filesystem::is_directory(path) ? "it is a folder" : "its folder does not exist")
              << "\n";
    return false;
}

// The engine of a run: its store in `data`, its log where the kind of run wants it. A script's run prints
// the log on standard output between the runner's answers (the runner takes that over once it exists,
// removing `start_up_sink`); a player's window keeps it in a file and shows it on standard error.
limo::engine::EngineOptions engine_options(const CommandLine& c, const std::filesystem::path& data,
                                           int& start_up_sink) {
    limo::engine::EngineOptions options;
    options.prefs_path = data / "prefs.db";
    options.data_dir = data;
    options.seed = c.seed;
    const bool player_window = c.player_window();
    // Scripts are repeatable frame by frame; a player's window never stalls a frame on a load or a fetch,
    // unless it is recorded: a recorded run must be repeatable too.
    options.deterministic_loads = !player_window || !c.record_path.empty();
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
    return options;
}

void start_fresh(limo::engine::Engine& engine, const std::filesystem::path& data) {
    std::error_code ec;
    engine.prefs().delete_all();
    engine.service<limo::adnet::ImpressionLog>().clear();
    std::filesystem::remove(limo::scenes::config_cache_file(data), ec);
}

limo::render::WindowOptions window_options(const std::filesystem::path& assets) {
    limo::render::WindowOptions options;
    options.title = limo::scenes::kGameTitle;
    options.icon_png = limo::app::icon_png();
    options.asset_dir = assets;
    // Losing the focus during a level pauses it, as its pause button would.
    options.pause_scene = limo::scene_names::kGamePlay;
    options.pause_command = "Pause";
    options.resume_command = "Resume";
    options.hooks = limo::scenes::game_window_hooks();
    return options;
}

// The run's recording, when --record asks for one; written once the run is over.
class RunRecording {
  public:
    RunRecording(limo::engine::Engine& engine, const CommandLine& c, const std::string& build)
        : engine_(engine), path_(c.record_path), player_window_(c.player_window()) {
        if (!path_.empty()) recorder_.emplace(engine).start(build);
    }
    limo::replay::Recorder* recorder() { return recorder_ ? &*recorder_ : nullptr; }

    // `result`, or 1 when the recording cannot be written.
    int finish(int result) {
        if (!recorder_) return result;
        auto [origin, values] = limo::scenes::current_config(engine_);
        const limo::replay::Recording recording = recorder_->finish(origin, values);
        std::string error;
        if (!limo::replay::save(recording, path_, error)) {
            std::cerr << "limo: " << error << "\n";
            return 1;
        }
        (player_window_ ? std::cerr : std::cout)
            << "# recorded " << recording.inputs.size() << " inputs over " << recording.end_frame
            << " frames to " << path_ << ", state " << recording.state << "\n";
        return result;
    }

  private:
    limo::engine::Engine& engine_;
    std::string path_;
    bool player_window_;
    std::optional<limo::replay::Recorder> recorder_;
};

// A run driven by the runner: a script (headless or in a window), standard input, or the bot alone.
int run_commands(limo::engine::Engine& engine, const CommandLine& c, int start_up_sink,
                 RunRecording& recording, const limo::render::WindowOptions& window) {
    engine.log().remove_sink(start_up_sink);
    limo::runner::Runner runner(engine, std::cout);
    limo::scenes::add_game_commands(runner);
    if (auto* recorder = recording.recorder())
        runner.on_game_command = [recorder](std::string_view line) { recorder->command(line); };
    if (c.bot) {
        // As the runner's own `bot on` would, so a replay starts the bot on the same frame.
        runner.run_line("bot on", 0);
        if (c.script_path.empty())
            return recording.finish(limo::scenes::run_bot_game(engine, engine.service<limo::scenes::Bot>()));
    }
    // A level the bot could not finish fails a scripted run too.
    auto scripted = [&engine](int result) {
        return engine.service<limo::scenes::Bot>().outcome() == limo::scenes::Bot::Outcome::Failed ? 1
                                                                                                   : result;
    };
    if (c.script_path.empty()) return recording.finish(scripted(runner.run(std::cin)));
    std::ifstream script(c.script_path);
    if (!c.headless) return recording.finish(limo::app::run_window(engine, window, &runner, &script));
    return recording.finish(scripted(runner.run(script)));
}

// The game itself: in the player's window, or driven by the runner.
int play(CommandLine c, const std::filesystem::path& data, const std::filesystem::path& assets,
         const std::string& build) {
    if (!c.record_path.empty() && !can_record_to(c.record_path)) return 2;
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec) {
        std::cerr << "limo: cannot use the data folder " << data << ": " << ec.message() << "\n";
        return 2;
    }
    int start_up_sink = 0;
    limo::engine::Engine engine(engine_options(c, data, start_up_sink));
    if (c.fresh) start_fresh(engine, data);
    RunRecording recording(engine, c, build);
    // A plain path names a file, as it does for --check-config.
    if (!c.config_url.empty()) c.config_url = limo::adnet::config_address(c.config_url);
    limo::scenes::register_build_list(engine, {assets, data, c.config_url, !c.headless});
    engine.scenes().load(0);
    const limo::render::WindowOptions window = window_options(assets);
    if (c.player_window()) return recording.finish(limo::app::run_window(engine, window, nullptr, nullptr));
    return run_commands(engine, c, start_up_sink, recording, window);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine c;
    if (auto ended = parse_command_line(argc, argv, c)) return *ended;
    if (c.version) {
        std::cout << "limo " << limo::app::version() << " (commit " << limo::app::commit() << ")\n";
        return 0;
    }
    if (c.config_schema) {
        std::cout << limo::ads::remote_config_schema();
        return 0;
    }
    if (!c.check_config.empty()) return limo::ads::run_config_check(c.check_config, std::cout);
    const std::filesystem::path data =
        c.data_dir.empty() ? default_data_dir() : std::filesystem::path(c.data_dir);
    if (c.ads_report) return print_ads_report(data, c.csv);

    const auto assets = limo::scenes::find_asset_dir(limo::scenes::running_executable());
    if (assets.found.empty()) {
        std::cerr << "limo: " << limo::scenes::missing_assets_message(assets) << "\n";
        return 1;
    }
    // A replay file names the build that made it: another build may not play it the same way.
    const std::string build = std::string(limo::app::version()) + " " + limo::app::commit();
    if (!c.replay_path.empty()) return replay(c.replay_path, build, assets.found);
    // A run with a window goes on in the window's program, before this one has touched anything.
    if (!c.headless)
        if (auto handed = limo::app::hand_over_to_window(argv, assets.found)) return *handed;
    return play(c, data, assets.found, build);
}
