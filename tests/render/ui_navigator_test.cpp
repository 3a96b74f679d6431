// The keyboard and the controller in the real game's window: pausing and resuming a level, walking the
// menus to a level, the on-screen driving buttons stepping aside while the keyboard drives.
#include "platform/render/ui_navigator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "ads/scene_names.h"
#include "tests/render/game_window.h"

namespace limo::render {
namespace {

using namespace limo::render::window_testing;

class KeyboardTest : public GameWindowTest {
  protected:
    // Sends the press and the release before a single step, so a tap costs one frame and the
    // window has to act on the press itself, not on a key still held when the frame runs.
    void tap(int scancode, bool shift = false) {
        window_->send_scancode(scancode, true, shift);
        window_->send_scancode(scancode, false, shift);
        window_->step(kFrame);
    }
    // Needs a level with its HUD loaded, since the timer is looked up by path on every call.
    std::string timer() { return find("HUD/Timer").get_component<ui::Text>()->text; }
    bool paused() { return find("MissionCanvas/Pause").active_in_hierarchy(); }
};

// Both keys go through a full pause and resume in the same level, so the second round also shows
// that the first one left the level in a state that can be paused again.
TEST_F(KeyboardTest, EscapeAndPPauseAndResumeTheLevelThroughItsButtons) {
    start_level(4);
    play(1.5);
    for (int key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) {
        tap(key);
        ASSERT_TRUE(paused()) << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
        const std::string stood = timer();
        // Far longer than a second, so a clock that shows whole seconds would have changed if it
        // were still running.
        play(2.5);
        EXPECT_EQ(timer(), stood) << "the level timer ran on while paused";
        if (key == SDL_SCANCODE_ESCAPE) shot("paused_with_key_hints");
        tap(key);
        EXPECT_FALSE(paused());
        play(2.5);
        EXPECT_NE(timer(), stood) << "the level timer did not run on after resuming";
    }
}

TEST_F(KeyboardTest, TheMenusAreWalkedWithTheKeyboardFromTheMainMenuToALevel) {
    run("load Mainmenu");
    play(0.5);
    ASSERT_EQ(engine_.scenes().active_name(), "Mainmenu");
    for (int i = 0; i < 12 && !(window_->focused() && window_->focused()->name() == "Play"); ++i)
        tap(SDL_SCANCODE_TAB);
    ASSERT_NE(window_->focused(), nullptr);
    ASSERT_EQ(window_->focused()->name(), "Play");
    shot("menu_keyboard_focus");
    // Shift+Tab goes back, Tab forward again.
    tap(SDL_SCANCODE_TAB, true);
    EXPECT_NE(window_->focused()->name(), "Play");
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(window_->focused()->name(), "Play");
    tap(SDL_SCANCODE_RETURN);
    // The loading screen takes ten seconds.
    for (int i = 0; i < 60 * 15 && engine_.scenes().active_name() == "Mainmenu"; ++i) engine_.frame(kFrame);
    ASSERT_EQ(engine_.scenes().active_name(), "LevelSelection");
    play(0.3);
    // The first arrow puts the focus on the first level (the only one open); Down goes on to the back
    // button below it, Right finds nothing clickable and stays, Up comes back.
    tap(SDL_SCANCODE_DOWN);
    ASSERT_NE(window_->focused(), nullptr);
    EXPECT_EQ(window_->focused()->name(), "Level1");
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(window_->focused()->name(), "Back");
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(window_->focused()->name(), "Level1");
    shot("level_selection_keyboard_focus");
    tap(SDL_SCANCODE_RETURN);
    for (int i = 0; i < 60 * 15 && engine_.scenes().active_name() == "LevelSelection"; ++i)
        engine_.frame(kFrame);
    EXPECT_EQ(engine_.scenes().active_name(), scene_names::kGamePlay);
}

// Whether the UI draws anything exactly at `r` now.
bool drawn_at(engine::Engine& engine, const Window& window, const ui::Rect& r) {
    for (auto& c : take_ui_snapshot(engine, window.ui_pointer_for_tests()).commands)
        if (c.rect.x == r.x && c.rect.y == r.y && c.rect.w == r.w && c.rect.h == r.h) return true;
    return false;
}

TEST_F(KeyboardTest, ArrowsDriveInALevelAndTheDrivingButtonsStepAsideUntilAClickWhenSwitchedOn) {
    choose_touch_controls(TouchControls::On);
    start_level(4);
    auto drawn_at = [&](const ui::Rect& r) { return render::drawn_at(engine_, *window_, r); };
    const ui::Rect left = rect_of("HUD/Controls/Left");
    EXPECT_TRUE(drawn_at(left));
    window_->send_key(media::Key::Up, true);
    for (int i = 0; i < 30; ++i) window_->step(kFrame);
    window_->send_key(media::Key::Up, false);
    window_->step(kFrame);
    EXPECT_GT(player_car().forward_speed(), 1.0f) << "the arrow key did not drive";
    EXPECT_EQ(window_->focused(), nullptr) << "the arrow key moved a focus instead";
    EXPECT_FALSE(drawn_at(left));
    shot("keyboard_drive_no_touch_buttons");
    window_->send_click(640, 300);
    window_->step(kFrame);
    EXPECT_TRUE(drawn_at(left));
}

// Unless the player chose, the driving buttons show on a touch screen only: after a finger, until a mouse
// click or a driving key says this is a PC, and never brought back by either.
TEST_F(KeyboardTest, TheDrivingButtonsShowAfterATouchAndStayAwayForAMouseOrKeys) {
    start_level(4);
    const ui::Rect left = rect_of("HUD/Controls/Left");
    const Point middle = window_->layout().to_window(Point{640, 300}, {});
    auto after = [&](const std::function<void()>& input) {
        input();
        window_->step(kFrame);
        return drawn_at(engine_, *window_, left);
    };
    auto mouse = [&] { window_->send_press(middle.x, middle.y); };
    auto finger = [&] { window_->send_press(middle.x, middle.y, true); };
    auto drive = [&] {
        window_->send_key(media::Key::Up, true);
        window_->step(kFrame);
        window_->send_key(media::Key::Up, false);
    };
    EXPECT_FALSE(drawn_at(engine_, *window_, left)) << "shown on a PC before any touch";
    EXPECT_FALSE(after(mouse)) << "a mouse click brought them";
    EXPECT_FALSE(after(drive)) << "a key brought them";
    EXPECT_TRUE(after(finger)) << "a touch did not show them";
    EXPECT_TRUE(after([] {})) << "they went by themselves";
    EXPECT_FALSE(after(drive)) << "they stayed while the keys drive";
    EXPECT_FALSE(after(mouse));
    EXPECT_TRUE(after(finger));
    EXPECT_FALSE(after(mouse)) << "they stayed for a mouse";
    // Switched off, not even a finger shows them.
    choose_touch_controls(TouchControls::Off);
    EXPECT_FALSE(after(finger));
}

TEST_F(KeyboardTest, AControllersDPadAndAWalkTheMenuAndBLeavesThePausePanel) {
    // A virtual joystick with the full set of controller axes and buttons, so that SDL takes it
    // for a game controller. The result is a device index, negative on failure.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // The press and the release need a step each: SDL reads a virtual joystick's state when it
    // updates, so a button set and cleared between two updates would never be noticed.
    auto press = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        window_->step(kFrame);
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        window_->step(kFrame);
    };
    run("load Mainmenu");
    play(0.5);
    // The window learns of the new controller from an event, so it gets a few frames to pick it
    // up.
    for (int i = 0; i < 5 && window_->controllers() == 0; ++i) window_->step(kFrame);
    ASSERT_EQ(window_->controllers(), 1);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(window_->focused(), nullptr) << "the D-pad put no focus on the menu";
    const std::string first = window_->focused()->name();
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_NE(window_->focused(), nullptr);
    EXPECT_NE(window_->focused()->name(), first) << "D-pad right moved nowhere";
    // A presses the focused button: on Settings it opens the settings panel.
    for (int i = 0; i < 12 && window_->focused()->name() != "Settings"; ++i) tap(SDL_SCANCODE_TAB);
    ASSERT_EQ(window_->focused()->name(), "Settings");
    press(SDL_CONTROLLER_BUTTON_A);
    play(0.2);
    EXPECT_TRUE(find("Canvas/Panels/SettingsPanel").active_in_hierarchy());
    // In a level: Start pauses, B resumes through the Resume button.
    start_level(4);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(paused());
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(paused());
    // The virtual device belongs to SDL and not to the window, so it is detached here, and the
    // window is stepped until it has let go of the controller. Otherwise the device would still be
    // there for later tests in the same process.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 5 && window_->controllers() > 0; ++i) window_->step(kFrame);
}

}  // namespace
}  // namespace limo::render
