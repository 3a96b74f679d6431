// Each stored level played through the real scene, physics and button bindings, from the first frame to
// the level complete panel. The car is driven by putting it on its targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontend/app_controller.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/walking_character.h"
#include "scenes/gameplay_map.h"
#include "scenes/gameplay_scenery.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

using frontend::AppController;
using testing::Gameplay;
using testing::Lines;

// The text each welcome panel is expected to show. expect_welcome also takes its waiting time from
// it: 35 characters, so 35 frames.
constexpr const char* kWelcome = "Welcome Onboard, enjoy your journey";

// The phone rings 5 s in; the call is picked up and accepted, which shows the zone and the trigger.
void take_the_call(Gameplay& g, const std::string& caller, const std::string& message) {
    // take_log hands over the lines since the last call and empties the log, so the "Out" expected
    // again after the ring is a second one. Zone and guide trigger must still be hidden here; a
    // level without a call shows them from the start.
    EXPECT_EQ(g.take_log(), Lines{"Out"});
    EXPECT_FALSE(g.zone());
    EXPECT_FALSE(g.guide());
    // The two waits bracket the ring at 5 s: at 4.9 s the phone must be hidden, at 5.1 s the ring
    // must have been logged.
    g.run_seconds(4.9);
    EXPECT_FALSE(g.shown(g.gm().phone->object()));
    g.run_seconds(0.2);
    EXPECT_EQ(g.take_log(), (Lines{"Out", "INNNN"}));
    // A failed ASSERT in a helper leaves just the helper, not the test that called it, so later
    // failures in the same test may merely follow from this one.
    ASSERT_TRUE(g.click("_PickCall"));
    engine::GameObject& call = g.canvas_child(Panel::Call);
    EXPECT_TRUE(g.shown(call));
    EXPECT_EQ(call_caller(*g.gm().canves)->text, caller);
    // The message gets one frame per character to appear in full, 31 frames for "It's late please
    // come back home". A slower text would still be incomplete at the comparison.
    g.engine.run_frames(static_cast<int>(message.size()));
    EXPECT_EQ(call_message(*g.gm().canves)->text, message);
    ASSERT_TRUE(g.click("_ConfirmCall"));
    // Accepting the call closes the canvas and brings up the zone and the trigger. Levels with a
    // call therefore have to come through here before follow_the_trigger or fill_zone has anything
    // to drive into.
    EXPECT_FALSE(g.canvas_shown());
    EXPECT_FALSE(call.active_self());
    EXPECT_TRUE(g.zone());
    EXPECT_TRUE(g.guide());
}

// Drives into the guide trigger `entries` times; it jumps to points 2, 3, ... and logs each jump.
Lines follow_the_trigger(Gameplay& g, int entries, bool hides_at_the_end) {
    // Collects the lines the game is expected to log, not those it did log; the caller compares
    // them with take_log.
    Lines jumps;
    for (int i = 0; i < entries; ++i) {
        g.drive_into_trigger();
        // The first entry moves the trigger on to point 2, hence i + 2: three entries give
        // "spawncounter :2", ":3" and ":4".
        jumps.push_back("spawncounter :" + std::to_string(i + 2));
    }
    // Where the route ends with the last entry, the trigger hides itself and logs one more line,
    // "false", after the last jump.
    if (hides_at_the_end) {
        jumps.push_back("false");
        EXPECT_FALSE(g.guide());
    }
    return jumps;
}

// The complete panel is up, and the panels after it up to `hidden_up_to` are down.
void expect_complete_panel(Gameplay& g, Panel hidden_up_to) {
    EXPECT_TRUE(g.canvas_shown());
    EXPECT_TRUE(g.canvas_child(Panel::LevelComplete).active_self());
    // The range includes its end: Panel::Failure checks Refuel, Welcome1, Welcome2 and Failure.
    // LevelComplete comes just before Refuel, so passing it leaves the loop empty and checks no
    // other panel.
    for (std::size_t i = index_of(Panel::Refuel); i <= index_of(hidden_up_to); ++i)
        EXPECT_FALSE(g.gm().canves->child(i).active_self()) << name_of(static_cast<Panel>(i));
}

