// The real game in a window under a virtual display, for the window tests: a runner to drive it, frames
// stepped by hand, screenshots saved under the build's screenshots folder. Every test skips when no
// display opens.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera_target.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/ui_snapshot.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"

namespace limo::render::window_testing {

using engine::GameObject;
using engine::Vec3;
using Pixels = Window::Pixels;

inline constexpr double kFrame = 1.0 / 60;

inline std::filesystem::path screenshot_dir() {
    const char* bin = std::getenv("LIMO_BINARY_DIR");
    auto dir = std::filesystem::path(bin && *bin ? bin : ".") / "screenshots" / "game";
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool near(std::array<std::uint8_t, 3> got, ui::Color want, int tolerance = 24) {
    auto ok = [&](std::uint8_t v, float w) {
        return std::abs(static_cast<int>(v) - static_cast<int>(w * 255)) <= tolerance;
    };
    return ok(got[0], want.r) && ok(got[1], want.g) && ok(got[2], want.b);
}

inline bool same(std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b, int tolerance = 10) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance) return false;
    return true;
}

// The car's body colour, lit or in shade: a strong red well clear of the city's greys, greens and browns.
inline bool car_red(std::array<std::uint8_t, 3> px) {
    return px[0] > 60 && px[0] > 3 * px[1] && px[0] > 3 * px[2];
}

struct CarPixels {
    int count = 0;
    int middle_columns = 0;  // in the middle third of the picture's width
    double mean_x = 0, mean_y = 0;
    // The car's middle lies in the centre third of the picture and the car does not spill far sideways.
    bool in_centre_third(int width, int height) const {
        return count > 0 && mean_x > width / 3.0 && mean_x < 2 * width / 3.0 && mean_y > height / 3.0 &&
               mean_y < 2 * height / 3.0 && middle_columns >= count * 9 / 10;
    }
};

// Where the car's body shows in the picture (every other pixel).
inline CarPixels find_car(const Pixels& p) {
    CarPixels out;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            if (!car_red(p.at(x, y))) continue;
            ++out.count;
            out.mean_x += x;
            out.mean_y += y;
            if (x > p.width / 3 && x < 2 * p.width / 3) ++out.middle_columns;
        }
    if (out.count) out.mean_x /= out.count, out.mean_y /= out.count;
    return out;
}

// The number of distinct colours on a coarse grid: a blank or cleared-only frame has one or two.
inline int colour_count(const Pixels& p) {
    std::vector<std::array<std::uint8_t, 3>> seen;
    for (int y = 0; y < p.height; y += 16)
        for (int x = 0; x < p.width; x += 16) {
            auto px = p.at(x, y);
            bool known = false;
            for (auto& s : seen) known = known || same(s, px, 6);
            if (!known) seen.push_back(px);
            if (seen.size() > 64) return 64;
        }
    return static_cast<int>(seen.size());
}

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        WindowOptions options;
        options.sound = false;
        // As the game's executable hands them in.
        options.pause_scene = "GamePlay";
        options.pause_command = "Pause";
        options.resume_command = "Resume";
        window_ = Window::open(engine_, options, error);
        if (!window_) GTEST_SKIP() << "no display: " << error;
        engine_.service<media::Application>().set_opener(
            [](const std::vector<std::string>&) { return true; });
        scenes::register_build_list(engine_, {scenes::default_asset_dir(), {}, {}});
        runner_ = std::make_unique<runner::Runner>(engine_, out_);
        scenes::add_game_commands(*runner_);
    }

    // A runner line, as a script would have it; the test fails on a line the runner refuses.
    void run(const std::string& line) {
        int before = runner_->errors();
        runner_->run_line(line, ++line_number_);
        ASSERT_EQ(runner_->errors(), before) << line << "\n" << out_.str();
    }

    // Game time passes frame by frame; only the last frames are drawn, as the window would show them.
    void play(double seconds, int drawn = 3) {
        int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames - drawn; ++i) engine_.frame(kFrame);
        for (int i = 0; i < std::min(drawn, frames); ++i) window_->step(kFrame);
    }

    void start_level(int level) {
        run("prefs Level = " + std::to_string(level));
        run("load GamePlay");
        play(0.5);
        ASSERT_EQ(engine_.scenes().active_name(), "GamePlay");
    }

    Pixels shot(const std::string& name) {
        auto pixels = window_->read_pixels();
        std::string error;
        EXPECT_TRUE(window_->save_screenshot(screenshot_dir() / (name + ".png"), error)) << error;
        return pixels;
    }

    GameObject& find(const std::string& path) {
        GameObject* o = engine_.scenes().active()->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    ui::Rect rect_of(const std::string& path) { return find(path).get_component<ui::RectTransform>()->rect; }
    // Where an element lies on the window now, in window pixels.
    ui::Rect window_rect(const std::string& path) {
        GameObject& o = find(path);
        return window_->layout().to_window(o.get_component<ui::RectTransform>()->rect, ui_anchors(o));
    }

    packages::VehicleController& player_car() {
        auto cars = engine_.find_all<packages::VehicleController>();
        if (cars.empty()) throw std::runtime_error("no car");
        return *cars.front();
    }

    engine::Engine engine_;
    std::unique_ptr<Window> window_;
    std::ostringstream out_;
    std::unique_ptr<runner::Runner> runner_;
    int line_number_ = 0;
};

}  // namespace limo::render::window_testing
