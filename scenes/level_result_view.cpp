/*
 * Attaches a result component to the panel and wires it to its two data sources and three new text
 * elements.
 */
#include "scenes/level_result_view.h"

#include "game/level_result.h"
#include "platform/engine/object.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

game::LevelResultPanel& add_level_result(engine::GameObject& panel, engine::GameObject& parent, ui::Rect area,
                                         game::CountDown& count_down, game::Odometer& odometer) {
    auto& view = panel.add_component<game::LevelResultPanel>();
    // Only addresses are kept, so both sources must outlive the view's use of them.
    view.count_down = &count_down;
    view.odometer = &odometer;
    // Stars take two quarters, the others one each: height 200 gives 100, 50 and 50.
    const float line = area.h / 4;
    view.stars = &text(parent, "Stars", {area.x, area.y, area.w, line * 2}, "", 60);
    view.stars->color = {1.0f, 0.84f, 0.25f, 1};
    view.result = &text(parent, "Result", {area.x, area.y + line * 2, area.w, line}, "", 26);
    view.best = &text(parent, "Best", {area.x, area.y + line * 3, area.w, line}, "", 26);
    return view;
}

}  // namespace limo::scenes
