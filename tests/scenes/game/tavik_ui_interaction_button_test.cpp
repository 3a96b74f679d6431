/*
 * Exercises the enter-vehicle button on foot and in the car: the probe that looks ahead of the
 * walker, the press that boards or gets out, and the trigger that sets the button swinging. A
 * frame with the car's door ahead gives the enter-exit manager a target vehicle; from there a
 * press boards at once and starts the intro, while waiting out the dwell boards without it. The
 * manager also keeps a pause between switches, so tests let about 70 frames pass before they
 * expect a further get-in or get-out. Results are read from the manager, the canvas panels and the
 * captured log.
 */
#include "game/tavik_ui_interaction_button.h"

#include <gtest/gtest.h>

#include "platform/media/animator.h"
#include "platform/media/keyboard.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/move_tween.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

constexpr const char* kIntroLine =
    "Its a fine Sunny Morning . Lets go to the Garage and pick up the Limousine";

// Stored level 0 of the real gameplay scene, on foot, with the enter-vehicle button added (its start plugs
// the game's hooks into the enter-exit manager) and the first switch allowed.
struct OnFoot {
    // The object stays inactive while its parts are attached, so it wakes with rectangle, trigger
    // and button in place. The 70 frames at the end, a little over a second, let the manager's
    // pause between switches run out; without them the first get-in could be refused.
    OnFoot() {
        auto& b = g.engine.scenes().active()->create("Tavik_UIInteractionButton");
        b.set_active(false);
        b.add_component<ui::RectTransform>(ui::Rect{1080, 400, 140, 140});
        b.add_component<physics::BoxCollider>(engine::Vec3{1, 1, 1}).is_trigger = true;
        button = &b.add_component<Tavik_UIInteractionButton>();
        b.set_position({500, 50, 500});
        b.set_active(true);
        g.engine.run_frames(70);
    }

    packages::EnterExitManager& manager() { return *packages::EnterExitManager::instance(g.engine); }
    bool in_car() { return manager().current_vehicle() != nullptr; }
    // Reads the animator's flag, not whether the hint object is active; the two are checked
    // separately in these tests.
    bool hint_raised() { return g.gm().intrect->get_component<media::Animator>()->get_bool("isInteracting"); }
    bool intro_shown() { return g.gm().canves->active_self() && g.canvas_child(Panel::Intro).active_self(); }
    void walker_at(engine::Vec3 where) { ASSERT_TRUE(packages::teleport_walker(g.engine, {where, {}})); }
    // A failed ASSERT in a void helper leaves only the helper. The test records the failure but
    // runs on, so later failures may merely follow from this one.
    void walker_at_door() {
        auto door = packages::beside_car_door(g.engine);
        ASSERT_TRUE(door);
        ASSERT_TRUE(packages::teleport_walker(g.engine, *door));
    }
    void press() { button->on_pointer_click(); }
    // Matches whole log lines, not parts of them.
    long count(const std::string& line) {
        auto all = g.engine.log().captured();
        return std::count(all.begin(), all.end(), line);
    }

    testing::Gameplay g{0};
    Tavik_UIInteractionButton* button = nullptr;
};

// High above the map, where nothing is ahead unless the test puts it there.
const engine::Vec3 kInTheAir{0, 100, 0};

// The hint and the target are separate results of the probe: a wall raises the hint but gives no
// vehicle to board, so waiting in front of it changes nothing.
TEST(TavikUIInteractionButtonTest, TheProbeTable) {
    enum class Ahead { Nothing, Wall, Car };
    struct Case {
        const char* name;
        Ahead ahead;
        bool hint, target_after_one_frame, in_car_after_the_dwell;
    };
    for (const Case& c : {Case{"nothing within reach", Ahead::Nothing, false, false, false},
                          Case{"a wall within reach", Ahead::Wall, true, false, false},
                          Case{"the car's door", Ahead::Car, true, true, true}}) {
        SCOPED_TRACE(c.name);
        OnFoot f;
        if (c.ahead == Ahead::Car) {
            f.walker_at_door();
        } else {
            f.walker_at(kInTheAir);
            if (c.ahead == Ahead::Wall) {
                auto& wall = f.g.engine.scenes().active()->create("Wall");
                // A walker placed without a rotation looks along z, so the wall stands 1.2 ahead
                // of it and is centred one unit above its position.
                wall.set_position(kInTheAir + engine::Vec3{0, 1, 1.2f});
                wall.add_component<physics::BoxCollider>(engine::Vec3{3, 3, 0.2f});
            }
        }
        f.g.engine.frame(engine::Engine::kHeadlessFrame);
        EXPECT_EQ(f.hint_raised(), c.hint);
        EXPECT_EQ(static_cast<bool>(f.manager().target_vehicle), c.target_after_one_frame);
        EXPECT_FALSE(f.in_car());
        // Facing the car, the probe gets in by itself once the dwell is over, and not before.
        f.g.engine.run_frames(static_cast<int>(Tavik_UIInteractionButton::kBoardingDwell * 60) - 3);
        // One frame has already run, so with a dwell of N frames this check falls at frame N - 2.
        // The six frames that follow bring it to N + 4, just past the dwell.
        EXPECT_FALSE(f.in_car());
        f.g.engine.run_frames(6);
        EXPECT_EQ(f.in_car(), c.in_car_after_the_dwell);
        // A get-in by the probe alone starts no intro.
        EXPECT_FALSE(f.intro_shown());
        EXPECT_EQ(f.count(kIntroLine), 0);
    }
}

