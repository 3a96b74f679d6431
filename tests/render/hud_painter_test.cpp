// What the window draws over the game's UI: the guidance arrow and the minimap along the road network,
// and the options the player sets (a rebound key drives the car).
#include "platform/render/hud_painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/road_map.h"
#include "platform/render/camera_target.h"
#include "platform/render/options_overlay.h"
#include "platform/render/window.h"
#include "platform/scenery/render_proxy.h"
#include "tests/render/display_required.h"
#include "tests/render/game_window.h"

namespace limo::render {
namespace {

using namespace limo::render::window_testing;

// A crossroads: a road along x and one along z through the origin, a car at the origin facing +z.
class GuidanceTest : public GameWindowTest {
  protected:
    void build() {
        engine_.scenes().add(
            {"Crossroads",
             [this](engine::Scene& s) {
                 auto& roads = s.create("Roads").add_component<nav::RoadMap>();
                 roads.network.add_road({-150, 0, 0}, {150, 0, 0});
                 roads.network.add_road({0, 0, -150}, {0, 0, 150});
                 roads.find_objective = [this](engine::Engine&) -> std::optional<nav::Objective> {
                     return nav::Objective{"zone", objective_};
                 };
                 roads.find_player = [](engine::Engine&) -> std::optional<Vec3> { return Vec3{0, 0, 0}; };
                 s.create("Car").add_component<CameraTarget>();
             },
             {}});
        engine_.scenes().load("Crossroads");
    }
    Vec3 objective_{80, 0, 0};
};

TEST_F(GuidanceTest, TheArrowPointsTheWayAlongTheRoadsAndTheMinimapShowsTheCar) {
    build();
    struct Case {
        Vec3 objective;
        int side;  // -1 left, 1 right, 0 straight on
        const char* shot;
    };
    for (const Case& c : {Case{{80, 0, 0}, 1, "guidance_right"}, Case{{-80, 0, 0}, -1, "guidance_left"},
                          Case{{0, 0, 120}, 0, "guidance_ahead"}}) {
        objective_ = c.objective;
        for (int i = 0; i < 3; ++i) window_->step(kFrame);
        auto p = shot(c.shot);
        ASSERT_TRUE(window_->last_hud().guidance) << c.shot;
        const Guidance& g = *window_->last_hud().guidance;
        EXPECT_NEAR(g.angle, static_cast<float>(c.side) * 1.5708f, 0.05) << c.shot;
        EXPECT_NEAR(g.distance, std::hypot(c.objective.x, c.objective.z), 1) << c.shot;
        EXPECT_TRUE(g.arrow && g.minimap);
        // The arrow's head shows where it points: yellow near the disc's edge that way, none the other way.
        const ScreenLayout layout = window_->layout();
        const ui::Rect a = layout.to_window(kGuideArrow, anchors_for(kGuideArrow));
        const float cx = a.x + a.w / 2, cy = a.y + a.h / 2, reach = a.w / 2 * 0.65f;
        const float dx = static_cast<float>(c.side), dy = c.side == 0 ? -1.0f : 0.0f;
        auto yellow = [&](float k) {
            return near(p.at(static_cast<int>(cx + dx * reach * k), static_cast<int>(cy + dy * reach * k)),
                        palette::kGauge, 30);
        };
        EXPECT_TRUE(yellow(1)) << c.shot << ": no arrow head that way";
        EXPECT_FALSE(yellow(-1)) << c.shot << ": the arrow reaches the other way too";
        // The car's white marker sits in the minimap's middle.
        const ui::Rect m = layout.to_window(kMinimap, anchors_for(kMinimap));
        int white = 0;
        for (int y = static_cast<int>(m.y + m.h / 2 - 10); y < static_cast<int>(m.y + m.h / 2 + 10); ++y)
            for (int x = static_cast<int>(m.x + m.w / 2 - 10); x < static_cast<int>(m.x + m.w / 2 + 10); ++x)
                if (auto px = p.at(x, y); px[0] > 230 && px[1] > 230 && px[2] > 230) ++white;
        EXPECT_GT(white, 30) << c.shot << ": no car marker on the minimap";
    }
}

// A marker in view gets its distance beside it: right of it where there is room, else left, above or
// below, always clear of it and wholly inside the window; nowhere when it fills the window.
TEST(LabelBesideTest, TheLabelKeepsOffTheMarkerAndInsideTheWindow) {
    struct Case {
        const char* what;
        ui::Rect marker;
        std::optional<ui::Rect> want;
    };
    const float w = 1280, h = 720, lw = 80, lh = 30, gap = 10;
    for (const Case& c : {
             Case{"in the middle: right", {600, 300, 80, 60}, ui::Rect{690, 315, lw, lh}},
             Case{"at the right edge: left", {1220, 300, 50, 60}, ui::Rect{1130, 315, lw, lh}},
             Case{"across the window: above", {0, 300, 1280, 60}, ui::Rect{600, 260, lw, lh}},
             Case{"across the top: below", {0, 0, 1280, 60}, ui::Rect{600, 70, lw, lh}},
             Case{"partly off the top left: right, held inside",
                  {-100, -50, 160, 60},
                  ui::Rect{70, 0, lw, lh}},
             Case{"over the whole window: nowhere", {-10, -10, 1300, 740}, std::nullopt},
         }) {
        const auto got = label_beside(c.marker, lw, lh, w, h, gap);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->x, c.want->x) << c.what;
        EXPECT_FLOAT_EQ(got->y, c.want->y) << c.what;
        const ui::Rect& r = *got;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << c.what << ": outside";
        const bool apart = r.x + r.w + gap <= c.marker.x || c.marker.x + c.marker.w + gap <= r.x ||
                           r.y + r.h + gap <= c.marker.y || c.marker.y + c.marker.h + gap <= r.y;
        EXPECT_TRUE(apart) << c.what << ": over the marker or closer than the gap";
    }
}

// The objective straight ahead in view: its distance is written beside its marker, not under the arrow.
TEST_F(GuidanceTest, WithTheMarkerInViewTheDistanceStandsBesideIt) {
    objective_ = {0, 0, 60};
    build();
    for (int i = 0; i < 3; ++i) window_->step(kFrame);
    auto p = shot("guidance_marker_label");
    ASSERT_TRUE(window_->last_hud().guidance);
    const Guidance& g = *window_->last_hud().guidance;
    ASSERT_TRUE(g.marker) << "the objective ahead is not seen";
    const ui::Rect m = *g.marker;
    EXPECT_NEAR(m.centre_x(), p.width / 2.0f, p.width / 20.0f);
    EXPECT_GT(m.w, 20.0f);
    int gold = 0;
    for (int y = static_cast<int>(m.centre_y() - 40); y < static_cast<int>(m.centre_y() + 40); ++y)
        for (int x = static_cast<int>(m.x + m.w); x < static_cast<int>(m.x + m.w + 200); ++x)
            gold += near(p.at(x, y), palette::kGauge, 30);
    EXPECT_GT(gold, 40) << "no label right of the marker";
    // Under the arrow, where the distance stood, no white line is left.
    const ui::Rect a = window_->layout().to_window(kGuideArrow, anchors_for(kGuideArrow));
    int white = 0;
    for (int y = static_cast<int>(a.y + a.h + 2); y < static_cast<int>(a.y + a.h + 28); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(a.x + a.w); ++x)
            if (auto px = p.at(x, y); px[0] > 230 && px[1] > 230 && px[2] > 230) ++white;
    EXPECT_EQ(white, 0) << "the distance is still written under the arrow";
}

// The minimap's car is a long arrow: its white reaches far further along the heading than across it.
TEST_F(GuidanceTest, TheMinimapsCarIsALongArrowAlongItsHeading) {
    build();
    for (int i = 0; i < 3; ++i) window_->step(kFrame);
    auto p = shot("minimap_car");
    const ui::Rect m = window_->layout().to_window(kMinimap, anchors_for(kMinimap));
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    for (int y = static_cast<int>(m.y + m.h / 2 - 40); y < static_cast<int>(m.y + m.h / 2 + 40); ++y)
        for (int x = static_cast<int>(m.x + m.w / 2 - 40); x < static_cast<int>(m.x + m.w / 2 + 40); ++x)
            if (auto px = p.at(x, y); px[0] > 200 && px[1] > 200 && px[2] > 200) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "no car on the minimap";
    const int along = bottom - top + 1, across = right - left + 1;
    EXPECT_GE(along, 26 * window_->layout().scale) << "the car marker is small";
    EXPECT_GE(along, 2 * across) << "the car marker is nearly as wide as it is long";
}

TEST_F(GuidanceTest, TheArrowAndTheMinimapCanBeSwitchedOff) {
    engine_.prefs().set_int(settings_key::kGuidanceArrow, 0);
    engine_.prefs().set_int(settings_key::kMinimap, 0);
    window_->reload_settings();
    build();
    for (int i = 0; i < 3; ++i) window_->step(kFrame);
    EXPECT_FALSE(window_->last_hud().guidance);
}

TEST_F(GameWindowTest, AReboundKeyDrivesTheCar) {
    engine_.prefs().set_string("limo.settings.key.drive", "I");
    window_->reload_settings();
    start_level(4);
    window_->send_scancode(SDL_SCANCODE_I, true);
    for (int i = 0; i < 60; ++i) window_->step(kFrame);
    window_->send_scancode(SDL_SCANCODE_I, false);
    EXPECT_GT(player_car().forward_speed(), 2.0f) << "the key bound to driving did not drive";
}

TEST_F(GameWindowTest, TheOptionsAreWalkedWithTheKeysAndStoredAtOnce) {
    run("load Mainmenu");
    play(0.3);
    auto tap = [&](int code) {
        window_->send_scancode(code, true);
        window_->send_scancode(code, false);
        window_->step(kFrame);
    };
    tap(SDL_SCANCODE_F2);
    ASSERT_TRUE(window_->options_open());
    // Down to the music volume, two steps down; then to the first key row, rebind it to K.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    shot("options");
    EXPECT_NEAR(engine_.prefs().get_float(settings_key::kMusicVolume), 0.6f, 1e-4);
    // Down to the 3D view's size: automatic, then 50 %, which the view is drawn at from then on.
    for (int i = 0; i < 7; ++i) tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(engine_.prefs().get_int(settings_key::kViewScale), 50);
    EXPECT_EQ(window_->view_scaler().fixed(), 0.5f);
    EXPECT_FLOAT_EQ(window_->look().resolution_scale, 0.5f);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_K);
    EXPECT_EQ(engine_.prefs().get_string("limo.settings.key.drive"), "K");
    // Escape leaves the options; the game never saw the keys (the menu's Escape would ask to quit).
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(window_->options_open());
    EXPECT_FALSE(find("Canvas/Panels/QuitPanel").active_in_hierarchy());
}

