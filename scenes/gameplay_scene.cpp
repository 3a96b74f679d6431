#include "scenes/gameplay_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "ads/scene_names.h"
#include "frontend/loading.h"
#include "game/checkpoint.h"
#include "game/checkpoint_guide.h"
#include "game/dialough.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/kerb.h"
#include "game/layers.h"
#include "game/level1_controller.h"
#include "game/level2_controller.h"
#include "game/level3_controller.h"
#include "game/level6_controller.h"
#include "game/level7_controller.h"
#include "game/level8_controller.h"
#include "game/level9_controller.h"
#include "game/level_fail.h"
#include "game/level_result.h"
#include "game/levels.h"
#include "game/render_looks.h"
#include "game/tavik_ui_interaction_button.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/audio.h"
#include "platform/packages/car_rescue.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/on_foot_control_canvas.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scenery/mesh_hint.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/elements.h"
#include "scenes/gameplay_map.h"
#include "scenes/gameplay_scenery.h"
#include "scenes/level_result_view.h"
#include "scenes/loading_screen.h"
#include "scenes/road_maps.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using game::GameManager;
using game::kCarLayer;
using game::Panel;
using game::PlayerSlot;

constexpr int kHudOrder = 0;
constexpr int kOnFootOrder = 1;
constexpr int kMissionOrder = 2;
constexpr int kFadeOrder = 50;
constexpr float kWalkerSpeed = 2.0f;
constexpr float kEnterButtonHeight = 1.0f;
constexpr float kZoneModelWidth = 7.0f;  // the zone model's ring across, before it is fitted to the volume
// The rectangles of the canvases on the 1280 x 720 screen, each written once.
constexpr ui::Rect kDialog{290, 160, 700, 400};  // the intro and the level 0 instruction
constexpr ui::Rect kDialogText{320, 190, 640, 250};
constexpr ui::Rect kDialogButton{540, 470, 200, 70};
constexpr ui::Rect kMessage{340, 180, 600, 300};  // the refuel and welcome panels
constexpr ui::Rect kMessageText{370, 210, 540, 150};
constexpr ui::Rect kMessageButton{540, 390, 200, 70};
constexpr ui::Rect kOutcomeBox{340, 120, 600, 480};  // level complete and level failed
constexpr ui::Rect kOutcomeTitle{390, 150, 500, 80};
constexpr ui::Rect kOutcomeLeft{390, 460, 220, 90};  // the outcome's two buttons
constexpr ui::Rect kOutcomeRight{670, 460, 220, 90};

// The top of the driving and walking buttons along the bottom of the screen.
constexpr float kControlsTop = 520;
constexpr const char* kWelcomeButton = "Drop";
using scene_names::kGamePlay;
using scene_names::kLevelSelection;
using scene_names::kMainmenu;
// The kerb barriers stand this far outside the outer roads, as high as the car's chassis.
constexpr float kBarrierGap = 3.0f;
constexpr float kBarrierThickness = 2.0f;
constexpr float kBarrierHeight = 1.5f;
// A car scraping along a kerb slides on.
constexpr float kKerbFriction = 0.1f;

// ---- UI helpers
// --------------------------------------------------------------------------------------------

// Throws when what the game addresses by position inside a panel is not what the builder made there.
void expect_addressed(const void* addressed, const void* made, const char* what) {
    if (addressed != made)
        throw std::logic_error(
            fmt::format("the mission canvas: {} is not where game/gameplay_layout.h says", what));
}

// A welcome panel: the line at child 0, the button that drives on to the drop at child 1.
GameObject& welcome_panel(GameObject& mission, std::string name, Panel which, GameManager& manager) {
    const game::StoredLevel* row = game::level_welcoming_on(which);
    if (!row)
        throw std::logic_error(
            fmt::format("the mission canvas: no stored level's ride welcomes on {}", name));
    const game::StoredLevel& level = *row;
    auto& p = panel(mission, std::move(name), kMessage, true);
    auto& line = text(p, "Text", kMessageText);
    button(p, kWelcomeButton, kMessageButton, kWelcomeButton)
        .look(ui::ButtonRole::Action)
        .bind(level.ride->drop_relay, [&manager, n = level.stored_level] { manager.drop_passengers(n); });
    p.set_active(false);
    game::expect_built(mission, p, which);
    expect_addressed(game::panel_text(mission, which), &line, "a welcome panel's line");
    return p;
}

// ---- world helpers
// -----------------------------------------------------------------------------------------

Quat facing(float yaw) {
    return Quat::yaw(yaw);
}

GameObject& place(GameObject& parent, std::string name, Vec3 position, Quat rotation = {}) {
    auto& o = parent.create_child(std::move(name));
    o.set_position_and_rotation(position, rotation);
    return o;
}

