#include "scenes/track_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/loading.h"
#include "game/dialough.h"
#include "game/fail_mr.h"
#include "game/gameplay_layout.h"
#include "game/layers.h"
#include "game/level_result.h"
#include "game/mr_manager.h"
#include "game/render_looks.h"
#include "platform/engine/engine.h"
#include "platform/packages/car_rescue.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scenery/mesh_hint.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/elements.h"
#include "scenes/level_result_view.h"
#include "scenes/loading_screen.h"
#include "scenes/road_maps.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using game::kCarLayer;
using game::TrackPanel;

constexpr int kTrackHudOrder = 0;
constexpr int kTrackCanvasOrder = 2;

// The course runs along +z: road, a ramp up, a gap to jump, a landing with the finish near its end.
constexpr float kRoadWidth = 14.0f;
constexpr float kRoadLength = 100.0f;
constexpr float kRampLength = 30.0f;
constexpr float kRampDegrees = 15.0f;
constexpr float kGap = 20.0f;
constexpr float kLandingHeight = 4.0f;
constexpr float kLandingLength = 100.0f;
constexpr float kFinishFromLandingEnd = 20.0f;
constexpr float kSlab = 1.0f;  // thickness of every deck
constexpr float kCrashDepth = -8.0f;
constexpr float kPi = 3.14159265f;

// ---- UI helpers ----

// The track day's outcome panels: a centred box with its title, kept clear of the pause column on the
// right, so a pause over an outcome never covers its buttons.
constexpr ui::Rect kOutcome{200, 120, 700, 480};
constexpr ui::Rect kOutcomeHeading{250, 150, 600, 80};

// ---- world helpers ----

// How a deck looks: its box with a surface texture laid over it, one repeat across its width.
void deck_surface(GameObject& o, Vec3 size, const char* texture, float repeat,
                  ui::Color color = {1, 1, 1, 1}) {
    auto& look = o.add_component<scenery::MeshHint>(scenery::Shape::Box, size, color);
    look.texture = texture;
    look.texture_size = repeat;
}

// A static deck whose top face is at `top`, spanning [z0, z1] along the course.
GameObject& deck(GameObject& parent, std::string name, float z0, float z1, float top,
                 float width = kRoadWidth) {
    auto& o = parent.create_child(std::move(name));
    o.set_position({0, top - kSlab / 2, (z0 + z1) / 2});
    o.add_component<physics::BoxCollider>(Vec3{width, kSlab, z1 - z0});
    deck_surface(o, {width, kSlab, z1 - z0}, "road.png", width);
    return o;
}

// The setting of the course: barriers along both edges of the road and the landing, flags beside them,
// the finish arch over the finish volume, trees down on the ground round the course.
std::vector<scenery::DrawItem> track_scenery(float landing_start, float landing_end, float finish_z) {
    std::vector<scenery::DrawItem> out;
    auto add = [&out](const char* model, Vec3 at, float yaw, Vec3 bounds, ui::Color color) {
        scenery::DrawItem item;
        item.position = at + Vec3{0, bounds.y / 2, 0};
        item.rotation = Quat::yaw(yaw);
        item.size = bounds;
        item.color = color;
        item.model = model;
        item.model_position = at;
        item.model_rotation = item.rotation;
        out.push_back(item);
    };
    const float edge = kRoadWidth / 2 + 0.3f;
    auto edges = [&](float z0, float z1, float top) {
        for (float z = z0 + 2; z < z1 - 1; z += 4)
            for (float x : {-edge, edge})
                add("barrier", {x, top, z}, 0, {0.4f, 0.9f, 4}, {0.8f, 0.2f, 0.2f, 1});
        for (float z = z0 + 10; z < z1; z += 25)
            for (float x : {-edge - 1.2f, edge + 1.2f})
                add("flag", {x, top, z}, x < 0 ? 180.0f : 0.0f, {0.2f, 5, 1.6f}, {1, 1, 1, 1});
    };
    edges(0, kRoadLength, 0);
    edges(landing_start, landing_end, kLandingHeight);
    add("finish_arch", {0, kLandingHeight, finish_z}, 0, {16.8f, 7.2f, 0.8f}, {0.8f, 0.15f, 0.15f, 1});
    for (int i = 0; i < 40; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float z = -20.0f + static_cast<float>(i / 2) * 14.0f;
        const float x = side * (16.0f + static_cast<float>((i * 37) % 23));
        add("tree", {x, kCrashDepth, z}, static_cast<float>((i * 53) % 360), {3.2f, 5.6f, 3.2f},
            {0.28f, 0.48f, 0.22f, 1});
    }
    return out;
}

}  // namespace

