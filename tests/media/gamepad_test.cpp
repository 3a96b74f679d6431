/*
 * Checks what the gamepad service reports for raw axis values that a test feeds in by hand. A
 * stored value is limited to its axis's range, then reshaped to remove the dead zone, and an
 * unplugged pad reads as zero whatever was stored. No frames are stepped, so the results follow
 * directly from the setter calls.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"

namespace limo::media {
namespace {

// A stick runs from -1 to 1 and a trigger from 0 to 1, so -2 reads back as -1 and -0.5 on a
// trigger as 0.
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

// What lies beyond the dead zone is stretched back to the full range with its sign kept: (|raw| -
// dz) / (1 - dz), so halfway between dz and 1 gives 0.5.
TEST(Gamepad, ShapedAxesDropTheDeadZoneAndStretchTheRest) {
    engine::Engine engine;
    auto& pad = engine.service<Gamepad>();
    pad.set_connected(true);
    const float dz = Gamepad::kDeadZone;
    struct Case {
        Gamepad::Axis axis;
        float raw;
        float shaped;
    };
    const Case cases[] = {
        {Gamepad::Axis::LeftX, 0.0f, 0.0f},
        {Gamepad::Axis::LeftX, dz * 0.9f, 0.0f},
        {Gamepad::Axis::LeftX, -dz * 0.9f, 0.0f},
        {Gamepad::Axis::LeftX, dz + (1 - dz) * 0.5f, 0.5f},
        {Gamepad::Axis::LeftY, -(dz + (1 - dz) * 0.25f), -0.25f},
        {Gamepad::Axis::LeftY, -1.0f, -1.0f},
        {Gamepad::Axis::RightTrigger, 1.0f, 1.0f},
        {Gamepad::Axis::LeftTrigger, dz + (1 - dz) * 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        pad.set_axis(c.axis, c.raw);
        EXPECT_NEAR(pad.shaped(c.axis), c.shaped, 1e-5f) << "raw " << c.raw;
        EXPECT_EQ(pad.has_input(), c.shaped != 0) << "raw " << c.raw;
        // Clears the axis so that has_input in the next case answers for that case alone.
        pad.set_axis(c.axis, 0);
    }
}

TEST(Gamepad, AnUnpluggedControllerHasNoInput) {
    engine::Engine engine;
    auto& pad = engine.service<Gamepad>();
    pad.set_axis(Gamepad::Axis::RightTrigger, 1);  // a stale value from before it was plugged in
    EXPECT_FALSE(pad.has_input());
    EXPECT_FLOAT_EQ(pad.shaped(Gamepad::Axis::RightTrigger), 0);
    pad.set_connected(true);
    EXPECT_TRUE(pad.has_input());
    EXPECT_FLOAT_EQ(pad.shaped(Gamepad::Axis::RightTrigger), 1);
}

}  // namespace
}  // namespace limo::media
