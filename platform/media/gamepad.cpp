/*
 * Stores the raw axis values fed from outside and derives the dead-zone shaping on reading, so
 * both forms stay available.
 */
#include "platform/media/gamepad.h"

#include <algorithm>
#include <cmath>

namespace limo::media {

float Gamepad::shaped(Axis a) const {
    if (!connected_) return 0;
    const float v = axes_[index(a)];
    const float past = std::abs(v) - kDeadZone;
    if (past <= 0) return 0;
    // For v = -0.575, past is 0.425 and 0.425 / 0.85 gives 0.5, so the result is -0.5. The
    // division makes the output start from 0 at the edge of the dead zone instead of jumping to
    // 0.15.
    return std::copysign(std::min(past / (1.0f - kDeadZone), 1.0f), v);
}

bool Gamepad::has_input() const {
    if (!connected_) return false;
    return std::any_of(axes_.begin(), axes_.end(), [](float v) { return std::abs(v) > kDeadZone; });
}

void Gamepad::set_connected(bool connected) {
    if (observer_) observer_(Axis::Count, connected ? 1.0f : 0.0f);
    connected_ = connected;
    // A controller pulled out mid-turn must not keep steering.
    if (!connected) axes_.fill(0);
}

void Gamepad::set_axis(Axis a, float value) {
    // The observer gets the value as it arrived, before clamping.
    if (observer_) observer_(a, value);
    bool trigger = a == Axis::LeftTrigger || a == Axis::RightTrigger;
    axes_[index(a)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

}  // namespace limo::media
