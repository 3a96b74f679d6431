// The real game in the window under a virtual display: the main menu, a gameplay level with its HUD, the
// level complete panel and the track day drawn and checked pixel by pixel, clicks and a controller sent
// as desktop events. Every test skips when no display opens.
#include "tests/render/game_window.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "frontend/loading.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/hud_painter.h"
#include "platform/render/key_codes.h"

namespace limo::render {
namespace {

using namespace limo::render::window_testing;
using engine::GameObject;
using engine::Vec3;
using Pixels = Window::Pixels;

TEST_F(GameWindowTest, MainMenuShowsItsButtonsAndEveryBannerInItsRectangle) {
    engine_.scenes().load(0);
    for (int i = 0; i < 60 * 10 && engine_.scenes().active_name() != "Mainmenu"; ++i) engine_.frame(kFrame);
    ASSERT_EQ(engine_.scenes().active_name(), "Mainmenu");
    play(1.5);
    auto p = shot("mainmenu");
    EXPECT_GT(colour_count(p), 6) << "a blank frame";

    auto banners = engine_.service<adnet::AdScreen>().banners();
    ASSERT_FALSE(banners.empty()) << "the menu should show banners";
    for (std::size_t i = 0; i < banners.size(); ++i) {
        const auto& b = banners[i];
        ui::Color want = b.network == adnet::AdNetworkKind::Primary ? kPrimaryAdColor : kSecondaryAdColor;
        // The corners of the rectangle, just inside, where the label's text does not reach; a later
        // banner drawn over a corner hides it rightly.
        int checked = 0;
        for (auto [fx, fy] : {std::pair{0.03f, 0.06f}, {0.97f, 0.06f}, {0.03f, 0.94f}, {0.97f, 0.94f}}) {
            float x = b.rect.x + b.rect.w * fx, y = b.rect.y + b.rect.h * fy;
            bool covered = false;
            for (std::size_t j = i + 1; j < banners.size(); ++j)
                covered = covered || banners[j].rect.contains(x, y);
            if (covered) continue;
            ++checked;
            EXPECT_TRUE(near(p.at(static_cast<int>(x), static_cast<int>(y)), want))
                << b.unit_id << " at " << x << "," << y;
        }
        EXPECT_GT(checked, 0) << b.unit_id;
        // Just outside the rectangle there is no banner of that colour unless another banner lies there.
        float x = b.rect.x + b.rect.w / 2, y = (b.rect.y + b.rect.h) + 4;
        bool other = false;
        for (auto& o : banners) other = other || o.rect.contains(x, y);
        if (!other && y < 720) {
            EXPECT_FALSE(near(p.at(static_cast<int>(x), static_cast<int>(y)), want)) << b.unit_id;
        }
    }
    // The Play button is drawn in its rectangle: its right edge differs from the menu just beside it.
    ui::Rect play_rect = rect_of("Canvas/BottomButtons/Play");
    const int y = static_cast<int>(play_rect.y + 6);
    const int right = static_cast<int>(play_rect.x + play_rect.w);
    EXPECT_FALSE(same(p.at(right - 4, y), p.at(right + 10, y)));
    EXPECT_TRUE(same(p.at(right - 4, y), p.at(right - 40, y)));
}

TEST_F(GameWindowTest, MouseClickAtThePlayButtonChangesTheScene) {
    run("load Mainmenu");
    play(0.5);
    ASSERT_EQ(engine_.scenes().active_name(), "Mainmenu");
    ui::Rect r = rect_of("Canvas/BottomButtons/Play");
    // Beside the button nothing happens.
    window_->send_click(r.x - 20, r.centre_y());
    play(0.2);
    EXPECT_EQ(engine_.scenes().active_name(), "Mainmenu");
    window_->send_click(r.centre_x(), r.centre_y());
    window_->step(kFrame);
    EXPECT_TRUE(window_->last_click().acted);
    // The loading screen's bar fills before the next scene comes up.
    play(0.5);
    shot("loading_screen");
    for (int i = 0; i < 60 * 10 && engine_.scenes().active_name() == "Mainmenu"; ++i) engine_.frame(kFrame);
    play(0.2);
    EXPECT_EQ(engine_.scenes().active_name(), "LevelSelection");
    auto p = shot("level_selection");
    EXPECT_GT(colour_count(p), 4);
}

// The level selection shows what each completed level earned; a level's loading screen names it, its goal
// and a tip, and nothing of the screen behind it shows through.
TEST_F(GameWindowTest, LevelSelectionShowsStarsAndBestTimesAndALevelsLoadingScreenNamesIt) {
    run("prefs Unlock = 4");
    run("prefs BestTime0 = 14.5");
    run("prefs Stars0 = 3");
    run("prefs BestTime1 = 61.0");
    run("prefs Stars1 = 2");
    run("prefs BestTime2 = 95.0");
    run("prefs Stars2 = 1");
    run("load LevelSelection");
    play(0.5);
    ASSERT_EQ(engine_.scenes().active_name(), "LevelSelection");
    auto p = shot("level_selection_records");
    // The stars are drawn in gold under the first button; nothing under a level never completed.
    auto gold = [&p](const ui::Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                auto px = p.at(x * p.width / 1280, y * p.height / 720);
                n += px[0] > 180 && px[1] > 140 && px[2] < 120;
            }
        return n;
    };
    EXPECT_GT(gold(rect_of("Canvas/Levels/Record1")), 30);
    EXPECT_EQ(gold(rect_of("Canvas/Levels/Record5")), 0);

