// The real game in a window under a virtual display, for the window tests: a runner to drive it, frames
// stepped by hand, screenshots saved under the build's screenshots folder. Every test skips when no
// display opens.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "ads/scene_names.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera_target.h"
#include "platform/render/player_settings.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/ui_snapshot.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"
#include "scenes/runner_commands.h"
#include "scenes/window_hooks.h"
#include "tests/render/display_required.h"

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

inline bool differ(std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b) {
    return !same(a, b, 6);
}

inline int luminance(std::array<std::uint8_t, 3> px) {
    return (px[0] * 3 + px[1] * 6 + px[2]) / 10;
}

// Where a model shows in the picture: the pixels that change when it is hidden (its shadow still cast),
// on every other row and column.
struct Silhouette {
    int count = 0;
    int middle_columns = 0;  // in the middle third of the picture's width
    double mean_x = 0, mean_y = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    std::vector<std::uint8_t> mask;  // per pixel, 1 where the model shows
    int width = 0;
    bool at(int x, int y) const { return mask[static_cast<std::size_t>(y * width + x)] != 0; }
    // The model's middle lies in the centre third of the picture and it does not spill far sideways.
    bool in_centre_third(int w, int h) const {
        return count > 0 && mean_x > w / 3.0 && mean_x < 2 * w / 3.0 && mean_y > h / 3.0 &&
               mean_y < 2 * h / 3.0 && middle_columns >= count * 9 / 10;
    }
};

inline Silhouette silhouette(const Pixels& full, const Pixels& hidden) {
    Silhouette out;
    out.width = full.width;
    out.mask.assign(static_cast<std::size_t>(full.width * full.height), 0);
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            if (!differ(full.at(x, y), hidden.at(x, y))) continue;
            out.mask[static_cast<std::size_t>(y * full.width + x)] = 1;
            out.left = std::min(out.left, x), out.right = std::max(out.right, x);
            out.top = std::min(out.top, y), out.bottom = std::max(out.bottom, y);
            if (x % 2 || y % 2) continue;
            ++out.count;
            out.mean_x += x;
            out.mean_y += y;
            if (x > full.width / 3 && x < 2 * full.width / 3) ++out.middle_columns;
        }
    if (out.count) out.mean_x /= out.count, out.mean_y /= out.count;
    return out;
}

// The limousine's tail lights: a bright, lit red that nothing else in the city shows.
inline bool tail_light_red(std::array<std::uint8_t, 3> px) {
    return px[0] > 200 && px[1] < 110 && px[2] < 110;
}

// Lane paint: light and colourless.
inline bool lane_white(std::array<std::uint8_t, 3> px) {
    const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
    return lo > 150 && hi - lo < 40;
}

inline int distinct_colours(const Pixels& p, int x0, int y0, int w, int h) {
    std::unordered_set<std::uint32_t> seen;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            auto px = p.at(x, y);
            seen.insert(static_cast<std::uint32_t>(px[0]) << 16 | static_cast<std::uint32_t>(px[1]) << 8 |
                        px[2]);
        }
    return static_cast<int>(seen.size());
}

// The median brightness of a rectangle of the picture.
inline int median_luminance(const Pixels& p, int x0, int y0, int x1, int y1) {
    std::vector<int> v;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) v.push_back(luminance(p.at(x, y)));
    if (v.empty()) return -1;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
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

// The game's window options as its executable hands them in, without sound.
inline WindowOptions game_window_options() {
    WindowOptions options;
    options.sound = false;
    options.asset_dir = scenes::default_asset_dir();
    options.pause_scene = scene_names::kGamePlay;
    options.pause_command = "Pause";
    options.resume_command = "Resume";
    options.hooks = scenes::game_window_hooks();
    // Pictures compared between runs must not follow how busy the machine is.
    options.adaptive_view_scale = false;
    return options;
}

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        WindowOptions options = game_window_options();
        options.hooks.sound_on = [this] { return sound_switch_; };
        window_ = Window::open(engine_, options, error);
        if (!window_) return display_unavailable(error);
        engine_.service<media::Application>().set_opener(
            [](const std::vector<std::string>&) { return true; });
        scenes::register_build_list(engine_, {scenes::default_asset_dir(), {}, {}, true});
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

    // The player's choice of the on-screen driving buttons (automatic unless chosen: none on a PC).
    void choose_touch_controls(TouchControls choice) {
        engine_.prefs().set_string(settings_key::kTouchControlsMode,
                                   std::string(touch_controls_name(choice)));
        window_->reload_settings();
    }

    void start_level(int level) {
        run("prefs Level = " + std::to_string(level));
        run("load GamePlay");
        play(0.5);
        ASSERT_EQ(engine_.scenes().active_name(), scene_names::kGamePlay);
    }

    // The ride offer that rings five seconds into a level, picked up and accepted.
    void answer_the_call() {
        play(5.5);
        run("click _PickCall");
        play(1.5);
        run("click _ConfirmCall");
    }

    Pixels shot(const std::string& name) {
        auto pixels = window_->read_pixels();
        std::string error;
        EXPECT_TRUE(window_->save_screenshot(screenshot_dir() / (name + ".png"), error)) << error;
        return pixels;
    }

    // The picture, and the picture with every item of `model` hidden (their shadows still cast): where
    // the two differ is where the model shows.
    std::pair<Pixels, Pixels> with_and_without(const std::string& model) {
        Pixels full = window_->read_pixels();
        SceneSnapshot snap = window_->snapshot();
        for (auto& item : snap.items)
            if (item.model == model) item.visible = false;
        return {std::move(full), window_->read_pixels(snap)};
    }
    Silhouette find_model(const std::string& model) {
        auto [full, hidden] = with_and_without(model);
        return silhouette(full, hidden);
    }

    // Game time passes frame by frame until `done` (at most `seconds`), then three frames are drawn.
    void play_until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) engine_.frame(kFrame);
        for (int i = 0; i < 3; ++i) window_->step(kFrame);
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

    bool sound_switch_ = true;  // what the game's sound switch reads
    engine::Engine engine_;
    std::unique_ptr<Window> window_;
    std::ostringstream out_;
    std::unique_ptr<runner::Runner> runner_;
    int line_number_ = 0;
};

}  // namespace limo::render::window_testing