// The car carries the tag "Player" on the object of its body, which is the object a collision names.
GameObject& car_template(engine::Scene& scene) {
    auto& car = scene.create_template("Limousine");
    car.set_tag("Player");
    car.set_layer(kCarLayer);
    car.add_component<physics::Rigidbody>(1200.0f);
    // The chassis rides above the wheels' mounts; its box stays clear of the ground.
    car.add_component<physics::BoxCollider>(Vec3{1.9f, 1.0f, 5.2f}, Vec3{0, 1.0f, 0});
    auto& vehicle = car.add_component<packages::VehicleController>();
    vehicle.mount_height = 0.7f;
    vehicle.front_axle = 1.8f;
    vehicle.rear_axle = -1.8f;
    car.add_component<game::LimousineLook>();
    return car;
}

// The car of the level that starts on foot: parked, so nothing drives it before the character gets in
// (getting in hands it the controls).
GameObject& parked_car_template(engine::Scene& scene) {
    auto& parked = car_template(scene);
    parked.get_component<packages::VehicleController>()->can_control = false;
    return parked;
}

// What the car must not run into: one body whose parts are the buildings and the kerb barriers around
// the city's edge. A collision with any part reaches the body's object, which carries the crash rule.
GameObject& hazards(GameObject& world, const GameplayMap& map) {
    auto& body = world.create_child("Hazards");
    body.add_component<physics::Rigidbody>(1.0f, true);
    for (const MapArea& b : map.buildings) {
        auto& building = body.create_child(b.name.empty() ? "Building" : b.name);
        building.set_position({(b.min_x + b.max_x) / 2, b.height / 2, (b.min_z + b.max_z) / 2});
        building.add_component<physics::BoxCollider>(Vec3{b.max_x - b.min_x, b.height, b.max_z - b.min_z});
    }
    float min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    for (const MapArea& r : map.roads) {
        min_x = std::min(min_x, r.min_x);
        min_z = std::min(min_z, r.min_z);
        max_x = std::max(max_x, r.max_x);
        max_z = std::max(max_z, r.max_z);
    }
    const float west = min_x - kBarrierGap, east = max_x + kBarrierGap;
    const float south = min_z - kBarrierGap, north = max_z + kBarrierGap;
    const float span_x = east - west + kBarrierThickness, span_z = north - south + kBarrierThickness;
    auto barrier = [&body](const char* name, Vec3 centre, Vec3 size) {
        auto& b = body.create_child(name);
        b.set_position(centre);
        b.add_component<physics::BoxCollider>(size);
    };
    const float y = kBarrierHeight / 2;
    barrier("KerbBarrier North", {(west + east) / 2, y, north}, {span_x, kBarrierHeight, kBarrierThickness});
    barrier("KerbBarrier South", {(west + east) / 2, y, south}, {span_x, kBarrierHeight, kBarrierThickness});
    barrier("KerbBarrier East", {east, y, (south + north) / 2}, {kBarrierThickness, kBarrierHeight, span_z});
    barrier("KerbBarrier West", {west, y, (south + north) / 2}, {kBarrierThickness, kBarrierHeight, span_z});
    return body;
}

// The kerbs' raised edges: one static body beside the hazards, so meeting a kerb crashes nothing and the
// simulation spends nothing on them a step. Its parts are not drawn; the scenery's kerb stones show where
// they run.
void kerbs(GameObject& world, const GameplayMap& map) {
    auto& body = world.create_child("Kerbs");
    auto& rigid = body.add_component<physics::Rigidbody>();
    rigid.is_static = true;
    rigid.friction = kKerbFriction;
    body.add_component<game::Kerb>();
    body.add_component<scenery::Unseen>();
    for (const KerbEdge& edge : kerb_edges(map)) {
        auto& part = body.create_child(fmt::format("Kerb ({})", edge.pavement));
        part.set_position(edge.centre);
        part.add_component<physics::BoxCollider>(edge.size);
    }
}

GameObject& driver_template(engine::Scene& scene) {
    auto& driver = scene.create_template("Driver");
    driver.set_tag("Untagged");
    driver.add_component<physics::CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
    driver.add_component<packages::WalkingCharacter>();
    driver.add_component<game::PersonLook>();
    // The enter button goes about with the character, so it is there exactly while someone walks, and
    // its volume, at chest height, meets the NearCar zone when the character comes up to the car: the
    // button starts swinging just when pressing it would get in.
    auto& controls = driver.create_child("EnterCanvas");
    controls.add_component<ui::Canvas>(kOnFootOrder);
    auto& enter = ui_object(controls, "Tavik_UIInteractionButton", {1080, 360, 140, 140});
    enter.set_local_position({0, kEnterButtonHeight, 0});
    enter.add_component<ui::Image>("btn_Enter");
    enter.add_component<ui::Text>("Enter");
    enter.add_component<physics::BoxCollider>(Vec3{0.5f, 0.5f, 0.5f}).is_trigger = true;
    enter.add_component<game::Tavik_UIInteractionButton>();
    return driver;
}

