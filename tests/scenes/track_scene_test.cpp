/*
 * Plays the track-day scene in a headless engine: its object layout, the position of its finish,
 * and one whole run from the welcome panel to the next level. Buttons are pressed through the UI's
 * own hit test, while the car is driven by an autopilot and then teleported to the finish.
 * Progress is read back from the preferences, and events are counted in the captured log.
 */
#include "scenes/track_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/loading.h"
#include "frontend/progress.h"
#include "game/dialough.h"
#include "game/fail_mr.h"
#include "game/mr_manager.h"
#include "platform/engine/engine.h"
#include "platform/packages/teleport_command.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"

namespace limo::scenes {
namespace {

// Compared character for character, so the odd punctuation and the trailing space count.
constexpr const char* kWelcomeLine = "Hey Its a Holiday . A Fun Day ..Its The Track day ";

struct Track {
    Track() {
        engine.log().start_capture();
        engine.scenes().add({"Track", build_track_scene, {}});
        engine.scenes().add({scene_names::kGamePlay, [](engine::Scene& s) { s.create("Bare"); }, {}});
    }
    // Taps the centre of the button bound to the command and succeeds only if that very button was
    // hit and acted. A panel lying over it takes the tap and makes this false, which the loading
    // screen check relies on.
    bool click(const std::string& command, const std::string* argument = nullptr) {
        auto& ui = engine.service<ui::UiSystem>();
        ui::Button* b = ui.find_button(command, argument);
        if (!b || !b->interactable) return false;
        auto* rect = b->object().get_component<ui::RectTransform>();
        auto result = ui.click(rect->rect.centre_x(), rect->rect.centre_y());
        return result.hit == ui::UiSystem::Hit::Button && result.target == &b->object() && result.acted;
    }
    // Counts whole lines equal to the text since capture began; a line that merely contains it
    // does not count.
    long count(const std::string& line) {
        auto all = engine.log().captured();
        return std::count(all.begin(), all.end(), line);
    }
    engine::Engine engine;
};

TEST(TrackSceneTest, TheLayoutTheComponentsAddress) {
    Track t;
    t.engine.scenes().load("Track");
    t.engine.frame(engine::Engine::kHeadlessFrame);
    auto* manager = t.engine.find_first<game::MR_Manager>();
    auto* timer = t.engine.find_first<game::Fail_MR>();
    ASSERT_TRUE(manager && timer);
    auto* car = t.engine.find_first<packages::VehicleController>();
    ASSERT_TRUE(car);
    EXPECT_EQ(&car->object(), manager->player);
    EXPECT_EQ(car->object().layer(), 9);
    EXPECT_EQ(car->object().tag(), "Player");
    // The count is asserted first because the loop below indexes the children, whose order matters
    // as well as their names.
    ASSERT_EQ(timer->cnv->child_count(), 5u);
    const std::vector<std::string> children{"Welcome", "TrackComplete", "TimeOut", "Crashed", "Pause"};
    for (std::size_t i = 0; i < children.size(); ++i) EXPECT_EQ(timer->cnv->child(i).name(), children[i]);
    ASSERT_TRUE(manager->loading);
    EXPECT_FALSE(manager->loading->loadingScreen->active_self());
    // The finish sits on the landing, past the gap: a ray straight down from it meets the landing deck.
    auto finish = track_finish_target(t.engine);
    ASSERT_TRUE(finish);
    // The ray starts one unit above the finish and is 3 long, so the deck must lie no more than 2
    // below the finish.
    auto below = t.engine.service<physics::PhysicsWorld>().raycast(finish->position + engine::Vec3{0, 1, 0},
                                                                   {0, -1, 0}, 3);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->collider->object().name(), "Landing");
}

TEST(TrackSceneTest, NoFinishOutsideTheTrackDay) {
    Track t;
    t.engine.scenes().load(scene_names::kGamePlay);
    t.engine.frame(engine::Engine::kHeadlessFrame);
    // Without the track there is no finish, and the result is empty, so callers test it before
    // use.
    EXPECT_FALSE(track_finish_target(t.engine));
}

// From the welcome line to the finish and on to the next level, as a player plays it.
TEST(TrackSceneTest, TheTrackDayFromTheWelcomeToTheNextLevel) {
    Track t;
    // Both values start at 3 and are stored before the load; completing the level must move each
    // to 4.
    t.engine.prefs().set_int(frontend::kLevelKey, 3);
    t.engine.prefs().set_int("Unlock", 3);
    t.engine.scenes().load("Track");
    t.engine.frame(engine::Engine::kHeadlessFrame);
    auto& manager = *t.engine.find_first<game::MR_Manager>();
    auto& car = *t.engine.find_first<packages::VehicleController>();

    t.engine.run_frames(120);
    EXPECT_EQ(manager.dialough->DlgBar_Text->text, kWelcomeLine);
    ASSERT_TRUE(t.click("WelcomeMessgaeCancel"));

    // The car settles on its wheels on the road and drives off under its own power.
    EXPECT_TRUE(car.wheel_on_ground(0) && car.wheel_on_ground(3));
    // Taken once the car has settled, so the drop onto its wheels is not mistaken for driving.
    const float start_z = car.object().position().z;
    car.set_autopilot([](const packages::VehicleController&) {
        packages::VehicleInput in;
        in.throttle = 1;
        return in;
    });
    t.engine.run_frames(120);
    EXPECT_GT(car.object().position().z, start_z + 5);
    // No finish contact so far, so the single one counted later comes from the teleport.
    EXPECT_EQ(t.count("collison  MegaRamp"), 0);

    // A pause on the way, then on.
    ASSERT_TRUE(t.click("Pause"));
    // Pausing switches the whole car object off, and resuming brings it back.
    EXPECT_FALSE(car.object().active_self());
    ASSERT_TRUE(t.click("Resume"));
    EXPECT_TRUE(car.object().active_self());

    auto finish = track_finish_target(t.engine);
    ASSERT_TRUE(finish);
    ASSERT_TRUE(packages::teleport_car(t.engine, *finish));
    // A few frames let the physics report the contact. The line must still appear exactly once,
    // and the finish switches the car off.
    t.engine.run_frames(3);
    EXPECT_EQ(t.count("collison  MegaRamp"), 1);
    EXPECT_FALSE(car.object().active_self());

    // A named string because click takes the argument by pointer; it picks the button by its
    // target scene as well as its command.
    const std::string next = scene_names::kGamePlay;
    ASSERT_TRUE(t.click("_levelComplete", &next));
    // Progress is stored by the click itself, before another frame runs.
    EXPECT_EQ(t.engine.prefs().get_int(frontend::kLevelKey), 4);
    EXPECT_EQ(t.engine.prefs().get_int("Unlock"), 4);
    // The loading screen takes every tap: a second one stores nothing twice.
    EXPECT_FALSE(t.click("_levelComplete", &next));
    EXPECT_EQ(t.engine.prefs().get_int(frontend::kLevelKey), 4);
    // 660 frames give the loading screen time to finish and change scene; the stored progress must
    // still be 4 afterwards.
    t.engine.run_frames(11 * 60);
    EXPECT_EQ(t.engine.scenes().active_name(), scene_names::kGamePlay);
    EXPECT_EQ(t.engine.prefs().get_int(frontend::kLevelKey), 4);
    EXPECT_EQ(t.engine.prefs().get_int("Unlock"), 4);
    // Covers the whole run, including the frames after the finish.
    EXPECT_EQ(t.count("Time has run out!"), 0);
}

}  // namespace
}  // namespace limo::scenes
