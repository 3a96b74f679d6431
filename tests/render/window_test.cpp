// The window drawn under a virtual display: small scenes rendered and checked pixel by pixel, input
// delivered as desktop events. Every test skips when no display opens (and fails so under CI=true).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <unistd.h>

#include "ads/scene_names.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/display.h"
#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/render/camera_target.h"
#include "platform/render/key_codes.h"
#include "platform/render/mesh_hint.h"
#include "platform/render/model.h"
#include "platform/render/run_window.h"
#include "platform/render/sdl_platform_window.h"
#include "platform/render/ui_snapshot.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"
#include "tests/render/display_required.h"
#include "tests/support/crafted_assets.h"

namespace limo::render {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec3;

// An unset and an empty LIMO_BINARY_DIR both fall back to the current directory. Creating a
// directory that already exists is no error, so every test may call this.
std::filesystem::path screenshot_dir() {
    const char* bin = std::getenv("LIMO_BINARY_DIR");
    auto dir = std::filesystem::path(bin && *bin ? bin : ".") / "screenshots" / "render";
    std::filesystem::create_directories(dir);
    return dir;
}

// Compares channel by channel and ignores alpha. With the default tolerance, a wanted 0.9 becomes
// 229 and accepts 205 to 253.
bool near(std::array<std::uint8_t, 3> got, ui::Color want, int tolerance = 24) {
    auto ok = [&](std::uint8_t v, float w) {
        return std::abs(static_cast<int>(v) - static_cast<int>(w * 255)) <= tolerance;
    };
    return ok(got[0], want.r) && ok(got[1], want.g) && ok(got[2], want.b);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        WindowOptions options;
        options.sound = false;
        options.adaptive_view_scale = false;  // pictures that do not follow the machine's load
        options.pause_scene = scene_names::kGamePlay;
        options.pause_command = "Pause";
        options.asset_dir = scenes::default_asset_dir();
        window_ = Window::open(engine_, options, error);
        if (!window_) return display_unavailable(error);
        engine_.service<media::Application>().set_opener(
            [](const std::vector<std::string>&) { return true; });
    }

    // Loads a scene made by `build` (named `name`) and draws its first frames.
    void show(std::function<void(Scene&)> build, const std::string& name = "Test") {
        engine_.scenes().add({name, std::move(build), {}});
        engine_.scenes().load(name);
        for (int i = 0; i < 3; ++i) window_->step(1.0 / 60);
    }

    // Reads the pixels before saving, so the checks can go on when the file cannot be written;
    // that failure is reported but does not stop the test.
    Window::Pixels shot(const std::string& name) {
        auto pixels = window_->read_pixels();
        std::string error;
        EXPECT_TRUE(window_->save_screenshot(screenshot_dir() / (name + ".png"), error)) << error;
        return pixels;
    }

    static GameObject& canvas(Scene& s) {
        auto& c = s.create("Canvas");
        c.add_component<ui::Canvas>();
        return c;
    }
    // The rectangle is in the 1280 x 720 layout, whatever size the window has.
    static GameObject& element(Scene& s, GameObject& parent, const std::string& name, ui::Rect r) {
        auto& o = s.create(name, &parent);
        o.add_component<ui::RectTransform>(r);
        return o;
    }

    engine::Engine engine_;
    std::unique_ptr<Window> window_;
};

// Counts the pixels of a row that hold `color`.
int run_of(const Window::Pixels& p, int y, ui::Color color) {
    // The matching pixels need not touch one another, so the colour must not appear elsewhere in
    // the row.
    int n = 0;
    for (int x = 0; x < p.width; ++x)
        if (near(p.at(x, y), color)) ++n;
    return n;
}

// The bar is 400 wide, so a quarter must give 100 pixels and three quarters 300, give or take 3
// for the edges. Row 320 runs through the middle of the bar, which spans 300 to 340.
TEST_F(WindowTest, GaugeBarWidthFollowsItsFillAmount) {
    const ui::Color red{0.9f, 0.1f, 0.1f, 1};
    ui::Image* gauge = nullptr;
    show([&](Scene& s) {
        auto& c = canvas(s);
        auto& bar = element(s, c, "Fuel", {100, 300, 400, 40});
        gauge = &bar.add_component<ui::Image>("bar", red);
        gauge->filled = true;
        gauge->set_fill_amount(0.25f);
    });
    auto quarter = shot("gauge_quarter");
    // Changed after the scene was drawn, so the second picture also shows that a new fill amount
    // reaches the screen.
    gauge->set_fill_amount(0.75f);
    window_->step(1.0 / 60);
    auto three_quarters = shot("gauge_three_quarters");
    EXPECT_NEAR(run_of(quarter, 320, red), 100, 3);
    EXPECT_NEAR(run_of(three_quarters, 320, red), 300, 3);
    // Fixes the side the bar fills from: 300 pixels counted from the right would start at 200 and
    // leave 110 empty.
    EXPECT_TRUE(near(three_quarters.at(110, 320), red));
}

