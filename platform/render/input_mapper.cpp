/*
 * Merges keyboard, controller and on-screen buttons into one set of engine keys. Each key has a
 * byte with one bit per source, and hold() sends a press or release only when that byte leaves
 * zero or returns to it. Scancodes are looked up in the player's bindings first and the defaults
 * second, while controller inputs have fixed keys and the axes also go to the gamepad service as
 * analogue values. Losing the controller or the focus clears bits, so that no key stays down
 * without its source.
 */
#include "platform/render/input_mapper.h"

#include <optional>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/render/key_codes.h"

namespace limo::render {

using media::Key;

namespace {

std::optional<Key> key_for(int scancode) {
    switch (scancode) {
        case keys::kEscape:
            return Key::Escape;
        case keys::kBrowserBack:
            return Key::Escape;
        case keys::kF5:
            return Key::F5;
        case keys::kW:
            return Key::W;
        case keys::kA:
            return Key::A;
        case keys::kS:
            return Key::S;
        case keys::kD:
            return Key::D;
        case keys::kE:
            return Key::E;
        case keys::kUp:
            return Key::Up;
        case keys::kDown:
            return Key::Down;
        case keys::kLeft:
            return Key::Left;
        case keys::kRight:
            return Key::Right;
        case keys::kSpace:
            return Key::Space;
        case keys::kReturn:
            return Key::Return;
        case keys::kKeypadEnter:
            return Key::Return;
        case keys::kP:
            return Key::P;
        case keys::kR:
            return Key::R;
        default:
            return std::nullopt;
    }
}

// The raw range is lopsided, so each side has its own divisor: -32768 gives exactly -1 and 32767
// exactly 1.
float normalised(int raw) {
    return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

}  // namespace

InputMapper::InputMapper(engine::Engine& engine)
    : keyboard_(engine.service<media::Keyboard>()), gamepad_(engine.service<media::Gamepad>()) {}

// Repeated downs from one source change nothing. With the right trigger and the stick both holding
// Up the byte is 16 + 8 = 24; letting go of the trigger leaves 8 and sends nothing, and centring
// the stick leaves 0 and sends the release.
void InputMapper::hold(Key key, Source source, bool down) {
    auto& bits = sources_[static_cast<std::size_t>(key)];
    bool was = bits != 0;
    bits = down ? (bits | source) : (bits & ~source);
    if (!was && bits) keyboard_.press(key);
    if (was && !bits) keyboard_.release(key);
}

std::optional<Key> InputMapper::key_of(int scancode) const {
    if (auto it = bindings_.find(scancode); it != bindings_.end()) return it->second;
    return key_for(scancode);
}

void InputMapper::bind(int scancode, Key key) {
    bindings_[scancode] = key;
}

void InputMapper::keyboard(int scancode, bool down) {
    if (auto key = key_of(scancode)) hold(*key, kKeys, down);
}

InputMapper::Action InputMapper::pad_button(int button, bool down) {
    switch (button) {
        case pad::kA:
            hold(Key::E, kPadButtons, down);
            break;
        case pad::kB:
            hold(Key::Escape, kPadButtons, down);
            break;
        case pad::kY:
            hold(Key::R, kPadButtons, down);
            break;
        case pad::kDpadUp:
            hold(Key::Up, kPadButtons, down);
            break;
        case pad::kDpadDown:
            hold(Key::Down, kPadButtons, down);
            break;
        case pad::kDpadLeft:
            hold(Key::Left, kPadButtons, down);
            break;
        case pad::kDpadRight:
            hold(Key::Right, kPadButtons, down);
            break;
        case pad::kStart:
            // Start holds no key. Only its press is reported, so one push asks for one pause.
            return down ? Action::Pause : Action::None;
        default:
            break;
    }
    return Action::None;
}

// Both directions are set on every reading, so a stick thrown from one side to the other lets go
// of the first key before it presses the second. Inside the dead zone, its limits included,
// neither is held.
void InputMapper::analogue(float value, Key negative, Key positive, Source source) {
    hold(negative, source, value < -kDeadZone);
    hold(positive, source, value > kDeadZone);
}

void InputMapper::pad_axis(int axis, int raw) {
    float v = normalised(raw);
    switch (axis) {
        case pad::kLeftX:
            // The service gets the value without the dead zone, which applies to the keys alone.
            gamepad_.set_axis(media::Gamepad::Axis::LeftX, v);
            analogue(v, Key::Left, Key::Right, kStickX);
            break;
        case pad::kLeftY:
            gamepad_.set_axis(media::Gamepad::Axis::LeftY, v);
            analogue(v, Key::Up, Key::Down, kStickY);  // pushing the stick away reads negative
            break;
        case pad::kTriggerRight:
            gamepad_.set_axis(media::Gamepad::Axis::RightTrigger, v);
            hold(Key::Up, kThrottle, v > kDeadZone);
            break;
        case pad::kTriggerLeft:
            gamepad_.set_axis(media::Gamepad::Axis::LeftTrigger, v);
            hold(Key::Space, kBrake, v > kDeadZone);
            break;
        default:
            break;
    }
}

// Judged by the engine key and not the scancode, so a W key bound to E no longer counts, and any
// scancode bound to W does.
bool InputMapper::drives(int scancode) const {
    auto key = key_of(scancode);
    if (!key) return false;
    switch (*key) {
        case Key::W:
        case Key::A:
        case Key::S:
        case Key::D:
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right:
        case Key::Space:
            return true;
        default:
            return false;
    }
}

void InputMapper::pad_connected(bool connected) {
    gamepad_.set_connected(connected);
    if (connected) return;
    // Clears the controller's bits on every key but leaves those of the keyboard and the screen,
    // so a key also held there stays down.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        for (Source s : {kPadButtons, kStickX, kStickY, kThrottle, kBrake})
            hold(static_cast<Key>(i), s, false);
}

void InputMapper::release_all() {
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i]) {
            // With the byte already zero, the key-up that may still arrive later finds nothing
            // held and sends no second release.
            sources_[i] = 0;
            keyboard_.release(static_cast<Key>(i));
        }
    // The axes bypass the source bits, so they have to be set to rest separately.
    for (auto a : {media::Gamepad::Axis::LeftX, media::Gamepad::Axis::LeftY,
                   media::Gamepad::Axis::LeftTrigger, media::Gamepad::Axis::RightTrigger})
        gamepad_.set_axis(a, 0);
}

}  // namespace limo::render