    ui::Rect level2 = rect_of("Canvas/Levels/Level2");
    window_->send_click(level2.centre_x(), level2.centre_y());
    play(0.5);
    ASSERT_EQ(engine_.scenes().active_name(), "LevelSelection");
    auto loading = shot("loading_level");
    // Black all round the words: the level buttons under it do not show.
    EXPECT_LT(median_luminance(loading, 0, 0, loading.width, loading.height / 5), 8);
    EXPECT_EQ(find("LoadingScreen/Title").get_component<ui::Text>()->text, "Level 2: Camping Trip");
}

// The refuel stop of stored level 1 is a filling station: driving up to it, its red-rimmed canopy spans
// the road ahead.
TEST_F(GameWindowTest, TheRefuelStopIsAFillingStationOverTheRoad) {
    start_level(1);
    run("teleport car 0 0 78");
    play(1.0);
    auto p = shot("fuel_station");
    // The band where the canopy's rim crosses the road ahead, between the buildings on either side.
    int red = 0;
    for (int y = p.height * 15 / 100; y < p.height * 22 / 100; ++y)
        for (int x = p.width * 40 / 100; x < p.width * 70 / 100; ++x) {
            auto px = p.at(x, y);
            red += px[0] > 50 && px[0] > 2 * px[1] && px[0] > 2 * px[2];
        }
    EXPECT_GT(red, 500) << "no canopy over the road ahead";
}

TEST_F(GameWindowTest, GameplayLevelShowsTheHudPhoneAndTheCarInTheCentreThird) {
    choose_touch_controls(TouchControls::On);
    start_level(4);
    play(5.5);  // the phone rings five seconds in
    auto p = shot("gameplay_hud");
    EXPECT_GT(colour_count(p), 10) << "a blank frame";
    auto car = find_model("limousine");
    // The car stands close in front of the camera here: about 8,400 pixels of it were counted; a quarter
    // of that still tells a car that is drawn from one that is gone or seen edge on.
    EXPECT_GT(car.count, 2000) << "the car is not on screen";
    EXPECT_TRUE(car.in_centre_third(p.width, p.height))
        << "car at " << car.mean_x << "," << car.mean_y << ", " << car.middle_columns << " of " << car.count;
    // The HUD's buttons are drawn over the 3D view, each in its rectangle: a see-through dark face that
    // darkens the view just inside its edge, and a white icon in its middle.
    for (const char* path : {"HUD/Phone", "HUD/PauseButton", "HUD/Controls/Accelerate"}) {
        ui::Rect r = rect_of(path);
        const int cy = static_cast<int>(r.centre_y());
        auto inside = p.at(static_cast<int>(r.x + 6), cy), outside = p.at(static_cast<int>(r.x - 6), cy);
        // Over a road in shadow the view is as dark as the face: there only the icon tells it.
        if (luminance(outside) > 40) {
            for (int i = 0; i < 3; ++i) EXPECT_LT(inside[i] + 12, outside[i]) << path << " channel " << i;
        }
        int white = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                if (auto px = p.at(x, y); px[0] > 235 && px[1] > 235 && px[2] > 235) ++white;
        EXPECT_GT(white, r.w * r.h / 30) << path << " shows no icon";
    }
}

// Driving down a street of stored level 1: the limousine in the middle with its tail lights lit, its
// shadow on the road under it, the lane markings ahead, and a picture of many colours, not flat boxes.
TEST_F(GameWindowTest, DrivingInLevelOneShowsTailLightsShadowLaneMarkingsAndDetail) {
    start_level(1);
    window_->send_key(media::Key::Up, true);
    window_->step(kFrame);
    play(2.0);
    shot("level1_driving");
    auto [full, hidden] = with_and_without("limousine");
    const auto car = silhouette(full, hidden);
    // Followed from behind at speed the car covers about 1,700 pixels (counted on the software renderer);
    // 1,000 leaves room for the chase camera's swing and still fails a car that is not drawn.
    EXPECT_GT(car.count, 1000) << "the car is not on screen";
    ASSERT_TRUE(car.in_centre_third(full.width, full.height))
        << "car at " << car.mean_x << "," << car.mean_y << ", " << car.middle_columns << " of " << car.count;

    int tail = 0;
    for (int y = car.top; y <= car.bottom; ++y)
        for (int x = std::max(car.left, full.width / 3); x <= std::min(car.right, 2 * full.width / 3); ++x)
            tail += car.at(x, y) && tail_light_red(full.at(x, y));
    // The two lit lamps come to about 300 red pixels (counted); half of that needs both lamps drawn lit.
    EXPECT_GT(tail, 150) << "no lit tail lights at the back of the car";

    // The road under the car (the car hidden, its shadow still cast) against the road a car-width beside.
    const int width = car.right - car.left, middle = (car.top + car.bottom) / 2;
    const int under = median_luminance(hidden, car.left, middle, car.right, car.bottom);
    const int beside = std::max(median_luminance(hidden, car.left - width, middle, car.left, car.bottom),
                                median_luminance(hidden, car.right, middle, car.right + width, car.bottom));
    EXPECT_LT(under * 10, beside * 8) << "no shadow under the car: " << under << " against " << beside;

    int lane = 0;
    for (int y = std::max(car.top - 160, 0); y < car.top; ++y)
        for (int x = full.width / 3; x < 2 * full.width / 3; ++x) lane += lane_white(full.at(x, y));
    // The dashes ahead come to about 400 white pixels (counted); 40, a tenth, still needs a dash drawn.
    EXPECT_GT(lane, 40) << "no lane markings on the road ahead";

    // The textured, lit street shows about 22,600 colours in the middle 600 x 440 (counted); 8,000, about a
    // third, leaves room for a darker hour and still fails a picture of flat-coloured boxes.
    EXPECT_GT(distinct_colours(full, (full.width - 600) / 2, (full.height - 440) / 2, 600, 440), 8000);

    // Braking brightens the tail lights.
    auto brightness = [&](const Pixels& p) {
        long sum = 0, n = 0;
        for (int y = std::max(car.top - 40, 0); y <= std::min(car.bottom + 40, p.height - 1); ++y)
            for (int x = std::max(car.left - 40, 0); x <= std::min(car.right + 40, p.width - 1); ++x)
                if (auto px = p.at(x, y); tail_light_red(px)) sum += px[0] + px[1] + px[2], ++n;
        return n ? static_cast<double>(sum) / static_cast<double>(n) : 0.0;
    };
    const double rolling = brightness(full);
    window_->send_key(media::Key::Space, true);
    window_->step(kFrame);
    window_->step(kFrame);
    auto braking = window_->read_pixels();
    shot("level1_braking");
    window_->send_key(media::Key::Space, false);
    window_->send_key(media::Key::Up, false);
    EXPECT_GT(brightness(braking), rolling + 20) << "the tail lights do not brighten while braking";
}

// Stored level 0 starts on foot beside the parked car: the chauffeur stands in the middle, the car near.
// A player walks up to the limousine and presses E: the character gets in and the intro line types
// itself into the intro panel; the "Get in" hint is gone while the character sits in the car.
TEST_F(GameWindowTest, WalkingUpAndPressingEGetsInWithTheIntroAndTheHintGoes) {
    start_level(0);
    run("click _Intrect");
    play(1.1);
    ASSERT_TRUE(find("HUD/InteractionHint").active_in_hierarchy());
    run("teleport walker car");
    play(0.2);
    window_->send_key(media::Key::E, true);
    window_->step(kFrame);
    window_->send_key(media::Key::E, false);
    play(1.5);
    ASSERT_TRUE(find("MissionCanvas/Intro").active_in_hierarchy()) << "no intro after E at the car";
    EXPECT_EQ(find("MissionCanvas/Intro/Text").get_component<ui::Text>()->text,
              "Its a fine Sunny Morning . Lets go to the Garage and pick up the Limousine");
    EXPECT_FALSE(find("HUD/InteractionHint").active_in_hierarchy());
    shot("boarding_intro");
    play(3.0);
    run("click _canbeControllable");
    play(1.0);
    EXPECT_FALSE(find("HUD/InteractionHint").active_in_hierarchy()) << "the hint is drawn while driving";
}

TEST_F(GameWindowTest, LevelZeroShowsTheChauffeurOnFootBesideTheLimousine) {
    start_level(0);
    run("click _Intrect");
    play(1.0);
    shot("level0_on_foot");
    auto walker = find_model("walker");
    // The chauffeur covers about 4,300 pixels; 300 is a figure far off or half behind the car, and fails
    // one that is not drawn.
    EXPECT_GT(walker.count, 300) << "the chauffeur is not on screen";
    EXPECT_TRUE(walker.mean_x > 1280 / 3.0 && walker.mean_x < 2 * 1280 / 3.0) << walker.mean_x;
    // Parked a few metres off, the car covers about 1,500 pixels; 1,000 fails it when it is not drawn.
    EXPECT_GT(find_model("limousine").count, 1000) << "the parked car is not on screen";
}

// Stored level 1 up to the pick-up: the zone glows round the car, then the passengers walk to it with
// their legs and arms swinging.
TEST_F(GameWindowTest, ZoneGlowsAndPassengersWalkToTheCarAtThePickUp) {
    start_level(1);
    answer_the_call();
    for (int i = 0; i < 4; ++i) {
        run("teleport car trigger");
        play(0.05, 1);
    }
    run("teleport car zone");
    play(1.0);
    shot("zone");
    EXPECT_GT(find_model("zone").count, 500) << "the zone is not drawn round the car";
    play(5.5);
    run("click _Refuel");
    play(0.5);
    run("teleport car zone");
    // They set off when the fill is done and come into view from the right.
    play(7.0);
    shot("pickup_walkers");
    EXPECT_GT(find_model("walker").count, 100) << "no passengers on screen";
    const auto snap = window_->snapshot();
    EXPECT_TRUE(std::any_of(snap.items.begin(), snap.items.end(), [](const DrawItem& i) {
        return i.model == "walker" && i.pose.walk_amount > 0.3f;
    })) << "nobody strides";
}

// Coming at the live zone of stored level 1 fast: its distance stands beside the glowing marker, never
// over it, and the cue to stop in the zone shows until the car slows down.
TEST_F(GameWindowTest, TheZonesDistanceStandsBesideItAndACueSaysToStopInIt) {
    start_level(1);
    answer_the_call();
    for (int i = 0; i < 4; ++i) {
        run("teleport car trigger");
        play(0.05, 1);
    }
    run("teleport car zone");
    play(0.1, 1);
    packages::VehicleController& car = player_car();
    const Vec3 back = car.object().position() - car.object().forward() * 42.0f;
    run(fmt::format("teleport car {} {} {}", back.x, back.y, back.z));
    auto* body = car.object().get_component<physics::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->set_velocity(car.object().forward() * 13.0f);
    play(0.1, 2);
    auto p = shot("zone_label");
    const HudState& hud = window_->last_hud();
    ASSERT_TRUE(hud.guidance);
    ASSERT_TRUE(hud.guidance->marker) << "the zone ahead is not seen in front of the eye";
    const ui::Rect m = *hud.guidance->marker;
    EXPECT_NEAR(m.centre_x(), p.width / 2.0f, p.width / 8.0f) << "the zone straight ahead is off centre";
    EXPECT_TRUE(hud.stop_cue) << "coming at the zone at 13 m/s shows no cue";
    // The label's yellow frame lies right of the marker, level with its middle; nothing of it over it.
    auto gold_in = [&](float x0, float y0, float x1, float y1) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(p.height, static_cast<int>(y1)); ++y)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(p.width, static_cast<int>(x1)); ++x)
                n += near(p.at(x, y), palette::kGauge, 30);
        return n;
    };
    EXPECT_GT(gold_in(m.x + m.w, m.centre_y() - 40, m.x + m.w + 200, m.centre_y() + 40), 40)
        << "no distance label beside the zone";
    // The cue's line is white on its dark band.
    const ui::Rect cue = window_->layout().to_window(kStopCueBand, anchors_for(kStopCueBand));
    int white = 0;
    for (int y = static_cast<int>(cue.y); y < static_cast<int>(cue.y + cue.h); ++y)
        for (int x = static_cast<int>(cue.x); x < static_cast<int>(cue.x + cue.w); ++x)
            if (auto px = p.at(x, y); px[0] > 230 && px[1] > 230 && px[2] > 230) ++white;
    EXPECT_GT(white, 200) << "no cue line";
    // Stopped, the cue goes.
    body->stop();
    play(1.0, 2);
    EXPECT_FALSE(window_->last_hud().stop_cue) << "the cue stays on a car at rest";
}

