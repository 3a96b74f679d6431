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

// Builds the loading screen of a scene (a hidden full-screen blocking panel with the bar at
// `start_fill` and the percentage text) and puts the `Loading` that drives it on `host`.
frontend::Loading& add_loading_screen(engine::Scene& scene, engine::GameObject& host,
                                      float start_fill = 0.0f);

}  // namespace limo::scenes
