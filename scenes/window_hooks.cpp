#include "scenes/window_hooks.h"

#include <string_view>
#include <utility>

#include "frontend/app_controller.h"
#include "frontend/loading.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/level_fail.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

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

std::optional<ui::Rect> ringing_phone(engine::Engine& engine) {
    game::GameManager* manager = game::GameManager::Instance(engine);
    if (!manager || !manager->phone || !manager->phone->interactable) return std::nullopt;
    const engine::GameObject& phone = manager->phone->object();
    auto* rect = phone.get_component<ui::RectTransform>();
    if (!rect || !phone.active_in_hierarchy()) return std::nullopt;
    return rect->rect;
}

// The driving buttons of the HUD and the walking buttons hold the keys the keyboard drives with.
std::optional<media::Key> held_key(const engine::GameObject& button) {
    static constexpr std::pair<std::string_view, media::Key> kKeys[] = {
        {"Accelerate", media::Key::W}, {"Brake", media::Key::S}, {"Left", media::Key::A},
        {"Right", media::Key::D},      {"Walk", media::Key::W},  {"WalkLeft", media::Key::A},
        {"WalkRight", media::Key::D},
    };
    for (const auto& [name, key] : kKeys)
        if (button.name() == name) return key;
    return std::nullopt;
}

}  // namespace

render::GameHooks game_window_hooks() {
    render::GameHooks hooks;
    hooks.gauge_label = "Zone";
    hooks.sound_on = [] { return frontend::AppController::isSound; };
    hooks.failure = level_failure;
    hooks.full_screen_up = loading_screen_up;
    hooks.ringing = ringing_phone;
    hooks.held_key = held_key;
    return hooks;
}

}  // namespace limo::scenes