// The passengers are dressed for their ride: the party guests of stored level 2 in dresses, the bride
// and groom of stored level 5 in a white dress and a dark suit, walking up to the car.
TEST_F(GameWindowTest, PassengersAreDressedForTheirRide) {
    struct Case {
        int level;
        const char* shot;
        std::vector<const char*> models;
    };
    for (const Case& c : {Case{2, "passengers_party", {"walker_dress"}},
                          Case{5, "passengers_wedding", {"walker_dress", "walker_suit"}}}) {
        SCOPED_TRACE(c.shot);
        start_level(c.level);
        answer_the_call();
        run("teleport car zone");
        play(6.5);
        play(0.6);  // the rear doors swing open as they come up
        shot(c.shot);
        for (const char* model : c.models)
            EXPECT_GT(find_model(model).count, 100) << model << " not on screen";
        EXPECT_EQ(find_model("walker").count, 0) << "a plain walker among them";
        // The rear door on their side stands open for them.
        const auto snap = window_->snapshot();
        const auto car = std::find_if(snap.items.begin(), snap.items.end(),
                                      [](const DrawItem& i) { return i.model == "limousine"; });
        ASSERT_NE(car, snap.items.end());
        EXPECT_GT(std::max(car->pose.door_left, car->pose.door_right), 0.9f) << "no door open for them";
    }
}

