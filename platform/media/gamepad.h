#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace limo::media {

// The game controller's analogue state, for driving and walking code that wants more than keys. The
// window feeds it (and also presses the matching keys, so keyboard-only code follows a controller);
// headless runs leave it at rest.
class Gamepad {
  public:
    enum class Axis { LeftX, LeftY, LeftTrigger, RightTrigger, Count };

    // Sticks never rest exactly at zero; below this they count as untouched.
    static constexpr float kDeadZone = 0.15f;

    bool connected() const { return connected_; }
    // Stick axes in -1..1 (right and down positive, as controllers report them); triggers in 0..1.
    float axis(Axis a) const { return axes_[index(a)]; }
    // The axis with the dead zone taken out and the rest stretched back to the full range: 0 inside
    // the dead zone, then growing smoothly to +-1 (0..1 for the triggers); 0 while unplugged.
    float shaped(Axis a) const;
    // True when the controller is plugged in and some axis is past the dead zone.
    bool has_input() const;

    void set_connected(bool connected);
    void set_axis(Axis a, float value);

    // Told of every change as it arrives (a recording of the run): an axis and its value, or the
    // connection (Axis::Count, 1 or 0).
    void set_observer(std::function<void(Axis a, float value)> observer) { observer_ = std::move(observer); }

  private:
    static std::size_t index(Axis a) { return static_cast<std::size_t>(a); }
    bool connected_ = false;
    std::function<void(Axis, float)> observer_;
    std::array<float, static_cast<std::size_t>(Axis::Count)> axes_{};
};

}  // namespace limo::media
