/*
 * Checks the parking zone, whose gauge fills while something stands in it, and the guide marker
 * that leads the car along a route of points. Many tests call the trigger handlers directly, so
 * that one call is one stay or one entry and the count is exact; others let the physics run to
 * show that the same counts come from real contact. Stored level 9 is used most because its zone
 * and guide are there from the start, while levels with a phone call need the call accepted first.
 * The stage flags are static and outlive an engine.
 */
#include "game/checkpoint.h"

#include <gtest/gtest.h>

#include "frontend/app_controller.h"
#include "platform/media/game_events.h"
#include "platform/physics/box_collider.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

using frontend::AppController;
using testing::Gameplay;
using testing::Lines;

// The collider is dereferenced unchecked, so the fixture's car must carry a box collider.
physics::Collider& car_collider(Gameplay& g) {
    return *g.car().object().get_component<physics::BoxCollider>();
}

// Stands for one collider's contact during one physics step. The zone must be shown, as the
// pointer is not checked.
void zone_stay(Gameplay& g) {
    g.zone()->on_trigger_stay(car_collider(g));
}

struct FillCase {
    // Number of handler calls, each worth 0.005 of the gauge.
    int stays;
    bool level_complete;
    float gauge_after;
};

class GaugeFill : public ::testing::TestWithParam<FillCase> {};

// Stored level 9 shows its zone from the start; one full gauge completes the level.
TEST_P(GaugeFill, TheGaugeIsFullOnlyAtThe201stStayInSinglePrecision) {
    Gameplay g(9);
    Checkpoint* zone = g.zone();
    ASSERT_TRUE(zone);
    // No frame runs in this loop, so these calls alone feed the gauge.
    for (int i = 0; i < GetParam().stays; ++i) zone->on_trigger_stay(car_collider(g));
    EXPECT_EQ(g.canvas_child(Panel::LevelComplete).active_self(), GetParam().level_complete);
    EXPECT_NEAR(g.gm().filler->fill_amount(), GetParam().gauge_after, 1e-5f);
    // The tolerance above would accept exactly 1 after 200 stays. This strict check pins down that
    // the summed single-precision value is still below full, which is why one more stay is needed.
    if (!GetParam().level_complete) {
        EXPECT_LT(g.gm().filler->fill_amount(), 1.0f);
    }
}

// Stay 201 completes the level and empties the gauge to 0; stay 202 starts it again at 0.005 while
// the panel stays up.
INSTANTIATE_TEST_SUITE_P(Checkpoint, GaugeFill,
                         ::testing::Values(FillCase{1, false, 0.005f}, FillCase{200, false, 200 * 0.005f},
                                           FillCase{201, true, 0.0f}, FillCase{202, true, 0.005f}));

// The gauge says each tenth it fills and when it is full; nobody needs to watch it fill.
TEST(Checkpoint, TheGaugePublishesItsTicksAndWhenFull) {
    Gameplay g(9);
    std::vector<media::GameEvent> heard;
    g.engine.service<media::GameEvents>().subscribe([&](media::GameEvent e) { heard.push_back(e); });
    for (int i = 0; i < 201; ++i) zone_stay(g);
    // Nine ticks stand for 0.1 to 0.9. The last tenth is announced as full instead of as a tick,
    // and the level's completion follows it, which makes eleven events in this order.
    std::vector<media::GameEvent> expected(9, media::GameEvent::GaugeTick);
    expected.push_back(media::GameEvent::GaugeFull);
    expected.push_back(media::GameEvent::LevelComplete);
    EXPECT_EQ(heard, expected);
}

// The gauge fills by the physics' fixed steps, not by frames: a slow window at 30 frames a second takes
// the same 201 steps of 0.02 s as the headless 60.
TEST(Checkpoint, TheGaugeFillsInFixedStepsWhateverTheFrameRate) {
    Gameplay g(9);
    ASSERT_TRUE(g.car_to_zone());
    const auto complete = [&g] { return g.canvas_child(Panel::LevelComplete).active_self(); };
    // Getting the car to the zone may take game time, so the spans below are measured from here.
    const double start = g.engine.time().time;
    while (g.engine.time().time - start < 3.9) g.engine.frame(1.0 / 30.0);
    // 3.9 s hold about 195 steps of 0.02 s, and 4.2 s about 210, so the 201st falls between the
    // two checks. Counted by frames, 4.2 s at 30 a second would give only 126.
    EXPECT_FALSE(complete()) << "fewer than 201 steps have run";
    while (g.engine.time().time - start < 4.2) g.engine.frame(1.0 / 30.0);
    EXPECT_TRUE(complete());
}

