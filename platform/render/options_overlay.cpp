#include "platform/render/options_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/key_codes.h"
#include "platform/render/ui_snapshot.h"

namespace limo::render {

namespace {

constexpr std::array<std::pair<int, int>, 5> kWindowSizes{
    {{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {800, 600}}};

ImU32 imgui_colour(ui::Color c, float alpha = 1) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

std::string percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

const char* on_off(bool v) {
    return v ? "on" : "off";
}

const char* binding_label(Binding b) {
    switch (b) {
        case Binding::Drive:
            return "Key: drive";
        case Binding::Brake:
            return "Key: brake, reverse";
        case Binding::SteerLeft:
            return "Key: steer left";
        case Binding::SteerRight:
            return "Key: steer right";
        case Binding::GetInOut:
            return "Key: get in or out";
        case Binding::Pause:
            return "Key: pause";
        case Binding::Rescue:
            return "Key: rescue the car";
        case Binding::Count:
            break;
    }
    return "";
}

void step_volume(float& v, int direction) {
    v = std::clamp(std::round((v + 0.1f * static_cast<float>(direction)) * 10) / 10, 0.0f, 1.0f);
}

}  // namespace

bool OptionsOverlay::key(int scancode, const std::string& name, PlayerSettings& s) {
    const int count = static_cast<int>(Row::Count);
    if (binding_) {
        binding_ = false;
        if (scancode == keys::kEscape || name.empty()) return false;
        s.keys[static_cast<std::size_t>(row_ - static_cast<int>(Row::FirstKey))] = name;
        return true;
    }
    int direction = 0;
    switch (scancode) {
        case keys::kEscape:
        case keys::kF2:
            close();
            return false;
        case keys::kUp:
            row_ = (row_ + count - 1) % count;
            return false;
        case keys::kDown:
        case keys::kTab:
            row_ = (row_ + 1) % count;
            return false;
        case keys::kLeft:
            direction = -1;
            break;
        case keys::kRight:
        case keys::kReturn:
        case keys::kKeypadEnter:
            direction = 1;
            break;
        default:
            return false;
    }
    const Row row = selected();
    switch (row) {
        case Row::MasterVolume:
            step_volume(s.master_volume, direction);
            return true;
        case Row::MusicVolume:
            step_volume(s.music_volume, direction);
            return true;
        case Row::EffectsVolume:
            step_volume(s.effects_volume, direction);
            return true;
        case Row::FullScreen:
            s.full_screen = !s.full_screen;
            return true;
        case Row::WindowSize: {
            int at = 0;
            for (int i = 0; i < static_cast<int>(kWindowSizes.size()); ++i)
                if (kWindowSizes[i] == std::pair{s.window_width, s.window_height}) at = i;
            const int n = static_cast<int>(kWindowSizes.size());
            at = (at + direction + n) % n;
            s.window_width = kWindowSizes[static_cast<std::size_t>(at)].first;
            s.window_height = kWindowSizes[static_cast<std::size_t>(at)].second;
            return true;
        }
        case Row::TouchControls:
            s.touch_controls = !s.touch_controls;
            return true;
        case Row::GuidanceArrow:
            s.guidance_arrow = !s.guidance_arrow;
            return true;
        case Row::Minimap:
            s.minimap = !s.minimap;
            return true;
        case Row::ViewScale: {
            const auto& choices = PlayerSettings::kViewScales;
            const int n = static_cast<int>(choices.size());
            int at = 0;
            for (int i = 0; i < n; ++i)
                if (choices[static_cast<std::size_t>(i)] == s.view_scale) at = i;
            s.view_scale = choices[static_cast<std::size_t>((at + direction + n) % n)];
            return true;
        }
        case Row::ResetKeys:
            if (scancode != keys::kReturn && scancode != keys::kKeypadEnter) return false;
            s.reset_keys();
            return true;
        case Row::Close:
            if (scancode == keys::kReturn || scancode == keys::kKeypadEnter) close();
            return false;
        default:
            // A key row: Enter waits for the key to bind.
            if (scancode == keys::kReturn || scancode == keys::kKeypadEnter) binding_ = true;
            return false;
    }
}

std::vector<std::pair<std::string, std::string>> OptionsOverlay::rows(const PlayerSettings& s) const {
    std::vector<std::pair<std::string, std::string>> out = {
        {"Master volume", percent(s.master_volume)},
        {"Music volume", percent(s.music_volume)},
        {"Effects volume", percent(s.effects_volume)},
        {"Full screen", on_off(s.full_screen)},
        {"Window size", std::to_string(s.window_width) + " x " + std::to_string(s.window_height)},
        {"Touch controls", on_off(s.touch_controls)},
        {"Guidance arrow", on_off(s.guidance_arrow)},
        {"Minimap", on_off(s.minimap)},
        {"3D view size",
         s.view_scale == PlayerSettings::kAutomatic ? "automatic" : std::to_string(s.view_scale) + " %"},
    };
    for (std::size_t i = 0; i < kBindingCount; ++i) {
        const bool waiting = binding_ && row_ == static_cast<int>(Row::FirstKey) + static_cast<int>(i);
        out.emplace_back(binding_label(static_cast<Binding>(i)), waiting ? "press a key..." : s.keys[i]);
    }
    out.emplace_back("Reset the keys", "Enter");
    out.emplace_back("Close", "Esc / F2");
    return out;
}

void OptionsOverlay::paint(ImDrawList& list, ImFont& font, const ScreenLayout& layout,
                           const PlayerSettings& s) const {
    if (!open_) return;
    const float k = layout.scale;
    const ui::Rect r = layout.to_window(kPanel, {Anchor::Middle, Anchor::Middle});
    list.AddRectFilled({0, 0},
                       {static_cast<float>(layout.window_width), static_cast<float>(layout.window_height)},
                       IM_COL32(0, 0, 0, 120));
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, imgui_colour(palette::kPanel, 1.05f), 16 * k);
    list.AddText(&font, 32 * k, {r.x + 24 * k, r.y + 14 * k}, imgui_colour(palette::kInk), "Options");
    const float size = 21 * k, row_h = 30 * k;
    float y = r.y + 64 * k;
    const auto lines = rows(s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool chosen = static_cast<int>(i) == row_;
        if (chosen)
            list.AddRectFilled({r.x + 12 * k, y - 3 * k}, {r.x + r.w - 12 * k, y + row_h - 5 * k},
                               imgui_colour(palette::kButton), 8 * k);
        list.AddText(&font, size, {r.x + 26 * k, y}, imgui_colour(chosen ? palette::kFocus : palette::kInk),
                     lines[i].first.c_str());
        list.AddText(&font, size, {r.x + r.w * 0.58f, y}, imgui_colour(palette::kInk, chosen ? 1 : 0.8f),
                     lines[i].second.c_str());
        y += row_h;
    }
}

}  // namespace limo::render