// The checkpoint zone: a volume that holds the car whole, lifted off the ground so that the ground never
// stays inside it.
GameObject& zone_template(engine::Scene& scene) {
    auto& zone = scene.create_template("CheckPointZone");
    auto& box = zone.add_component<physics::BoxCollider>(Vec3{7.0f, 3.0f, 9.0f}, Vec3{0, 1.6f, 0});
    box.is_trigger = true;
    zone.add_component<game::Checkpoint>();
    // A glowing ring on the ground, stretched to the volume; a see-through box when its model is missing.
    auto& look = zone.add_component<scenery::MeshHint>(scenery::Shape::Box, box.size,
                                                       ui::Color{1.0f, 0.85f, 0.2f, 0.35f}, true);
    look.offset = box.center;
    look.model = "zone";
    look.model_scale = {box.size.x / kZoneModelWidth, 1, box.size.z / kZoneModelWidth};
    look.pulse = true;
    return zone;
}

// The guide trigger: a marker of four spinning parts over a volume the car drives into.
GameObject& trigger_template(engine::Scene& scene) {
    auto& guide = scene.create_template("GuideTrigger");
    auto& box = guide.add_component<physics::BoxCollider>(Vec3{8.0f, 3.0f, 4.0f}, Vec3{0, 1.6f, 0});
    box.is_trigger = true;
    guide.add_component<game::CHECKPOINT>();
    // Two rings and two arrows pointing down at the volume, each spun its own way by the guide.
    const struct {
        const char* name;
        const char* model;
        float scale;
    } parts[] = {{"RingInner", "guide_ring", 0.72f},
                 {"ArrowInner", "guide_arrow", 1.0f},
                 {"RingOuter", "guide_ring", 1.0f},
                 {"ArrowOuter", "guide_arrow", 0.6f}};
    for (const auto& part : parts) {
        auto& o = guide.create_child(part.name);
        o.set_local_position({0, 2.5f, 0});
        auto& look = o.add_component<scenery::MeshHint>(
            scenery::Shape::Sphere, Vec3{0.6f, 0.6f, 0.6f} * part.scale, ui::Color{0.5f, 0.9f, 0.3f, 1});
        look.model = part.model;
        look.model_scale = {part.scale, part.scale, part.scale};
    }
    return guide;
}

static_assert(std::size(kWalkerNames) == game::kWalkerCount,
              "the map names every walker of game/levels.h, in order");

// A passenger walker, hidden until its level's set-up shows it. The first passenger of a ride ends its walk
// in the ride's arrival relay.
// How each passenger is dressed for the ride that fetches them, in the order of game::Walker: campers in
// outdoor colours, party guests in dresses, the bride and groom, the banker in a suit, the shopper, and
// the picnic pair.
struct WalkerLook {
    const char* model;
    ui::Color clothes;
};
constexpr WalkerLook kWalkerLooks[] = {
    {"walker", {0.24f, 0.52f, 0.30f, 1}},        // gg: camper
    {"walker", {0.88f, 0.52f, 0.16f, 1}},        // ggg: camper
    {"walker_dress", {0.92f, 0.32f, 0.62f, 1}},  // ff: party guest
    {"walker_dress", {0.56f, 0.30f, 0.80f, 1}},  // fff: party guest
    {"walker_dress", {0.97f, 0.97f, 0.95f, 1}},  // hh: the bride
    {"walker_suit", {0.10f, 0.10f, 0.12f, 1}},   // hhh: the groom
    {"walker_suit", {0.16f, 0.22f, 0.42f, 1}},   // Banker
    {"walker_dress", {0.80f, 0.16f, 0.20f, 1}},  // Shopper
    {"walker", {0.92f, 0.78f, 0.22f, 1}},        // Picnic1
    {"walker_dress", {0.45f, 0.70f, 0.92f, 1}},  // Picnic2
};
static_assert(std::size(kWalkerLooks) == game::kWalkerCount);