TEST_F(GameWindowTest, TrackDayShowsTheCarInTheAirOverTheGap) {
    run("load Track");
    play(1.5);
    ui::Rect ok = rect_of("TrackCanvas/Welcome/Ok");
    window_->send_click(ok.centre_x(), ok.centre_y());
    play(0.5);
    window_->send_key(media::Key::Up, true);
    window_->step(kFrame);
    auto& car = player_car();
    // Off the ramp's top edge (about 129 m along) and not yet on the landing (149 m on).
    play_until([&] { return car.object().position().z > 133; }, 30);
    window_->send_key(media::Key::Up, false);
    shot("track_day_air");
    EXPECT_GT(car.object().position().y, 4.5f) << "the car is not in the air";
    EXPECT_FALSE(car.wheel_on_ground(0) || car.wheel_on_ground(2)) << "the car is not in the air";
    auto seen = find_model("limousine");
    EXPECT_GT(seen.count, 1500);
    EXPECT_GT(find_model("finish_arch").count + find_model("barrier").count, 200)
        << "no setting round the course";
}

TEST_F(GameWindowTest, FuelGaugeBarWidthFollowsItsFillAndTheLevelCompletePanelCovers) {
    start_level(4);
    answer_the_call();
    for (int i = 0; i < 5; ++i) {
        run("teleport car trigger");
        play(0.05, 1);
    }
    run("teleport car zone");
    auto& gauge = *find("HUD/Filler").get_component<ui::Image>();
    ui::Rect r = rect_of("HUD/Filler");
    const int row = static_cast<int>(r.centre_y());
    std::vector<std::pair<float, int>> widths;
    for (int stage = 0; stage < 2; ++stage) {
        play(1.2);
        auto p = shot("gameplay_gauge_" + std::to_string(stage));
        float fill = gauge.fill_amount();
        ASSERT_GT(fill, 0.05f);
        ASSERT_LT(fill, 0.95f);
        auto bar = p.at(static_cast<int>(r.x + 2), row);
        int n = 0;
        for (int x = static_cast<int>(r.x); x < static_cast<int>((r.x + r.w)); ++x)
            n += same(p.at(x, row), bar, 6);
        widths.emplace_back(fill, n);
        EXPECT_NEAR(n, r.w * fill, 4) << "fill " << fill;
    }
    EXPECT_GT(widths[1].second, widths[0].second);

    play(2.5);
    GameObject& complete = find("MissionCanvas/LevelComplete");
    ASSERT_TRUE(complete.active_in_hierarchy());
    play(1);
    auto p = shot("level_complete");
    EXPECT_GT(colour_count(p), 4);
    // The panel's buttons show in their rectangles, the title over the panel.
    ui::Rect next = rect_of("MissionCanvas/LevelComplete/Box/Next");
    ui::Rect box = rect_of("MissionCanvas/LevelComplete/Box");
    auto box_colour = p.at(static_cast<int>(box.x + 4), static_cast<int>(box.y + 4));
    EXPECT_FALSE(same(p.at(static_cast<int>(next.x + 4), static_cast<int>(next.centre_y())), box_colour));
    EXPECT_FALSE(near(box_colour, SceneLook{}.sky, 8));

    // The pause button lies under the blocking panel: a click on it does nothing.
    ui::Rect pause = rect_of("HUD/PauseButton");
    float scale_before = engine_.time().time_scale;
    window_->send_click(pause.centre_x(), pause.centre_y());
    window_->step(kFrame);
    EXPECT_EQ(window_->last_click().hit, ui::UiSystem::Hit::Blocked);
    EXPECT_FALSE(window_->last_click().acted);
    play(0.2);
    EXPECT_FALSE(find("MissionCanvas/Pause").active_in_hierarchy());
    EXPECT_EQ(engine_.time().time_scale, scale_before);
    EXPECT_TRUE(complete.active_in_hierarchy());
}

