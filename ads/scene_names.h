#pragma once

#include <string_view>

// The names of the game's scenes, as the build list registers them and the buttons pass them: write a
// scene's name here and nowhere else. They sit in the ad layer, the lowest of the game's modules, because
// the native ad panel too asks whether play is on.
namespace limo::scene_names {

inline constexpr const char* kStartup = "Startup";                // build position 0
inline constexpr const char* kMainmenu = "Mainmenu";              // build position 1
inline constexpr const char* kLevelSelection = "LevelSelection";  // build position 2
inline constexpr const char* kGamePlay = "GamePlay";              // build position 3
inline constexpr const char* kTrack = "Track";                    // build position 4
// The endless mode's scene, which this game does not have; the native ad panel counts it as play.
inline constexpr const char* kEndless = "Endless";

}  // namespace limo::scene_names