// F2's options with the mouse: the row under the pointer lights up, the wheel turns a volume, a click sets
// a volume's bar or starts binding a key, and a key another action holds swaps with a line that says so.
TEST_F(GameWindowTest, TheOptionsWorkWithTheMouseAndATakenKeySwapsWithALineOnScreen) {
    using Row = OptionsOverlay::Row;
    start_level(4);
    auto tap = [&](int code) {
        window_->send_scancode(code, true);
        window_->send_scancode(code, false);
        window_->step(kFrame);
    };
    tap(SDL_SCANCODE_F2);
    ASSERT_TRUE(window_->options_open());
    const ScreenLayout layout = window_->layout();
    auto on_window = [&](const ui::Rect& r) { return layout.to_window(r, {Anchor::Middle, Anchor::Middle}); };
    auto point_at = [&](Row row) {
        const ui::Rect r = on_window(OptionsOverlay::row_rect(row));
        window_->send_pointer(r.x + 60 * layout.scale, r.centre_y());
        window_->step(kFrame);
    };
    auto press_at = [&](float x, float y) {
        window_->send_press(x, y);
        window_->step(kFrame);
    };
    const auto key_row = [](Binding b) {
        return static_cast<Row>(static_cast<int>(Row::FirstKey) + static_cast<int>(b));
    };

    point_at(Row::FullScreen);
    EXPECT_EQ(window_->options_overlay().hovered(), Row::FullScreen);
    auto p = shot("options_hover");
    // The row under the pointer is lit blue against a row neither chosen nor under it.
    const ui::Rect lit = on_window(OptionsOverlay::row_rect(Row::FullScreen)),
                   plain = on_window(OptionsOverlay::row_rect(Row::Minimap));
    auto lit_px = p.at(static_cast<int>(lit.x + 6), static_cast<int>(lit.centre_y())),
         plain_px = p.at(static_cast<int>(plain.x + 6), static_cast<int>(plain.centre_y()));
    EXPECT_GT(lit_px[2], plain_px[2] + 25) << "the hovered row is not lit";

    // The wheel over the music volume, then a click a third along the master volume's bar.
    point_at(Row::MusicVolume);
    window_->send_wheel(2);
    window_->step(kFrame);
    EXPECT_NEAR(engine_.prefs().get_float(settings_key::kMusicVolume), 1.0f, 1e-4);
    window_->send_wheel(-5);
    window_->step(kFrame);
    EXPECT_NEAR(engine_.prefs().get_float(settings_key::kMusicVolume), 0.5f, 1e-4);
    const ui::Rect bar = on_window(OptionsOverlay::slider_rect(Row::MasterVolume));
    press_at(bar.x + bar.w * 0.3f, bar.centre_y());
    EXPECT_NEAR(engine_.prefs().get_float(settings_key::kMasterVolume), 0.3f, 1e-4);

    // Steer left to S, the brake's key: the two swap and a line under the title says so.
    const ui::Rect steer = on_window(OptionsOverlay::row_rect(key_row(Binding::SteerLeft)));
    press_at(steer.x + 60 * layout.scale, steer.centre_y());
    ASSERT_TRUE(window_->options_overlay().binding());
    tap(SDL_SCANCODE_S);
    EXPECT_EQ(engine_.prefs().get_string("limo.settings.key.steerLeft"), "S");
    EXPECT_EQ(engine_.prefs().get_string("limo.settings.key.brake"), "A");
    EXPECT_EQ(window_->options_overlay().notice(), "Swapped: S is now steer left, A is now brake");
    point_at(key_row(Binding::Brake));
    p = shot("options_swap");
    // The line is drawn in the focus colour between the title and the first row.
    const ui::Rect panel = on_window(OptionsOverlay::kPanel);
    const ui::Rect first = on_window(OptionsOverlay::row_rect(Row::MasterVolume));
    int yellow = 0;
    for (int y = static_cast<int>(panel.y + 48 * layout.scale); y < static_cast<int>(first.y); ++y)
        for (int x = static_cast<int>(panel.x); x < static_cast<int>(panel.x + panel.w); ++x)
            if (near(p.at(x, y), palette::kFocus, 40)) ++yellow;
    EXPECT_GT(yellow, 200) << "no swap line under the title";

    // The brake now brakes on A in the game; a click on Close leaves the options, and the level's pause
    // panel, under them all along, took none of the clicks.
    const ui::Rect close = on_window(OptionsOverlay::row_rect(Row::Close));
    press_at(close.x + 60 * layout.scale, close.centre_y());
    EXPECT_FALSE(window_->options_open());
    EXPECT_TRUE(find("MissionCanvas/Pause").active_in_hierarchy()) << "a click went through to the game";
}