GameObject& walker(GameObject& parent, const GameplayMap& map, game::Walker which, GameManager& manager) {
    const char* name = kWalkerNames[static_cast<std::size_t>(which)];
    const MapWalker& data = *map.walker(name);
    auto& o = place(parent, name, data.path.front());
    const WalkerLook& look = kWalkerLooks[static_cast<std::size_t>(which)];
    o.add_component<game::PersonLook>(look.model, look.clothes);
    o.add_component<media::Animator>();
    auto& follower = o.add_component<packages::PathFollower>();
    follower.points.assign(data.path.begin() + 1, data.path.end());
    follower.speed = kWalkerSpeed;
    for (const game::StoredLevel& level : game::stored_levels())
        if (level.ride && !level.walkers.empty() && level.walkers.front() == which)
            follower.bind_end(level.ride->arrival_relay,
                              [&manager, n = level.stored_level] { manager.passenger_arrived(n); });
    o.set_active(false);
    return o;
}

}  // namespace

std::any prepare_gameplay_scene(const std::filesystem::path& asset_dir) {
    return load_gameplay_map(gameplay_map_file(asset_dir));
}

namespace {

// What the builders make and the wiring hands to the manager.
struct World {
    game::LevelFail* crash;
    GameObject* checkpoint_spawns;
    GameObject* player_spawns;
    GameObject* route_groups;
};
struct Templates {
    GameObject *car, *parked_car, *driver, *zone, *guide;
};
struct People {
    std::array<GameObject*, game::kWalkerCount> walkers;
    GameObject *attendant, *pump;
};
struct Packages {
    packages::VehicleSceneManager* vehicle_manager;
    GameObject* car_camera;
};
struct Hud {
    GameObject* controls;
    ui::Image* filler;
    ui::Button* phone;
    GameObject *instruction, *hint;
};
struct Mission {
    GameObject* canvas;
    GameObject* pause;
};

// The map's ground, roads, hazards and the enter-vehicle volume by the parked car.
game::LevelFail& build_map(engine::Scene& scene, const GameplayMap& map) {
    auto& world = scene.create("World");
    // What the window draws of the city; the colliders below give its shape to the physics.
    world.add_component<scenery::Scenery>(map_scenery(map));
    auto& ground = world.create_child("Ground");
    ground.set_position({0, -0.5f, 0});
    ground.add_component<physics::BoxCollider>(Vec3{600, 1, 600});
    auto& roads = world.create_child("Roads");
    for (const MapArea& r : map.roads) {
        auto& road = roads.create_child(r.name);
        road.set_position({(r.min_x + r.max_x) / 2, 0, (r.min_z + r.max_z) / 2});
        road.set_local_scale({r.max_x - r.min_x, 0.02f, r.max_z - r.min_z});
    }
    add_gameplay_road_map(roads, map);
    auto& crash = hazards(world, map).add_component<game::LevelFail>();
    kerbs(world, map);
    auto& near_car = world.create_child("NearCar");
    near_car.set_tag("NearCar");
    near_car.set_position(map.near_car_position);
    near_car
        .add_component<physics::BoxCollider>(map.near_car_size, Vec3{0, map.near_car_size.y / 2 + 0.1f, 0})
        .is_trigger = true;

    return crash;
}

// The spawn points of the zone and the players, and the route groups the guide trigger follows.
World build_world(engine::Scene& scene, const GameplayMap& map) {
    auto& crash = build_map(scene, map);
    auto& checkpoint_spawns = scene.create("CheckPoint_Spawnlocation");
    for (std::size_t i = 0; i < map.checkpoint_spawns.size(); ++i)
        place(checkpoint_spawns, fmt::format("CheckPoint ({})", i), map.checkpoint_spawns[i].position,
              facing(map.checkpoint_spawns[i].yaw));
    auto& player_spawns = scene.create("players_Spawnlocation");
    for (std::size_t i = 0; i < map.player_spawns.size(); ++i)
        place(player_spawns, fmt::format("Player ({})", i), map.player_spawns[i].position,
              facing(map.player_spawns[i].yaw));
    auto& route_groups = scene.create("triggers_Spawnlocation");
    for (std::size_t g = 0; g < map.route_groups.size(); ++g) {
        const MapRoute& route = map.route_groups[g];
        auto& group = place(route_groups, fmt::format("Route ({})", g), route.position);
        for (std::size_t i = 0; i < route.points.size(); ++i) {
            // Each point faces the next one, so the marker points the way on.
            Vec3 next =
                i + 1 < route.points.size()
                    ? route.points[i + 1]
                    : route.points[i] + (route.points[i] - (i ? route.points[i - 1] : route.position));
            Vec3 along = next - route.points[i];
            place(group, fmt::format("Point ({})", i + 1), route.points[i],
                  along.length() > 0 ? Quat::look_along(along) : Quat{});
        }
    }

    return {&crash, &checkpoint_spawns, &player_spawns, &route_groups};
}

// The passengers by the manager's walker order, and the fuel attendant and pump.
People build_people(engine::Scene& scene, const GameplayMap& map, GameManager& gm) {
    auto& people = scene.create("Passengers");
    People made{};
    for (std::size_t i = 0; i < game::kWalkerCount; ++i)
        made.walkers[i] = &walker(people, map, static_cast<game::Walker>(i), gm);
    auto& attendant = people.create_child("FuelAttendant");
    attendant.add_component<media::Animator>();
    attendant.set_active(false);
    auto& pump = people.create_child("FuelPump");
    pump.add_component<media::Animator>();
    pump.set_active(false);

    made.attendant = &attendant;
    made.pump = &pump;
    return made;
}

Packages build_packages(engine::Scene& scene) {
    auto& vehicles = scene.create("VehicleSceneManager");
    auto& vehicle_manager = vehicles.add_component<packages::VehicleSceneManager>();
    vehicles.add_component<packages::CarRescue>();
    auto& enter_exit = scene.create("EnterExitManager");
    enter_exit.add_component<packages::EnterExitManager>();
    auto& car_camera = scene.create("CarCamera");

    return {&vehicle_manager, &car_camera};
}

// The HUD: driving controls, gauge, timer, pause, phone, the level 0 instruction and the enter hint.
Hud build_hud(engine::Scene& scene, GameManager& gm, game::LevelFail& crash) {
    auto& hud = canvas(scene, "HUD", kHudOrder);
    // Every control stays clear of the places a banner can take: the top 50 units of the screen and its
    // bottom 50.
    auto& controls = ui_object(hud, "Controls", {0, 500, 1280, 170});
    for (auto [name, x, icon] : {std::tuple{"Left", 40.0f, ui::Icon::Left},
                                 {"Right", 200.0f, ui::Icon::Right},
                                 {"Brake", 900.0f, ui::Icon::Brake},
                                 {"Accelerate", 1080.0f, ui::Icon::Accelerate}})
        button(controls, name, {x, kControlsTop, 140, 140}, name).look(ui::ButtonRole::Normal, icon);
    controls.add_component<ui::TouchControls>();
    auto& gauge = ui_object(hud, "Filler", {540, 62, 200, 24});
    auto& filler = gauge.add_component<ui::Image>("gauge_fill", ui::Color{}, ui::ImageKind::Gauge);
    filler.filled = true;
    filler.set_fill_amount(0);
    crash.timeText = &text(hud, "Timer", {590, 92, 100, 40}, "10:00");
    crash.timeText->style = ui::TextStyle::CountDown;
    auto& pause_button = button(hud, "PauseButton", {1180, 62, 80, 80}, "Pause");
    pause_button.look(ui::ButtonRole::Normal, ui::Icon::Pause);
    pause_button.bind("Pause", [&gm] { gm.Pause(); });
    auto& phone_object = ui_object(hud, "Phone", {1175, 200, 90, 90});
    phone_object.add_component<ui::Image>("phone");
    auto& ringtone = phone_object.add_component<media::AudioSource>();
    ringtone.clip = "ringtone";
    ringtone.loop = true;
    phone_object.add_component<media::Animator>();
    auto& phone = phone_object.add_component<ui::Button>().look(ui::ButtonRole::Normal, ui::Icon::Phone);
    phone.bind("_PickCall", [&gm] { gm._PickCall(); });
    phone_object.set_active(false);
    auto& instruction = panel(hud, "Instruction", kDialog, true);
    text(instruction, "Text", kDialogText, "Walk to the limousine and get in with the enter button");
    button(instruction, "Ok", kDialogButton, "Ok").look(ui::ButtonRole::Action).bind("_Intrect", [&gm] {
        gm._Intrect();
    });
    instruction.set_active(false);
    auto& hint = ui_object(hud, "InteractionHint", {540, 440, 200, 60});
    hint.add_component<ui::Text>("E: get in", 24, ui::TextStyle::Hint);
    hint.add_component<media::Animator>();
    hint.set_active(false);

    return {&controls, &filler, &phone, &instruction, &hint};
}

// The on-foot controls of the walking character.
GameObject& build_on_foot(engine::Scene& scene) {
    auto& on_foot = canvas(scene, "OnFootCanvas", kOnFootOrder);
    on_foot.add_component<packages::OnFootControlCanvas>();
    on_foot.add_component<ui::TouchControls>();
    for (auto [name, x, icon] : {std::tuple{"WalkLeft", 40.0f, ui::Icon::Left},
                                 {"WalkRight", 200.0f, ui::Icon::Right},
                                 {"Walk", 1080.0f, ui::Icon::Walk}})
        button(on_foot, name, {x, kControlsTop, 140, 140}, name).look(ui::ButtonRole::Normal, icon);

    return on_foot;
}

// An outcome panel of the gameplay scene: over the whole screen, with the outcome in a box.
struct OutcomePanel {
    GameObject& panel;
    GameObject& box;
};
OutcomePanel boxed_outcome_panel(GameObject& mission, std::string name, std::string heading) {
    auto& outcome = panel(mission, std::move(name), ui::Rect::full_screen(), true);
    auto& box = outcome_panel(outcome, "Box", kOutcomeBox, false, kOutcomeTitle, std::move(heading));
    box.set_active(true);
    return {outcome, box};
}

// The mission canvas: its children in the order of game/gameplay_layout.h.
// Level complete: home to the level selection, on to the next level, and the run's result.
void complete_panel(GameObject& mission, GameManager& gm, game::LevelFail& crash, game::Odometer& odometer) {
    auto [complete, box] = boxed_outcome_panel(mission, "LevelComplete", "Level Complete");
    text(box, "Message", {390, 220, 500, 50}, "Well driven!");
    button(box, "Home", kOutcomeLeft, "Home")
        .look(ui::ButtonRole::Back, ui::Icon::Home)
        .bind("_levelcomplete", kLevelSelection, [&gm](const std::string& n) { gm._levelcomplete(n); });
    // The next-level button, which the last level switches off.
    auto& next = button(box, "Next", kOutcomeRight, "Next").look(ui::ButtonRole::Action, ui::Icon::Next);
    next.bind("_levelnext", kGamePlay, [&gm](const std::string& n) { gm._levelnext(n); });
    // The run's result after the buttons, which the code finds by position.
    add_level_result(complete, box, {390, 270, 500, 180}, crash, odometer);
    complete.set_active(false);
    game::expect_built(mission, complete, Panel::LevelComplete);
    expect_addressed(&game::next_level_button(mission), &next.object(), "the next-level button");
}

// Level failed: retry or go home; neither keeps progress.
void failed_panel(GameObject& mission, GameManager& gm) {
    auto [failed, failed_box] = boxed_outcome_panel(mission, "LevelFailed", "Level Failed");
    // Leaving or retrying keeps no progress: the same stored level is played again.
    button(failed_box, "Retry", kOutcomeLeft, "Retry")
        .look(ui::ButtonRole::Normal, ui::Icon::Retry)
        .bind("_levelfail", kGamePlay, [&gm](const std::string& n) { gm._levelfail(n); });
    button(failed_box, "Home", kOutcomeRight, "Home")
        .look(ui::ButtonRole::Back, ui::Icon::Home)
        .bind("_levelfail", kMainmenu, [&gm](const std::string& n) { gm._levelfail(n); });
    failed.set_active(false);
    game::expect_built(mission, failed, Panel::Failure);
}

// The phone call's offer: the caller, the typed message, accept and decline.
void call_panel(GameObject& mission, GameManager& gm) {
    auto& call = panel(mission, "Call", ui::Rect::full_screen(), true);
    auto& call_box = panel(call, "Box", {340, 140, 600, 440}, false);
    auto& message = text(call_box, "Message", {370, 230, 540, 180});
    auto& caller = text(call_box, "Caller", {370, 160, 540, 60}, {}, 36);
    button(call_box, "Accept", {390, 470, 220, 80}, "Accept")
        .look(ui::ButtonRole::Action)
        .bind("_ConfirmCall", [&gm] { gm._ConfirmCall(); });
    button(call_box, "Decline", {670, 470, 220, 80}, "Decline")
        .look(ui::ButtonRole::Close)
        .bind("_CancelCall", [&gm] { gm._CancelCall(); });
    call.set_active(false);
    game::expect_built(mission, call, Panel::Call);
    expect_addressed(game::call_message(mission), &message, "the call's message");
    expect_addressed(game::call_caller(mission), &caller, "the call's caller label");
}

GameObject& pause_panel(GameObject& mission, GameManager& gm) {
    auto& pause = panel(mission, "Pause", ui::Rect::full_screen(), true);
    title(pause, "Title", {490, 200, 300, 80}, "Paused");
    button(pause, "Resume", {540, 300, 200, 80}, "Resume")
        .look(ui::ButtonRole::Action, ui::Icon::Resume)
        .bind("Resume", [&gm] { gm.Resume(); });
    button(pause, "Retry", {540, 400, 200, 80}, "Retry")
        .look(ui::ButtonRole::Normal, ui::Icon::Retry)
        .bind("_levelfail", kGamePlay, [&gm](const std::string& n) { gm._levelfail(n); });
    button(pause, "Home", {540, 500, 200, 80}, "Home")
        .look(ui::ButtonRole::Back, ui::Icon::Home)
        .bind("_levelfail", kMainmenu, [&gm](const std::string& n) { gm._levelfail(n); });
    button(pause, "RateUs", {540, 600, 200, 80}, "RateUs").bind("RU", [&gm] { gm.RU(); });
    pause.set_active(false);
    game::expect_built(mission, pause, Panel::Pause);
    return pause;
}

Mission build_mission_canvas(engine::Scene& scene, GameManager& gm, game::LevelFail& crash,
                             game::Odometer& odometer) {
    auto& mission = canvas(scene, "MissionCanvas", kMissionOrder);
    auto built = [&mission](GameObject& child, Panel which) { game::expect_built(mission, child, which); };
    auto& intro = panel(mission, "Intro", kDialog, true);
    auto& intro_text = text(intro, "Text", kDialogText);
    auto& go = button(intro, "Go", kDialogButton, "Go").look(ui::ButtonRole::Action);
    go.bind("_canbeControllable", [&gm] { gm._canbeControllable(); });
    go.object().set_active(false);
    intro.add_component<media::Animator>();
    intro.set_active(false);
    built(intro, Panel::Intro);
    expect_addressed(game::panel_text(mission, Panel::Intro), &intro_text, "the intro's line");
    expect_addressed(&intro.child(game::kPanelButton), &go.object(), "the intro's button");

    complete_panel(mission, gm, crash, odometer);

    auto& refuel = panel(mission, "Refuel", kMessage, true);
    auto& refuel_text = text(refuel, "Text", kMessageText);
    auto& refuel_button = button(refuel, "Refuel", kMessageButton, "Refuel").look(ui::ButtonRole::Action);
    refuel_button.bind("_Refuel", [&gm] { gm._Refuel(); });
    refuel_button.object().set_active(false);
    refuel.set_active(false);
    built(refuel, Panel::Refuel);
    expect_addressed(game::panel_text(mission, Panel::Refuel), &refuel_text, "the refuel line");
    expect_addressed(&refuel.child(game::kPanelButton), &refuel_button.object(), "the refuel button");

    welcome_panel(mission, "Welcome2", Panel::Welcome1, gm);
    welcome_panel(mission, "Welcome3", Panel::Welcome2, gm);

    failed_panel(mission, gm);

    auto& spare = mission.create_child("Spare");
    spare.set_active(false);
    built(spare, Panel::Spare);

    welcome_panel(mission, "Welcome6", Panel::Welcome5, gm);

    call_panel(mission, gm);

    welcome_panel(mission, "Welcome7", Panel::Welcome6, gm);
    welcome_panel(mission, "Welcome8", Panel::Welcome7, gm);
    welcome_panel(mission, "Welcome9", Panel::Welcome8, gm);

    GameObject& pause = pause_panel(mission, gm);
    return {&mission, &pause};
}

// The manager's scene references.
void wire_manager(GameManager& gm, const World& world, const Templates& templates, const People& people,
                  const Packages& packages, const Hud& hud, GameObject& on_foot, const Mission& mission,
                  GameObject& fade) {
    using game::Walker;
    auto walker_of = [&people](Walker w) { return people.walkers[static_cast<std::size_t>(w)]; };
    gm.gg = walker_of(Walker::gg);
    gm.ggg = walker_of(Walker::ggg);
    gm.ff = walker_of(Walker::ff);
    gm.fff = walker_of(Walker::fff);
    gm.hh = walker_of(Walker::hh);
    gm.hhh = walker_of(Walker::hhh);
    // Every walker's animator, whatever the level: the set-up takes its own level's again, and a relay
    // called in another level still finds animators to stop.
    media::Animator** animators[] = {&gm.aim,  &gm.aim1, &gm.aim2, &gm.aim3, &gm.aim4,
                                     &gm.aim5, &gm.aim6, &gm.aim7, &gm.aim8, &gm.aim9};
    static_assert(std::size(animators) == game::kWalkerCount);
    for (std::size_t i = 0; i < game::kWalkerCount; ++i)
        *animators[i] = people.walkers[i]->get_component<media::Animator>();
    gm.instruction = hud.instruction;
    gm.intrect = hud.hint;
    gm.checkPoint = templates.zone;
    gm.CheckPoint_Spawnlocation = world.checkpoint_spawns;
    gm.players_Spawnlocation = world.player_spawns;
    gm.trigger = templates.guide;
    gm.triggers_Spawnlocation = world.route_groups;
    // Each level's car slot holds the same limousine (parked where the level starts on foot); the two
    // unused slots stay empty.
    gm.players[PlayerSlot::Driver] = templates.driver;
    gm.players[PlayerSlot::FuelAttendant] = people.attendant;
    gm.players[PlayerSlot::FuelPump] = people.pump;
    gm.players[PlayerSlot::Banker] = walker_of(Walker::Banker);
    gm.players[PlayerSlot::Shopper] = walker_of(Walker::Shopper);
    gm.players[PlayerSlot::Picnic1] = walker_of(Walker::Picnic1);
    gm.players[PlayerSlot::Picnic2] = walker_of(Walker::Picnic2);
    for (const game::StoredLevel& level : game::stored_levels())
        if (std::string_view(level.scene) == kGamePlay)
            gm.players[level.car] = level.starts_on_foot ? templates.parked_car : templates.car;
    gm.controller_Buttons = hud.controls;
    gm.canves = mission.canvas;
    gm.canvesTavik = &on_foot;
    gm.fadeEffect = &fade;
    gm.pause = mission.pause;
    gm.car_Camera = packages.car_camera;
    gm.car_SceneManager = packages.vehicle_manager;
    gm.filler = hud.filler;
    gm.phone = hud.phone;
}

}  // namespace

