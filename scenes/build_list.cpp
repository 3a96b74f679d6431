#include "scenes/build_list.h"

#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

namespace limo::scenes {

namespace {

// A scene that only names itself, for build positions whose real scene is not made yet.
engine::SceneDefinition placeholder(std::string name) {
    return {name, [name](engine::Scene& s) {
                auto& canvas = s.create("Canvas");
                canvas.add_component<ui::Canvas>();
                auto& title = canvas.create_child("Title");
                title.add_component<ui::RectTransform>(ui::Rect{440, 300, 400, 120});
                title.add_component<ui::Text>(name);
            },
            {}};
}

}  // namespace

std::filesystem::path default_asset_dir() {
    if (const char* env = std::getenv("LIMO_ASSETS"); env && *env) return env;
    return LIMO_ASSET_DIR;
}

void register_build_list(engine::Engine& engine, const GameSettings& settings) {
    (void)settings;
    auto& scenes = engine.scenes();
    for (const char* name : {"Startup", "Mainmenu", "LevelSelection", "GamePlay", "Track"})
        scenes.add(placeholder(name));
}

}  // namespace limo::scenes
