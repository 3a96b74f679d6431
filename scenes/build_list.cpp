/*
 * Finds the folder that holds the game's assets and registers the scenes with the engine. The
 * search records the folders it tried next to its result, so default_asset_dir can turn a failure
 * into a message that names them. Registration does no searching: it takes the asset folder from
 * the settings and passes it to the start-up scene, the gameplay scene and, when a backdrop is
 * wanted, the function that prepares it.
 */
#include "scenes/build_list.h"

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "scenes/backdrop.h"
#include "scenes/gameplay_map.h"
#include "scenes/gameplay_scene.h"
#include "scenes/level_selection_scene.h"
#include "scenes/mainmenu_scene.h"
#include "scenes/startup_scene.h"
#include "scenes/track_scene.h"

namespace limo::scenes {

namespace {

// A folder holds the game's assets when the gameplay map is in it: every scene build needs that file.
bool holds_assets(const std::filesystem::path& dir) {
    // With an error_code, a folder that cannot be examined counts as a miss instead of throwing,
    // and the search goes on.
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "gameplay_map.json", ec);
}

}  // namespace

AssetSearch find_asset_dir(const std::filesystem::path& executable) {
    AssetSearch search;
    auto consider = [&search](const std::filesystem::path& dir) {
        search.looked.push_back(dir);
        if (holds_assets(dir)) search.found = dir;
        return !search.found.empty();
    };
    if (const char* env = std::getenv("LIMO_ASSETS"); env && *env) {
        // Returns whether or not this folder qualifies, so a wrong LIMO_ASSETS leaves `found`
        // empty and `looked` with one entry.
        consider(env);
        return search;
    }
    if (executable.empty()) return search;
    std::error_code ec;
    // Resolves symbolic links, so a program started through a link is searched for beside the real
    // file. If that fails, the path is used as given.
    std::filesystem::path bin = std::filesystem::weakly_canonical(executable, ec).parent_path();
    if (ec || bin.empty()) bin = executable.parent_path();
    if (consider((bin.parent_path() / "share" / "games" / "limo").lexically_normal())) return search;
    // For /opt/limo/build/limo this tries /opt/limo/build/assets, /opt/limo/assets, /opt/assets
    // and /assets. The root is its own parent, which ends the loop after the root has had its
    // turn.
    for (std::filesystem::path dir = bin;; dir = dir.parent_path()) {
        if (consider(dir / "assets")) return search;
        if (dir == dir.parent_path()) break;
    }
    return search;
}

std::filesystem::path running_executable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : self;
}

std::string missing_assets_message(const AssetSearch& search) {
    std::string where;
    // Three folders read "a, b or c", two read "a or b".
    for (std::size_t i = 0; i < search.looked.size(); ++i)
        where += (i == 0 ? "" : i + 1 == search.looked.size() ? " or " : ", ") + search.looked[i].string();
    return "the game's assets are not in " +
           (where.empty() ? std::string("any folder (the executable's path is unknown)") : where) +
           "; set LIMO_ASSETS to the folder that holds gameplay_map.json";
}

std::filesystem::path default_asset_dir() {
    const AssetSearch search = find_asset_dir(running_executable());
    if (search.found.empty()) throw std::runtime_error(missing_assets_message(search));
    return search.found;
}

void register_build_list(engine::Engine& engine, const GameSettings& settings) {
    StartupSettings startup;
    startup.asset_dir = settings.asset_dir;
    startup.data_dir = settings.data_dir;
    startup.config_url = settings.config_url;

    auto& scenes = engine.scenes();
    // The start-up scene and the menu show the city behind them.
    // Only a window draws it: headless runs build and read none of it.
    auto backdrop =
        settings.backdrop
            ? std::function<std::any()>([dir = settings.asset_dir] { return prepare_backdrop(dir); })
            : std::function<std::any()>();
    // Does nothing when the scene has no prepared map, so the builders below can call it whether
    // or not `backdrop` is empty.
    auto with_backdrop = [](engine::Scene& s) {
        if (const auto* map = s.prepared<GameplayMap>()) add_backdrop(s, *map);
    };
    scenes.add({scene_names::kStartup,
                [startup, with_backdrop](engine::Scene& s) {
                    build_startup_scene(s, startup);
                    with_backdrop(s);
                },
                backdrop});
    scenes.add({scene_names::kMainmenu,
                [with_backdrop](engine::Scene& s) {
                    build_mainmenu_scene(s);
                    with_backdrop(s);
                },
                backdrop});
    scenes.add({scene_names::kLevelSelection, build_level_selection_scene, {}});
    scenes.add(gameplay_scene_definition(settings.asset_dir));
    scenes.add({scene_names::kTrack, build_track_scene, {}});
}

}  // namespace limo::scenes