// The passengers walk to the car: 7 m at 2 m/s.
void let_the_passengers_walk(Gameplay& g) {
    // 7 m at 2 m/s take 3.5 s; the extra 0.1 s lets the arrival steps run before the caller looks
    // at their results.
    g.run_seconds(3.6);
}

// Call this right after the walk has ended: it is the arrival that opens the canvas with the given
// panel. The text is compared after one frame per character.
void expect_welcome(Gameplay& g, Panel panel) {
    EXPECT_TRUE(g.canvas_shown());
    EXPECT_TRUE(g.canvas_child(panel).active_self());
    g.engine.run_frames(static_cast<int>(std::strlen(kWelcome)));
    EXPECT_EQ(panel_text(*g.gm().canves, panel)->text, kWelcome);
}

void expect_zone_at_checkpoint(Gameplay& g, std::size_t spawn) {
    // The zone may be hidden, in which case g.zone() is null and the position below could not be
    // read.
    ASSERT_TRUE(g.zone());
    engine::Vec3 at = g.zone()->object().position();
    engine::Vec3 want = g.gm().CheckPoint_Spawnlocation->child(spawn).position();
    EXPECT_LT(engine::distance(at, want), 0.01f) << "zone not at checkpoint spawn point " << spawn;
}

// Checks the car against a child of the player spawn points, with half a metre of play where the
// zone gets a centimetre. Call it straight after the button that moves the car, before anything
// drives it on.
void expect_car_at_spawn(Gameplay& g, std::size_t spawn) {
    engine::Vec3 at = g.car().object().position();
    engine::Vec3 want = g.gm().players_Spawnlocation->child(spawn).position();
    EXPECT_LT(engine::distance(at, want), 0.5f) << "car not at player spawn point " << spawn;
}

// This level has no phone call, so zone and trigger are there from the first frame. The order
// matters: the instruction is closed, the player walks to the car and gets in, and the intro must
// be dismissed before the car can be driven.
TEST(LevelScenario, StoredLevel0WalkToTheCarIntroAndOneFill) {
    Gameplay g(0);
    EXPECT_EQ(g.take_log(), Lines{});
    EXPECT_TRUE(g.shown(*g.gm().instruction));
    EXPECT_TRUE(g.shown(*g.gm().canvesTavik));
    EXPECT_TRUE(g.zone());
    EXPECT_TRUE(g.guide());
    ASSERT_TRUE(g.click("_Intrect"));
    EXPECT_TRUE(g.shown(*g.gm().intrect));
    EXPECT_FALSE(g.shown(*g.gm().instruction));

    // The walking character steps up to the car's door once the first switch is allowed; one frame
    // later the probe has found the car, and the enter button gets it in and starts the intro.
    g.run_seconds(1.1);
    auto* on_foot = g.engine.find_first<packages::WalkingCharacter>();
    ASSERT_TRUE(on_foot);
    auto door = packages::beside_car_door(g.engine);
    ASSERT_TRUE(door);
    ASSERT_TRUE(packages::teleport_walker(g.engine, *door));
    g.engine.frame(engine::Engine::kHeadlessFrame);
    auto* enter_exit = packages::EnterExitManager::instance(g.engine);
    ASSERT_TRUE(enter_exit);
    ASSERT_TRUE(enter_exit->target_vehicle);
    // Beside the car the button has met the NearCar zone and swings.
    EXPECT_EQ(g.take_log(), Lines{"djkdhgfdjhsfgs"});
    EXPECT_FALSE(g.car().can_control) << "the parked car waits for its driver";
    ASSERT_TRUE(g.press("Tavik_UIInteractionButton"));
    EXPECT_EQ(enter_exit->current_vehicle(), &g.car());
    EXPECT_TRUE(g.canvas_shown());
    EXPECT_TRUE(g.canvas_child(Panel::Intro).active_self());
    const std::string intro = "Its a fine Sunny Morning . Lets go to the Garage and pick up the Limousine";
    g.engine.run_frames(static_cast<int>(intro.size()));
    EXPECT_EQ(panel_text(*g.gm().canves, Panel::Intro)->text, intro);
    // The intro's button must refuse the click while the intro is still running, even though its
    // text is already complete.
    EXPECT_FALSE(g.click("_canbeControllable"));
    // Waits for what is left of the intro's 4.1 s. The 74 characters have used 74 frames, about
    // 1.23 s at 60 frames a second, so some 2.92 s remain, including 0.05 s of margin. Dividing by
    // 60.0 keeps the fraction that an integer division would drop.
    g.run_seconds(4.1 - intro.size() / 60.0 + 0.05);
    ASSERT_TRUE(g.click("_canbeControllable"));
    EXPECT_FALSE(g.canvas_shown());
    EXPECT_TRUE(g.car().can_control);

    // Three entries log the jumps to points 2, 3 and 4. The trigger is not expected to hide, so no
    // "false" line follows them.
    Lines jumps = follow_the_trigger(g, 3, false);
    EXPECT_EQ(g.take_log(), jumps);
    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{"collison  1"});
    // A count beyond 201 is accepted here, while the refuel stop of stored level 1 expects exactly
    // 201.
    EXPECT_GE(g.parking(), 201);
    expect_complete_panel(g, Panel::LevelComplete);
    EXPECT_FALSE(g.gm().canvesTavik->active_self());
    EXPECT_FALSE(g.zone());
}

