#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"

namespace limo::media {
namespace {

TEST(Gamepad, AxesAreClampedAndDroppedWhenUnplugged) {
    engine::Engine engine;
    auto& pad = engine.service<Gamepad>();
    EXPECT_FALSE(pad.connected());
    pad.set_connected(true);
    pad.set_axis(Gamepad::Axis::LeftX, -2);
    pad.set_axis(Gamepad::Axis::RightTrigger, -0.5f);
    pad.set_axis(Gamepad::Axis::LeftTrigger, 0.4f);
    EXPECT_FLOAT_EQ(pad.axis(Gamepad::Axis::LeftX), -1);
    EXPECT_FLOAT_EQ(pad.axis(Gamepad::Axis::RightTrigger), 0);
    EXPECT_FLOAT_EQ(pad.axis(Gamepad::Axis::LeftTrigger), 0.4f);
    pad.set_connected(false);
    EXPECT_FLOAT_EQ(pad.axis(Gamepad::Axis::LeftX), 0);
    EXPECT_FLOAT_EQ(pad.axis(Gamepad::Axis::LeftTrigger), 0);
}

}  // namespace
}  // namespace limo::media
