#pragma once

namespace limo::engine {
class GameObject;
class Scene;
}  // namespace limo::engine
namespace limo::frontend {
class Loading;
}

namespace limo::scenes {

// Sort order of the loading screen's canvas: above every other canvas of a scene, so its blocking panel
// swallows every tap while it is up.
inline constexpr int kLoadingCanvasOrder = 100;

// Where the loading bar starts: at 10% a second it is full 3 s after the click, so a level is in about 3 s
// of game time after its button is pressed.
inline constexpr float kLoadingStartFill = 0.7f;

// Builds the loading screen of a scene (a hidden full-screen blocking panel with the name and goal of the
// level it loads, a tip, the bar at `start_fill` and the percentage text) and puts the `Loading` that
// drives it on `host`.
frontend::Loading& add_loading_screen(engine::Scene& scene, engine::GameObject& host,
                                      float start_fill = kLoadingStartFill);

}  // namespace limo::scenes
