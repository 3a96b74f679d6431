// The options overlay's rules, without a window: a key that is taken swaps, the window sizes fit the
// desktop, and the mouse works its rows.
#include "platform/render/options_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/render/key_codes.h"

namespace limo::render {
namespace {

using Row = OptionsOverlay::Row;

Row key_row(Binding b) {
    return static_cast<Row>(static_cast<int>(Row::FirstKey) + static_cast<int>(b));
}

// Walks the overlay down to `row` with the arrows, as a player would.
void select(OptionsOverlay& o, Row row, PlayerSettings& s) {
    while (o.selected() != row) o.key(keys::kDown, "Down", s);
}

// Binds `name` to `b` through the overlay: Enter on its row, then the key.
bool bind_through(OptionsOverlay& o, Binding b, int code, const std::string& name, PlayerSettings& s) {
    select(o, key_row(b), s);
    o.key(keys::kReturn, "Return", s);
    EXPECT_TRUE(o.binding());
    return o.key(code, name, s);
}

struct Swap {
    Binding binding;
    const char* key;
    std::array<std::string, kBindingCount> after;  // drive, brake, left, right, get in, pause, rescue
    bool changed;
    const char* notice;  // "" for none
};

TEST(OptionsOverlayKeys, ATakenKeySwapsTheTwoBindingsAndSaysSo) {
    const Swap cases[] = {
        // S is the brake's: the brake takes A, the steer left's old key.
        {Binding::SteerLeft,
         "S",
         {"W", "A", "S", "D", "E", "P", "R"},
         true,
         "Swapped: S is now steer left, A is now brake"},
        {Binding::Brake,
         "A",
         {"W", "A", "S", "D", "E", "P", "R"},
         true,
         "Swapped: A is now brake, S is now steer left"},
        {Binding::Pause,
         "R",
         {"W", "S", "A", "D", "E", "R", "P"},
         true,
         "Swapped: R is now pause, P is now rescue"},
        // A name in another case is the same key.
        {Binding::Drive,
         "d",
         {"d", "S", "A", "W", "E", "P", "R"},
         true,
         "Swapped: d is now drive, W is now steer right"},
        // A free key moves alone; the action's own key changes nothing.
        {Binding::Drive, "I", {"I", "S", "A", "D", "E", "P", "R"}, true, ""},
        {Binding::Drive, "W", {"W", "S", "A", "D", "E", "P", "R"}, false, ""},
    };
    for (const Swap& c : cases) {
        SCOPED_TRACE(std::string(binding_name(c.binding)) + " <- " + c.key);
        PlayerSettings s;
        OptionsOverlay o;
        o.open();
        EXPECT_EQ(bind_through(o, c.binding, keys::kW, c.key, s), c.changed);
        EXPECT_EQ(s.keys, c.after);
        EXPECT_EQ(o.notice(), c.notice);
        EXPECT_FALSE(o.binding());
    }
}

TEST(OptionsOverlayKeys, NoSequenceOfBindingsEverPutsOneKeyOnTwoActions) {
    PlayerSettings s;
    const std::vector<std::string> names = {"W", "S", "A", "D", "E", "P", "R", "I", "Up", "Left Shift"};
    int step = 0, swaps = 0;
    for (int round = 0; round < 3; ++round)
        for (std::size_t b = 0; b < kBindingCount; ++b)
            for (const std::string& name : names) {
                const auto before = s.keys;
                std::set<std::string> want(before.begin(), before.end());
                const Rebinding r = s.bind(static_cast<Binding>(b), name);
                const std::set<std::string> now(s.keys.begin(), s.keys.end());
                ASSERT_EQ(now.size(), kBindingCount) << "step " << step << ": a key on two actions";
                EXPECT_EQ(s.keys[b], name);
                EXPECT_EQ(r.changed, before[b] != name);
                if (r.swapped) {
                    // A swap moves the old key to the other action: the keys in use stay the same.
                    ++swaps;
                    EXPECT_EQ(s.key(*r.swapped), before[b]);
                    EXPECT_EQ(r.old_key, before[b]);
                } else if (r.changed) {
                    want.erase(before[b]), want.insert(name);
                }
                EXPECT_EQ(now, want) << "step " << step;
                ++step;
            }
    EXPECT_GT(swaps, 50);
}

TEST(OptionsOverlayKeys, TheMenusKeysAreNotBoundAndEscapeStopsWaiting) {
    for (auto [code, name] : {std::pair{keys::kReturn, "Return"}, std::pair{keys::kTab, "Tab"},
                              std::pair{keys::kF2, "F2"}, std::pair{keys::kKeypadEnter, "Keypad Enter"}}) {
        PlayerSettings s;
        OptionsOverlay o;
        o.open();
        EXPECT_FALSE(bind_through(o, Binding::Drive, code, name, s)) << name;
        EXPECT_EQ(s.keys, PlayerSettings::default_keys()) << name;
        EXPECT_NE(o.notice().find(name), std::string::npos) << o.notice();
        EXPECT_TRUE(o.is_open()) << name << " closed the options while a key was awaited";
    }
    PlayerSettings s;
    OptionsOverlay o;
    o.open();
    EXPECT_FALSE(bind_through(o, Binding::Drive, keys::kEscape, "Escape", s));
    EXPECT_EQ(s.key(Binding::Drive), "W");
    EXPECT_TRUE(o.is_open() && !o.binding());
    // A swap's line goes with the next reset of the keys.
    bind_through(o, Binding::Drive, keys::kS, "S", s);
    ASSERT_FALSE(o.notice().empty());
    select(o, Row::ResetKeys, s);
    EXPECT_TRUE(o.key(keys::kReturn, "Return", s));
    EXPECT_EQ(s.keys, PlayerSettings::default_keys());
    EXPECT_TRUE(o.notice().empty());
}

struct Desktop {
    std::optional<PixelSize> size;
    std::vector<std::pair<int, int>> offered;
};

TEST(OptionsOverlaySizes, OnlySizesThatFitTheDesktopAreOffered) {
    const Desktop cases[] = {
        {std::nullopt, {{800, 600}, {1024, 768}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}},
        {PixelSize{2560, 1440},
         {{800, 600}, {1024, 768}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}},
        {PixelSize{1920, 1080}, {{800, 600}, {1024, 768}, {1280, 720}, {1600, 900}, {1920, 1080}}},
        {PixelSize{1366, 768}, {{800, 600}, {1024, 768}, {1280, 720}}},
        // As wide as 1280 x 720 but not as tall as 1024 x 768.
        {PixelSize{1280, 720}, {{800, 600}, {1280, 720}}},
        // Portrait: tall enough for all, wide enough for few.
        {PixelSize{1080, 1920}, {{800, 600}, {1024, 768}}},
        // Smaller than every size: the smallest still, so the row is never empty.
        {PixelSize{640, 480}, {{800, 600}}},
        {PixelSize{0, 0}, {{800, 600}}},
    };
    for (const Desktop& c : cases) {
        SCOPED_TRACE(c.size ? std::to_string(c.size->width) + "x" + std::to_string(c.size->height)
                            : "unknown");
        EXPECT_EQ(window_sizes_for(c.size), c.offered);
    }
}

TEST(OptionsOverlaySizes, TheWindowSizeRowStepsOnlyThroughTheOfferedSizes) {
    PlayerSettings s;
    OptionsOverlay o;
    o.open();
    o.set_desktop(PixelSize{1366, 768});
    select(o, Row::WindowSize, s);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 4; ++i) {
        o.key(keys::kRight, "Right", s);
        seen.emplace_back(s.window_width, s.window_height);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{800, 600}, {1024, 768}, {1280, 720}, {800, 600}}));
    // A stored size the desktop no longer fits steps to the first offered, or back to the last.
    s.window_width = 1920, s.window_height = 1080;
    o.key(keys::kLeft, "Left", s);
    EXPECT_EQ(std::pair(s.window_width, s.window_height), std::pair(1280, 720));
}