// Guards against a mirrored or turned view. The green box stands straight ahead on +Z and the blue
// sphere ahead and to the +X side, so a flipped picture would put blue pixels in the left half.
TEST_F(WindowTest, BoxAheadOfTheCameraIsInTheCentreThirdAndTheRightStaysRight) {
    const ui::Color green{0.1f, 0.8f, 0.2f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    show([&](Scene& s) {
        s.create("Car").add_component<CameraTarget>();
        auto& box = s.create("Box");
        box.set_position({0, 1.2f, 4});
        box.add_component<MeshHint>(Shape::Box, Vec3{2, 2, 2}, green);
        auto& right = s.create("RightMarker");
        right.set_position({7, 1.2f, 6});
        right.add_component<MeshHint>(Shape::Sphere, Vec3{2, 2, 2}, blue);
    });
    auto p = shot("box_ahead");
    int inside = 0, outside = 0, blue_right = 0, blue_left = 0;
    // Looks at every second pixel both ways, so the counts below are about a quarter of the real
    // areas.
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            auto px = p.at(x, y);
            // Judges by which channel dominates, not by an exact colour, because lighting changes
            // the brightness of a face.
            bool g = px[1] > 90 && px[1] > px[0] * 2 && px[1] > px[2] * 2;
            bool b = px[2] > 90 && px[2] > px[0] * 2 && px[2] > px[1] * 2;
            bool centre = x > p.width / 3 && x < 2 * p.width / 3 && y > p.height / 3 && y < 2 * p.height / 3;
            if (g) (centre ? inside : outside)++;
            if (b) (x > p.width / 2 ? blue_right : blue_left)++;
        }
    EXPECT_GT(inside, 500) << "the box is not in the centre third";
    EXPECT_LT(outside, inside / 2);
    EXPECT_GT(blue_right, 50) << "+X must be on the right of the picture";
    EXPECT_EQ(blue_left, 0);
}

// The 3D view drawn at a part of the window's size is stretched back over all of it: the same box covers
// the same pixels, and the HUD's texts stay at full size.
TEST(WindowScaleTest, ViewDrawnAtHalfSizeCoversTheSamePixelsAsAtFullSize) {
    const ui::Color green{0.1f, 0.8f, 0.2f, 1};
    std::map<float, int> greens;
    std::map<float, std::pair<double, double>> centres;
    for (float scale : {0.0f, 1.0f, 0.5f}) {
        engine::Engine engine;
        WindowOptions options;
        options.sound = false;
        options.adaptive_view_scale = false;  // pictures that do not follow the machine's load
        options.resolution_scale = scale;
        std::string error;
        auto window = Window::open(engine, options, error);
        if (!window) return display_unavailable(error);
        // Unset, the driver decides: 0.4 on a software renderer, else all of it.
        if (scale == 0)
            EXPECT_TRUE(window->look().resolution_scale == 0.4f || window->look().resolution_scale == 1.0f);
        else
            EXPECT_EQ(window->look().resolution_scale, scale);
        engine.scenes().add({"Box",
                             [&](Scene& s) {
                                 s.create("Car").add_component<CameraTarget>();
                                 auto& box = s.create("Box");
                                 box.set_position({0, 1.2f, 4});
                                 box.add_component<MeshHint>(Shape::Box, Vec3{2, 2, 2}, green);
                             },
                             {}});
        engine.scenes().load("Box");
        for (int i = 0; i < 3; ++i) window->step(1.0 / 60);
        auto p = window->read_pixels();
        int n = 0;
        double sum_x = 0, sum_y = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                auto px = p.at(x, y);
                if (px[1] > 90 && px[1] > px[0] * 2 && px[1] > px[2] * 2) ++n, sum_x += x, sum_y += y;
            }
        greens[scale] = n;
        centres[scale] = {sum_x / std::max(n, 1), sum_y / std::max(n, 1)};
    }
    EXPECT_GT(greens[1.0f], 10000);
    EXPECT_NEAR(greens[0.5f], greens[1.0f], greens[1.0f] / 20);
    // Stretched the right way up and in place: a texel of the half-size view off is two pixels.
    EXPECT_NEAR(centres[0.5f].first, centres[1.0f].first, 1.0);
    EXPECT_NEAR(centres[0.5f].second, centres[1.0f].second, 1.0);
}

