// The real game in the window under a virtual display: the main menu, a gameplay level with its HUD, the
// level complete panel and the track day drawn and checked pixel by pixel, clicks and a controller sent
// as desktop events. Every test skips when no display opens.
#include "tests/render/game_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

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

TEST_F(GameWindowTest, GameplayLevelShowsTheHudPhoneAndTheCarInTheCentreThird) {
    start_level(4);
    play(5.5);  // the phone rings five seconds in
    auto p = shot("gameplay_hud");
    EXPECT_GT(colour_count(p), 10) << "a blank frame";
    auto car = find_car(p);
    EXPECT_GT(car.count, 2000) << "the car is not on screen";
    EXPECT_TRUE(car.in_centre_third(p.width, p.height))
        << "car at " << car.mean_x << "," << car.mean_y << ", " << car.middle_columns << " of " << car.count;
    // The HUD's buttons are drawn over the 3D view, each in its rectangle: a see-through dark face that
    // darkens the view just inside its edge, and a white icon in its middle.
    for (const char* path : {"HUD/Phone", "HUD/PauseButton", "HUD/Controls/Accelerate"}) {
        ui::Rect r = rect_of(path);
        const int cy = static_cast<int>(r.centre_y());
        auto inside = p.at(static_cast<int>(r.x + 6), cy), outside = p.at(static_cast<int>(r.x - 6), cy);
        for (int i = 0; i < 3; ++i) EXPECT_LT(inside[i] + 12, outside[i]) << path << " channel " << i;
        int white = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                if (auto px = p.at(x, y); px[0] > 235 && px[1] > 235 && px[2] > 235) ++white;
        EXPECT_GT(white, r.w * r.h / 30) << path << " shows no icon";
    }
}

TEST_F(GameWindowTest, FuelGaugeBarWidthFollowsItsFillAndTheLevelCompletePanelCovers) {
    start_level(4);
    play(5.5);
    run("click _PickCall");
    play(1.5);
    run("click _ConfirmCall");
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
    auto car = find_car(p);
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
