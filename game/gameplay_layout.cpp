/*
 * Turns the names of the layout into child positions, so that callers reach panels, texts and
 * buttons without handling raw indices. The lookups go by position alone and never compare names,
 * which makes them depend on the build order. The two expect_built overloads guard that order:
 * called after a panel is made, they pass its expected index and name to one shared check, which
 * throws on a mismatch.
 */
#include "game/gameplay_layout.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/engine/object.h"
#include "platform/ui/elements.h"

namespace limo::game {

namespace {

// The name is tested before the position, so a wrong panel and a misplaced one give different
// messages. If Refuel is built straight after Intro, its name matches but it sits at 1 instead of
// 2, and the last check throws.
void expect_child(const engine::GameObject& canvas, const engine::GameObject& built, std::size_t index,
                  std::string_view name, std::string_view what) {
    // The empty case comes first because child_count() - 1 would wrap around on an unsigned zero.
    if (canvas.child_count() == 0 || &canvas.child(canvas.child_count() - 1) != &built)
        throw std::logic_error(fmt::format("{}: \"{}\" is not the child of \"{}\" built last", what,
                                           built.name(), canvas.name()));
    std::size_t position = canvas.child_count() - 1;
    if (built.name() != name)
        throw std::logic_error(fmt::format("{}: child {} of \"{}\" is named \"{}\", the game expects \"{}\"",
                                           what, position, canvas.name(), built.name(), name));
    if (position != index)
        throw std::logic_error(fmt::format(
            "{}: \"{}\" was built as child {} of \"{}\", the game expects it at {}; build the children in "
            "the order of game/gameplay_layout.h",
            what, name, position, canvas.name(), index));
}

}  // namespace

engine::GameObject& panel_of(engine::GameObject& canvas, Panel panel) {
    return canvas.child(index_of(panel));
}

// Both ends are included: LevelComplete to Failure covers children 1 to 5 and leaves Intro at 0
// alone. A first panel beyond the last changes nothing.
void set_panels_active(engine::GameObject& canvas, Panel first, Panel last, bool active) {
    for (std::size_t i = index_of(first); i <= index_of(last); ++i) canvas.child(i).set_active(active);
}

ui::Text* panel_text(engine::GameObject& canvas, Panel panel) {
    return panel_of(canvas, panel).child(kPanelText).get_component<ui::Text>();
}

ui::Text* call_message(engine::GameObject& canvas) {
    return panel_of(canvas, Panel::Call).child(kCallBox).child(kCallMessage).get_component<ui::Text>();
}

ui::Text* call_caller(engine::GameObject& canvas) {
    return panel_of(canvas, Panel::Call).child(kCallBox).child(kCallCaller).get_component<ui::Text>();
}

engine::GameObject& next_level_button(engine::GameObject& canvas) {
    return panel_of(canvas, Panel::LevelComplete).child(kCompleteBox).child(kNextLevelButton);
}

engine::GameObject& panel_of(engine::GameObject& canvas, TrackPanel panel) {
    return canvas.child(index_of(panel));
}

void expect_built(const engine::GameObject& canvas, const engine::GameObject& built, Panel panel) {
    expect_child(canvas, built, index_of(panel), name_of(panel), "the mission canvas");
}

void expect_built(const engine::GameObject& canvas, const engine::GameObject& built, TrackPanel panel) {
    expect_child(canvas, built, index_of(panel), name_of(panel), "the track-day canvas");
}

}  // namespace limo::game