namespace {

// Where the course's parts lie along it, from the ramp's angle and the lengths of its parts.
struct Course {
    float ramp_angle, ramp_run, ramp_rise, ramp_end, landing_start, landing_end;
};
Course course() {
    const float ramp_angle = kRampDegrees * kPi / 180.0f;
    const float ramp_run = kRampLength * std::cos(ramp_angle);
    const float ramp_rise = kRampLength * std::sin(ramp_angle);
    const float ramp_end = kRoadLength + ramp_run;
    const float landing_start = ramp_end + kGap;
    const float landing_end = landing_start + kLandingLength;
    return {ramp_angle, ramp_run, ramp_rise, ramp_end, landing_start, landing_end};
}

// The road, the ramp, the gap and the landing, with the road network along them.
void build_course(engine::Scene& scene, const Course& c) {
    const auto [ramp_angle, ramp_run, ramp_rise, ramp_end, landing_start, landing_end] = c;
    auto& world = scene.create("MegaRamp");
    deck(world, "Road", 0, kRoadLength, 0);
    // The ramp: a deck tilted up along the course, its top face starting at the road's end.
    auto& ramp = world.create_child("RampUp");
    const float mid = kRampLength / 2;
    ramp.set_position_and_rotation(
        {0, mid * std::sin(ramp_angle) - (kSlab / 2) * std::cos(ramp_angle),
         kRoadLength + mid * std::cos(ramp_angle) + (kSlab / 2) * std::sin(ramp_angle)},
        Quat::axis_angle({1, 0, 0}, -ramp_angle));
    ramp.add_component<physics::BoxCollider>(Vec3{kRoadWidth, kSlab, kRampLength});
    deck_surface(ramp, {kRoadWidth, kSlab, kRampLength}, "ramp.png", kRoadWidth);
    // The gap has no deck: what falls in meets the crash surface below.
    world.create_child("Gap").set_position({0, ramp_rise, (ramp_end + landing_start) / 2});
    deck(world, "Landing", landing_start, landing_end, kLandingHeight);
    world.add_component<scenery::Scenery>(
        track_scenery(landing_start, landing_end, landing_end - kFinishFromLandingEnd));
    // One road along the course, over the ramp and across the gap that is jumped.
    auto& roads = world.add_component<nav::RoadMap>();
    roads.network.add_road({0, 0, 0}, {0, 0, kRoadLength});
    roads.network.add_road({0, 0, kRoadLength}, {0, ramp_rise, ramp_end});
    roads.network.add_road({0, ramp_rise, ramp_end}, {0, kLandingHeight, landing_start});
    roads.network.add_road({0, kLandingHeight, landing_start}, {0, kLandingHeight, landing_end});
    roads.find_objective = [](engine::Engine& engine) -> std::optional<nav::Objective> {
        if (auto at = track_finish_target(engine)) return nav::Objective{"finish", at->position};
        return std::nullopt;
    };
    roads.find_player = player_position;
}

// Under the whole course: falling off anywhere is a crash.
game::Fail_MR& build_crash_surface(engine::Scene& scene, float landing_end) {
    auto& crash = scene.create("CrashSurface");
    crash.set_position({0, kCrashDepth - kSlab / 2, landing_end / 2});
    crash.add_component<physics::BoxCollider>(Vec3{400, kSlab, landing_end + 200});
    deck_surface(crash, {400, kSlab, landing_end + 200}, "grass.png", 8, {0.9f, 1, 0.9f, 1});
    auto& fail = crash.add_component<game::Fail_MR>();
    return fail;
}

GameObject& build_car(engine::Scene& scene, GameObject& camera) {
    auto& vehicles = scene.create("VehicleSceneManager");
    vehicles.add_component<packages::VehicleSceneManager>();
    vehicles.add_component<packages::CarRescue>();
    auto& car = scene.create("Limousine");
    car.set_tag("Player");
    car.set_layer(kCarLayer);
    car.set_position({0, 0.2f, 10});
    car.add_component<physics::Rigidbody>(1200.0f);
    car.add_component<physics::BoxCollider>(Vec3{1.9f, 1.0f, 5.2f}, Vec3{0, 1.0f, 0});
    auto& vehicle = car.add_component<packages::VehicleController>();
    vehicle.mount_height = 0.7f;
    vehicle.front_axle = 1.8f;
    vehicle.rear_axle = -1.8f;
    vehicle.camera = &camera;
    car.add_component<game::LimousineLook>();
    return car;
}

// The HUD: the timer and the pause button.
struct TrackHud {
    ui::Text& timer;
    ui::Button& pause_button;
};
TrackHud build_track_hud(engine::Scene& scene) {
    auto& hud = canvas(scene, "HUD", kTrackHudOrder);
    auto& timer = text(hud, "Timer", {590, 92, 100, 40}, "05:00");
    timer.style = ui::TextStyle::CountDown;
    // Below the top 50 units of the screen, where banners go.
    auto& pause_button = button(hud, "PauseButton", {1180, 62, 80, 80}, "PauseButton")
                             .look(ui::ButtonRole::Normal, ui::Icon::Pause);
    return {timer, pause_button};
}

// The track-day canvas: its children in the order of game/gameplay_layout.h, and the buttons to bind.
struct TrackCanvas {
    GameObject& canvas;
    ui::Text& welcome_text;
    ui::Button &welcome_ok, &next, &resume;
    std::array<ui::Button*, 4> retries;
};
TrackCanvas build_track_canvas(engine::Scene& scene, game::Fail_MR& fail, GameObject& finish) {
    auto& canvas = scenes::canvas(scene, "TrackCanvas", kTrackCanvasOrder);
    auto built = [&canvas](GameObject& child, TrackPanel which) { game::expect_built(canvas, child, which); };
    auto& welcome = panel(canvas, "Welcome", {290, 160, 700, 400}, true);
    auto& welcome_text = text(welcome, "Text", {320, 190, 640, 250});
    auto& welcome_ok = button(welcome, "Ok", {540, 470, 200, 70}, "Ok").look(ui::ButtonRole::Action);
    welcome.set_active(false);
    built(welcome, TrackPanel::Welcome);

    auto& complete =
        outcome_panel(canvas, "TrackComplete", kOutcome, true, kOutcomeHeading, "Track Day Complete");
    built(complete, TrackPanel::Complete);
    auto& next =
        button(complete, "Next", {580, 480, 220, 90}, "Next").look(ui::ButtonRole::Action, ui::Icon::Next);
    auto& complete_retry =
        button(complete, "Retry", {300, 480, 220, 90}, "Retry").look(ui::ButtonRole::Normal, ui::Icon::Retry);
    add_level_result(complete, complete, {250, 235, 600, 230}, fail, finish.add_component<game::Odometer>());
    auto& time_out = outcome_panel(canvas, "TimeOut", kOutcome, true, kOutcomeHeading, "Time Up");
    built(time_out, TrackPanel::TimeOut);
    auto& time_out_retry =
        button(time_out, "Retry", {440, 480, 220, 90}, "Retry").look(ui::ButtonRole::Normal, ui::Icon::Retry);
    auto& crashed = outcome_panel(canvas, "Crashed", kOutcome, true, kOutcomeHeading, "Crashed");
    built(crashed, TrackPanel::Crash);
    auto& crash_retry =
        button(crashed, "Retry", {440, 480, 220, 90}, "Retry").look(ui::ButtonRole::Normal, ui::Icon::Retry);

    // The pause column on the right covers the pause button while it is up.
    auto& pause = panel(canvas, "Pause", {960, 0, 320, 720}, true);
    title(pause, "Title", {990, 200, 260, 80}, "Paused");
    auto& resume = button(pause, "Resume", {1020, 320, 200, 80}, "Resume")
                       .look(ui::ButtonRole::Action, ui::Icon::Resume);
    auto& pause_retry =
        button(pause, "Retry", {1020, 440, 200, 80}, "Retry").look(ui::ButtonRole::Normal, ui::Icon::Retry);
    pause.set_active(false);
    built(pause, TrackPanel::Pause);
    return {canvas, welcome_text, welcome_ok,
            next,   resume,       {&complete_retry, &time_out_retry, &crash_retry, &pause_retry}};
}

}  // namespace

