#include "scenes/level_selection_scene.h"

#include <fmt/format.h>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/full_screen_option.h"
#include "frontend/level_selection.h"
#include "frontend/loading.h"
#include "platform/engine/scene.h"
#include "platform/ui/elements.h"
#include "scenes/loading_screen.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

namespace {

using frontend::LevelSelection;
using Command = void (LevelSelection::*)(const std::string&);

// One row per level button, in level order: its command and the scene it plays. The fourth button
// plays the track day, which has a scene of its own.
struct LevelButton {
    const char* command;
    Command run;
    const char* scene;
};
const std::array<LevelButton, 10> kLevelButtons{{
    {"SceneChange", &LevelSelection::SceneChange, scene_names::kGamePlay},
    {"SceneChange1", &LevelSelection::SceneChange1, scene_names::kGamePlay},
    {"SceneChange2", &LevelSelection::SceneChange2, scene_names::kGamePlay},
    {"SceneChange3", &LevelSelection::SceneChange3, scene_names::kTrack},
    {"SceneChange4", &LevelSelection::SceneChange4, scene_names::kGamePlay},
    {"SceneChange5", &LevelSelection::SceneChange5, scene_names::kGamePlay},
    {"SceneChange6", &LevelSelection::SceneChange6, scene_names::kGamePlay},
    {"SceneChange7", &LevelSelection::SceneChange7, scene_names::kGamePlay},
    {"SceneChange8", &LevelSelection::SceneChange8, scene_names::kGamePlay},
    {"SceneChange9", &LevelSelection::SceneChange9, scene_names::kGamePlay},
}};

constexpr float kButtonWidth = 180;
constexpr float kButtonHeight = 150;

}  // namespace

void build_level_selection_scene(engine::Scene& scene) {
    auto& screen = scene.create(scene_names::kLevelSelection);

    auto& canvas = scenes::canvas(scene, "Canvas", 0);
    ui_object(canvas, "Background", ui::Rect::full_screen())
        .add_component<ui::Image>("bg_levels", ui::Color{}, ui::ImageKind::Background);
    title(canvas, "Title", {390, 30, 500, 80}, "Select Level");

    // Two rows of five; every button starts locked and unclickable until the unlock pass says otherwise.
    auto& grid = canvas.create_child("Levels");
    std::vector<engine::GameObject*> levels;
    std::vector<ui::Button*> buttons;
    std::vector<ui::Text*> records;
    for (std::size_t i = 0; i < kLevelButtons.size(); ++i) {
        float x = 110 + static_cast<float>(i % 5) * 220;
        float y = 170 + static_cast<float>(i / 5) * 210;
        auto& b = button(grid, fmt::format("Level{}", i + 1), {x, y, kButtonWidth, kButtonHeight},
                         fmt::format("{}", i + 1), "level_locked", 48);
        b.interactable = false;
        levels.push_back(&b.object());
        buttons.push_back(&b);
        // Below the button: the stars and best time earned in the level.
        auto& record =
            text(grid, fmt::format("Record{}", i + 1), {x, y + kButtonHeight + 4, kButtonWidth, 40}, "", 26);
        record.color = {1.0f, 0.84f, 0.25f, 1};
        records.push_back(&record);
    }

    auto& back_button =
        button(canvas, "Back", {40, 620, 180, 80}, "Back", "btn_back").look(ui::ButtonRole::Back);

    auto& selection = screen.add_component<LevelSelection>(std::move(levels), "level_unlocked");
    selection.records = std::move(records);
    screen.add_component<frontend::FullScreenOption>();
    auto& loading = add_loading_screen(scene, screen);

    for (std::size_t i = 0; i < kLevelButtons.size(); ++i) {
        const LevelButton& row = kLevelButtons[i];
        // The free track day says so under its number.
        if (std::string_view(row.scene) == scene_names::kTrack) buttons[i]->caption = "Track Day";
        buttons[i]->bind(row.command, row.scene,
                         [&selection, run = row.run](const std::string& name) { (selection.*run)(name); });
    }
    // Back to the menu is the loading screen's plain load of "Mainmenu".
    back_button.bind("SimpleLoading", [&loading] { loading.SimpleLoading(); });
}

}  // namespace limo::scenes