// A full-screen ad put on the ad record as a network puts it, which notes how it went away.
class GameWindowAdTest : public GameWindowTest {
  protected:
    void show_ad(adnet::AdScreen::FullScreenKind kind, double close_delay) {
        auto& screen = engine_.service<adnet::AdScreen>();
        screen.push_full_screen(&ad_key_, {adnet::AdNetworkKind::Primary, kind, "unit", close_delay},
                                [this, &screen](adnet::AdScreen::CloseReason why) {
                                    closed_by_ = why;
                                    screen.remove_full_screen(&ad_key_);
                                },
                                {});
    }
    bool covered() { return engine_.service<adnet::AdScreen>().covered(); }
    void tap(media::Key key) {
        window_->send_key(key, true);
        window_->step(kFrame);
        window_->send_key(key, false);
        window_->step(kFrame);
    }
    // The pixels of `r` (window pixels) that differ from `background`: what something drew there.
    static int drawn_over(const Pixels& p, const ui::Rect& r, std::array<std::uint8_t, 3> background) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(p.height, static_cast<int>(r.y + r.h));
             ++y)
            for (int x = std::max(0, static_cast<int>(r.x));
                 x < std::min(p.width, static_cast<int>(r.x + r.w)); ++x)
                n += !same(p.at(x, y), background, 6);
        return n;
    }
    // Stored level 4 with its call answered and the car in the zone: the gauge and its "Zone" word show.
    ui::Rect zone_word_region() {
        start_level(4);
        answer_the_call();
        run("teleport car zone");
        play(1.2);
        EXPECT_TRUE(window_->last_hud().gauge.has_value());
        if (!window_->last_hud().gauge) return {};
        // The word left of the bar and the frame round it (hud_painter).
        const ui::Rect g = *window_->last_hud().gauge;
        return {g.x - 160, g.y - 6, g.w + 170, g.h + 12};
    }

    int ad_key_ = 0;
    std::optional<adnet::AdScreen::CloseReason> closed_by_;
};