void build_track_scene(engine::Scene& scene) {
    const Course c = course();
    // The manager's object comes first, so the manager is created and started before the rest.
    auto& finish = scene.create("MegaRampFinish");
    finish.set_position({0, kLandingHeight, c.landing_end - kFinishFromLandingEnd});

    auto& camera = scene.create("Main Camera");
    camera.set_tag("MainCamera");
    camera.set_position_and_rotation({0, 30, -40}, Quat::euler(20, 0, 0));

    build_course(scene, c);
    auto& fail = build_crash_surface(scene, c.landing_end);
    auto& car = build_car(scene, camera);
    auto [timer, pause_button] = build_track_hud(scene);
    TrackCanvas track = build_track_canvas(scene, fail, finish);
    auto& canvas = track.canvas;
    auto& welcome_text = track.welcome_text;

    // ---- the finish volume: manager, dialogue bar, loading screen ----
    finish.add_component<physics::BoxCollider>(Vec3{kRoadWidth, 4, 10}, Vec3{0, 2, 0}).is_trigger = true;
    auto& manager = finish.add_component<game::MR_Manager>(&canvas);
    auto& dialough = finish.add_component<game::Dialough>();
    dialough.DlgBar_Text = &welcome_text;
    manager.dialough = &dialough;
    manager.player = &car;
    add_loading_screen(scene, finish);

    fail.timeText = &timer;
    fail.cnv = &canvas;

    // ---- bindings ----
    pause_button.bind("Pause", [&manager] { manager.Pause(); });
    track.welcome_ok.bind("WelcomeMessgaeCancel", [&manager] { manager.WelcomeMessgaeCancel(); });
    track.resume.bind("Resume", [&manager] { manager.Resume(); });
    track.next.bind("_levelComplete", scene_names::kGamePlay,
                    [&manager](const std::string& n) { manager._levelComplete(n); });
    for (ui::Button* retry : track.retries)
        retry->bind("_retry", scene_names::kTrack, [&manager](const std::string& n) { manager._retry(n); });
}

std::optional<packages::Placement> track_finish_target(engine::Engine& engine) {
    auto* manager = engine.find_first<game::MR_Manager>();
    if (!manager) return std::nullopt;
    const GameObject& finish = manager->object();
    return packages::Placement{finish.position(), finish.rotation()};
}

}  // namespace limo::scenes
