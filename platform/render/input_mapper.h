#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/media/keyboard.h"

namespace limo::engine {
class Engine;
}
namespace limo::media {
class Gamepad;
}

namespace limo::render {

// Turns keyboard and game controller input (the platform window's codes, key_codes.h) and the on-screen
// driving buttons into the engine's keys and the gamepad service. A key held by several sources (the W key
// and the stick, or a finger on the throttle) goes up only when the last of them lets go.
class InputMapper {
  public:
    // What the window itself does about an input.
    enum class Action { None, Pause };

    explicit InputMapper(engine::Engine& engine);

    // Key codes (USB HID usage ids); unknown ones are ignored.
    void keyboard(int scancode, bool down);
    // Standard controller buttons: south = E, east = escape (back), start = pause, d-pad = arrows.
    Action pad_button(int button, bool down);
    // Standard controller axes (raw -32768..32767): left stick steers and walks, right trigger is the
    // throttle, left trigger the brake.
    void pad_axis(int axis, int raw);
    void pad_connected(bool connected);
    // An on-screen driving button holds `key` (down) or lets it go.
    void on_screen(media::Key key, bool down) { hold(key, kOnScreen, down); }
    // The scancode now holds `key` (instead of whatever it did); clear_bindings forgets every binding.
    void bind(int scancode, media::Key key);
    void clear_bindings() { bindings_.clear(); }
    // Whether a scancode drives or walks (throttle, brake, steering), by default or by the player's keys.
    bool drives(int scancode) const;
    // Lets go of everything (the window lost its focus).
    void release_all();

    static constexpr float kDeadZone = 0.3f;

  private:
    enum Source : std::uint8_t {
        kKeys = 1,
        kPadButtons = 2,
        kStickX = 4,
        kStickY = 8,
        kThrottle = 16,
        kBrake = 32,
        kOnScreen = 64
    };
    void hold(media::Key key, Source source, bool down);
    // Sets the keys of both directions of an analogue input.
    void analogue(float value, media::Key negative, media::Key positive, Source source);

    std::optional<media::Key> key_of(int scancode) const;

    std::map<int, media::Key> bindings_;
    media::Keyboard& keyboard_;
    media::Gamepad& gamepad_;
    std::array<std::uint8_t, static_cast<std::size_t>(media::Key::Count)> sources_{};
};

}  // namespace limo::render