TEST(Checkpoint, TwoCollidersInTheZoneFillItTwiceAsFastAndNeedNotBeTheCar) {
    Gameplay g(9);
    engine::Vec3 at = g.zone()->object().position();
    auto& crate = g.engine.scenes().active()->create("Crate");
    // Off the zone's origin but still meant to overlap the zone; otherwise the car alone would be
    // counted.
    crate.set_position(at + engine::Vec3{2.5f, 1.5f, 0});
    crate.add_component<physics::BoxCollider>(engine::Vec3{1, 1, 1});
    ASSERT_TRUE(g.car_to_zone());
    // Two colliders give two stays a step, so 101 steps bring 202, enough for the 201 needed. One
    // collider would have only about 103 stays after these 2.07 s.
    g.run_seconds(101 * 0.02 + 0.05);
    EXPECT_TRUE(g.canvas_child(Panel::LevelComplete).active_self());
    g.take_log();
    EXPECT_GE(g.parking(), 201);
}

TEST(Checkpoint, AnObjectThatIsNotTheCarFillsTheGaugeAlone) {
    Gameplay g(9);
    auto& crate = g.engine.scenes().active()->create("Crate");
    crate.set_position(g.zone()->object().position() + engine::Vec3{0, 1.5f, 0});
    crate.add_component<physics::BoxCollider>(engine::Vec3{1, 1, 1});
    // About 100 stays, half a gauge. The 102 steps that follow bring the total to about 202, just
    // past the 201 needed.
    g.run_seconds(100 * 0.02);
    EXPECT_FALSE(g.canvas_child(Panel::LevelComplete).active_self());
    g.run_seconds(102 * 0.02);
    EXPECT_TRUE(g.canvas_child(Panel::LevelComplete).active_self());
}

TEST(Checkpoint, LeavingHalfWayKeepsTheGaugeForTheNextStay) {
    Gameplay g(9);
    for (int i = 0; i < 100; ++i) g.zone()->on_trigger_stay(car_collider(g));
    ASSERT_TRUE(g.car_to_spawn(6));
    // Had the car still been in contact, this second would add 50 stays, or 0.25, and the gauge
    // would read 0.75.
    g.run_seconds(1);
    EXPECT_NEAR(g.gm().filler->fill_amount(), 0.5f, 1e-4f);
    g.zone()->on_trigger_stay(car_collider(g));
    EXPECT_NEAR(g.gm().filler->fill_amount(), 0.505f, 1e-4f);
}

TEST(Checkpoint, StartingClearsTheStageFlagsOfTheLevelBefore) {
    // Set before the engine is built, as a level played earlier in the same process would leave
    // them.
    AppController::isFilled = true;
    AppController::isDroped = true;
    AppController::isFilled1 = true;
    Gameplay g(9);
    g.engine.run_frames(1);
    EXPECT_FALSE(AppController::isFilled);
    EXPECT_FALSE(AppController::isDroped);
    EXPECT_FALSE(AppController::isFilled1);
}

TEST(Checkpoint, TheDropFillOfStoredLevel1SchedulesTheRefuelFlagAgainWithoutEffect) {
    Gameplay g(1);
    // Stored level 1 keeps its zone hidden until the call is accepted, and zone() would give null
    // before that.
    g.gm()._ConfirmCall();
    g.engine.run_frames(1);
    AppController::isDroped = true;  // as after the pick-up
    for (int i = 0; i < 201; ++i) g.zone()->on_trigger_stay(car_collider(g));
    EXPECT_EQ(g.take_log().back(), "collison  4");
    // Filling only schedules the flag: it is still down right after the last stay and up 2.1 s
    // later.
    EXPECT_FALSE(AppController::isFilled);
    g.run_seconds(2.1);
    EXPECT_TRUE(AppController::isFilled);
    EXPECT_TRUE(g.canvas_child(Panel::LevelComplete).active_self());
    // The refuel panel stays away although the flag has risen, because the level is already
    // complete.
    EXPECT_FALSE(g.canvas_child(Panel::Refuel).active_self());
}

struct GuideCase {
    int stored_level;
    int hides_at;  // 0: never
};

class GuideTrigger : public ::testing::TestWithParam<GuideCase> {};

