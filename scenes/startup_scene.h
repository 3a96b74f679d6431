#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace limo::engine {
class Scene;
class SceneManager;
}  // namespace limo::engine

namespace limo::scenes {

// Where the start-up scene's ad record gets its configuration.
struct StartupSettings {
    std::filesystem::path asset_dir;  // holds the bundled remote-config.json
    std::filesystem::path data_dir;   // the last good configuration is kept under it; empty for none
    std::string config_url;           // empty: the bundled file
    std::chrono::milliseconds connect_timeout{3000};
    std::chrono::milliseconds total_timeout{5000};
    bool isTest = false;
    bool GameTest = false;
};

// Where the last good remote configuration is kept for `data_dir` (empty when there is no data folder).
std::filesystem::path config_cache_file(const std::filesystem::path& data_dir);

// The start-up scene: the ad record and, after it, the video ad loader, on one object that outlives the
// scene.
void build_startup_scene(engine::Scene& scene, const StartupSettings& settings);
// Stands in for the main menu until it exists: a title and the banner handler.
void build_mainmenu_placeholder(engine::Scene& scene);
// Adds "Startup" (position 0) and "Mainmenu" (position 1) to an empty build list.
void register_startup_scenes(engine::SceneManager& scenes, const StartupSettings& settings);

}  // namespace limo::scenes
