#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/render/frame_data.h"
#include "platform/render/ui_painter.h"

namespace limo::render {
namespace {

UiCommand quad(ui::Rect rect, ui::Color colour, Style style = Style::Flat) {
    UiCommand c;
    c.kind = UiCommand::Kind::Quad;
    c.rect = rect;
    c.anchors = anchors_for(rect);
    c.color = colour;
    c.style = style;
    return c;
}

// The veil stands in for the last quad over the whole window, whatever the window's shape; a button, a
// text or a quad that leaves any of the window uncovered is drawn as it is.
TEST(UiBackdrop, IsTheLastQuadOverTheWholeWindow) {
    const ui::Rect all = ui::Rect::full_screen();
    for (auto [w, h] : {std::pair{1280, 720}, {800, 600}, {2560, 1080}}) {
        const ScreenLayout layout = ScreenLayout::fit(w, h);
        UiSnapshot ui;
        ui.commands = {quad({0, 0, 400, 720}, {1, 0, 0, 1}), quad(all, {0, 0, 0, 0.6f}),
                       quad({340, 140, 600, 440}, {0.1f, 0.1f, 0.2f, 0.94f}, Style::Panel),
                       quad(all, {0.2f, 0.4f, 0.6f, 0.5f}, Style::Panel),
                       quad(all, {1, 1, 1, 1}, Style::Button)};
        UiCommand text = quad(all, {1, 1, 1, 1});
        text.kind = UiCommand::Kind::Text;
        ui.commands.push_back(text);
        const auto found = UiPainter::backdrop(ui, layout);
        ASSERT_TRUE(found) << w << " x " << h;
        EXPECT_EQ(found->index, 3u);
        // As painted, in steps of 1/255.
        EXPECT_FLOAT_EQ(found->colour.r, 51 / 255.0f);
        EXPECT_FLOAT_EQ(found->colour.g, 102 / 255.0f);
        EXPECT_FLOAT_EQ(found->colour.a, 128 / 255.0f);
        ui.commands.erase(ui.commands.begin() + 3);
        EXPECT_EQ(UiPainter::backdrop(ui, layout)->index, 1u);
    }
    UiSnapshot dialog;
    dialog.commands = {quad({340, 140, 600, 440}, {0, 0, 0, 0.6f}), quad({0, 0, 1280, 700}, {0, 0, 0, 0.6f})};
    EXPECT_FALSE(UiPainter::backdrop(dialog, ScreenLayout::fit(1280, 720)));
}

// A colour seen through the veil: mixed towards the veil's colour by its opacity, keeping its own opacity.
TEST(UiBackdrop, AVeiledColourMixesTowardsTheVeil) {
    const ui::Color c{0.8f, 0.4f, 0.2f, 0.7f};
    const ui::Color v = veiled(c, {0, 0, 0, 0.5f});
    EXPECT_FLOAT_EQ(v.r, 0.4f);
    EXPECT_FLOAT_EQ(v.b, 0.1f);
    EXPECT_FLOAT_EQ(v.a, 0.7f);
    const ui::Color none = veiled(c, {1, 1, 1, 0});
    EXPECT_FLOAT_EQ(none.g, 0.4f);
    const ui::Color whole = veiled(c, {0.1f, 0.2f, 0.3f, 1});
    EXPECT_FLOAT_EQ(whole.g, 0.2f);
}

// A dialog's inside is drawn as its panel over all of its shadow's layers blended once; over any picture it
// gives what the layers and the panel blended one by one give, in whole steps of 1/255 as the window keeps
// them, to within two steps (rounding to whole steps after each layer keeps a dark picture a step or two
// lighter than blending once does).
TEST(UiPanel, InsideIsThePanelOverItsShadowBlendedOnce) {
    auto blend = [](int dst, int src, int alpha) {  // one channel, as the window stores it
        return static_cast<int>(std::lround(src * (alpha / 255.0) + dst * (1 - alpha / 255.0)));
    };
    auto channel = [](unsigned colour, int shift) { return static_cast<int>((colour >> shift) & 0xff); };
    for (const ui::Color panel :
         {ui::Color{0.1f, 0.1f, 0.2f, 0.94f}, ui::Color{0.5f, 0.6f, 0.7f, 1},
          ui::Color{0.9f, 0.3f, 0.1f, 0.5f}, ui::Color{1, 1, 1, 0.1f}, ui::Color{0.3f, 0.3f, 0.3f, 0}}) {
        const unsigned once = panel_over_its_shadow(panel);
        auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const int panel_bytes[3] = {byte(panel.r), byte(panel.g), byte(panel.b)};
        for (int k = 0; k < 3; ++k)
            for (int dst = 0; dst <= 255; dst += 5) {
                int layered = dst;
                for (int i = 0; i < kPanelShadowLayers; ++i) layered = blend(layered, 0, kPanelShadowAlpha);
                layered = blend(layered, panel_bytes[k], byte(panel.a));
                const int folded = blend(dst, channel(once, 8 * k), channel(once, IM_COL32_A_SHIFT));
                EXPECT_NEAR(folded, layered, 2)
                    << "panel alpha " << panel.a << ", channel " << k << ", under " << dst;
            }
    }
}

// Each ring of a dialog's shadow, between one layer's outline and the next, is blended once in the opacity of
// the layers that cover it; over any picture that gives what those layers blended one by one give.
TEST(UiPanel, AShadowRingIsItsLayersBlendedOnce) {
    auto blend = [](int dst, int alpha) {  // black over one channel, as the window stores it
        return static_cast<int>(std::lround(dst * (1 - alpha / 255.0)));
    };
    EXPECT_EQ(shadow_layers_alpha(0), 0);
    EXPECT_EQ(shadow_layers_alpha(1), kPanelShadowAlpha);
    for (int layers = 1; layers <= kPanelShadowLayers; ++layers) {
        EXPECT_GT(shadow_layers_alpha(layers), shadow_layers_alpha(layers - 1));
        for (int dst = 0; dst <= 255; ++dst) {
            int layered = dst;
            for (int i = 0; i < layers; ++i) layered = blend(layered, kPanelShadowAlpha);
            EXPECT_NEAR(blend(dst, shadow_layers_alpha(layers)), layered, 2)
                << layers << " layers over " << dst;
        }
    }
}

}  // namespace
}  // namespace limo::render
