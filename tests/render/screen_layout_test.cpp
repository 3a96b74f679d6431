/*
 * Checks how the 1280x720 reference screen is spread over a window of another shape without bars.
 * The scale is the smaller of the two window ratios, and the room left over is kept in reference
 * units as extra_x and extra_y. anchors_for works out from an element's rectangle which edges it
 * belongs to, and to_window uses those anchors to share out the extra room. The way back through
 * to_reference takes the same anchors.
 */
#include <gtest/gtest.h>

#include "platform/render/screen_layout.h"

namespace limo::render {
namespace {

struct FitCase {
    int w, h;
    float scale, extra_x, extra_y;
};

class ScreenLayoutFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenLayoutFit, FillsTheWindowWithoutBarsAndKeepsEdgesAtTheirEdges) {
    auto c = GetParam();
    ScreenLayout l = ScreenLayout::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(l.scale, c.scale);
    EXPECT_NEAR(l.extra_x, c.extra_x, 1e-3);
    EXPECT_NEAR(l.extra_y, c.extra_y, 1e-3);
    const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
    // A control in the bottom-left corner keeps to the window's left and bottom edges, one in the
    // top-right to the right and top edges, each at its own size times the scale.
    ui::Rect left = l.to_window(ui::Rect{0, 620, 100, 100}, anchors_for({0, 620, 100, 100}));
    EXPECT_NEAR(left.x, 0, 1e-3);
    // At 800x600 the box moves down by the whole extra 240: (620 + 240) * 0.625 = 537.5, and its
    // height of 62.5 ends at 600.
    EXPECT_NEAR(left.y + left.h, h, 1e-2);
    EXPECT_NEAR(left.w, 100 * c.scale, 1e-3);
    ui::Rect right = l.to_window(ui::Rect{1180, 0, 100, 100}, anchors_for({1180, 0, 100, 100}));
    EXPECT_NEAR(right.x + right.w, w, 1e-2);
    EXPECT_NEAR(right.y, 0, 1e-3);
    // The middle stays in the middle; a full-screen rectangle covers the window.
    ui::Rect middle = l.to_window(ui::Rect{540, 310, 200, 100}, anchors_for({540, 310, 200, 100}));
    EXPECT_NEAR(middle.x + middle.w / 2, w / 2, 1e-2);
    // A middle anchor takes half of the extra room: at 800x600, (310 + 120) * 0.625 + 31.25 = 300.
    EXPECT_NEAR(middle.y + middle.h / 2, h / 2, 1e-2);
    ui::Rect full = l.to_window(ui::Rect::full_screen(), anchors_for(ui::Rect::full_screen()));
    EXPECT_NEAR(full.w, w, 1e-2);
    EXPECT_NEAR(full.h, h, 1e-2);
    // Window points map back to the element's own reference point, whatever its anchors.
    for (Anchors a : {Anchors{Anchor::Start, Anchor::End}, Anchors{Anchor::Middle, Anchor::Middle},
                      Anchors{Anchor::End, Anchor::Start}, Anchors{Anchor::Stretch, Anchor::Stretch}}) {
        // Each anchor shifts a point by its own share of the extra room, so both directions need
        // the same pair.
        Point back = l.to_reference(l.to_window(Point{1000, 500}, a), a);
        EXPECT_NEAR(back.x, 1000, 1e-2);
        EXPECT_NEAR(back.y, 500, 1e-2);
    }
}

// For 800x600 the ratios are 0.625 and 0.833; at 0.625 the window is 600 / 0.625 = 960 units high,
// 240 more than 720. For 2560x1080 it is 2560 / 1.5 = 1706.67 units wide, 426.67 more than 1280.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutFit,
                         ::testing::Values(FitCase{1280, 720, 1, 0, 0}, FitCase{1920, 1080, 1.5f, 0, 0},
                                           FitCase{800, 600, 0.625f, 0, 240},
                                           FitCase{2560, 1080, 1.5f, 426.6667f, 0},
                                           FitCase{1024, 768, 0.8f, 0, 240}));

struct AnchorCase {
    ui::Rect rect;
    Anchors want;
};
class AnchorsFor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorsFor, FollowWhereTheElementLies) {
    EXPECT_EQ(anchors_for(GetParam().rect), GetParam().want);
}

// The two axes are judged apart: {0, 520, 1280, 200} spans the full width and stretches, but
// vertically it keeps to the bottom. Middle does not need exact centring, as {340, 180, 600, 300}
// has its centre at y 330, not 360.
INSTANTIATE_TEST_SUITE_P(Places, AnchorsFor,
                         ::testing::Values(AnchorCase{{40, 560, 140, 140}, {Anchor::Start, Anchor::End}},
                                           AnchorCase{{1180, 20, 80, 80}, {Anchor::End, Anchor::Start}},
                                           AnchorCase{{590, 50, 100, 40}, {Anchor::Middle, Anchor::Start}},
                                           AnchorCase{{340, 180, 600, 300}, {Anchor::Middle, Anchor::Middle}},
                                           AnchorCase{{0, 520, 1280, 200}, {Anchor::Stretch, Anchor::End}},
                                           AnchorCase{ui::Rect::full_screen(),
                                                      {Anchor::Stretch, Anchor::Stretch}}));

}  // namespace
}  // namespace limo::render