// The press needs the target but not the dwell: boarding happens within the call, one frame after
// the car was found.
TEST(TavikUIInteractionButtonTest, APressWithTheCarFoundGetsInAndStartsTheIntro) {
    OnFoot f;
    f.walker_at_door();
    f.g.engine.frame(engine::Engine::kHeadlessFrame);
    ASSERT_TRUE(f.manager().target_vehicle);
    f.press();
    EXPECT_TRUE(f.in_car());
    EXPECT_TRUE(f.intro_shown());
    // 240 frames are 4.0 seconds: the line is fully typed, but the panel's button, due at 4.1
    // seconds, is still hidden. Twelve more frames make 4.2 seconds and it shows.
    f.g.engine.run_frames(4 * 60);
    EXPECT_EQ(panel_text(*f.g.gm().canves, Panel::Intro)->text, kIntroLine);
    EXPECT_FALSE(f.g.canvas_child(Panel::Intro).child(kPanelButton).active_self());
    f.g.engine.run_frames(12);
    EXPECT_TRUE(f.g.canvas_child(Panel::Intro).child(kPanelButton).active_self());
}

// Too soon after the last switch the manager refuses the get-in; the intro belongs to boarding, so it
// does not start either.
TEST(TavikUIInteractionButtonTest, APressWhoseGetInIsRefusedStartsNoIntro) {
    OnFoot f;
    f.walker_at_door();
    f.g.engine.frame(engine::Engine::kHeadlessFrame);
    ASSERT_TRUE(f.manager().target_vehicle);
    // Time left on this timer makes the manager refuse a switch, although the target is still
    // valid.
    f.manager().switch_timer = 0.5;
    f.press();
    EXPECT_FALSE(f.in_car());
    EXPECT_FALSE(f.intro_shown());
    // Five seconds outlast the intro's 4.1, so a late start would be noticed too. Being in the car
    // is checked only right after the press, since the walker still faces the door and the probe
    // may board by itself meanwhile.
    f.g.engine.run_frames(5 * 60);
    EXPECT_EQ(f.count(kIntroLine), 0);
    EXPECT_FALSE(f.intro_shown());
}

// Without a target the press takes the get-out path, which must be harmless for a character
// already on foot.
TEST(TavikUIInteractionButtonTest, APressWithNothingFoundAsksToGetOutAndStartsNothing) {
    OnFoot f;
    f.walker_at(kInTheAir);
    f.g.engine.run_frames(2);
    f.press();
    EXPECT_FALSE(f.in_car());
    EXPECT_FALSE(f.intro_shown());
}

TEST(TavikUIInteractionButtonTest, APressWithoutACharacterRecordDoesNothing) {
    OnFoot f;
    f.walker_at_door();
    f.g.engine.frame(engine::Engine::kHeadlessFrame);
    // The target is found first, so the missing record is the only thing that stops the press. The
    // press must not create a new record either.
    f.manager().record.reset();
    f.press();
    EXPECT_FALSE(f.manager().record);
    EXPECT_FALSE(f.intro_shown());
}