// The middle of a row, and a point along a volume's bar (0: its left end, 1: its right end).
Point middle_of(Row row) {
    const ui::Rect r = OptionsOverlay::row_rect(row);
    return {r.x + 40, r.centre_y()};
}
Point along_bar(Row row, float t) {
    const ui::Rect r = OptionsOverlay::slider_rect(row);
    return {r.x + r.w * t, r.centre_y()};
}

TEST(OptionsOverlayMouse, TheRowUnderThePointerLightsUpAndNothingOutsideTheRows) {
    OptionsOverlay o;
    o.open();
    for (int i = 0; i < static_cast<int>(Row::Count); ++i) {
        const Row row = static_cast<Row>(i);
        o.pointer(middle_of(row));
        EXPECT_EQ(o.hovered(), row) << i;
        // The rows do not overlap: the top and bottom edge of each are its own.
        const ui::Rect r = OptionsOverlay::row_rect(row);
        o.pointer(Point{r.x + 5, r.y + 0.5f});
        EXPECT_EQ(o.hovered(), row) << i;
        o.pointer(Point{r.x + 5, r.y + r.h - 0.5f});
        EXPECT_EQ(o.hovered(), row) << i;
        EXPECT_TRUE(r.y >= OptionsOverlay::kPanel.y &&
                    r.y + r.h <= OptionsOverlay::kPanel.y + OptionsOverlay::kPanel.h)
            << i << " lies outside the panel";
    }
    for (Point outside : {Point{100, 300}, Point{640, OptionsOverlay::kPanel.y + 20}, Point{1200, 300}}) {
        o.pointer(outside);
        EXPECT_FALSE(o.hovered()) << outside.x << "," << outside.y;
    }
    o.pointer(std::nullopt);
    EXPECT_FALSE(o.hovered());
}