// Escape and Enter press an ad's close mark, which holds the focus, once it shows; the game under the ad
// hears neither key (Escape does not pause the level). A video still running keeps its designed back key,
// which skips it, and Enter does nothing to it.
TEST_F(GameWindowAdTest, EscapeAndEnterCloseAnAdOnceItsCloseMarkShows) {
    using Kind = adnet::AdScreen::FullScreenKind;
    using Reason = adnet::AdScreen::CloseReason;
    struct Case {
        Kind kind;
        double close_delay;
        media::Key key;
        std::optional<Reason> want;
    };
    const Case cases[] = {
        {Kind::Interstitial, 0, media::Key::Escape, Reason::CloseButton},
        {Kind::Interstitial, 0, media::Key::Return, Reason::CloseButton},
        {Kind::Video, 0, media::Key::Return, Reason::CloseButton},
        {Kind::Video, 30, media::Key::Escape, Reason::Skip},
        {Kind::Video, 30, media::Key::Return, std::nullopt},
    };
    start_level(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.close_delay << " key " << static_cast<int>(c.key));
        closed_by_.reset();
        show_ad(c.kind, c.close_delay);
        play(0.2);
        ASSERT_TRUE(covered());
        tap(c.key);
        play(0.2);
        EXPECT_EQ(closed_by_, c.want);
        EXPECT_EQ(covered(), !c.want.has_value());
        EXPECT_FALSE(find("MissionCanvas/Pause").active_in_hierarchy());
        EXPECT_GT(engine_.time().time_scale, 0);
        if (covered()) engine_.service<adnet::AdScreen>().close_top(Reason::Command);
        play(0.2);
    }
}