// The car that fills up stands at the filling station: under its canopy, which spans the road where the
// station stands (19 m across from the road's far edge, 16 m along it), wholly inside it.
void expect_under_the_filling_station(engine::Vec3 car) {
    // Reads the scenery from the same map file as the game's assets, so the check follows the
    // station if the map moves it.
    const auto items = scenes::map_scenery(
        scenes::load_gameplay_map(scenes::gameplay_map_file(scenes::default_asset_dir())));
    const auto station = std::find_if(items.begin(), items.end(),
                                      [](const scenery::DrawItem& i) { return i.model == "fuel_station"; });
    // Without a station the iterator is the end of the list and must not be dereferenced below.
    ASSERT_NE(station, items.end()) << "no filling station in the city";
    const engine::Vec3 at = station->model_position;
    constexpr float kHalfLength = 2.6f;  // of the car, along the road
    // The canopy reaches from 6.75 m on one side of the station's position to 12.25 m on the
    // other, 19 m in all. Taking 1 m off each side leaves room for the car's width: its centre may
    // lie from at.x - 5.75 to at.x + 11.25.
    EXPECT_TRUE(car.x > at.x - 6.75f + 1 && car.x < at.x + 12.25f - 1) << "the car is beside the canopy";
    // Half of the 16 m canopy less half the car's length leaves 8.0 - 2.6 = 5.4 m either way for
    // the car's centre. This assumes that the car stands along the road, in z.
    EXPECT_TRUE(std::abs(car.z - at.z) < 8.0f - kHalfLength) << "the car is off the canopy's ends";
}

// Three fills in one run: the fuel stop, the pick-up and the drop. Each button click between them
// moves the car and the zone to the next stop, so no step can be left out or swapped.
TEST(LevelScenario, StoredLevel1RefuelPickUpAndDrop) {
    Gameplay g(1);
    take_the_call(g, "Call For Camping", "Hello We are going for camping if you could pick us");
    EXPECT_EQ(g.take_log(), follow_the_trigger(g, 4, true));

    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{"collison  2"});
    EXPECT_EQ(g.parking(), 201);
    EXPECT_TRUE(g.canvas_child(Panel::Refuel).active_self());
    expect_under_the_filling_station(g.car().object().position());
    // The button must not work before the tank is full. The tank fills between 1 s and 2 s after
    // the panel opens, which the two waits below bracket.
    EXPECT_FALSE(g.click("_Refuel"));
    g.run_seconds(1.0);
    EXPECT_EQ(panel_text(*g.gm().canves, Panel::Refuel)->text, "Fill the gas");
    // isFilled is static and so outlives a single scene; finding it false here also shows that no
    // earlier test's value has carried over.
    EXPECT_FALSE(AppController::isFilled);
    g.run_seconds(1.0);
    EXPECT_TRUE(AppController::isFilled);
    ASSERT_TRUE(g.click("_Refuel"));
    EXPECT_FALSE(g.canvas_shown());
    expect_car_at_spawn(g, 3);
    expect_zone_at_checkpoint(g, 2);
    // The fade covers the car's jump: it is on right after the click and must be gone 1.05 s
    // later.
    EXPECT_TRUE(g.gm().fadeEffect->active_self());
    g.run_seconds(1.05);
    EXPECT_FALSE(g.gm().fadeEffect->active_self());

    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{"collison  3"});
    // The car is locked from the pick-up fill until the drop button is clicked, so it cannot leave
    // while the passengers are walking.
    EXPECT_FALSE(g.car().can_control);
    EXPECT_TRUE(g.gm().aim->get_bool("IsRunning"));
    let_the_passengers_walk(g);
    EXPECT_FALSE(g.gm().aim->get_bool("IsRunning"));
    EXPECT_FALSE(g.gm().aim1->get_bool("IsRunning"));
    // The flag is already set when the walk ends, before the drop button is clicked.
    EXPECT_TRUE(AppController::isDroped);
    expect_welcome(g, Panel::Welcome1);
    ASSERT_TRUE(g.click("_Droppessanger"));
    EXPECT_FALSE(g.canvas_shown());
    expect_car_at_spawn(g, 4);
    expect_zone_at_checkpoint(g, 3);
    EXPECT_TRUE(g.car().can_control);
    EXPECT_TRUE(g.guide());
    EXPECT_FALSE(g.gm().gg->active_self());
    EXPECT_FALSE(g.gm().ggg->active_self());

    g.fill_zone();
    // The drop fill logs two lines, and their order is part of the check.
    EXPECT_EQ(g.take_log(), (Lines{"collison  2", "collison  4"}));
    expect_complete_panel(g, Panel::Failure);
    EXPECT_FALSE(g.zone());
}

