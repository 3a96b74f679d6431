/*
 * Runs the options panel: turns keys, pointer moves, clicks and wheel notches into changes of the
 * caller's PlayerSettings, and paints the result. Keys act on the chosen row, while the mouse
 * first finds the row under it and then chooses it; most changes end in OptionsOverlay::step.
 * While a key is awaited for an action, the next key press goes to the binding and not to the
 * menu. Painting and hit tests share the same row and slider rectangles, in reference units, so
 * what is seen is what is clicked. The lines shown must keep the order of the Row values, because
 * a line's index is used as its Row.
 */
#include "platform/render/options_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/key_codes.h"
#include "platform/render/ui_snapshot.h"

namespace limo::render {

namespace {

// The usual window sizes, smallest first.
constexpr std::array<std::pair<int, int>, 6> kWindowSizes{
    {{800, 600}, {1024, 768}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}};

// Where the rows start under the panel's top, and how far apart they are.
constexpr float kRowsTop = 84, kRowHeight = 30;

// Adding 0.5 rounds to the nearest step: 0.5 becomes 128. `alpha` multiplies the colour's own, and
// the clamp lets a caller pass more than 1, as the panel's background does.
ImU32 imgui_colour(ui::Color c, float alpha = 1) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

// Rounded, not cut, so that a float lying just under 0.7 still reads 70 %.
std::string percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

const char* on_off(bool v) {
    return v ? "on" : "off";
}

// With no default case, a compiler that checks enums can point out a Binding that was added
// without a label here.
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

// The action a key does, as the swap's line names it.
const char* action_name(Binding b) {
    switch (b) {
        case Binding::Drive:
            return "drive";
        case Binding::Brake:
            return "brake";
        case Binding::SteerLeft:
            return "steer left";
        case Binding::SteerRight:
            return "steer right";
        case Binding::GetInOut:
            return "get in or out";
        case Binding::Pause:
            return "pause";
        case Binding::Rescue:
            return "rescue";
        case Binding::Count:
            break;
    }
    return "";
}

void step_volume(float& v, int direction) {
    // Snaps to tenths, so float errors do not pile up over many steps and a level between tenths
    // joins the grid: 0.34 up by one is 0.44, which becomes 0.4. `direction` may be several steps
    // at once, as wheel notches are.
    v = std::clamp(std::round((v + 0.1f * static_cast<float>(direction)) * 10) / 10, 0.0f, 1.0f);
}

bool is_volume(OptionsOverlay::Row row) {
    using Row = OptionsOverlay::Row;
    // Has to name the same rows as volume_of: the wheel follows that function's pointer after no
    // test but this one.
    return row == Row::MasterVolume || row == Row::MusicVolume || row == Row::EffectsVolume;
}

// The volume a row sets (null for the other rows), of settings that may be const or not.
template <class Settings>
auto volume_of(OptionsOverlay::Row row, Settings& s) -> decltype(&s.master_volume) {
    using Row = OptionsOverlay::Row;
    // The pointer is const when the settings are, so step() can write through it and paint() only
    // read. Null also serves callers as the sign that a row has no slider.
    switch (row) {
        case Row::MasterVolume:
            return &s.master_volume;
        case Row::MusicVolume:
            return &s.music_volume;
        case Row::EffectsVolume:
            return &s.effects_volume;
        default:
            return nullptr;
    }
}

// The next of `choices` from `now` by `direction`; from one not among them, the first or the last.
template <class T, class List>
T cycle(const List& choices, const T& now, int direction) {
    // `choices` must not be empty. Adding n before the remainder keeps a step back from going
    // negative: of 6 choices, index 0 back by one gives (0 - 1 + 6) % 6 = 5, and index 5 forward
    // gives 0.
    const int n = static_cast<int>(choices.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (choices[static_cast<std::size_t>(i)] == now) at = i;
    at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    return choices[static_cast<std::size_t>(at)];
}

// The right and bottom edges are outside, so a point on the border of two touching rectangles
// belongs to one of them.
bool inside(const ui::Rect& r, Point p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

}  // namespace

// Without a known desktop all sizes are offered. On a desktop of 1366 x 768 the first three fit.
std::vector<std::pair<int, int>> window_sizes_for(std::optional<PixelSize> desktop) {
    std::vector<std::pair<int, int>> out;
    for (auto [w, h] : kWindowSizes)
        if (!desktop || (w <= desktop->width && h <= desktop->height)) out.emplace_back(w, h);
    // Keeps the smallest size even when the desktop is smaller still, since cycle() needs at least
    // one choice.
    if (out.empty()) out.push_back(kWindowSizes.front());
    return out;
}

ui::Rect OptionsOverlay::row_rect(Row row) {
    // Rows are 30 apart and their boxes 28 high, which leaves a gap of 2 that belongs to no row.
    // Row 3 has its text at 84 + 90 = 174 under the panel's top and its box from 171.
    const float top = kPanel.y + kRowsTop + kRowHeight * static_cast<float>(row);
    return {kPanel.x + 12, top - 3, kPanel.w - 24, kRowHeight - 2};
}

ui::Rect OptionsOverlay::slider_rect(Row row) {
    const ui::Rect r = row_rect(row);
    // A bar of 12 set 8 down sits in the middle of the box's 28. It starts at the same 0.58 of the
    // panel's width as the values that paint() writes for other rows, so the two have to move
    // together.
    return {kPanel.x + kPanel.w * 0.58f, r.y + 8, 170, 12};
}

std::optional<OptionsOverlay::Row> OptionsOverlay::hovered() const {
    if (hovered_ < 0) return std::nullopt;
    return static_cast<Row>(hovered_);
}

bool OptionsOverlay::key(int scancode, const std::string& name, PlayerSettings& s) {
    const int count = static_cast<int>(Row::Count);
    const bool enter = scancode == keys::kReturn || scancode == keys::kKeypadEnter;
    if (binding_) {
        // Cleared before anything is decided, so the wait ends whatever key comes: Escape and a
        // key with no name simply cancel it.
        binding_ = false;
        if (scancode == keys::kEscape || name.empty()) return false;
        // The menus' own keys stay theirs: bound to an action, Enter would drive as it presses a button.
        if (enter || scancode == keys::kTab || scancode == keys::kF2) {
            notice_ = name + " stays with the menus: choose another key";
            return false;
        }
        return bind(name, s);
    }
    switch (scancode) {
        case keys::kEscape:
        case keys::kF2:
            close();
            return false;
        case keys::kUp:
            // Adding `count` first makes the step up from row 0 land on the last row instead of at
            // -1.
            row_ = (row_ + count - 1) % count;
            return false;
        case keys::kDown:
        case keys::kTab:
            row_ = (row_ + 1) % count;
            return false;
        // The arrows pass false for `enter`, so they change values but cannot reset the keys,
        // close the panel or start waiting for a key.
        case keys::kLeft:
            return step(-1, false, s);
        case keys::kRight:
            return step(1, false, s);
        default:
            return enter && step(1, true, s);
    }
}

bool OptionsOverlay::bind(const std::string& name, PlayerSettings& s) {
    // Works only while a key row is chosen, which holds because step() starts the wait on such
    // rows. The key rows have to follow FirstKey in the order of Binding.
    const auto action = static_cast<Binding>(row_ - static_cast<int>(Row::FirstKey));
    const Rebinding done = s.bind(action, name);
    notice_.clear();
    // When the key already served another action, that action takes over this one's old key. With
    // drive on W and brake on S, giving S to drive reads: S is now drive, W is now brake.
    if (done.swapped)
        notice_ = "Swapped: " + name + " is now " + action_name(action) + ", " + done.old_key + " is now " +
                  action_name(*done.swapped);
    return done.changed;
}

// Changes the chosen row by one step, with `enter` telling a press from an arrow. True means a
// setting was written, even where a volume was already at its end. Rows without a case of their
// own are taken for key rows, so a new kind of row needs its case here.
bool OptionsOverlay::step(int direction, bool enter, PlayerSettings& s) {
    const Row row = selected();
    if (float* volume = volume_of(row, s)) {
        step_volume(*volume, direction);
        return true;
    }
    switch (row) {
        case Row::FullScreen:
            s.full_screen = !s.full_screen;
            return true;
        case Row::WindowSize: {
            // The list is built anew for the desktop known now. A stored size that is not in it
            // goes to the smallest offered size on a step forward and to the largest on a step
            // back.
            const auto sizes = window_sizes_for(desktop_);
            const auto size = cycle(sizes, std::pair{s.window_width, s.window_height}, direction);
            s.window_width = size.first;
            s.window_height = size.second;
            return true;
        }
        case Row::TouchControls: {
            static constexpr std::array kChoices{TouchControls::Automatic, TouchControls::On,
                                                 TouchControls::Off};
            s.touch_controls = cycle(kChoices, s.touch_controls, direction);
            return true;
        }
        case Row::GuidanceArrow:
            s.guidance_arrow = !s.guidance_arrow;
            return true;
        case Row::Minimap:
            s.minimap = !s.minimap;
            return true;
        case Row::ViewScale:
            s.view_scale = cycle(PlayerSettings::kViewScales, s.view_scale, direction);
            return true;
        case Row::ResetKeys:
            if (!enter) return false;
            s.reset_keys();
            notice_.clear();
            return true;
        case Row::Close:
            // Closing touches no setting, hence the false that follows.
            if (enter) close();
            return false;
        default:
            // A key row: Enter waits for the key to bind.
            if (enter) binding_ = true;
            return false;
    }
}

void OptionsOverlay::pointer(std::optional<Point> at) {
    // Reset first, so a pointer that is gone or between rows leaves no row lit.
    hovered_ = -1;
    if (!at) return;
    for (int i = 0; i < static_cast<int>(Row::Count); ++i)
        if (inside(row_rect(static_cast<Row>(i)), *at)) hovered_ = i;
}

bool OptionsOverlay::click(Point at, PlayerSettings& s) {
    // Finds the row afresh from the click itself, as there may have been no pointer move before
    // it.
    pointer(at);
    // A click while a key is awaited binds nothing: it only stops waiting.
    if (binding_) {
        binding_ = false;
        return false;
    }
    // A click beside the rows changes nothing and leaves the panel open.
    if (hovered_ < 0) return false;
    row_ = hovered_;
    const Row row = selected();
    if (float* volume = volume_of(row, s)) {
        // On the bar (or just beside its ends), the volume is set where the click fell.
        const ui::Rect bar = slider_rect(row);
        // The margin of 10 makes the ends easy to hit, and the clamp brings such clicks back to 0
        // or 1. A click 60 along the bar's 170 gives 3.5 tenths, rounded to 0.4. Elsewhere on the
        // row a click only chooses it.
        if (at.x < bar.x - 10 || at.x > bar.x + bar.w + 10) return false;
        *volume = std::clamp(std::round((at.x - bar.x) / bar.w * 10) / 10, 0.0f, 1.0f);
        return true;
    }
    // A click does what Enter does, so it always steps forward, and on a key row it starts the
    // wait.
    return step(1, true, s);
}

bool OptionsOverlay::wheel(Point at, int notches, PlayerSettings& s) {
    pointer(at);
    // Over any other row the wheel does nothing, and neither the chosen row nor a wait for a key
    // is disturbed.
    if (hovered_ < 0 || notches == 0 || !is_volume(static_cast<Row>(hovered_))) return false;
    // The wait has to end before the chosen row moves, because bind() reads the action from that
    // row.
    binding_ = false;
    row_ = hovered_;
    step_volume(*volume_of(selected(), s), notches);
    return true;
}

std::vector<std::pair<std::string, std::string>> OptionsOverlay::rows(const PlayerSettings& s) const {
    std::vector<std::pair<std::string, std::string>> out = {
        {"Master volume", percent(s.master_volume)},
        {"Music volume", percent(s.music_volume)},
        {"Effects volume", percent(s.effects_volume)},
        {"Full screen", on_off(s.full_screen)},
        {"Window size", std::to_string(s.window_width) + " x " + std::to_string(s.window_height)},
        {"Touch controls", std::string(touch_controls_name(s.touch_controls))},
        {"Guidance arrow", on_off(s.guidance_arrow)},
        {"Minimap", on_off(s.minimap)},
        {"3D view size",
         s.view_scale == PlayerSettings::kAutomatic ? "automatic" : std::to_string(s.view_scale) + " %"},
    };
    for (std::size_t i = 0; i < kBindingCount; ++i) {
        // Only the chosen row can be waiting, so the prompt replaces the key's name on that line
        // alone.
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
    // The panel, its rows and the sliders all go to the window through these same anchors, which
    // keeps them in place relative to each other at any window size.
    const Anchors middle{Anchor::Middle, Anchor::Middle};
    const ui::Rect r = layout.to_window(kPanel, middle);
    // Darkens the whole window, bars included, as it is drawn in window pixels and not in
    // reference units.
    list.AddRectFilled({0, 0},
                       {static_cast<float>(layout.window_width), static_cast<float>(layout.window_height)},
                       IM_COL32(0, 0, 0, 120));
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, imgui_colour(palette::kPanel, 1.05f), 16 * k);
    list.AddText(&font, 32 * k, {r.x + 24 * k, r.y + 12 * k}, imgui_colour(palette::kInk), "Options");
    // Under the title: what the last change did, else how the mouse works here; shrunk to fit the panel.
    const std::string line = notice_.empty() ? "Click or Enter to change; the wheel turns a volume" : notice_;
    const float room = r.w - 48 * k;
    // The text is measured on one line, without wrapping, and shrunk in proportion: 500 wide in a
    // room of 400 goes from 19 to 15.2.
    float line_size = 19 * k;
    if (const float wide = font.CalcTextSizeA(line_size, 1e6f, 0, line.c_str()).x; wide > room)
        line_size *= room / wide;
    list.AddText(&font, line_size, {r.x + 24 * k, r.y + 52 * k},
                 notice_.empty() ? imgui_colour(palette::kInk, 0.6f) : imgui_colour(palette::kFocus),
                 line.c_str());
    const float size = 21 * k;
    const auto lines = rows(s);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Row row = static_cast<Row>(i);
        const ui::Rect box = layout.to_window(row_rect(row), middle);
        // The row chosen by key and the row under the mouse can differ; both are lit, the chosen
        // one more strongly.
        const bool chosen = static_cast<int>(i) == row_, under = static_cast<int>(i) == hovered_;
        if (chosen || under)
            list.AddRectFilled({box.x, box.y}, {box.x + box.w, box.y + box.h},
                               imgui_colour(palette::kButton, chosen ? 1 : 0.45f), 8 * k);
        const float y = box.y + 3 * k;
        list.AddText(&font, size, {r.x + 26 * k, y}, imgui_colour(chosen ? palette::kFocus : palette::kInk),
                     lines[i].first.c_str());
        float value_x = r.x + r.w * 0.58f;
        if (const float* volume = volume_of(row, s)) {
            // A volume is a bar, filled to its level, with its figure after it.
            const ui::Rect bar = layout.to_window(slider_rect(row), middle);
            list.AddRectFilled({bar.x, bar.y}, {bar.x + bar.w, bar.y + bar.h},
                               imgui_colour(palette::kInk, 0.25f), bar.h / 2);
            // A silent volume gets no fill at all, leaving just the empty bar.
            if (*volume > 0)
                list.AddRectFilled({bar.x, bar.y}, {bar.x + bar.w * *volume, bar.y + bar.h},
                                   imgui_colour(chosen || under ? palette::kFocus : palette::kInk, 0.9f),
                                   bar.h / 2);
            value_x = bar.x + bar.w + 14 * k;
        }
        list.AddText(&font, size, {value_x, y}, imgui_colour(palette::kInk, chosen || under ? 1 : 0.8f),
                     lines[i].second.c_str());
    }
}

}  // namespace limo::render
