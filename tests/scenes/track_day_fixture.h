#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "game/fail_mr.h"
#include "game/gameplay_layout.h"
#include "game/mr_manager.h"
#include "platform/engine/engine.h"
#include "platform/packages/teleport_command.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/track_scene.h"

namespace limo::game::testing {

// The real track-day scene with the stored progress given, stepped by hand. The gameplay scene is a bare one
// so that the move on has somewhere to go.
class TrackDay {
  public:
    explicit TrackDay(int level = 3, int unlock = 3) {
        engine.prefs().set_int(frontend::kLevelKey, level);
        engine.prefs().set_int("Unlock", unlock);
        engine.log().start_capture();
        engine.scenes().add({"Track", scenes::build_track_scene, {}});
        engine.scenes().add({scene_names::kGamePlay, [](engine::Scene& s) { s.create("Bare"); }, {}});
        engine.scenes().load("Track");
        engine.frame(engine::Engine::kHeadlessFrame);
    }

    engine::Engine engine;

    MR_Manager& manager() { return *engine.find_first<MR_Manager>(); }
    Fail_MR& timer() { return *engine.find_first<Fail_MR>(); }
    engine::GameObject& canvas() { return *timer().cnv; }
    engine::GameObject& child(TrackPanel panel) { return panel_of(canvas(), panel); }
    engine::GameObject& car() { return *manager().player; }

    // Which of the canvas and its five children are switched on (their own switches).
    std::vector<bool> panels() {
        std::vector<bool> out{canvas().active_self()};
        for (std::size_t i = 0; i < kTrackPanelCount; ++i) out.push_back(canvas().child(i).active_self());
        return out;
    }

    // Clicks the top-most active button bound to `command` (and `argument`) at its centre, as a player
    // would; false when nothing clickable is there.
    bool click(const std::string& command, const std::string* argument = nullptr) {
        auto& ui = engine.service<ui::UiSystem>();
        ui::Button* b = ui.find_button(command, argument);
        if (!b || !b->interactable) return false;
        auto* rect = b->object().get_component<ui::RectTransform>();
        auto result = ui.click(rect->rect.centre_x(), rect->rect.centre_y());
        return result.hit == ui::UiSystem::Hit::Button && result.target == &b->object() && result.acted;
    }

    // Puts the car in the finish volume and lets the physics report it.
    void car_to_finish() {
        auto at = scenes::track_finish_target(engine);
        ASSERT_TRUE(at);
        ASSERT_TRUE(packages::teleport_car(engine, *at));
        engine.run_frames(3);
    }

    // Sinks the car's body into the crash surface so that the two start touching.
    void car_into_crash_surface() {
        const engine::Vec3 surface_top = timer().object().position() + engine::Vec3{0, 0.5f, 0};
        ASSERT_TRUE(packages::teleport_car(engine, {surface_top + engine::Vec3{20, -0.8f, 0}, {}}));
        engine.run_frames(3);
    }

    // A plain box on `layer`, made in play, placed so that it touches (or sits inside) `where`.
    engine::GameObject& drop_box(engine::Vec3 where, int layer) {
        auto& box = engine.scenes().active()->create("Box");
        box.set_layer(layer);
        box.set_position(where);
        box.add_component<physics::Rigidbody>(50.0f);
        box.add_component<physics::BoxCollider>(engine::Vec3{2, 2, 2});
        return box;
    }

    long count(const std::string& line) {
        auto all = engine.log().captured();
        return std::count(all.begin(), all.end(), line);
    }
};

}  // namespace limo::game::testing
