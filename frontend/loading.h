#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine
namespace limo::ui {
class Image;
class Text;
}  // namespace limo::ui

namespace limo::frontend {

// The loading screen: shows itself, loads the next scene in the background and fills a bar at 10% per
// second of game time. The new scene is let in only once its load is ready and the bar is full.
class Loading : public engine::Component {
  public:
    // The screen; inactive until a load starts. It carries a blocking panel, so while it is up no tap
    // reaches the buttons under it (a second tap cannot start a second load).
    engine::GameObject* loadingScreen = nullptr;
    // The progress bar; the load counts on from whatever fill the scene gives it.
    ui::Image* loadingSlider = nullptr;
    // The percentage text.
    ui::Text* loadingText = nullptr;

    // What the screen says about the scene it loads: its name, its goal in one line and a tip. The scene
    // builder sets both; without them the screen shows only the bar.
    struct Caption {
        std::string title;
        std::string goal;
        std::string tip;
    };
    std::function<Caption(engine::Engine& engine, const std::string& scene)> caption;
    ui::Text* captionTitle = nullptr;
    ui::Text* captionGoal = nullptr;
    ui::Text* captionTip = nullptr;

    Loading() = default;
    // A clone starts idle: running loads belong to the original.
    Loading(const Loading& other);

    // Shows the loading screen and loads the scene `leveName` behind it.
    void Scene(std::string leveName);
    // Shows the loading screen and loads "Mainmenu" at once, without the bar.
    void SimpleLoading();
    // Places the two top banners.
    void _CallBanner();
    // Asks the ad layer for an interstitial.
    void _CallNative();

    // The percentage text for a bar fill (0..1): "<size=35>N%</size>", N rounded to a whole number.
    static std::string percent_text(float fill_amount);

  private:
    engine::Routine LoadScene(std::string name);
    void write_caption(const std::string& name);

    int loads_running_ = 0;
};

}  // namespace limo::frontend
