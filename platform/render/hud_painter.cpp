#include "platform/render/hud_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/ui_snapshot.h"

namespace limo::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The dial's top speed, km/h.
constexpr float kDialTop = 160;

ImU32 colour(ui::Color c, float alpha = 1) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

void centred_text(ImDrawList& list, ImFont& font, float size, ImVec2 centre, ImU32 c, const std::string& t) {
    ImVec2 s = font.CalcTextSizeA(size, 1e9f, 0, t.c_str());
    list.AddText(&font, size, {centre.x - s.x / 2, centre.y - s.y / 2}, c, t.c_str());
}

void paint_speedometer(ImDrawList& list, ImFont& font, const ScreenLayout& layout, float speed) {
    const ui::Rect r = layout.to_window(kSpeedometer, anchors_for(kSpeedometer));
    const float kmh = std::abs(speed) * 3.6f;
    const ImVec2 centre{r.x + r.w / 2, r.y + r.h * 0.78f};
    const float radius = std::min(r.w / 2, r.h * 0.78f) * 0.92f;
    const float thickness = 8 * layout.scale;
    list.PathArcTo(centre, radius, kPi, 2 * kPi, 40);
    list.PathStroke(colour(palette::kControl, 1.4f), 0, thickness);
    const float share = std::clamp(kmh / kDialTop, 0.0f, 1.0f);
    if (share > 0.005f) {
        list.PathArcTo(centre, radius, kPi, kPi + kPi * share, 40);
        list.PathStroke(colour(share > 0.8f ? palette::kAlarm : palette::kGauge), 0, thickness);
    }
    const float a = kPi + kPi * share;
    // The needle sweeps the outer part of the dial, clear of the number.
    list.AddLine({centre.x + std::cos(a) * radius * 0.6f, centre.y + std::sin(a) * radius * 0.6f},
                 {centre.x + std::cos(a) * radius * 1.08f, centre.y + std::sin(a) * radius * 1.08f},
                 colour(palette::kInk), 3 * layout.scale);
    centred_text(list, font, 30 * layout.scale, {centre.x, centre.y - radius * 0.3f}, colour(palette::kInk),
                 std::to_string(static_cast<int>(std::lround(kmh))));
    centred_text(list, font, 16 * layout.scale, {centre.x, centre.y + 12 * layout.scale},
                 colour(palette::kInk, 0.8f), "km/h");
}

void paint_key_hints(ImDrawList& list, ImFont& font, const ScreenLayout& layout) {
    const ui::Rect r = layout.to_window(kKeyHints, anchors_for(kKeyHints));
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, colour(palette::kPanel), 14 * layout.scale);
    const float size = 20 * layout.scale, row = size * 1.45f;
    float y = r.y + 16 * layout.scale;
    list.AddText(&font, size * 1.1f, {r.x + 18 * layout.scale, y}, colour(palette::kFocus), "Keys");
    y += row * 1.2f;
    for (auto& [keys, what] : key_hints()) {
        list.AddText(&font, size, {r.x + 18 * layout.scale, y}, colour(palette::kInk), keys.c_str());
        list.AddText(&font, size, {r.x + r.w * 0.52f, y}, colour(palette::kInk, 0.8f), what.c_str());
        y += row;
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> key_hints() {
    return {{"Esc / P", "pause, resume"},        {"W / Up", "drive"},
            {"S / Down", "brake, reverse"},      {"A D / Left Right", "steer"},
            {"Tab / arrows", "choose a button"}, {"Enter", "press it"}};
}

void paint_hud(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const HudState& state) {
    if (state.speed && !state.paused) paint_speedometer(list, font, layout, *state.speed);
    if (state.gauge && !state.gauge_label.empty()) {
        // The word left of the bar, and a frame round the whole bar so its empty part shows too.
        const ui::Rect& g = *state.gauge;
        const float size = std::max(12.0f, g.h * 0.8f);
        ImVec2 s = font.CalcTextSizeA(size, 1e9f, 0, state.gauge_label.c_str());
        list.AddRect({g.x - 2, g.y - 2}, {g.x + g.w + 2, g.y + g.h + 2}, colour(palette::kInk, 0.7f), 4, 0,
                     std::max(1.5f, 2 * layout.scale));
        list.AddText(&font, size, {g.x - s.x - 10 * layout.scale, g.y + g.h / 2 - s.y / 2},
                     colour(palette::kInk), state.gauge_label.c_str());
    }
    if (!state.failure_line.empty()) {
        const ui::Rect r = layout.to_window(state.failure_where, {Anchor::Middle, Anchor::Middle});
        centred_text(list, font, 26 * layout.scale, {r.x + r.w / 2, r.y + r.h / 2}, colour(palette::kAlarm),
                     state.failure_line);
    }
    if (state.paused) paint_key_hints(list, font, layout);
}

}  // namespace limo::render
