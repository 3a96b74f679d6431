#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace limo::engine {
class Engine;
}
namespace limo::replay {
struct Recording;
}

namespace limo::scenes {

// The remote configuration the game runs with now: its origin ("default", "cached" or "remote") and its
// values (default and none before start-up has made the client, or with ads off in a game test).
std::pair<std::string, nlohmann::json> current_config(engine::Engine& engine);

// Plays a recording again headless, set up as the recorded run was: a fresh store in a folder of its own
// holding the recorded stored settings, the recorded seed, and a configuration that reaches the game with
// the recorded origin and values. Prints the log and the runner's answers to `out`, then "# state HASH"
// and whether it is the recorded one. Returns 0 when it is, else 1; `state` gets the hash.
int play_recording(const replay::Recording& recording, const std::filesystem::path& assets, std::ostream& out,
                   std::string* state = nullptr);

}  // namespace limo::scenes