// Over an interstitial and over the loading screen nothing of the HUD draws: where the "Zone" word and
// the gauge's frame were, the picture is the layer's own flat fill.
TEST_F(GameWindowAdTest, NothingOfTheHudDrawsOverAnInterstitialOrTheLoadingScreen) {
    const ui::Rect region = zone_word_region();
    auto before = shot("hud_zone_word");
    // The word and the frame are white ink on the scene: a few hundred pixels of them at this size. 80
    // says the region holds them, so the checks below would see them drawn.
    int ink = 0;
    for (int y = static_cast<int>(region.y); y < static_cast<int>(region.y + region.h); ++y)
        for (int x = static_cast<int>(region.x); x < static_cast<int>(region.x + region.w); ++x)
            ink += near(before.at(x, y), palette::kInk, 30);
    ASSERT_GT(ink, 80);

    show_ad(adnet::AdScreen::FullScreenKind::Interstitial, 0);
    play(0.3);
    auto ad = shot("hud_under_interstitial");
    // The ad's dimmed full-screen fill, taken at the bottom-left corner, which nothing of the ad covers.
    // The fill is opaque and flat, so every pixel of the region must match it up to rounding (6 per
    // channel); a single stray pixel of the word or the frame is a fault.
    EXPECT_EQ(drawn_over(ad, region, ad.at(4, ad.height - 5)), 0);
    engine_.service<adnet::AdScreen>().close_top(adnet::AdScreen::CloseReason::Command);
    play(0.3);

    // The loading screen of a retry comes up over the same HUD.
    engine_.find_first<frontend::Loading>()->Scene(std::string(scene_names::kGamePlay));
    play(0.3);
    ASSERT_TRUE(engine_.find_first<frontend::Loading>()->loadingScreen->active_in_hierarchy());
    auto loading = shot("hud_under_loading_screen");
    // The loading screen's panel is opaque black all round its words; as over the ad, any pixel of the
    // region off its fill (beyond rounding) is something drawn over it.
    EXPECT_EQ(drawn_over(loading, region, loading.at(4, loading.height - 5)), 0);
}

// Hears the clips the game plays.
struct HeardClips final : EffectsOut {
    std::vector<std::string> clips;
    void cue(Cue) override {}
    void engine(bool, float, float) override {}
    void squeal(float) override {}
    void source_played(const std::string& clip) override { clips.push_back(clip); }
};