// A player walks up to the door and presses E before the probe boards by itself: the enter button's own
// get-in, with the intro. The "Get in" hint goes while the character sits in the car and comes back on foot.
TEST(TavikUIInteractionButtonTest, WalkingUpAndPressingTheKeyGetsInWithTheIntroAndPutsTheHintAway) {
    OnFoot f;
    ASSERT_TRUE(f.g.click("_Intrect"));
    ASSERT_TRUE(f.g.gm().intrect->active_self());
    f.walker_at_door();
    // Twenty frames are enough to find the car but fall short of the dwell, so the boarding that
    // follows comes from the key.
    f.g.engine.run_frames(20);
    ASSERT_FALSE(f.in_car());
    auto& keys = f.g.engine.service<media::Keyboard>();
    // The manager uses the same key for getting in and out; here it is held for a single frame.
    keys.press(f.manager().exit_key);
    f.g.engine.frame(engine::Engine::kHeadlessFrame);
    keys.release(f.manager().exit_key);
    EXPECT_TRUE(f.in_car());
    EXPECT_TRUE(f.intro_shown());
    f.g.engine.run_frames(2);
    EXPECT_FALSE(f.g.gm().intrect->active_self());
    // About a second and a half in all: long enough for the line to be typed, for the hint to
    // prove it stays away, and for the manager to allow the next switch.
    f.g.engine.run_frames(90);
    EXPECT_FALSE(f.g.gm().intrect->active_self());
    EXPECT_EQ(panel_text(*f.g.gm().canves, Panel::Intro)->text, kIntroLine);
    // Out again (the button), and the hint is back.
    f.press();
    ASSERT_FALSE(f.in_car());
    f.g.engine.run_frames(2);
    EXPECT_TRUE(f.g.gm().intrect->active_self());
}

// The first 70 frames let the probe board by itself. The next 70 wait out the pause between
// switches, and by then the target is cleared, so the press asks to get out instead of boarding
// again.
TEST(TavikUIInteractionButtonTest, InTheCarTheButtonOrTheExitKeyGetsOut) {
    for (bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "exit key" : "button");
        OnFoot f;
        f.walker_at_door();
        f.g.engine.run_frames(70);
        ASSERT_TRUE(f.in_car());
        f.g.engine.run_frames(70);
        EXPECT_FALSE(f.manager().target_vehicle);
        if (by_key) {
            f.g.engine.service<media::Keyboard>().press(f.manager().exit_key);
            f.g.engine.frame(engine::Engine::kHeadlessFrame);
        } else {
            f.press();
        }
        EXPECT_FALSE(f.in_car());
    }
}

TEST(TavikUIInteractionButtonTest, OnlyTheNearCarZoneSetsTheButtonSwinging) {
    OnFoot f;
    // Puts a tagged body on the button's trigger, lets the physics deliver the entry, then
    // switches it off so that it is gone before the next one arrives.
    auto enter = [&f](const char* tag) {
        auto& o = f.g.engine.scenes().active()->create(std::string("Zone ") + tag);
        o.set_tag(tag);
        o.set_position(f.button->object().position());
        o.add_component<physics::Rigidbody>(1.0f, true);
        o.add_component<physics::BoxCollider>(engine::Vec3{2, 2, 2});
        f.g.engine.run_frames(3);
        o.set_active(false);
        f.g.engine.run_frames(3);
    };
    enter("Untagged");
    EXPECT_EQ(f.count("djkdhgfdjhsfgs"), 0);
    EXPECT_FALSE(f.button->object().get_component<packages::MoveTween>());

    // Taken before the tween begins to move the button. The target replaces x and y with 1.2 and
    // keeps z, so from (500, 50, 500) the swing heads for (1.2, 1.2, 500).
    const engine::Vec3 start = f.button->object().position();
    enter("NearCar");
    EXPECT_EQ(f.count("djkdhgfdjhsfgs"), 1);
    auto* tween = f.button->object().get_component<packages::MoveTween>();
    ASSERT_TRUE(tween);
    EXPECT_TRUE(tween->running());
    EXPECT_EQ(tween->loop_type(), packages::MoveTween::LoopType::PingPong);
    EXPECT_FLOAT_EQ(tween->target_position().x, 1.2f);
    EXPECT_FLOAT_EQ(tween->target_position().y, 1.2f);
    EXPECT_FLOAT_EQ(tween->target_position().z, start.z);

    // A second zone is logged again even though the button already has its tween.
    enter("NearCar");
    EXPECT_EQ(f.count("djkdhgfdjhsfgs"), 2);
}

// However the character gets in, the car can be driven and the level finished.
TEST(TavikUIInteractionButtonTest, StoredLevelZeroFinishesByTheButtonOrByTheProbeAlone) {
    for (bool by_button : {true, false}) {
        SCOPED_TRACE(by_button ? "button and intro" : "probe alone");
        OnFoot f;
        f.walker_at_door();
        f.g.engine.frame(engine::Engine::kHeadlessFrame);
        if (by_button) {
            f.press();
            f.g.engine.run_frames(5 * 60);
            ASSERT_TRUE(f.g.click("_canbeControllable"));
        } else {
            f.g.engine.run_frames(70);
        }
        ASSERT_TRUE(f.in_car());
        EXPECT_TRUE(f.g.car().can_control);
        EXPECT_FALSE(f.intro_shown());
        f.g.fill_zone();
        EXPECT_TRUE(f.g.shown(f.g.canvas_child(Panel::LevelComplete)));
    }
}

}  // namespace
}  // namespace limo::game
