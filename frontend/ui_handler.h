#pragma once

#include <array>
#include <string>

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}
namespace limo::media {
class AudioSource;
}
namespace limo::ui {
class Image;
}

namespace limo::frontend {

// The main menu: the menu buttons, the quit panel and the settings panel with their backgrounds, a click
// sound on every button while sound is on, the three outside pages, and quitting. The back key opens the
// quit panel.
class UIHandler : public engine::Component {
  public:
    // The addresses the menu opens (settings of the build).
    struct OutsidePages {
        std::string more_games;
        std::string rate_us;
        std::string privacy;
    };

    UIHandler() = default;
    // What the scene sets: the menu buttons' row, the top bar (carrying the click sound), the parent of
    // the quit (child 0) and settings (child 1) panels, the background image and its two sprites
    // (0: behind the panels, 1: the menu's own), and the outside pages.
    UIHandler(engine::GameObject* bottomButtons, engine::GameObject* topBar, engine::GameObject* panels,
              ui::Image* bg, std::array<std::string, 2> bgSprite, OutsidePages pages);

    // Takes the click sound from the top bar and places the two top banners.
    void on_started() override;
    // The back key opens the quit panel, once per press.
    void on_frame() override;

    void Quit_panel();
    void Setting_Panel();
    void MainMenu();
    void ApplicationQuit();
    // Opens the more-games page.
    void MG();
    // Opens the rate-us page.
    void RU();
    // Opens the privacy page.
    void PP();

  private:
    void click_sound();
    void open_page(const std::string& address);

    engine::GameObject* bottomButtons = nullptr;
    engine::GameObject* topBar = nullptr;
    engine::GameObject* panels = nullptr;
    ui::Image* bg = nullptr;
    std::array<std::string, 2> bgSprite;
    media::AudioSource* source = nullptr;
    OutsidePages pages_;
};

}  // namespace limo::frontend
