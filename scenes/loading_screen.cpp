/*
 * Builds the loading overlay once per call, hidden, on a canvas of its own, and hands pointers to
 * its bar and texts to a `Loading` component on the caller's object. That component is what
 * callers bind their buttons to. The level's wording is not fixed here: `caption_for` is stored as
 * a callback and reads the stored level each time it is called.
 */
#include "scenes/loading_screen.h"

#include <fmt/format.h>

#include <array>

#include "frontend/loading.h"
#include "frontend/progress.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/elements.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

namespace {

// One is shown on each loading screen, the level's own by its number.
constexpr std::array<const char*, 8> kTips = {
    "Stop inside the glowing zone and wait: the gauge fills while you stand in it.",
    "Any touch of a wall or another car crashes the limousine: brake early.",
    "The arrow under the timer points along the roads to where you are going.",
    "When the phone rings, answer it: every ride starts with a call.",
    "A car on its side or stuck goes back on the road with R (Y on a controller).",
    "Escape or P pauses the level; Resume brings back what was on the screen.",
    "A quicker ride earns more stars. Your best time is kept for every level.",
    "The minimap shows the roads, your car and the way to the next stop.",
};

// The tip wraps round the table: stored level 9 gives 9 % 8 = 1, the second tip, and a negative
// level counts as 0 so the index stays in range. The level's name and goal appear only when the
// scene being loaded is the one that level plays; otherwise, as on the way to the menu, the
// caption is plain "Loading..." with no goal.
frontend::Loading::Caption caption_for(engine::Engine& engine, const std::string& scene) {
    const int level = frontend::Progress(engine.prefs()).stored_level();
    const char* tip = kTips[static_cast<std::size_t>(level >= 0 ? level : 0) % kTips.size()];
    const game::StoredLevel* row = game::level_row(level);
    if (!row || scene != row->scene) return {"Loading...", "", tip};
    return {fmt::format("Level {}: {}", level + 1, row->name), row->goal, fmt::format("Tip: {}", tip)};
}

}  // namespace

frontend::Loading& add_loading_screen(engine::Scene& scene, engine::GameObject& host, float start_fill) {
    auto& screen = canvas(scene, "LoadingScreen", kLoadingCanvasOrder);
    screen.add_component<ui::RectTransform>(ui::Rect::full_screen());
    screen.add_component<ui::Panel>(true, ui::Color{0, 0, 0, 1});

    auto& title = scenes::title(screen, "Title", {240, 200, 800, 80}, "Loading...");
    auto& goal = text(screen, "Goal", {240, 300, 800, 60}, "", 28);
    auto& tip = text(screen, "Tip", {240, 420, 800, 80}, "", 24);

    auto& fill = ui_object(screen, "Bar", {240, 560, 800, 40}).add_component<ui::Image>("loading_bar");
    fill.filled = true;
    fill.set_fill_amount(start_fill);

    auto& percent =
        text(screen, "Percent", {560, 610, 160, 50}, frontend::Loading::percent_text(start_fill), kLabelSize);

    // Sits on `host`, not on the overlay, because the overlay is switched off below.
    auto& loading = host.add_component<frontend::Loading>();
    loading.loadingScreen = &screen;
    loading.loadingSlider = &fill;
    loading.loadingText = &percent;
    loading.caption = caption_for;
    loading.captionTitle = &title;
    loading.captionGoal = &goal;
    loading.captionTip = &tip;
    screen.set_active(false);
    return loading;
}

}  // namespace limo::scenes
