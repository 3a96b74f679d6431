#include "platform/media/gamepad.h"

#include <algorithm>

namespace limo::media {

void Gamepad::set_connected(bool connected) {
    connected_ = connected;
    // A controller pulled out mid-turn must not keep steering.
    if (!connected) axes_.fill(0);
}

void Gamepad::set_axis(Axis a, float value) {
    bool trigger = a == Axis::LeftTrigger || a == Axis::RightTrigger;
    axes_[index(a)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

}  // namespace limo::media