void build_gameplay_scene(engine::Scene& scene) {
    const GameplayMap* map_data = scene.prepared<GameplayMap>();
    if (!map_data) throw std::runtime_error("the gameplay scene needs its map data prepared first");
    const GameplayMap& map = *map_data;

    // The manager comes first: it is created, and so started, before everything that reads it.
    auto& hub = scene.create("GameManager");
    auto& gm = hub.add_component<GameManager>();
    auto& dialough = hub.add_component<game::Dialough>();
    auto& odometer = hub.add_component<game::Odometer>();

    auto& camera = scene.create("Main Camera");
    camera.set_tag("MainCamera");
    camera.set_position_and_rotation({0, 60, -300}, Quat::euler(30, 0, 0));

    const World world = build_world(scene, map);
    const Templates templates{&car_template(scene), &parked_car_template(scene), &driver_template(scene),
                              &zone_template(scene), &trigger_template(scene)};
    const People people = build_people(scene, map, gm);
    const Packages packages = build_packages(scene);
    const Hud hud = build_hud(scene, gm, *world.crash);
    GameObject& on_foot = build_on_foot(scene);
    const Mission mission = build_mission_canvas(scene, gm, *world.crash, odometer);

    // ---- the fade overlay ----
    auto& fade_canvas = canvas(scene, "FadeCanvas", kFadeOrder);
    auto& fade = ui_object(fade_canvas, "FadeEffect", ui::Rect::full_screen());
    fade.add_component<ui::Image>("fade", ui::Color{0, 0, 0, 1});
    fade.add_component<media::Animator>();
    fade.set_active(false);

    // ---- the loading screen on the manager's own object ----
    add_loading_screen(scene, hub);

    // ---- the mission scripts: made after the manager, so they start after it ----
    auto& missions = scene.create("Missions");
    missions.add_component<game::Level1Controller>();
    missions.add_component<game::Level2Controller>();
    missions.add_component<game::Level3Controller>();
    missions.add_component<game::Level6Controller>();
    missions.add_component<game::Level7Controller>();
    missions.add_component<game::Level8Controller>();
    missions.add_component<game::Level9Controller>();

    wire_manager(gm, world, templates, people, packages, hud, on_foot, mission, fade);
    dialough.DlgBar_Text = game::panel_text(*mission.canvas, Panel::Intro);
}

