/*
 * Checks how the 1280x720 reference screen is scaled evenly and centred in windows of other
 * shapes, and that points convert both ways.
 */
#include <gtest/gtest.h>

#include "platform/render/letterbox.h"

namespace limo::render {
namespace {

struct FitCase {
    int w, h;
    float scale, offset_x, offset_y;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, KeepsTheWholeReferenceScreenVisible) {
    auto c = GetParam();
    Letterbox box = Letterbox::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offset_x, c.offset_x);
    EXPECT_FLOAT_EQ(box.offset_y, c.offset_y);
    // The reference corners land inside the window, and map back.
    Point far = box.to_window({1280, 720});
    EXPECT_LE(far.x, static_cast<float>(c.w) + 0.01f);
    EXPECT_LE(far.y, static_cast<float>(c.h) + 0.01f);
    Point back = box.to_reference(box.to_window({1000, 500}));
    EXPECT_NEAR(back.x, 1000, 1e-3);
    EXPECT_NEAR(back.y, 500, 1e-3);
    EXPECT_TRUE(box.on_screen(box.to_window({1279, 719})));
    // This point lies in a bar, or outside the window where the offset is 0.
    EXPECT_EQ(box.on_screen({c.offset_x - 1, c.offset_y - 1}), false);
}

// The scale is the smaller of the two ratios, and the spare room is halved: 1024x768 gives
// min(0.8, 1.067) = 0.8, a picture 576 high and (768 - 576) / 2 = 96 above it.
INSTANTIATE_TEST_SUITE_P(Sizes, LetterboxFit,
                         ::testing::Values(FitCase{1280, 720, 1, 0, 0}, FitCase{1920, 1080, 1.5f, 0, 0},
                                           FitCase{1024, 768, 0.8f, 0, 96}, FitCase{2000, 720, 1, 360, 0}));

}  // namespace
}  // namespace limo::render
