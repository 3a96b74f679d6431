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
    list.AddLine(centre, {centre.x + std::cos(a) * radius * 0.8f, centre.y + std::sin(a) * radius * 0.8f},
                 colour(palette::kInk), 3 * layout.scale);
    list.AddCircleFilled(centre, 5 * layout.scale, colour(palette::kInk));
    centred_text(list, font, 30 * layout.scale, {centre.x, centre.y - radius * 0.42f}, colour(palette::kInk),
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
    if (state.paused) paint_key_hints(list, font, layout);
}

}  // namespace limo::render
