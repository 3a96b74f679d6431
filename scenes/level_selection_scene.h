#pragma once

namespace limo::engine {
class Scene;
}

namespace limo::scenes {

// The level selection "LevelSelection": ten level buttons (the fourth plays the track day "Track", the
// others the gameplay scene), a way back to the menu and the loading screen.
void build_level_selection_scene(engine::Scene& scene);

}  // namespace limo::scenes