TEST(LevelScenario, StoredLevel2PickUpAndDrop) {
    Gameplay g(2);
    take_the_call(g, "Party Girls", "Hello We are going for party if you could drop us at club");
    EXPECT_EQ(g.take_log(), follow_the_trigger(g, 4, true));
    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{"collison  5"});
    EXPECT_FALSE(g.car().can_control);
    let_the_passengers_walk(g);
    // The pick-up line was taken from the log before the walk, so these two come from the walk and
    // the arrival.
    EXPECT_EQ(g.take_log(), (Lines{"54884", "Reached at Pickup"}));
    EXPECT_FALSE(g.gm().ff->active_self());
    EXPECT_FALSE(g.gm().fff->active_self());
    expect_welcome(g, Panel::Welcome2);
    ASSERT_TRUE(g.click("_DropPassenger3"));
    expect_zone_at_checkpoint(g, 5);
    EXPECT_TRUE(g.car().can_control);
    EXPECT_TRUE(g.guide());
    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{"collison  4"});
    expect_complete_panel(g, Panel::Spare);
}

// The shortest level with a call: the trigger jumps to points 2 to 6 and stays, and a single fill
// leads straight to the complete panel with no passengers in between.
TEST(LevelScenario, StoredLevel4OneFillAfterTheCall) {
    Gameplay g(4);
    take_the_call(g, "Wife", "It's late please come back home");
    EXPECT_EQ(g.take_log(), follow_the_trigger(g, 5, false));
    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{});
    EXPECT_GE(g.parking(), 201);
    expect_complete_panel(g, Panel::LevelComplete);
    EXPECT_FALSE(g.zone());
}

// One row per level that shares the course of call, pick-up, walk, welcome and drop. Levels 1 and
// 2 have tests of their own because their steps or checks differ.
struct PassengerLevel {
    int stored_level;
    const char* caller;
    const char* message;
    // Six entries, for example, expect jumps to points 2 to 7 and then the "false" line.
    int entries_before_hiding;
    Lines pick_up_log;  // at the pick-up fill
    Lines arrival_log;  // when the walk ends
    Panel welcome_panel;
    const char* drop_relay;
    std::size_t drop_zone;
    int drop_car_spawn;  // -1: the car is not moved
    Panel complete_hides_up_to;
    bool welcome_stays_after_drop;  // inside the hidden canvas, until the complete panel hides it
};

// Holds no state: each test builds its own Gameplay from the row's stored level, so the rows do
// not affect each other.
class PassengerLevels : public ::testing::TestWithParam<PassengerLevel> {};