struct SizeCase {
    int w, h;
};
class WindowSizes : public WindowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSizes, CornerElementsKeepToTheWindowsCorners) {
    const ui::Color magenta{0.9f, 0.1f, 0.8f, 1};
    show([&](Scene& s) {
        auto& c = canvas(s);
        element(s, c, "TopLeft", {0, 0, 40, 40}).add_component<ui::Image>("", magenta);
        // 1240 + 40 and 680 + 40 end exactly at 1280 x 720, so this element touches the layout's
        // far corner as the first one touches the near corner.
        element(s, c, "BottomRight", {1240, 680, 40, 40}).add_component<ui::Image>("", magenta);
    });
    // Resized after the scene was drawn, so the layout has to follow a window that changes while
    // it is open.
    window_->set_size(GetParam().w, GetParam().h);
    for (int i = 0; i < 3; ++i) window_->step(1.0 / 60);
    auto p = shot("corners_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
    ASSERT_EQ(p.width, GetParam().w);
    ASSERT_EQ(p.height, GetParam().h);
    // Each corner element keeps to its own corner of the window, whatever the window's shape.
    for (auto [x, y] : {std::pair{4, 4}, {p.width - 5, p.height - 5}})
        EXPECT_TRUE(near(p.at(x, y), magenta)) << x << "," << y;
}

// The first size has the layout's own 16:9 shape, the next two are narrower and the last is wider,
// so a stretched picture or a centred one with bands would miss a corner.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes,
                         ::testing::Values(SizeCase{1920, 1080}, SizeCase{1024, 768}, SizeCase{800, 600},
                                           SizeCase{2560, 1080}));

TEST_F(WindowTest, MouseClickOnAButtonRunsItsCommandAndABlockingPanelStopsIt) {
    int free_clicks = 0, covered_clicks = 0;
    show([&](Scene& s) {
        auto& c = canvas(s);
        element(s, c, "Play", {540, 500, 200, 80}).add_component<ui::Button>().bind("SceneChange", [&] {
            ++free_clicks;
        });
        element(s, c, "Under", {100, 100, 200, 80}).add_component<ui::Button>().bind("Under", [&] {
            ++covered_clicks;
        });
        // Covers 50 to 450 by 50 to 250 and so the whole of Under, and is added after it, which
        // puts it on top. Play lies outside it.
        element(s, c, "Blocker", {50, 50, 400, 200}).add_component<ui::Panel>(true);
    });
    window_->send_click(640, 540);
    window_->step(1.0 / 60);
    EXPECT_EQ(free_clicks, 1);
    EXPECT_TRUE(window_->last_click().acted);
    // The centre of Under, where the panel lies above it.
    window_->send_click(200, 140);
    window_->step(1.0 / 60);
    EXPECT_EQ(covered_clicks, 0);
    // Blocked, and not merely a miss: the panel took the click.
    EXPECT_EQ(window_->last_click().hit, ui::UiSystem::Hit::Blocked);
    shot("click_and_blocking_panel");
}

TEST_F(WindowTest, ClickMapsThroughTheLayoutAtOtherWindowSizes) {
    int clicks = 0;
    show([&](Scene& s) {
        element(s, canvas(s), "Corner", {1180, 620, 100, 100})
            .add_component<ui::Button>()
            .bind("Corner", [&] { ++clicks; });
    });
    window_->set_size(1024, 768);
    window_->step(1.0 / 60);
    // The centre of the button in layout coordinates. 1230 would lie outside a window 1024 pixels
    // wide, so the click has to be mapped to the window's size on its way to the button.
    window_->send_click(1230, 670);
    window_->step(1.0 / 60);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, LosingFocusInGamePlayPressesThePauseButtonOnce) {
    int pauses = 0;
    GameObject* panel = nullptr;
    show(
        [&](Scene& s) {
            auto& c = canvas(s);
            element(s, c, "PauseButton", {1180, 20, 80, 80}).add_component<ui::Button>().bind("Pause", [&] {
                ++pauses;
                panel->set_active(true);
            });
            panel = &element(s, c, "PausePanel", ui::Rect::full_screen());
            panel->add_component<ui::Panel>(true);
            panel->set_active(false);
        },
        scene_names::kGamePlay);
    window_->send_focus_lost();
    window_->step(1.0 / 60);
    EXPECT_EQ(pauses, 1);
    // Already paused: the panel covers the button, so a second focus loss changes nothing.
    window_->send_focus_lost();
    window_->step(1.0 / 60);
    EXPECT_EQ(pauses, 1);
}