// While the call rings its icon stays drawn with a glow round it, the line with the answering key shows
// beside it and the ringtone is heard; C answers it as the click would, and the hint goes with the ring.
TEST_F(GameWindowTest, ARingingCallShowsItsAnswerKeyAndCAnswersIt) {
    HeardClips heard;
    window_->listen_to_sounds(&heard);
    start_level(4);
    play(5.6);
    ASSERT_TRUE(window_->last_hud().ringing.has_value());
    EXPECT_NE(std::find(heard.clips.begin(), heard.clips.end(), "ringtone"), heard.clips.end());
    const ui::Rect phone = rect_of("HUD/Phone");
    // The icon is drawn through the whole ring: its place differs from the scene behind it at each moment.
    auto ringing = shot("call_hint");
    const ui::Rect hint{phone.x - 560, phone.y + phone.h / 2 - 14, 500, 28};
    int ink = 0;
    for (int y = static_cast<int>(hint.y); y < static_cast<int>(hint.y + hint.h); ++y)
        for (int x = static_cast<int>(hint.x); x < static_cast<int>(hint.x + hint.w); ++x)
            ink += near(ringing.at(x, y), palette::kInk, 30);
    // The line is white words on a dark band: some hundreds of pixels of ink; none without it.
    EXPECT_GT(ink, 150);
    for (double t : {0.4, 1.1, 2.3}) {
        play(t);
        EXPECT_TRUE(window_->last_hud().ringing.has_value()) << t;
    }
    window_->send_scancode(keys::kC, true);
    window_->step(kFrame);
    window_->send_scancode(keys::kC, false);
    play(0.3);
    EXPECT_TRUE(find("MissionCanvas/Call").active_in_hierarchy());
    EXPECT_FALSE(window_->last_hud().ringing.has_value());
    window_->listen_to_sounds(nullptr);
}

TEST_F(GameWindowTest, TrackDayShowsTheRampAndTheCarInTheCentreThird) {
    run("load Track");
    play(1.5);
    ASSERT_EQ(engine_.scenes().active_name(), "Track");
    shot("track_day_welcome");
    // The welcome panel's button, clicked with the mouse, takes the panel away.
    ui::Rect ok = rect_of("TrackCanvas/Welcome/Ok");
    window_->send_click(ok.centre_x(), ok.centre_y());
    play(0.5);
    EXPECT_FALSE(find("TrackCanvas/Welcome").active_in_hierarchy());
    auto p = shot("track_day");
    EXPECT_GT(colour_count(p), 6);
    auto car = find_model("limousine");
    EXPECT_GT(car.count, 2000) << "the car is not on screen";
    EXPECT_TRUE(car.in_centre_third(p.width, p.height))
        << "car at " << car.mean_x << "," << car.mean_y << ", " << car.middle_columns << " of " << car.count;
}

TEST_F(GameWindowTest, VirtualControllerDrivesTheCarForward) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    start_level(4);
    for (int i = 0; i < 5 && window_->controllers() == 0; ++i) window_->step(kFrame);
    ASSERT_EQ(window_->controllers(), 1);

    auto& car = player_car();
    const Vec3 start = car.object().position();
    const Vec3 ahead = car.object().rotation().forward();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    for (int i = 0; i < 90; ++i) window_->step(kFrame);
    const Vec3 moved = car.object().position() - start;
    EXPECT_GT(car.forward_speed(), 2.0f);
    EXPECT_GT(dot(moved, ahead), 2.0f) << "the car did not drive forward";
    EXPECT_LT(std::abs(dot(moved, Vec3{ahead.z, 0, -ahead.x})), dot(moved, ahead) / 2) << "it drove sideways";
    shot("controller_drive");

    // Trigger released, brake pulled: the car slows down.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    float fast = car.forward_speed();
    for (int i = 0; i < 60; ++i) window_->step(kFrame);
    EXPECT_LT(car.forward_speed(), fast);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 5 && window_->controllers() > 0; ++i) window_->step(kFrame);
}

TEST_F(GameWindowTest, ChaseCameraStaysOnTheNearSideOfAWallBehindTheCar) {
    engine_.scenes().add({"Wall",
                          [](engine::Scene& s) {
                              s.create("Car").add_component<CameraTarget>();
                              // A wall across the camera's place, 7.5 units behind the car facing +z.
                              auto& wall = s.create("Wall");
                              wall.set_position({0, 2, -4});
                              wall.add_component<physics::BoxCollider>(Vec3{20, 6, 1});
                          },
                          {}});
    engine_.scenes().load("Wall");
    play(0.2);
    const auto& pose = window_->camera().pose();
    EXPECT_GT(pose.eye.z, -3.5f) << "the camera went into the wall";
    EXPECT_LT(pose.eye.z, 0.0f) << "the camera is still behind the car";
    shot("camera_wall");
}

}  // namespace
}  // namespace limo::render
