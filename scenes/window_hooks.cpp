/*
 * Gives the window three functions to call: whether sound is on, which key an on-screen button
 * stands for, and the current state of the HUD. That state is put together anew at each call, by
 * looking up the loading screen, the level manager and the track-day manager in the engine; a part
 * whose object is not found keeps its default. No state is kept here between calls.
 */
#include "scenes/window_hooks.h"

#include <string_view>
#include <utility>

#include "frontend/app_controller.h"
#include "frontend/loading.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/level_fail.h"
#include "game/mr_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

namespace limo::scenes {

namespace {

using render::GameHud;

std::optional<GameHud::Failure> level_failure(engine::Engine& engine, game::GameManager& manager) {
    auto* count_down = engine.find_first<game::LevelFail>();
    if (!manager.canves || !count_down) return std::nullopt;
    if (!game::panel_of(*manager.canves, game::Panel::Failure).active_in_hierarchy()) return std::nullopt;
    // Between the failure panel's title and its buttons.
    const ui::Rect where{390, 270, 500, 90};
    // The reason is worked out from the timer: 0 or less reads as time run out, anything above as
    // a crash. A crash with the timer already at 0 is therefore shown as a timeout.
    if (count_down->time_remaining() <= 0) return GameHud::Failure{"The time ran out", where};
    return GameHud::Failure{"You crashed the limousine", where};
}

bool loading_screen_up(engine::Engine& engine) {
    auto* loading = engine.find_first<frontend::Loading>();
    return loading && loading->loadingScreen && loading->loadingScreen->active_in_hierarchy();
}

std::optional<ui::Rect> ringing_phone(const game::GameManager& manager) {
    // The phone rings while its button can be pressed and is visible; without a rectangle there is
    // nowhere to point at, so that also gives no value.
    if (!manager.phone || !manager.phone->interactable) return std::nullopt;
    const engine::GameObject& phone = manager.phone->object();
    auto* rect = phone.get_component<ui::RectTransform>();
    if (!rect || !phone.active_in_hierarchy()) return std::nullopt;
    return rect->rect;
}

// The driving buttons of the HUD and the walking buttons hold the keys the keyboard drives with.
std::optional<media::Key> held_key(const engine::GameObject& button) {
    // Names must match the button objects' names exactly, case included, or the button holds no
    // key. Accelerate and Walk share W, as driving and walking use the same keys.
    static constexpr std::pair<std::string_view, media::Key> kKeys[] = {
        {"Accelerate", media::Key::W}, {"Brake", media::Key::S}, {"Left", media::Key::A},
        {"Right", media::Key::D},      {"Walk", media::Key::W},  {"WalkLeft", media::Key::A},
        {"WalkRight", media::Key::D},
    };
    for (const auto& [name, key] : kKeys)
        if (button.name() == name) return key;
    return std::nullopt;
}

// Where `panel` lies while it shows.
void add_if_shown(const engine::GameObject* panel, std::vector<ui::Rect>& panels) {
    // A panel that is active itself but sits under a hidden parent is left out too.
    if (!panel || !panel->active_in_hierarchy()) return;
    if (auto* rect = panel->get_component<ui::RectTransform>()) panels.push_back(rect->rect);
}

// A level: its mission panels, the level 0 instruction, the checkpoint gauge, the phone, the failure.
void level_hud(engine::Engine& engine, game::GameManager& manager, GameHud& hud) {
    if (manager.canves)
        for (std::size_t i = 0; i < game::kPanelCount; ++i)
            add_if_shown(&game::panel_of(*manager.canves, static_cast<game::Panel>(i)), hud.panels);
    add_if_shown(manager.instruction, hud.panels);
    hud.paused = manager.pause && manager.pause->active_in_hierarchy();
    if (manager.filler && manager.filler->enabled() && manager.filler->object().active_in_hierarchy()) {
        hud.gauge = manager.filler;
        hud.gauge_label = "Zone";
    }
    hud.ringing = ringing_phone(manager);
    hud.failure = level_failure(engine, manager);
}

// The track day: its welcome, outcome and pause panels.
void track_hud(const game::MR_Manager& track, GameHud& hud) {
    engine::GameObject* canvas = track.canvas();
    if (!canvas) return;
    for (std::size_t i = 0; i < game::kTrackPanelCount; ++i)
        add_if_shown(&game::panel_of(*canvas, static_cast<game::TrackPanel>(i)), hud.panels);
    hud.paused = game::panel_of(*canvas, game::TrackPanel::Pause).active_in_hierarchy();
}

GameHud game_hud(engine::Engine& engine) {
    GameHud hud;
    hud.full_screen = loading_screen_up(engine);
    // The order matters if both managers exist: track_hud adds its panels to the level's and, when
    // it has a canvas, overwrites paused.
    if (game::GameManager* manager = game::GameManager::Instance(engine)) level_hud(engine, *manager, hud);
    if (const auto* track = engine.find_first<game::MR_Manager>()) track_hud(*track, hud);
    return hud;
}

}  // namespace

render::GameHooks game_window_hooks() {
    render::GameHooks hooks;
    hooks.sound_on = [] { return frontend::AppController::isSound; };
    hooks.hud = game_hud;
    hooks.held_key = held_key;
    return hooks;
}

}  // namespace limo::scenes
