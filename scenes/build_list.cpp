#include "scenes/build_list.h"

#include <cstdlib>

#include "platform/engine/engine.h"
#include "scenes/gameplay_scene.h"
#include "scenes/level_selection_scene.h"
#include "scenes/mainmenu_scene.h"
#include "scenes/startup_scene.h"
#include "scenes/track_scene.h"

namespace limo::scenes {

std::filesystem::path default_asset_dir() {
    if (const char* env = std::getenv("LIMO_ASSETS"); env && *env) return env;
    return LIMO_ASSET_DIR;
}

void register_build_list(engine::Engine& engine, const GameSettings& settings) {
    StartupSettings startup;
    startup.asset_dir = settings.asset_dir;
    startup.data_dir = settings.data_dir;
    startup.config_url = settings.config_url;

    auto& scenes = engine.scenes();
    scenes.add({"Startup", [startup](engine::Scene& s) { build_startup_scene(s, startup); }, {}});
    scenes.add({"Mainmenu", build_mainmenu_scene, {}});
    scenes.add({"LevelSelection", build_level_selection_scene, {}});
    scenes.add(gameplay_scene_definition(settings.asset_dir));
    scenes.add({"Track", build_track_scene, {}});
}

}  // namespace limo::scenes
