#pragma once

#include <filesystem>
#include <string>

namespace limo::engine {
class Engine;
}

namespace limo::scenes {

// What the scenes need to know about where the game runs.
struct GameSettings {
    std::filesystem::path asset_dir;  // map data, the bundled remote configuration, sounds
    std::filesystem::path data_dir;   // stored settings and caches; empty for none
    std::string config_url;           // remote configuration address; empty for the bundled file
};

// The assets folder this build was made from (overridden by the LIMO_ASSETS environment variable).
std::filesystem::path default_asset_dir();

// Fills the build list, by position: 0 "Startup", 1 "Mainmenu", 2 "LevelSelection", 3 "GamePlay", 4 "Track".
void register_build_list(engine::Engine& engine, const GameSettings& settings);

}  // namespace limo::scenes
