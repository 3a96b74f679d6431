/*
 * Rebuilds what is drawn of the car and of people from the live components beside each look. A
 * refresh fills both the modelled item and the plain shapes, and decides whether the object is
 * shown and whether the camera follows it. Who the player is gets worked out afresh by player_now,
 * from the enter-exit manager first and the scene after that. The doors' travel is the one thing
 * that builds up from refresh to refresh; it advances with game time, so move_doors has to run
 * before the pose takes its values.
 */
#include "game/render_looks.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/box_collider.h"

namespace limo::game {

using engine::Vec3;
using scenery::DrawItem;

namespace {

constexpr float kBrakeGlow = 3.0f;  // the tail lights while braking, against 1 while rolling

// Axis by axis, with no rotation: a 2 x 1 x 4 collider box under scale (1, 1, 1.5) becomes 2 x 1 x
// 6.
Vec3 scaled(Vec3 a, Vec3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// Whom the player moves now: the car the enter-exit manager says they sit in or the character it says
// walks, else the scene's player car, else the first walking character.
struct Player {
    const packages::VehicleController* car = nullptr;
    const packages::WalkingCharacter* walker = nullptr;
};
// Ends with at most one of the two set: the character is asked for only when the manager names no
// car, and each fallback runs only while both are null. Both stay null when no source has an
// answer, so callers compare the pointers and never dereference them.
Player player_now(engine::Engine& engine) {
    Player p;
    if (auto* manager = packages::EnterExitManager::instance(engine); manager && manager->has_record()) {
        p.car = manager->current_vehicle();
        if (!p.car) p.walker = manager->character();
    }
    if (!p.car && !p.walker)
        if (auto* scene_manager = packages::VehicleSceneManager::find(engine))
            p.car = scene_manager->player_vehicle();
    if (!p.car && !p.walker) p.walker = engine.find_first<packages::WalkingCharacter>();
    return p;
}

// `local` is an offset along the object's own axes, rotated here so the box keeps its place on the
// car as it turns. It is not scaled here; callers pass values already scaled.
DrawItem box_on(const engine::GameObject& o, Vec3 local, Vec3 size, ui::Color c) {
    DrawItem item;
    item.shape = scenery::Shape::Box;
    item.rotation = o.rotation() * engine::Quat{};
    item.position = o.position() + o.rotation().rotate(local);
    item.size = size;
    item.color = c;
    return item;
}

// The plain car: a body over the chassis box, a glass cabin on top, and four wheels with a spoke across
// each hub, so the turning shows.
void plain_car(const packages::VehicleController& car, scenery::RenderProxy& look) {
    const engine::GameObject& o = car.object();
    Vec3 size{1.8f, 1.0f, 4.6f}, centre{0, car.mount_height + 0.3f, 0};
    if (auto* box = o.get_component<physics::BoxCollider>()) {
        size = scaled(box->size, o.local_scale());
        centre = scaled(box->center, o.local_scale());
    }
    // Measured up from the bottom, the height is split 60 to 40 between body and cabin. At the
    // fallback height of 1.0 the body is 0.6 high with its centre at 0.3, and the cabin 0.4 high
    // with its centre at 0.8.
    const float bottom = centre.y - size.y / 2;
    const float body_height = size.y * 0.6f;
    look.plain.clear();
    look.plain.push_back(box_on(o, {centre.x, bottom + body_height / 2, centre.z},
                                {size.x, body_height, size.z}, kCarBodyColor));
    const float cabin_height = size.y - body_height;
    look.plain.push_back(
        box_on(o, {centre.x, bottom + body_height + cabin_height / 2, centre.z - size.z * 0.05f},
               {size.x * 0.88f, cabin_height, size.z * 0.6f}, kCarGlassColor));

    const float r = car.wheel_radius, width = 0.32f;
    const float y = car.mount_height - car.suspension_rest;
    // The front pair comes first, because the loop below lets indices 0 and 1 steer.
    const Vec3 mounts[4] = {{-car.half_track, y, car.front_axle},
                            {car.half_track, y, car.front_axle},
                            {-car.half_track, y, car.rear_axle},
                            {car.half_track, y, car.rear_axle}};
    look.wheels.clear();
    for (int i = 0; i < 4; ++i) {
        Vec3 at = mounts[i];
        at.x += at.x < 0 ? -0.06f : 0.06f;
        scenery::ProxyWheel tyre;
        tyre.shape.shape = scenery::Shape::Cylinder;
        // The cylinder's axis (y) onto the axle (x).
        tyre.shape.rotation = engine::Quat::axis_angle({0, 0, 1}, engine::kPi / 2);
        tyre.shape.size = {2 * r, width, 2 * r};
        tyre.shape.color = kTyreColor;
        tyre.mount = at;
        tyre.steers = i < 2;
        look.wheels.push_back(tyre);
        scenery::ProxyWheel spoke;
        spoke.shape.shape = scenery::Shape::Box;
        // Wider than the tyre (0.336 against 0.32), so the spoke stands out 0.008 from each face
        // instead of being hidden inside it.
        spoke.shape.size = {width * 1.05f, 2 * r * 0.8f, 2 * r * 0.16f};
        spoke.shape.color = {0.75f, 0.75f, 0.78f, 1};
        spoke.mount = at;
        spoke.steers = i < 2;
        look.wheels.push_back(spoke);
    }
}

// Whether the driver is slowing the car: the brake held, or the throttle against the way it rolls.
bool braking(const packages::VehicleController& car) {
    // The margins keep small inputs and a near standstill from counting: full reverse throttle at
    // a forward speed of 0.3 is pulling away backwards, at 2.0 it is braking.
    const auto& in = car.applied_input();
    const float v = car.forward_speed();
    return in.brake > 0.05f || (in.throttle < -0.05f && v > 0.5f) || (in.throttle > 0.05f && v < -0.5f);
}

}  // namespace

void LimousineLook::refresh() {
    const engine::GameObject& o = object();
    const auto* car = o.get_component<packages::VehicleController>();
    // Cleared ahead of the early return, so a car without a controller does not hold on to the
    // camera.
    follow.reset();
    shown = car && car->enabled();
    if (!car) return;
    Vec3 size{1.9f, 1.0f, 5.2f}, centre{0, car->mount_height + 0.3f, 0};
    if (auto* box = o.get_component<physics::BoxCollider>()) {
        size = scaled(box->size, o.local_scale());
        centre = scaled(box->center, o.local_scale());
    }
    look = DrawItem{};
    look.rotation = o.rotation();
    look.position = o.position() + o.rotation().rotate(centre);
    look.size = {size.x, size.y + 0.6f, size.z + 0.6f};
    look.color = kCarBodyColor;
    look.model = "limousine";
    look.model_position = o.position();
    look.model_rotation = o.rotation();
    look.pose.steer = car->applied_input().steer * car->max_steer_degrees;
    look.pose.glow = braking(*car) ? kBrakeGlow : 1.0f;
    plain_car(*car, *this);
    move_doors();
    look.pose.door_left = door_[0];
    look.pose.door_right = door_[1];
    roll_speed = car->forward_speed();
    wheel_radius = car->wheel_radius;
    if (player_now(engine()).car == car) follow = Follow{true, car->speed(), true};
}

void LimousineLook::move_doors() {
    const engine::GameObject& o = object();
    // Which sides passengers come up on: any walker on its way to the car or arrived at it, close by.
    bool wanted[2] = {false, false};
    for (const packages::PathFollower* walker : engine().find_all<packages::PathFollower>()) {
        const engine::GameObject& w = walker->object();
        // A follower neither running nor finished has not set out yet. One that has arrived still
        // holds the door open, until it is disabled or its object goes inactive; that is what lets
        // the door shut.
        if (!walker->enabled() || !w.active_in_hierarchy() || !(walker->running() || walker->finished()))
            continue;
        const Vec3 off = w.position() - o.position();
        // Distance over the ground only, so a difference in height between kerb and car does not
        // count.
        if (std::hypot(off.x, off.z) > kDoorReach) continue;
        wanted[engine::dot(off, o.rotation().right()) > 0 ? 1 : 0] = true;
    }
    const double now = engine().time().time;
    // The first call moves nothing, since doors_at_ starts at -1. Later gaps are capped at 0.25 s,
    // so after a long break a door opens by at most 0.4 of its travel instead of jumping; a clock
    // that went back gives 0.
    const float dt = doors_at_ < 0 ? 0.0f : static_cast<float>(std::clamp(now - doors_at_, 0.0, 0.25));
    doors_at_ = now;
    for (int side = 0; side < 2; ++side)
        door_[side] = wanted[side] ? std::min(1.0f, door_[side] + kDoorOpening * dt)
                                   : std::max(0.0f, door_[side] - kDoorShutting * dt);
}

void PersonLook::refresh() {
    const engine::GameObject& o = object();
    const auto* character = o.get_component<packages::WalkingCharacter>();
    const engine::Component* walker = character;
    // A WalkingCharacter takes precedence even when switched off: the person is then hidden,
    // whatever a PathFollower beside it is doing.
    if (!walker) walker = o.get_component<packages::PathFollower>();
    shown = walker && walker->enabled();
    look = DrawItem{};
    look.shape = scenery::Shape::Capsule;
    look.rotation = o.rotation();
    look.position = o.position() + Vec3{0, 0.85f, 0};
    look.size = {0.6f, 1.8f, 0.6f};
    own_colour = clothes.has_value();
    if (clothes) look.color = *clothes;
    look.model = model;
    look.model_position = o.position();
    look.model_rotation = o.rotation();
    plain.clear();
    DrawItem body;
    body.shape = scenery::Shape::Capsule;
    body.rotation = o.rotation();
    body.position = o.position() + Vec3{0, 0.8f, 0};
    body.size = {0.55f, 1.5f, 0.55f};
    body.color = kPersonColor;
    plain.push_back(body);
    DrawItem head = body;
    head.shape = scenery::Shape::Sphere;
    head.position = o.position() + Vec3{0, 1.7f, 0};
    head.size = {0.32f, 0.32f, 0.32f};
    head.color = {0.93f, 0.76f, 0.6f, 1};
    plain.push_back(head);
    const auto* animator = o.get_component<media::Animator>();
    running = animator && animator->get_bool("IsRunning");
    follow.reset();
    // The null test matters: for a person with only a PathFollower, `character` is null and would
    // equal the null walker player_now returns while the player sits in a car.
    if (character && player_now(engine()).walker == character) follow = Follow{false, 0, false};
}

}  // namespace limo::game
