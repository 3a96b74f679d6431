#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "game/checkpoint.h"
#include "game/checkpoint_guide.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "platform/engine/engine.h"
#include "platform/packages/teleport_command.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"
#include "scenes/gameplay_scene.h"

namespace limo::game::testing {

// The real gameplay scene for one stored level, stepped by hand, with helpers that play it as the
// runner does: clicks at a button's centre through the UI's routing, the car put on a target.
class Gameplay {
  public:
    explicit Gameplay(int stored_level) {
        engine.prefs().set_int(frontend::kLevelKey, stored_level);
        engine.log().start_capture();
        engine.scenes().add(scenes::gameplay_scene_definition(scenes::default_asset_dir()));
        engine.scenes().load(scene_names::kGamePlay);
        engine.frame(engine::Engine::kHeadlessFrame);
    }

    engine::Engine engine;

    GameManager& gm() { return *GameManager::Instance(engine); }
    engine::GameObject& canvas_child(Panel panel) { return panel_of(*gm().canves, panel); }
    bool shown(const engine::GameObject& o) const { return o.active_in_hierarchy(); }
    bool canvas_shown() { return gm().canves->active_self(); }
    packages::VehicleController& car() { return *gm().car_Controller; }
    Checkpoint* zone() { return engine.find_first<Checkpoint>(); }
    CHECKPOINT* guide() { return engine.find_first<CHECKPOINT>(); }

    // Clicks the top-most active button bound to `command` at its centre; false when nothing clickable is
    // there (hidden, non-interactable or covered by a blocking panel).
    bool click(const std::string& command) {
        auto& ui = engine.service<ui::UiSystem>();
        ui::Button* b = ui.find_button(command);
        if (!b || !b->interactable) return false;
        auto* rect = b->object().get_component<ui::RectTransform>();
        auto result = ui.click(rect->rect.centre_x(), rect->rect.centre_y());
        return result.hit == ui::UiSystem::Hit::Button && result.target == &b->object() && result.acted;
    }

    // Clicks the top-most active pointer-click receiver whose object is named `name`, at its centre; false
    // when none is there or something else takes the click.
    bool press(const std::string& name) {
        auto& ui = engine.service<ui::UiSystem>();
        engine::GameObject* o = ui.find_receiver(name);
        if (!o) return false;
        auto* rect = o->get_component<ui::RectTransform>();
        auto result = ui.click(rect->rect.centre_x(), rect->rect.centre_y());
        return result.hit == ui::UiSystem::Hit::Receiver && result.target == o && result.acted;
    }

    // The same for the button bound to `command` with `argument`.
    bool click(const std::string& command, const std::string& argument) {
        auto& ui = engine.service<ui::UiSystem>();
        ui::Button* b = ui.find_button(command, &argument);
        if (!b || !b->interactable) return false;
        auto* rect = b->object().get_component<ui::RectTransform>();
        auto result = ui.click(rect->rect.centre_x(), rect->rect.centre_y());
        return result.hit == ui::UiSystem::Hit::Button && result.target == &b->object() && result.acted;
    }

    // Puts the car on the live zone (false when none is shown).
    bool car_to_zone() { return place_car(scenes::gameplay_teleport_targets().zone(engine)); }
    bool car_to_trigger() { return place_car(scenes::gameplay_teleport_targets().trigger(engine)); }
    bool car_to_spawn(int k) { return place_car(scenes::gameplay_teleport_targets().spawn(engine, k)); }

    void run_seconds(double seconds) {
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        engine.run_frames(frames);
    }
    // Drives the car into the guide trigger and lets the physics deliver the entry.
    void drive_into_trigger() {
        // The trigger jumps ahead at once, so the car is outside it again for the next entry.
        ASSERT_TRUE(car_to_trigger());
        engine.run_frames(3);
    }

    // Log lines since the last call, without the fill's "Parking" lines, which are counted apart.
    std::vector<std::string> take_log() {
        auto all = engine.log().captured();
        std::vector<std::string> out;
        parking_ = 0;
        for (std::size_t i = read_; i < all.size(); ++i) {
            if (all[i] == "Parking")
                ++parking_;
            else
                out.push_back(all[i]);
        }
        read_ = all.size();
        return out;
    }
    // "Parking" lines counted by the last take_log.
    int parking() const { return parking_; }

    // Stays in the zone until the gauge is full once (201 stays at one collider), then a few frames more.
    void fill_zone() {
        ASSERT_TRUE(car_to_zone());
        // 201 fixed steps of 0.02 s, plus the frame that delivers the last one.
        run_seconds(201 * 0.02 + 0.05);
    }

  private:
    bool place_car(std::optional<packages::Placement> at) {
        return at && packages::teleport_car(engine, *at);
    }

    std::size_t read_ = 0;
    int parking_ = 0;
};

using Lines = std::vector<std::string>;

}  // namespace limo::game::testing