engine::SceneDefinition gameplay_scene_definition(std::filesystem::path asset_dir) {
    return {scene_names::kGamePlay, build_gameplay_scene,
            [dir = std::move(asset_dir)] { return prepare_gameplay_scene(dir); }};
}

packages::TeleportTargets gameplay_teleport_targets() {
    auto at = [](const GameObject& o) { return packages::Placement{o.position(), o.rotation()}; };
    packages::TeleportTargets targets;
    targets.zone = [at](engine::Engine& engine) -> std::optional<packages::Placement> {
        if (auto* zone = engine.find_first<game::Checkpoint>()) return at(zone->object());
        return std::nullopt;
    };
    targets.trigger = [at](engine::Engine& engine) -> std::optional<packages::Placement> {
        if (auto* guide = engine.find_first<game::CHECKPOINT>()) return at(guide->object());
        return std::nullopt;
    };
    targets.spawn = [at](engine::Engine& engine, int index) -> std::optional<packages::Placement> {
        GameManager* manager = GameManager::Instance(engine);
        if (!manager || index < 0 ||
            static_cast<std::size_t>(index) >= manager->players_Spawnlocation->child_count())
            return std::nullopt;
        return at(manager->players_Spawnlocation->child(static_cast<std::size_t>(index)));
    };
    return targets;
}

void add_gameplay_runner_commands(runner::Runner& runner) {
    packages::add_teleport_command(runner, gameplay_teleport_targets());
}

}  // namespace limo::scenes
