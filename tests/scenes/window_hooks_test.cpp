// The HUD's state the game hands the window, built from the game's own state: which panels are open and
// where, paused, the checkpoint gauge and its word, why a level failed.
#include "scenes/window_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/gameplay_layout.h"
#include "platform/ui/elements.h"
#include "tests/scenes/gameplay_fixture.h"
#include "tests/scenes/track_day_fixture.h"

namespace limo::scenes {
namespace {

bool has(const std::vector<ui::Rect>& panels, const ui::Rect& r) {
    return std::any_of(panels.begin(), panels.end(), [&](const ui::Rect& p) {
        return p.x == r.x && p.y == r.y && p.w == r.w && p.h == r.h;
    });
}

ui::Rect rect_of(const engine::GameObject& o) {
    return o.get_component<ui::RectTransform>()->rect;
}

// Stored level 1 with its welcome panel up (as a passenger gets in); pausing adds the full-screen pause panel
// and the key hints; the failure panel brings its cause. The gauge is the level's checkpoint gauge, with its
// word.
TEST(WindowHooksTest, ALevelsPanelsPauseGaugeAndFailureComeFromTheGame) {
    game::testing::Gameplay g(1);
    const auto hud_now = game_window_hooks().hud;
    ASSERT_TRUE(hud_now);
    for (int i = 0; i < 30; ++i) g.engine.frame(1.0 / 60);
    EXPECT_TRUE(hud_now(g.engine).panels.empty()) << "a panel is open as the level starts";
    engine::GameObject& welcome = g.canvas_child(game::Panel::Welcome1);
    g.gm().canves->set_active(true);
    welcome.set_active(true);
    ASSERT_TRUE(g.shown(welcome));
    render::GameHud hud = hud_now(g.engine);
    EXPECT_FALSE(hud.full_screen);
    EXPECT_FALSE(hud.paused);
    ASSERT_EQ(hud.panels.size(), 1u);
    EXPECT_TRUE(has(hud.panels, rect_of(welcome)));
    EXPECT_EQ(hud.gauge, g.gm().filler);
    EXPECT_EQ(hud.gauge_label, "Zone");
    EXPECT_FALSE(hud.failure);

    g.gm().Pause();
    hud = hud_now(g.engine);
    EXPECT_TRUE(hud.paused);
    EXPECT_TRUE(has(hud.panels, ui::Rect::full_screen()));
    g.gm().Resume();
    hud = hud_now(g.engine);
    EXPECT_FALSE(hud.paused);
    EXPECT_FALSE(has(hud.panels, ui::Rect::full_screen()));

    g.canvas_child(game::Panel::Failure).set_active(true);
    hud = hud_now(g.engine);
    ASSERT_TRUE(hud.failure);
    EXPECT_EQ(hud.failure->line, "You crashed the limousine");
    EXPECT_TRUE(has(hud.panels, ui::Rect::full_screen()));

    g.gm().filler->object().set_active(false);
    EXPECT_EQ(hud_now(g.engine).gauge, nullptr) << "a hidden gauge";
}

// The track day: its welcome panel, then the pause column on the right; no gauge.
TEST(WindowHooksTest, TheTrackDaysPanelsAndPauseComeFromTheGame) {
    game::testing::TrackDay t;
    const auto hud_now = game_window_hooks().hud;
    for (int i = 0; i < 30; ++i) t.engine.frame(1.0 / 60);
    engine::GameObject& welcome = t.child(game::TrackPanel::Welcome);
    ASSERT_TRUE(welcome.active_in_hierarchy());
    render::GameHud hud = hud_now(t.engine);
    EXPECT_TRUE(has(hud.panels, rect_of(welcome)));
    EXPECT_FALSE(hud.paused);
    EXPECT_EQ(hud.gauge, nullptr);

    t.manager().Pause();
    hud = hud_now(t.engine);
    EXPECT_TRUE(hud.paused);
    EXPECT_TRUE(has(hud.panels, rect_of(t.child(game::TrackPanel::Pause))));
}

// Each on-screen driving or walking button of a level holds the key the keyboard drives with; no other
// button of the level holds one.
TEST(WindowHooksTest, TheOnScreenButtonsHoldTheKeysTheKeyboardDrivesWith) {
    game::testing::Gameplay g(0);  // stored level 0 has the walking buttons as well as the driving ones
    const auto held_key = game_window_hooks().held_key;
    ASSERT_TRUE(held_key);
    const std::map<std::string, media::Key> expected{
        {"Accelerate", media::Key::W}, {"Brake", media::Key::S}, {"Left", media::Key::A},
        {"Right", media::Key::D},      {"Walk", media::Key::W},  {"WalkLeft", media::Key::A},
        {"WalkRight", media::Key::D}};
    std::map<std::string, media::Key> held;
    for (ui::Button* b : g.engine.find_all<ui::Button>()) {
        bool on_screen = false;
        for (const engine::GameObject* o = &b->object(); o; o = o->parent())
            on_screen = on_screen || o->get_component<ui::TouchControls>();
        const auto key = held_key(b->object());
        EXPECT_EQ(key.has_value(), on_screen) << b->object().name();
        if (key) held[b->object().name()] = *key;
    }
    EXPECT_EQ(held, expected);
}

}  // namespace
}  // namespace limo::scenes