TEST_P(PassengerLevels, PickUpWelcomeAndDrop) {
    const PassengerLevel& level = GetParam();
    Gameplay g(level.stored_level);
    take_the_call(g, level.caller, level.message);
    EXPECT_EQ(g.take_log(), follow_the_trigger(g, level.entries_before_hiding, true));
    g.fill_zone();
    EXPECT_EQ(g.take_log(), level.pick_up_log);
    EXPECT_FALSE(g.car().can_control);
    // The pick-up fill takes the zone away; the drop button brings it back at drop_zone.
    EXPECT_FALSE(g.zone());
    let_the_passengers_walk(g);
    EXPECT_EQ(g.take_log(), level.arrival_log);
    EXPECT_TRUE(AppController::isFilled);
    expect_welcome(g, level.welcome_panel);
    ASSERT_TRUE(g.click(level.drop_relay));
    EXPECT_FALSE(g.canvas_shown());
    expect_zone_at_checkpoint(g, level.drop_zone);
    // The guard also keeps -1 out of the cast, which would turn it into a huge child index.
    if (level.drop_car_spawn >= 0) expect_car_at_spawn(g, static_cast<std::size_t>(level.drop_car_spawn));
    EXPECT_TRUE(g.car().can_control);
    EXPECT_TRUE(g.guide());
    // active_self is the panel's own flag, so it can still be true although the canvas around it
    // has just been found hidden.
    EXPECT_EQ(g.canvas_child(level.welcome_panel).active_self(), level.welcome_stays_after_drop);
    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{});
    expect_complete_panel(g, level.complete_hides_up_to);
    // The zone stays where it is after the drop.
    EXPECT_TRUE(g.zone());
}

// The name function makes a failing row readable, as in "StoredLevel5" rather than an index. Names
// must be unique within the suite, so a second row for the same stored level would need a
// different scheme.
INSTANTIATE_TEST_SUITE_P(
    LevelScenario, PassengerLevels,
    ::testing::Values(
        PassengerLevel{5,
                       "Wedding Couple",
                       "Hi there we want to book limousine for our wedding if you could pick us",
                       6,
                       {},
                       {"965841", "Reached at Pickup"},
                       Panel::Welcome5,
                       "_DropPassenger6",
                       8,
                       5,
                       Panel::Call,
                       true},
        PassengerLevel{6,
                       "Banker",
                       "Hi there I am banker If you could pick from office and drop at bank",
                       5,
                       {"Banker Pick"},
                       {"965841321", "Reached at Pickup"},
                       Panel::Welcome6,
                       "_DropPassenger7",
                       10,
                       -1,
                       Panel::Welcome6,
                       true},
        PassengerLevel{7,
                       "Lady for Shoping",
                       "Hi there i am going for shopping please drop me at the store",
                       1,
                       {"Banker Pick"},
                       {"965841321", "Reached at Pickup"},
                       Panel::Welcome7,
                       "_DropPassenger8",
                       12,
                       -1,
                       Panel::Welcome7,
                       false},
        PassengerLevel{8,
                       "Call For picnic",
                       "Hi there we am going for outing if you could pick us up",
                       3,
                       {"picnic Pick"},
                       {"96584132122345", "Reached at Pickup9"},
                       Panel::Welcome8,
                       "_DropPassenger9",
                       14,
                       -1,
                       Panel::Welcome8,
                       false}),
    [](const auto& test) { return "StoredLevel" + std::to_string(test.param.stored_level); });

TEST(LevelScenario, StoredLevel9NoCallOneFillAndNoNextLevel) {
    Gameplay g(9);
    EXPECT_EQ(g.take_log(), Lines{});
    EXPECT_TRUE(g.zone());
    EXPECT_TRUE(g.guide());
    // 12 s is well past the 5 s at which the phone rings in other levels, so an empty log and a
    // hidden phone show that no call is coming.
    g.run_seconds(12);
    EXPECT_EQ(g.take_log(), Lines{});
    EXPECT_FALSE(g.shown(g.gm().phone->object()));
    EXPECT_EQ(g.take_log(), follow_the_trigger(g, 4, false));
    g.fill_zone();
    EXPECT_EQ(g.take_log(), Lines{});
    expect_complete_panel(g, Panel::Welcome8);
    // The complete panel comes up as usual, but its button for the next level must be switched
    // off, since this run has no level to go on to.
    EXPECT_FALSE(next_level_button(*g.gm().canves).get_component<ui::Button>()->interactable);
}

}  // namespace
}  // namespace limo::game