// The same button and command as in the test above, but in a scene that is not the one named in
// the options, so the scene's name alone makes the difference.
TEST_F(WindowTest, LosingFocusInAMenuPausesNothing) {
    int pauses = 0;
    show(
        [&](Scene& s) {
            element(s, canvas(s), "PauseButton", {1180, 20, 80, 80})
                .add_component<ui::Button>()
                .bind("Pause", [&] { ++pauses; });
        },
        "Mainmenu");
    window_->send_focus_lost();
    window_->step(1.0 / 60);
    EXPECT_EQ(pauses, 0);
}

TEST_F(WindowTest, IdleMenuIsNotRedrawnUntilSomethingChanges) {
    ui::Text* label = nullptr;
    show([&](Scene& s) {
        auto& t = element(s, canvas(s), "Title", {340, 100, 600, 120});
        label = &t.add_component<ui::Text>("<size=60>LIMO</size>\nDrive");
    });
    // The scene has been drawn by show() and nothing has changed since, so this step must find
    // nothing to draw.
    window_->step(1.0 / 60);
    EXPECT_FALSE(window_->drew_last_step());
    // A plain assignment that tells nobody: the window has to notice the new text by itself.
    label->text = "Drive on";
    window_->step(1.0 / 60);
    EXPECT_TRUE(window_->drew_last_step());
    auto p = shot("menu_text");
    // Some light pixels of the text in its rectangle on the sky.
    int light = 0;
    // The Title's rectangle. Just a minimum of nearly white pixels is asked for, so the test does
    // not depend on the exact shape of the letters.
    for (int y = 100; y < 220; ++y)
        for (int x = 340; x < 940; ++x)
            if (auto px = p.at(x, y); px[0] > 230 && px[1] > 230 && px[2] > 230) ++light;
    EXPECT_GT(light, 200);
}

TEST_F(WindowTest, VirtualControllerTriggerHoldsTheThrottleKeyAndTheAxis) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    show([](Scene&) {});
    // The window takes up the controller from an event, so it may need a few steps.
    for (int i = 0; i < 5 && window_->controllers() == 0; ++i) window_->step(1.0 / 60);
    ASSERT_EQ(window_->controllers(), 1) << "the virtual joystick was not taken as a game controller";

    // The two ends of SDL's axis range: the trigger fully pressed, the stick fully left. The pad
    // reports them scaled to about 1 and -1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    for (int i = 0; i < 3; ++i) window_->step(1.0 / 60);
    auto& pad = engine_.service<media::Gamepad>();
    EXPECT_TRUE(pad.connected());
    EXPECT_GT(pad.axis(media::Gamepad::Axis::RightTrigger), 0.9f);
    EXPECT_LT(pad.axis(media::Gamepad::Axis::LeftX), -0.9f);
    auto& kb = engine_.service<media::Keyboard>();
    // The pad also holds the matching keys down, so code that reads the keyboard reacts to a
    // controller too.
    EXPECT_TRUE(kb.held(media::Key::Up));
    EXPECT_TRUE(kb.held(media::Key::Left));

    // Unplugged with the trigger still pressed: the window must let go of the keys it holds for
    // the pad, or the car would keep its throttle with nobody at the controls.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 5 && window_->controllers() > 0; ++i) window_->step(1.0 / 60);
    EXPECT_FALSE(kb.held(media::Key::Up));
    EXPECT_FALSE(pad.connected());
}