TEST(OptionsOverlayMouse, AClickDoesWhatEnterDoesOnItsRow) {
    PlayerSettings s;
    OptionsOverlay o;
    o.open();
    EXPECT_TRUE(o.click(middle_of(Row::FullScreen), s));
    EXPECT_TRUE(s.full_screen);
    EXPECT_EQ(o.selected(), Row::FullScreen);
    EXPECT_TRUE(o.click(middle_of(Row::TouchControls), s));
    EXPECT_EQ(s.touch_controls, TouchControls::On);
    EXPECT_TRUE(o.click(middle_of(Row::TouchControls), s));
    EXPECT_EQ(s.touch_controls, TouchControls::Off);
    EXPECT_TRUE(o.click(middle_of(Row::ViewScale), s));
    EXPECT_EQ(s.view_scale, 50);
    // A key row waits for a key; a click meanwhile only stops the waiting.
    EXPECT_FALSE(o.click(middle_of(key_row(Binding::Brake)), s));
    EXPECT_TRUE(o.binding());
    EXPECT_FALSE(o.click(middle_of(Row::Minimap), s));
    EXPECT_FALSE(o.binding());
    EXPECT_TRUE(s.minimap);
    // Outside the rows a click changes nothing.
    EXPECT_FALSE(o.click(Point{100, 300}, s));
    EXPECT_EQ(o.selected(), key_row(Binding::Brake));
    EXPECT_FALSE(o.click(middle_of(key_row(Binding::Brake)), s));
    EXPECT_TRUE(o.binding());
    EXPECT_TRUE(o.key(keys::kA, "A", s));
    EXPECT_EQ(o.notice(), "Swapped: A is now brake, S is now steer left");
    EXPECT_FALSE(o.click(middle_of(Row::Close), s));
    EXPECT_FALSE(o.is_open());
}

TEST(OptionsOverlayMouse, AClickOnAVolumesBarSetsItThereAndTheWheelTurnsIt) {
    struct Click {
        float along;
        float volume;
    };
    for (const Click& c : {Click{0.3f, 0.3f}, Click{0.0f, 0.0f}, Click{1.0f, 1.0f}, Click{0.54f, 0.5f},
                           Click{-0.03f, 0.0f}, Click{1.04f, 1.0f}}) {
        PlayerSettings s;
        OptionsOverlay o;
        o.open();
        EXPECT_TRUE(o.click(along_bar(Row::MusicVolume, c.along), s)) << c.along;
        EXPECT_FLOAT_EQ(s.music_volume, c.volume) << c.along;
        EXPECT_FLOAT_EQ(s.master_volume, 1) << c.along;
    }
    PlayerSettings s;
    OptionsOverlay o;
    o.open();
    // On the row but off its bar (its label): the row is chosen, the volume stays.
    EXPECT_FALSE(o.click(middle_of(Row::EffectsVolume), s));
    EXPECT_EQ(o.selected(), Row::EffectsVolume);
    EXPECT_FLOAT_EQ(s.effects_volume, 1);
    // The wheel over a volume turns it a tenth a notch, within 0..1; over another row it does nothing.
    EXPECT_TRUE(o.wheel(middle_of(Row::MusicVolume), -3, s));
    EXPECT_NEAR(s.music_volume, 0.5f, 1e-6);
    EXPECT_EQ(o.selected(), Row::MusicVolume);
    EXPECT_TRUE(o.wheel(middle_of(Row::MusicVolume), 9, s));
    EXPECT_FLOAT_EQ(s.music_volume, 1);
    EXPECT_TRUE(o.wheel(middle_of(Row::MasterVolume), -20, s));
    EXPECT_FLOAT_EQ(s.master_volume, 0);
    const PlayerSettings before = s;
    EXPECT_FALSE(o.wheel(middle_of(Row::FullScreen), 1, s));
    EXPECT_FALSE(o.wheel(middle_of(Row::WindowSize), 1, s));
    EXPECT_FALSE(o.wheel(Point{100, 300}, 1, s));
    EXPECT_EQ(s.full_screen, before.full_screen);
    EXPECT_EQ(s.window_width, before.window_width);
}

}  // namespace
}  // namespace limo::render
