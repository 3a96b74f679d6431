/*
 * Feeds raw keyboard and controller events to an InputMapper and reads the result back from the
 * engine's Keyboard and Gamepad services. Several physical inputs can hold one game key, so what
 * matters is who still holds it. The key goes up when its last holder lets go, and losing the pad
 * drops the pad's holds alone.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/render/input_mapper.h"

namespace limo::render {
namespace {

using media::Key;

TEST(InputMapper, KeyHeldByTwoSourcesGoesUpWithTheLast) {
    engine::Engine engine;
    InputMapper input(engine);
    auto& kb = engine.service<media::Keyboard>();
    input.keyboard(SDL_SCANCODE_UP, true);
    // The trigger holds Key::Up besides setting its own axis, so after the arrow key is released
    // one holder is left and the key must stay down.
    input.pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    input.keyboard(SDL_SCANCODE_UP, false);
    EXPECT_TRUE(kb.held(Key::Up));
    input.pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_FALSE(kb.held(Key::Up));
    EXPECT_FLOAT_EQ(engine.service<media::Gamepad>().axis(media::Gamepad::Axis::RightTrigger), 0);
}

TEST(InputMapper, ControllerButtonsAndStickMapToTheGameKeys) {
    engine::Engine engine;
    InputMapper input(engine);
    auto& kb = engine.service<media::Keyboard>();
    input.pad_connected(true);
    EXPECT_EQ(input.pad_button(SDL_CONTROLLER_BUTTON_A, true), InputMapper::Action::None);
    EXPECT_TRUE(kb.held(Key::E));
    input.pad_button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(kb.held(Key::Escape));
    // Start comes back to the caller as an action, where A gives None and only holds a key.
    EXPECT_EQ(input.pad_button(SDL_CONTROLLER_BUTTON_START, true), InputMapper::Action::Pause);
    input.pad_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_TRUE(kb.held(Key::Left));
    input.pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 2000);  // inside the dead zone
    EXPECT_FALSE(kb.held(Key::Left));
    EXPECT_FALSE(kb.held(Key::Right));
    input.pad_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_TRUE(kb.held(Key::Space));
    // Unplugging lets go of everything the controller held, and nothing the keyboard holds.
    input.keyboard(SDL_SCANCODE_W, true);
    input.pad_connected(false);
    EXPECT_FALSE(kb.held(Key::E));
    EXPECT_FALSE(kb.held(Key::Space));
    EXPECT_TRUE(kb.held(Key::W));
    input.release_all();
    EXPECT_FALSE(kb.held(Key::W));
}

}  // namespace
}  // namespace limo::render