// Walks the whole route by entries of the car: the trigger hides at its level's counter, is shown again as a
// mission script would, and is destroyed on the entry after its jump to the last point.
TEST_P(GuideTrigger, HidesAtItsLevelsCounterAndGoesAtTheEndOfItsRoute) {
    const GuideCase& c = GetParam();
    Gameplay g(c.stored_level);
    // In the levels with a call the guide is hidden until this; the frame after it lets the shown
    // objects start.
    g.gm()._ConfirmCall();
    g.engine.run_frames(1);
    CHECKPOINT* guide = g.guide();
    ASSERT_TRUE(guide);
    const int points = static_cast<int>(guide->route().size());
    // Drops what the opening wrote, so that the log compared at the end holds the entries alone.
    g.take_log();

    Lines expected;
    int hidden_at = 0;
    // The counter starts at 2, so a route of 10 points takes eight entries, with counters 2 to 9.
    // The ninth entry, after the loop, is the one that destroys the guide.
    for (int entry = 0; entry < points - 2; ++entry) {
        // Read before the entry: the guide jumps to the point with this number, logs it and only
        // then counts on.
        int counter = guide->counter();
        guide->on_trigger_enter(car_collider(g));
        expected.push_back("spawncounter :" + std::to_string(counter));
        EXPECT_LT(engine::distance(guide->object().position(), guide->route()[counter]->position()), 0.01f);
        if (!guide->object().active_self()) {
            expected.push_back("false");
            // Taken after the entry, so a guide that hides at 3 has just jumped to point 2.
            hidden_at = guide->counter();
            guide->object().set_active(true);
        }
    }
    EXPECT_EQ(hidden_at, c.hides_at);
    guide->on_trigger_enter(car_collider(g));
    expected.push_back("Destroy");
    EXPECT_EQ(g.take_log(), expected);
    // The log line comes at once, but the guide is looked for only after a frame has carried out
    // the removal.
    g.engine.run_frames(1);
    EXPECT_FALSE(g.guide());
    EXPECT_GT(points, c.hides_at + 1) << "the route must go on after the trigger is shown again";
}

// Stored level 3 is missing because GamePlay has no layout for it.
INSTANTIATE_TEST_SUITE_P(Checkpoint, GuideTrigger,
                         ::testing::Values(GuideCase{0, 0}, GuideCase{1, 6}, GuideCase{2, 6}, GuideCase{4, 0},
                                           GuideCase{5, 8}, GuideCase{6, 7}, GuideCase{7, 3}, GuideCase{8, 5},
                                           GuideCase{9, 0}),
                         [](const auto& test) {
                             return "StoredLevel" + std::to_string(test.param.stored_level);
                         });

// The marker's two inner parts turn one way at 30 degrees a second, the two outer ones the other way at 60,
// each about its own vertical axis, in game time.
TEST(Checkpoint, TheGuidesPartsSpinInGameTime) {
    Gameplay g(9);
    engine::GameObject& guide = g.guide()->object();
    ASSERT_GE(guide.child_count(), 4u);
    // Starting from no rotation, the yaw after one second equals the speed in degrees a second.
    for (std::size_t i = 0; i < 4; ++i) guide.child(i).set_local_rotation({});
    g.run_seconds(1);
    const float expected[] = {30, 30, -60, -60};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(engine::yaw_degrees(guide.child(i).local_rotation()), expected[i], 0.5f) << "part " << i;
    // At scale 0 the frames still run but game time does not move, so the part must still read 30.
    g.engine.set_time_scale(0);
    g.run_seconds(1);
    g.engine.set_time_scale(1);
    EXPECT_NEAR(engine::yaw_degrees(guide.child(0).local_rotation()), 30, 0.5f)
        << "no spin while time stands";
}

TEST(Checkpoint, AColliderThatIsNotThePlayerAdvancesTheGuideWithoutMovingIt) {
    Gameplay g(9);
    CHECKPOINT* guide = g.guide();
    engine::Vec3 before = guide->object().position();
    auto& stranger = g.engine.scenes().active()->create("Stranger");
    auto& box = stranger.add_component<physics::BoxCollider>();
    guide->on_trigger_enter(box);
    // The entry counts on from 2 to 3, yet there is no jump and no log line, which are kept for
    // the player's car.
    EXPECT_EQ(guide->counter(), 3);
    EXPECT_EQ(distance(guide->object().position(), before), 0.0f);
    EXPECT_EQ(g.take_log(), Lines{});
}

TEST(Checkpoint, InStoredLevel7TheGuideHidesOnTheFirstEntryRightAfterJumpingToPoint2) {
    Gameplay g(7);
    g.gm()._ConfirmCall();
    g.engine.run_frames(1);
    g.take_log();
    g.drive_into_trigger();
    EXPECT_EQ(g.take_log(), (Lines{"spawncounter :2", "false"}));
    // The guide is hidden here, not destroyed, as the log has no line for a removal.
    EXPECT_FALSE(g.guide());
}

}  // namespace
}  // namespace limo::game
