#pragma once

namespace limo::engine {
class Scene;
}

namespace limo::scenes {

// The game's name as the player sees it: the main menu's title, the window's title and the desktop entry's
// Name (packaging/CMakeLists.txt's LIMO_TITLE, which a packaging test holds to this).
inline constexpr const char* kGameTitle = "Limousine";

// The main menu "Mainmenu" (build position 1): the menu buttons, the quit and settings panels, the two
// backgrounds, the click sound, the music and sound toggles, a native ad panel and the loading screen.
void build_mainmenu_scene(engine::Scene& scene);

}  // namespace limo::scenes