TEST_F(WindowTest, RunnerScriptClicksThroughTheWindowAndSavesAScreenshot) {
    int clicks = 0;
    show([&](Scene& s) {
        element(s, canvas(s), "Play", {540, 300, 200, 80}).add_component<ui::Button>().bind("Play", [&] {
            ++clicks;
        });
    });
    std::ostringstream out;
    runner::Runner runner(engine_, out);
    // Connects the runner to the window; the script's clicks and screenshots go through it from
    // here on.
    use_window(runner, *window_);
    auto file = screenshot_dir() / "runner_script.png";
    // A picture left by an earlier run would let the last check pass without a new one being
    // saved.
    std::filesystem::remove(file);
    std::istringstream script("frames 2\nclick Play\nclick Nothing\nscreenshot " + file.string() + "\n");
    // Expects 0 although "click Nothing" finds no button: a click that fails is written to the
    // output and does not fail the script.
    EXPECT_EQ(runner.run(script), 0) << out.str();
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(out.str().find("# clicked Play"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("# not clickable Nothing"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(WindowTest, BannerIsDrawnInItsRectangleAndAClickOpensItsAddress) {
    show([](Scene&) {});
    // Its address identifies the banner, its value does not matter.
    int key = 0;
    auto& screen = engine_.service<adnet::AdScreen>();
    screen.show_banner(&key, {adnet::AdNetworkKind::Primary, "test-unit", "top-left", {0, 0, 320, 50}, {}});
    window_->step(1.0 / 60);
    auto p = shot("banner_top_left");
    // This point and the next lie 8 pixels inside opposite corners of the 320 x 50 banner, and the
    // third 10 pixels outside, so both the size and the place are checked.
    EXPECT_TRUE(near(p.at(8, 8), kPrimaryAdColor));
    EXPECT_TRUE(near(p.at(312, 42), kPrimaryAdColor));
    EXPECT_FALSE(near(p.at(330, 60), kPrimaryAdColor));
    window_->send_click(160, 25);
    window_->step(1.0 / 60);
    const auto& opened = engine_.service<media::Application>().opened();
    // An assert, because the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("network=primary"), std::string::npos);
    // The key is a local variable while the ad record lives on in the engine, so the banner goes
    // before its key does.
    screen.remove_banner(&key);
}

// The limousine the game ships: the wheels the renderer turns and the lights it brightens are there by
// name, and its tail lights glow red.
TEST_F(WindowTest, ShippedLimousineHasItsNamedWheelsAndLights) {
    const Model* car = window_->scene_renderer().library().model("limousine");
    ASSERT_NE(car, nullptr);
    for (const char* wheel :
         {"wheel_front_left", "wheel_front_right", "wheel_rear_left", "wheel_rear_right"}) {
        // An index into the model's nodes, negative when there is no node of that name, so it is
        // checked before it is used.
        int node = car->find(wheel);
        ASSERT_GE(node, 0) << wheel;
        EXPECT_FALSE(car->nodes[static_cast<std::size_t>(node)].primitives.empty()) << wheel;
        // The role has to agree with the name: a wheel with "front" in its name is a front wheel,
        // the others are rear wheels.
        EXPECT_EQ(car->nodes[static_cast<std::size_t>(node)].role,
                  std::string(wheel).find("front") != std::string::npos ? NodeRole::WheelFront
                                                                        : NodeRole::WheelRear);
    }
    // The file's frame is mirrored into the game's: the left wheels sit at negative x.
    const auto& left = car->nodes[static_cast<std::size_t>(car->find("wheel_front_left"))].local;
    // The fourth column of the matrix is the node's position.
    EXPECT_LT(left[3].x, -0.5f);
    const auto tail =
        std::find_if(car->materials.begin(), car->materials.end(),
                     [](const Model::Material& m) { return m.role == MaterialRole::TailLight; });
    ASSERT_NE(tail, car->materials.end());
    EXPECT_GT(tail->emissive.r, 5 * tail->emissive.g);
}

// A window over an asset folder of the test's own, its log captured. The window reads a model or a texture
// when it is first drawn, so a test writes its files after opening it.
class AssetWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("limo_assets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "models");
        engine_.log().start_capture();
        WindowOptions options;
        options.sound = false;
        options.adaptive_view_scale = false;  // pictures that do not follow the machine's load
        options.asset_dir = dir_;
        std::string error;
        window_ = Window::open(engine_, options, error);
        if (!window_) return display_unavailable(error);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    engine::Engine engine_;
    std::unique_ptr<Window> window_;
};

// A damaged model and a missing texture: each is logged once however often it is drawn, and the plain
// shape (in its own colour) is drawn in its place.
TEST_F(AssetWindowTest, DamagedModelAndMissingTextureLogOnceAndDrawTheirPlainShapes) {
    {
        std::ofstream bad(dir_ / "models" / "crate.glb", std::ios::binary);
        bad << "glTF, cut short: not a model at all";
    }
    engine::Engine& engine = engine_;
    Window* window = window_.get();
    const ui::Color green{0.1f, 0.8f, 0.2f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    engine.scenes().add(
        {"Assets",
         [&](Scene& s) {
             s.create("Car").add_component<CameraTarget>();
             auto& crate = s.create("Crate");
             crate.set_position({-1.6f, 1.2f, 5});
             crate.add_component<MeshHint>(Shape::Box, Vec3{2, 2, 2}, green).model = "crate";
             auto& slab = s.create("Slab");
             slab.set_position({1.6f, 1.2f, 5});
             slab.add_component<MeshHint>(Shape::Box, Vec3{2, 2, 2}, blue).texture = "missing.png";
         },
         {}});
    engine.scenes().load("Assets");
    for (int i = 0; i < 5; ++i) window->step(1.0 / 60);
    auto p = window->read_pixels();
    std::string file_error;
    EXPECT_TRUE(window->save_screenshot(screenshot_dir() / "asset_fallbacks.png", file_error)) << file_error;

    int model_lines = 0, texture_lines = 0;
    for (const auto& line : engine.log().captured()) {
        model_lines += line.find("crate.glb") != std::string::npos;
        texture_lines += line.find("missing.png") != std::string::npos;
    }
    EXPECT_EQ(model_lines, 1);
    EXPECT_EQ(texture_lines, 1);
    int green_left = 0, blue_right = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            auto px = p.at(x, y);
            green_left += x < p.width / 2 && px[1] > 40 && px[1] > px[0] * 2 && px[1] > px[2] * 2;
            blue_right += x > p.width / 2 && px[2] > 40 && px[2] > px[0] * 2 && px[2] > px[1] * 2;
        }
    EXPECT_GT(green_left, 500) << "the damaged model's plain box is not drawn";
    EXPECT_GT(blue_right, 500) << "the box without its texture is not drawn in its colour";
}

// Crafted models and textures (copies without end, counts past their buffers, a picture too large to hold,
// pipes no one writes): each is logged once, its plain shape is drawn in its colour, and the window goes on.
TEST_F(AssetWindowTest, CraftedModelsAndTexturesLogOnceAndDrawTheirPlainShapes) {
    const auto crafted = limo::testing::write_crafted_assets(dir_);
    engine::Engine& engine = engine_;
    Window* window = window_.get();
    const ui::Color green{0.1f, 0.8f, 0.2f, 1};
    for (std::size_t i = 0; i < crafted.size(); ++i) {
        const auto& c = crafted[i];
        const std::string scene = "Crafted" + std::to_string(i);
        engine.scenes().add({scene,
                             [&](Scene& s) {
                                 s.create("Car").add_component<CameraTarget>();
                                 auto& box = s.create("Box");
                                 box.set_position({0, 1.2f, 5});
                                 auto& hint = box.add_component<MeshHint>(Shape::Box, Vec3{2, 2, 2}, green);
                                 (c.kind == limo::testing::Crafted::Kind::Model ? hint.model : hint.texture) =
                                     c.name;
                             },
                             {}});
        engine.scenes().load(scene);
        for (int f = 0; f < 4; ++f) window->step(1.0 / 60);
        auto p = window->read_pixels();
        int plain = 0;
        for (int y = 0; y < p.height; y += 2)
            for (int x = 0; x < p.width; x += 2) {
                auto px = p.at(x, y);
                plain += px[1] > 40 && px[1] > px[0] * 2 && px[1] > px[2] * 2;
            }
        EXPECT_GT(plain, 500) << c.what << ": its plain box is not drawn";
        const std::string file =
            "/" + (c.kind == limo::testing::Crafted::Kind::Model ? c.name + ".glb" : c.name);
        int lines = 0;
        for (const auto& line : engine.log().captured()) lines += line.find(file) != std::string::npos;
        EXPECT_EQ(lines, 1) << c.what;
    }
    std::string file_error;
    EXPECT_TRUE(window->save_screenshot(screenshot_dir() / "crafted_assets.png", file_error)) << file_error;
}

// What stands by the dozen along the streets has a far version with a fraction of the faces; a model
// without one answers null and logs nothing, and a damaged far version is logged like any model.
TEST(WindowAssetsTest, FarVersionsHaveFewerFacesAndTheirAbsenceIsSilent) {
    const auto dir = std::filesystem::temp_directory_path() / ("limo_far_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "models");
    const auto models = scenes::default_asset_dir() / "models";
    for (const char* name : {"tree", "tree_far", "bench"})
        std::filesystem::copy_file(models / (std::string(name) + ".glb"),
                                   dir / "models" / (std::string(name) + ".glb"));
    {
        std::ofstream bad(dir / "models" / "bench_far.glb", std::ios::binary);
        bad << "glTF, cut short";
    }
    engine::Engine engine;
    WindowOptions options;
    options.sound = false;
    options.adaptive_view_scale = false;  // pictures that do not follow the machine's load
    std::string error;
    auto window = Window::open(engine, options, error);
    if (!window) return display_unavailable(error);
    std::vector<std::string> lines;
    auto faces = [](const Model& m) {
        int n = 0;
        for (const auto& p : m.primitives) n += p.index_count / 3;
        return n;
    };
    {
        ModelLibrary library(dir, [&](std::string_view line) { lines.emplace_back(line); });
        const Model* tree = library.model("tree");
        const Model* far = library.far_version("tree");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(far, nullptr);
        EXPECT_LT(faces(*far) * 2, faces(*tree));
        EXPECT_EQ(library.far_version("tree"), far);
        EXPECT_EQ(library.far_version("limousine"), nullptr);
        EXPECT_EQ(library.far_version("bench"), nullptr);
        EXPECT_EQ(library.far_version("bench"), nullptr);
    }
    std::filesystem::remove_all(dir);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bench_far.glb"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace limo::render

namespace limo::render {
namespace {

// Another platform window in the desktop's place: it hands the window its own input and shows what the
// window draws; the window knows it only through PlatformWindow.
class ScriptedPlatform final : public PlatformWindow {
  public:
    explicit ScriptedPlatform(std::unique_ptr<SdlPlatformWindow> context) : context_(std::move(context)) {}
    std::deque<Event> input;
    int presented = 0;

    bool poll(Event& event) override {
        if (input.empty()) return false;
        event = input.front();
        input.pop_front();
        return true;
    }
    void post(const Event& event) override { input.push_back(event); }
    void wait_for_input(std::chrono::steady_clock::time_point) override {}
    PixelSize drawable_size() const override { return context_->drawable_size(); }
    PixelSize window_size() const override { return context_->window_size(); }
    std::optional<PixelSize> screen_size() const override { return PixelSize{2560, 1440}; }
    void set_size(int width, int height) override { context_->set_size(width, height); }
    void set_full_screen(bool) override {}
    void present() override {
        ++presented;
        context_->present();
    }
    bool vsync() const override { return false; }
    int refresh_rate() const override { return 0; }
    bool software_renderer() const override { return context_->software_renderer(); }
    int samples() const override { return 0; }
    int controllers() const override { return 0; }
    int key_code(const std::string& name) const override { return name == "W" ? keys::kW : 0; }
    std::string key_name(int code) const override { return code == keys::kW ? "W" : ""; }

  private:
    std::unique_ptr<SdlPlatformWindow> context_;  // only for its OpenGL context
};

TEST(PlatformWindowSeam, AnotherPlatformWindowTakesTheInputAndShowsThePicture) {
    std::string error;
    auto context = SdlPlatformWindow::open({}, error);
    if (!context) return display_unavailable(error);
    auto scripted = std::make_unique<ScriptedPlatform>(std::move(context));
    ScriptedPlatform& platform = *scripted;
    engine::Engine engine;
    WindowOptions options;
    options.sound = false;
    options.adaptive_view_scale = false;  // pictures that do not follow the machine's load
    auto window = Window::open(engine, options, std::move(scripted));
    EXPECT_EQ(engine.service<media::Display>().current_resolution().width, 2560) << "the platform's screen";
    engine.scenes().add({"Test", [](Scene&) {}, {}});
    engine.scenes().load("Test");

    // A key it says went down is held in the game; the picture it was handed was shown.
    PlatformWindow::Event key;
    key.kind = PlatformWindow::Event::Kind::KeyDown;
    key.code = keys::kW;
    platform.input.push_back(key);
    ASSERT_TRUE(window->step(1.0 / 60));
    EXPECT_TRUE(engine.service<media::Keyboard>().held(media::Key::W));
    EXPECT_EQ(platform.presented, 1);
    // Its test input goes through it too, and so does closing.
    window->send_key(media::Key::W, false);
    EXPECT_EQ(platform.input.size(), 1u);
    PlatformWindow::Event quit;
    quit.kind = PlatformWindow::Event::Kind::Quit;
    platform.input.push_back(quit);
    EXPECT_FALSE(window->step(1.0 / 60));
    EXPECT_FALSE(engine.service<media::Keyboard>().held(media::Key::W));
}

// Fingers on the on-screen driving buttons, each on its own: throttle and steering held together, a finger
// sliding from one button to the next, the pointer's finger clicking elsewhere meanwhile, and the mouse.
TEST(PlatformWindowSeam, EachFingerHoldsTheDrivingButtonItIsOnAndAnotherFingerStillClicks) {
    std::string error;
    auto context = SdlPlatformWindow::open({}, error);
    if (!context) return display_unavailable(error);
    auto scripted = std::make_unique<ScriptedPlatform>(std::move(context));
    ScriptedPlatform& platform = *scripted;
    engine::Engine engine;
    WindowOptions options;
    options.sound = false;
    options.hooks.held_key = [](const GameObject& button) -> std::optional<media::Key> {
        if (button.name() == "Accelerate") return media::Key::W;
        if (button.name() == "Left") return media::Key::A;
        if (button.name() == "Right") return media::Key::D;
        return std::nullopt;
    };
    auto window = Window::open(engine, options, std::move(scripted));
    int clicks = 0;
    engine.scenes().add(
        {"Test",
         [&clicks](Scene& s) {
             auto& canvas = s.create("Canvas");
             canvas.add_component<ui::Canvas>();
             auto& controls = s.create("Controls", &canvas);
             controls.add_component<ui::TouchControls>();
             for (auto [name, x] : {std::pair{"Left", 40.0f}, {"Right", 200.0f}, {"Accelerate", 1080.0f}}) {
                 auto& b = s.create(name, &controls);
                 b.add_component<ui::RectTransform>(ui::Rect{x, 520, 140, 140});
                 b.add_component<ui::Button>();
             }
             auto& other = s.create("Other", &canvas);
             other.add_component<ui::RectTransform>(ui::Rect{540, 300, 200, 100});
             other.add_component<ui::Button>().bind("Count", [&clicks] { ++clicks; });
         },
         {}});
    engine.scenes().load("Test");
    ASSERT_TRUE(window->step(1.0 / 60));

    using Kind = PlatformWindow::Event::Kind;
    auto send = [&](Kind kind, int finger, float reference_x, float reference_y, int value = 0) {
        const Point p = to_window(engine, window->layout(), {reference_x, reference_y});
        PlatformWindow::Event e;
        e.kind = kind;
        e.code = finger;
        e.x = p.x;
        e.y = p.y;
        e.value = value;
        platform.input.push_back(e);
        window->step(1.0 / 60);
    };
    auto& keys = engine.service<media::Keyboard>();
    auto held = [&] {
        std::string out;
        for (auto [key, name] : {std::pair{media::Key::W, 'W'}, {media::Key::A, 'A'}, {media::Key::D, 'D'}})
            if (keys.held(key)) out += name;
        return out;
    };

    send(Kind::FingerDown, 7, 1150, 590);  // the throttle
    send(Kind::FingerDown, 3, 110, 590);   // and the left button, at once
    EXPECT_EQ(held(), "WA");
    {
        const UiSnapshot ui = take_ui_snapshot(engine, window->ui_pointer_for_tests());
        EXPECT_EQ(
            std::count_if(ui.commands.begin(), ui.commands.end(), [](const UiCommand& c) { return c.held; }),
            2)
            << "both buttons light up under their fingers";
    }
    send(Kind::FingerMoved, 3, 270, 590);  // the steering finger slides onto the right button
    EXPECT_EQ(held(), "WD");
    send(Kind::FingerMoved, 3, 400, 590);  // and off it
    EXPECT_EQ(held(), "W");
    send(Kind::FingerMoved, 3, 110, 590);  // and back onto the left one
    EXPECT_EQ(held(), "WA");
    // A third finger, on neither, is the pointer: it clicks as it lifts, and the others still hold.
    send(Kind::FingerDown, 9, 640, 350);
    send(Kind::FingerUp, 9, 640, 350);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(held(), "WA");
    // A touch the system cancels clicks nothing.
    send(Kind::FingerDown, 10, 640, 350);
    send(Kind::FingerUp, 10, 640, 350, 1);
    EXPECT_EQ(clicks, 1);
    // A finger on a driving button clicks nothing when it lifts; the throttle's finger lifting lets go of
    // the throttle alone.
    send(Kind::FingerUp, 7, 1150, 590);
    EXPECT_EQ(held(), "A");
    EXPECT_EQ(clicks, 1);
    // A finger that came down off the buttons never takes one it slides onto.
    send(Kind::FingerDown, 4, 900, 590);
    send(Kind::FingerMoved, 4, 1150, 590);
    EXPECT_EQ(held(), "A");
    send(Kind::FingerUp, 4, 1150, 590);
    // The window losing its focus lets go of every finger.
    window->send_focus_lost();
    window->step(1.0 / 60);
    EXPECT_EQ(held(), "");
    send(Kind::FingerUp, 3, 110, 590);
    EXPECT_EQ(held(), "");

    // Left automatic, the buttons go away for a mouse, which so holds none of them; switched on, the mouse's
    // button held on the throttle holds it too, until it is let go.
    send(Kind::PointerDown, PlatformWindow::kPrimaryButton, 1150, 590);
    EXPECT_EQ(held(), "");
    send(Kind::PointerUp, PlatformWindow::kPrimaryButton, 1150, 590);
    ASSERT_TRUE(engine.prefs().set_string(settings_key::kTouchControlsMode, "on"));
    window->reload_settings();
    send(Kind::PointerDown, PlatformWindow::kPrimaryButton, 1150, 590);
    EXPECT_EQ(held(), "W");
    send(Kind::PointerUp, PlatformWindow::kPrimaryButton, 1150, 590);
    EXPECT_EQ(held(), "");
}

}  // namespace
}  // namespace limo::render
