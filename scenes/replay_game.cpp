#include "scenes/replay_game.h"

#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <system_error>

#include "ads/ads_script.h"
#include "platform/adnet/remote_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/files.h"
#include "platform/replay/recorder.h"
#include "platform/replay/recording.h"
#include "platform/replay/replayer.h"
#include "platform/runner/runner.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"
#include "scenes/startup_scene.h"

namespace limo::scenes {

namespace {

// These words are the ones replay_config_url compares against. A value outside the enum also ends
// as "default".
const char* origin_name(adnet::ConfigOrigin origin) {
    switch (origin) {
        case adnet::ConfigOrigin::Remote:
            return "remote";
        case adnet::ConfigOrigin::Cached:
            return "cached";
        case adnet::ConfigOrigin::Default:
            break;
    }
    return "default";
}

// A folder of its own for one replay, removed when it ends.
// Its name carries the process's id, so the folder of a replay that was killed outright (which can remove
// nothing) is known for one whose process is gone, and the next replay removes it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) {
            error_ = "no folder for temporary files: " + ec.message();
            return;
        }
        remove_left_behind(temp);
        std::string pattern = (temp / fmt::format("limo-replay-{}-XXXXXX", ::getpid())).string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            error_ = fmt::format("cannot make a folder in {}: {}", temp.string(), std::strerror(errno));
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Why there is no folder, when there is none.
    const std::string& error() const { return error_; }

  private:
    // The folders of this user's replays whose processes are gone.
    static void remove_left_behind(const std::filesystem::path& temp) {
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(temp, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            constexpr std::string_view kPrefix = "limo-replay-";
            if (!name.starts_with(kPrefix)) continue;
            int pid = 0;
            const char* digits = name.data() + kPrefix.size();
            const auto [end, parse_ec] = std::from_chars(digits, name.data() + name.size(), pid);
            struct stat info {};
            if (parse_ec != std::errc() || *end != '-' || pid <= 0 ||
                ::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
                info.st_uid != ::getuid())
                continue;
            if (::kill(pid, 0) != 0 && errno == ESRCH) {
                std::error_code remove_ec;
                std::filesystem::remove_all(it->path(), remove_ec);
            }
        }
    }

    std::filesystem::path path_;
    std::string error_;
};

bool write_json(const std::filesystem::path& file, const nlohmann::json& values) {
    std::error_code ec;
    // An error here is not reported by itself; it shows when the file cannot be opened, and the
    // result is then false.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << values.dump();
    return static_cast<bool>(out.flush());
}

// The address the replay's configuration comes from: a fresh answer for "remote", a failing fetch over
// the recorded values in the cache for "cached", a failing fetch with no cache for "default".
std::string replay_config_url(const replay::Recording& recording, const std::filesystem::path& folder) {
    if (recording.config_origin == "remote") {
        const auto file = folder / "replayed-config.json";
        write_json(file, recording.config_values);
        return adnet::file_url(file);
    }
    if (recording.config_origin == "cached") write_json(config_cache_file(folder), recording.config_values);
    // Nothing here writes a file of this name, so in the fresh folder the fetch finds none.
    return adnet::file_url(folder / "no-config-here.json");
}

}  // namespace

std::pair<std::string, nlohmann::json> current_config(engine::Engine&) {
    const auto ads = ads::AdsScript::instance.get();
    const adnet::RemoteConfig* config = ads ? ads->remote_config() : nullptr;
    // An empty object rather than null, so callers get the same JSON type with or without a
    // client.
    if (!config) return {"default", nlohmann::json::object()};
    return {origin_name(config->origin()), config->values()};
}

namespace {

// The replay itself, on a store in `folder`.
int replay_in(const std::filesystem::path& folder, const replay::Recording& recording,
              const std::filesystem::path& assets, std::ostream& out, std::string* state) {
    engine::EngineOptions options;
    options.prefs_path = folder / "prefs.db";
    options.data_dir = folder;
    options.seed = recording.seed;
    options.deterministic_loads = true;
    int start_up_sink = 0;
    options.attach_log = [&](engine::Log& log) {
        start_up_sink = log.add_sink([&out](std::string_view line) { out << line << '\n'; });
    };
    const std::string config_url = replay_config_url(recording, folder);
    engine::Engine engine(options);
    if (!engine.prefs().set_all(recording.prefs))
        out << "# replay: the recorded stored settings are kept for this session only: "
            << engine.prefs().last_error() << '\n';
    replay::make_input_services(engine);

    GameSettings settings{assets, folder, config_url};
    register_build_list(engine, settings);
    engine.scenes().load(0);
    engine.log().remove_sink(start_up_sink);
    runner::Runner runner(engine, out);
    add_game_commands(runner);

    std::string reached;
    try {
        reached = replay::play(recording, runner);
    } catch (const replay::Stopped& stopped) {
        runner.say(fmt::format("replay stopped by signal {}", stopped.signal));
        return 128 + stopped.signal;
    }
    if (state) *state = reached;
    runner.say("state " + reached);
    if (reached == recording.state) {
        runner.say("replay ends in the recorded state");
        return 0;
    }
    runner.say(fmt::format("replay ends in another state than the recorded {}", recording.state));
    return 1;
}

}  // namespace

int play_recording(const replay::Recording& recording, const std::filesystem::path& assets, std::ostream& out,
                   std::string* state) {
    // Signals stop the replay at its next frame, and a failure ends it here, so its folder is removed
    // however it ends (but killed outright: that folder goes with the next replay).
    replay::StopOnSignals stop_on_signals;
    ScratchFolder folder;
    if (folder.path().empty()) {
        out << "# replay refused: no folder of its own can be made for the replay's store ("
            << engine::escape_control(folder.error()) << ")\n";
        return 1;
    }
    try {
        return replay_in(folder.path(), recording, assets, out, state);
    } catch (const std::exception& e) {
        out << "# replay failed: " << engine::escape_control(e.what()) << '\n';
        return 1;
    }
}

}  // namespace limo::scenes
