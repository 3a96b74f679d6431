#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}
namespace limo::ui {
class Text;
}

namespace limo::frontend {

class Loading;

// The level selection screen: ten level buttons, clickable up to the unlocked level; a press stores the
// chosen level and changes scene through the loading screen of the same object.
class LevelSelection : public engine::Component {
  public:
    // Replaced when the screen starts by the loading screen on this object.
    Loading* loading = nullptr;
    // One text per level button, in level order (may be fewer, or none): the stars and best time
    // earned there, shown when the screen starts.
    std::vector<ui::Text*> records;

    LevelSelection() = default;
    // The scene's level buttons (entry i plays stored level i; each has a button and an image) and the
    // sprite of an unlocked button.
    LevelSelection(std::vector<engine::GameObject*> levels, std::string sprite);

    // The unlock pass: stored level back to 0, buttons up to "Unlock" clickable and unlocked-looking.
    void on_started() override;

    // The first button: plays stored level 0 (as the start left it).
    void SceneChange(const std::string& name);
    // The second to tenth buttons: store their level as the stored level, then change scene.
    void SceneChange1(const std::string& name);
    void SceneChange2(const std::string& name);
    void SceneChange3(const std::string& name);
    void SceneChange4(const std::string& name);
    void SceneChange5(const std::string& name);
    void SceneChange6(const std::string& name);
    void SceneChange7(const std::string& name);
    void SceneChange8(const std::string& name);
    void SceneChange9(const std::string& name);

  private:
    void store_level_and_load(int level, const std::string& name);

    std::vector<engine::GameObject*> levels;
    std::string sprite;
};

}  // namespace limo::frontend