// A car the player drives, on the crossroads, as a game's proxy would say.
class DrivenCar : public RenderProxy {
  public:
    void refresh() override { follow = Follow{true, 12, true}; }
};

// The HUD follows what the game hands the window: a panel over the middle of the screen takes the guidance
// away, one over the speedometer's place the speedometer, the pause the key hints, and a screen of the
// game's own covering the window everything; the window looks at no UI to guess any of it.
// The pause panel's key list names the keys as the player bound them, not the defaults.
TEST(KeyHintsTest, TheListFollowsTheBoundKeys) {
    using Lines = std::vector<std::pair<std::string, std::string>>;
    PlayerSettings settings;
    EXPECT_EQ(key_hints(settings.keys), (Lines{{"Esc / P", "pause, resume"},
                                               {"W / Up", "drive"},
                                               {"S / Down", "brake, reverse"},
                                               {"A D / Left Right", "steer"},
                                               {"Tab / arrows", "choose a button"},
                                               {"Enter", "press it"},
                                               {"F2", "options"}}));
    settings.bind(Binding::SteerLeft, "S");  // A goes over to brake
    settings.bind(Binding::Pause, "Space");
    const Lines hints = key_hints(settings.keys);
    EXPECT_EQ(hints[0].first, "Esc / Space");
    EXPECT_EQ(hints[2].first, "A / Down");
    EXPECT_EQ(hints[3].first, "S D / Left Right");
}

