#include "scenes/window_hooks.h"

#include "frontend/app_controller.h"
#include "frontend/loading.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/level_fail.h"
#include "platform/engine/engine.h"

namespace limo::scenes {

namespace {

std::optional<render::GameHooks::Failure> level_failure(engine::Engine& engine) {
    game::GameManager* manager = game::GameManager::Instance(engine);
    auto* count_down = engine.find_first<game::LevelFail>();
    if (!manager || !manager->canves || !count_down) return std::nullopt;
    if (!game::panel_of(*manager->canves, game::Panel::Failure).active_in_hierarchy()) return std::nullopt;
    // Between the failure panel's title and its buttons.
    const ui::Rect where{390, 270, 500, 90};
    if (count_down->time_remaining() <= 0) return render::GameHooks::Failure{"The time ran out", where};
    return render::GameHooks::Failure{"You crashed the limousine", where};
}

bool loading_screen_up(engine::Engine& engine) {
    auto* loading = engine.find_first<frontend::Loading>();
    return loading && loading->loadingScreen && loading->loadingScreen->active_in_hierarchy();
}

}  // namespace

render::GameHooks game_window_hooks() {
    render::GameHooks hooks;
    hooks.gauge_label = "Zone";
    hooks.sound_on = [] { return frontend::AppController::isSound; };
    hooks.failure = level_failure;
    hooks.full_screen_up = loading_screen_up;
    return hooks;
}

}  // namespace limo::scenes
