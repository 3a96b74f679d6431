/*
 * Opens the level buttons the player has reached and starts the level that is pressed. on_started
 * has to run before a press, since it finds the Loading the handlers use. It also sets the stored
 * level to 0, which SceneChange relies on because it stores none itself.
 */
#include "frontend/level_selection.h"

#include "frontend/level_records.h"
#include "frontend/loading.h"
#include "frontend/progress.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

namespace limo::frontend {

LevelSelection::LevelSelection(std::vector<engine::GameObject*> levels_in, std::string sprite_in)
    : levels(std::move(levels_in)), sprite(std::move(sprite_in)) {}

void LevelSelection::on_started() {
    loading = object().get_component<Loading>();
    auto& prefs = engine().prefs();
    Progress progress(prefs);
    progress.set_stored_level(0);
    // The unlocked level is re-read each round, as the pass has always done; nothing writes it meanwhile.
    for (int i = 0; i <= progress.unlocked() && i < static_cast<int>(levels.size()); ++i) {
        // The bound is inclusive: an unlocked value of 2 opens entries 0, 1 and 2, and the size
        // check stops larger values at the last button.
        levels[i]->get_component<ui::Button>()->interactable = true;
        levels[i]->get_component<ui::Image>()->sprite = sprite;
    }
    // The index is the level number, so a null entry is skipped without shifting the others.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i]) records[i]->text = record_line(prefs, static_cast<int>(i));
}

void LevelSelection::SceneChange(const std::string& name) {
    loading->Scene(name);
}

void LevelSelection::store_level_and_load(int level, const std::string& name) {
    // Stored before Scene, which writes the caption at once, so a caption that reads the stored
    // level finds the new one.
    Progress(engine().prefs()).set_stored_level(level);
    loading->Scene(name);
}

void LevelSelection::SceneChange1(const std::string& name) {
    store_level_and_load(1, name);
}
void LevelSelection::SceneChange2(const std::string& name) {
    store_level_and_load(2, name);
}
void LevelSelection::SceneChange3(const std::string& name) {
    store_level_and_load(3, name);
}
void LevelSelection::SceneChange4(const std::string& name) {
    store_level_and_load(4, name);
}
void LevelSelection::SceneChange5(const std::string& name) {
    store_level_and_load(5, name);
}
void LevelSelection::SceneChange6(const std::string& name) {
    store_level_and_load(6, name);
}
void LevelSelection::SceneChange7(const std::string& name) {
    store_level_and_load(7, name);
}
void LevelSelection::SceneChange8(const std::string& name) {
    store_level_and_load(8, name);
}
void LevelSelection::SceneChange9(const std::string& name) {
    store_level_and_load(9, name);
}

}  // namespace limo::frontend