TEST(GameHudTest, TheHudFollowsThePanelsThePauseAndTheFullScreenTheGameReports) {
    engine::Engine engine;
    GameHud game;
    WindowOptions options;
    options.sound = false;
    options.adaptive_view_scale = false;
    options.hooks.hud = [&game](engine::Engine&) { return game; };
    std::string error;
    auto window = Window::open(engine, options, error);
    if (!window) return display_unavailable(error);
    engine.scenes().add({"Crossroads",
                         [](engine::Scene& s) {
                             auto& roads = s.create("Roads").add_component<nav::RoadMap>();
                             roads.network.add_road({-150, 0, 0}, {150, 0, 0});
                             roads.find_objective = [](engine::Engine&) -> std::optional<nav::Objective> {
                                 return nav::Objective{"zone", {80, 0, 0}};
                             };
                             s.create("Car").add_component<DrivenCar>();
                         },
                         {}});
    engine.scenes().load("Crossroads");
    auto hud_after = [&](const GameHud& now) {
        game = now;
        window->step(1.0 / 60);
        window->read_pixels();
        return window->last_hud();
    };
    HudState hud = hud_after({});
    EXPECT_TRUE(hud.guidance);
    EXPECT_TRUE(hud.speed);
    EXPECT_FALSE(hud.paused);

    GameHud dialog;
    dialog.panels = {{340, 180, 600, 300}};  // over the middle, clear of the speedometer
    hud = hud_after(dialog);
    EXPECT_FALSE(hud.guidance) << "the guidance over a dialog";
    EXPECT_TRUE(hud.speed);

    GameHud low;
    low.panels = {{0, 560, 1280, 100}};  // along the bottom, over the speedometer's place
    hud = hud_after(low);
    EXPECT_FALSE(hud.speed) << "the speedometer under a panel";
    EXPECT_FALSE(hud.guidance);

    GameHud ringing;
    ringing.ringing = ui::Rect{1180, 300, 64, 64};
    EXPECT_TRUE(hud_after(ringing).ringing) << "the call's glow and key line";

    GameHud paused = ringing;
    paused.paused = true;
    hud = hud_after(paused);
    EXPECT_TRUE(hud.paused);
    EXPECT_FALSE(hud.ringing) << "a call's key line over the pause panel";

    GameHud covered = paused;
    covered.full_screen = true;
    hud = hud_after(covered);
    EXPECT_FALSE(hud.paused || hud.speed || hud.guidance) << "the HUD over the game's full screen";
}

}  // namespace
}  // namespace limo::render
