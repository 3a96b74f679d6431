#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace limo::engine {
class Engine;
}

namespace limo::scenes {

// What the scenes need to know about where the game runs.
struct GameSettings {
    std::filesystem::path asset_dir;  // map data, the bundled remote configuration, sounds
    std::filesystem::path data_dir;   // stored settings and caches; empty for none
    std::string config_url;           // remote configuration address; empty for the bundled file
    bool backdrop = false;            // a window draws the scenes: the menus get the city behind them
};

// Where the game looked for its assets, and the folder it found (empty when none holds them).
struct AssetSearch {
    std::filesystem::path found;
    std::vector<std::filesystem::path> looked;
};

// Finds the assets folder: LIMO_ASSETS when set (and nothing else then), else `../share/games/limo` beside
// the executable (an installed game), else `assets/` in the executable's folder or any folder above it (a
// build inside the source tree, or one elsewhere, which links `assets` to the source tree's when it is
// configured). Nothing about the source tree is compiled in, so an installed prefix can be moved.
AssetSearch find_asset_dir(const std::filesystem::path& executable);

// One line for a search that found nothing: where it looked, and what to set.
std::string missing_assets_message(const AssetSearch& search);

// find_asset_dir for the running program. Throws std::runtime_error with missing_assets_message when no
// folder holds the assets, so a test that needs them fails with the reason.
std::filesystem::path default_asset_dir();

// The running program's own path (from /proc/self/exe), or empty when the system does not say.
std::filesystem::path running_executable();

// Fills the build list in the order of the positions in ads/scene_names.h, start-up first.
void register_build_list(engine::Engine& engine, const GameSettings& settings);

}  // namespace limo::scenes
