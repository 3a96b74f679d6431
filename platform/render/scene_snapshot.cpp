#include "platform/render/scene_snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera_target.h"
#include "platform/scenery/person_look.h"

namespace limo::render {

using engine::Vec3;

namespace {

constexpr float kBrakeGlow = 3.0f;     // the tail lights while braking, against 1 while rolling
constexpr float kStrideLength = 1.5f;  // metres a walker covers in one full stride
constexpr float kPulseRate = 2.5f;     // radians a second of a pulsing marker

Vec3 scaled(Vec3 a, Vec3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// Colliders carry no colour: pick one from the shape's size, so the same object keeps its colour as it
// moves and objects of different sizes differ.
ui::Color collider_color(Vec3 size, bool trigger) {
    if (trigger) return {1.0f, 0.85f, 0.2f, 0.35f};
    std::uint64_t h = 1469598103934665603ull;
    for (float f : {size.x, size.y, size.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    h ^= h >> 29;
    auto channel = [&](int shift) { return 0.45f + 0.4f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1};
}

void add_collider(const physics::Collider& c, std::vector<DrawItem>& out) {
    const engine::GameObject& o = c.object();
    Vec3 scale = o.local_scale();
    DrawItem item;
    item.rotation = o.rotation();
    item.position = o.position() + item.rotation.rotate(scaled(c.center, scale));
    item.translucent = c.is_trigger;
    switch (c.kind()) {
        case physics::Collider::Kind::Box:
            item.shape = Shape::Box;
            item.size = scaled(static_cast<const physics::BoxCollider&>(c).size, scale);
            break;
        case physics::Collider::Kind::Sphere: {
            item.shape = Shape::Sphere;
            float d = 2 * static_cast<const physics::SphereCollider&>(c).radius * scale.x;
            item.size = {d, d, d};
            break;
        }
        case physics::Collider::Kind::Capsule: {
            auto& cap = static_cast<const physics::CapsuleCollider&>(c);
            item.shape = Shape::Capsule;
            item.size = {2 * cap.radius * scale.x, cap.height * scale.y, 2 * cap.radius * scale.x};
            break;
        }
    }
    item.color = collider_color(item.size, c.is_trigger);
    out.push_back(item);
}

void add_box(std::vector<DrawItem>& out, const engine::GameObject& o, Vec3 local, Vec3 size, ui::Color c,
             engine::Quat turn = {}) {
    DrawItem item;
    item.shape = Shape::Box;
    item.rotation = o.rotation() * turn;
    item.position = o.position() + o.rotation().rotate(local);
    item.size = size;
    item.color = c;
    out.push_back(item);
}

// Today's plain car: a body over the chassis box, a glass cabin on top, and four wheels that steer (the
// front pair) and turn with the distance driven. What shows when the car's model cannot be loaded.
void add_plain_car(const packages::VehicleController& car, float turn, std::vector<DrawItem>& out) {
    const engine::GameObject& o = car.object();
    Vec3 size{1.8f, 1.0f, 4.6f}, centre{0, car.mount_height + 0.3f, 0};
    if (auto* box = o.get_component<physics::BoxCollider>()) {
        size = scaled(box->size, o.local_scale());
        centre = scaled(box->center, o.local_scale());
    }
    const float bottom = centre.y - size.y / 2;
    const float body_height = size.y * 0.6f;
    add_box(out, o, {centre.x, bottom + body_height / 2, centre.z}, {size.x, body_height, size.z},
            kCarBodyColor);
    const float cabin_height = size.y - body_height;
    add_box(out, o, {centre.x, bottom + body_height + cabin_height / 2, centre.z - size.z * 0.05f},
            {size.x * 0.88f, cabin_height, size.z * 0.6f}, kCarGlassColor);

    const float r = car.wheel_radius, width = 0.32f;
    const float y = car.mount_height - car.suspension_rest;
    const float steer = car.applied_input().steer * car.max_steer_degrees;
    const Vec3 mounts[4] = {{-car.half_track, y, car.front_axle},
                            {car.half_track, y, car.front_axle},
                            {-car.half_track, y, car.rear_axle},
                            {car.half_track, y, car.rear_axle}};
    for (int i = 0; i < 4; ++i) {
        Vec3 at = mounts[i];
        at.x += at.x < 0 ? -0.06f : 0.06f;
        // Cylinder axis (y) onto the axle (x), turned about the axle, then steered about the up axis.
        engine::Quat wheel = engine::Quat::yaw(i < 2 ? steer : 0) *
                             engine::Quat::axis_angle({1, 0, 0}, turn) *
                             engine::Quat::axis_angle({0, 0, 1}, engine::kPi / 2);
        DrawItem tyre;
        tyre.shape = Shape::Cylinder;
        tyre.rotation = o.rotation() * wheel;
        tyre.position = o.position() + o.rotation().rotate(at);
        tyre.size = {2 * r, width, 2 * r};
        tyre.color = kTyreColor;
        out.push_back(tyre);
        // A spoke across the hub, so the turning shows.
        add_box(out, o, at, {width * 1.05f, 2 * r * 0.8f, 2 * r * 0.16f}, {0.75f, 0.75f, 0.78f, 1},
                engine::Quat::yaw(i < 2 ? steer : 0) * engine::Quat::axis_angle({1, 0, 0}, turn));
    }
}

// Whether the driver is slowing the car: the brake held, or the throttle against the way it rolls.
bool braking(const packages::VehicleController& car) {
    const auto& in = car.applied_input();
    const float v = car.forward_speed();
    return in.brake > 0.05f || (in.throttle < -0.05f && v > 0.5f) || (in.throttle > 0.05f && v < -0.5f);
}

// The limousine, its wheels rolling and steering, its tail lights bright while it brakes; it stands
// where the car object is, with the chassis box as its bounds.
void add_car(const packages::VehicleController& car, float turn, std::vector<DrawItem>& out) {
    const engine::GameObject& o = car.object();
    DrawItem item;
    Vec3 size{1.9f, 1.0f, 5.2f}, centre{0, car.mount_height + 0.3f, 0};
    if (auto* box = o.get_component<physics::BoxCollider>()) {
        size = scaled(box->size, o.local_scale());
        centre = scaled(box->center, o.local_scale());
    }
    item.rotation = o.rotation();
    item.position = o.position() + o.rotation().rotate(centre);
    item.size = {size.x, size.y + 0.6f, size.z + 0.6f};
    item.color = kCarBodyColor;
    item.model = "limousine";
    item.model_position = o.position();
    item.model_rotation = o.rotation();
    item.pose.wheel_turn = turn;
    item.pose.steer = car.applied_input().steer * car.max_steer_degrees;
    item.pose.glow = braking(car) ? kBrakeGlow : 1.0f;
    add_plain_car(car, turn, item.fallback);
    out.push_back(std::move(item));
}

// Clothing colours of the walkers, by their place among the scene's walkers, so a walker keeps its
// colour.
ui::Color clothing(std::size_t walker) {
    static constexpr ui::Color kClothes[] = {{0.22f, 0.36f, 0.85f, 1}, {0.80f, 0.22f, 0.20f, 1},
                                             {0.20f, 0.62f, 0.36f, 1}, {0.90f, 0.70f, 0.20f, 1},
                                             {0.55f, 0.30f, 0.65f, 1}, {0.92f, 0.92f, 0.90f, 1}};
    return kClothes[walker % std::size(kClothes)];
}

// A person: the walker model, its limbs swinging with the stride; a body and a head when the model is
// missing.
void add_person(const engine::GameObject& o, std::size_t walker, const SnapshotMemory::Stride* stride,
                std::vector<DrawItem>& out) {
    DrawItem item;
    item.shape = Shape::Capsule;
    item.rotation = o.rotation();
    item.position = o.position() + Vec3{0, 0.85f, 0};
    item.size = {0.6f, 1.8f, 0.6f};
    item.color = clothing(walker);
    item.model = "walker";
    if (const auto* look = o.get_component<scenery::PersonLook>()) {
        item.model = look->model;
        if (look->clothes) item.color = *look->clothes;
    }
    item.model_position = o.position();
    item.model_rotation = o.rotation();
    if (stride) {
        item.pose.walk_phase = stride->phase;
        item.pose.walk_amount = stride->amount;
    }
    DrawItem body;
    body.shape = Shape::Capsule;
    body.rotation = o.rotation();
    body.position = o.position() + Vec3{0, 0.8f, 0};
    body.size = {0.55f, 1.5f, 0.55f};
    body.color = kPersonColor;
    item.fallback.push_back(body);
    DrawItem head = body;
    head.shape = Shape::Sphere;
    head.position = o.position() + Vec3{0, 1.7f, 0};
    head.size = {0.32f, 0.32f, 0.32f};
    head.color = {0.93f, 0.76f, 0.6f, 1};
    item.fallback.push_back(head);
    out.push_back(std::move(item));
}

// How far through its stride a walker is: the stride follows the ground it covered since the last
// snapshot; a walker whose animator says it runs strides out even while it turns on the spot.
const SnapshotMemory::Stride* step_stride(const engine::GameObject& o, SnapshotMemory* memory, float dt) {
    if (!memory) return nullptr;
    auto [it, fresh] = memory->strides.try_emplace(&o);
    auto& s = it->second;
    Vec3 now = o.position();
    Vec3 moved = now - s.last;
    moved.y = 0;
    s.last = now;
    if (fresh || dt <= 0) return &s;
    const float distance = std::min(moved.length(), 2.0f);
    const auto* animator = o.get_component<media::Animator>();
    const bool running = animator && animator->get_bool("IsRunning");
    const float speed = distance / dt;
    const float want = std::clamp(speed / 1.4f, running ? 0.6f : 0.0f, 1.0f);
    s.amount += (want - s.amount) * std::min(1.0f, dt * 8);
    s.phase = std::fmod(
        s.phase + (distance / kStrideLength + (running && distance < 1e-3f ? dt : 0)) * 2 * engine::kPi,
        2 * engine::kPi);
    return &s;
}

bool unturned_solid_box(const DrawItem& item) {
    return item.shape == Shape::Box && !item.translucent && std::abs(item.rotation.w) >= 0.9999f;
}

// An unturned solid box that lies wholly inside one of the scenery's unturned solid boxes.
bool hidden_inside(const DrawItem& item, const std::vector<DrawItem>& scenery) {
    constexpr float kSlack = 0.02f;
    if (!unturned_solid_box(item)) return false;
    for (const DrawItem& s : scenery) {
        if (!unturned_solid_box(s)) continue;
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
            auto get = [axis](Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
            float lo = get(item.position) - get(item.size) / 2, hi = get(item.position) + get(item.size) / 2;
            float slo = get(s.position) - get(s.size) / 2, shi = get(s.position) + get(s.size) / 2;
            inside = lo >= slo - kSlack && hi <= shi + kSlack;
        }
        if (inside) return true;
    }
    return false;
}

std::optional<FollowTarget> find_target(engine::Engine& engine) {
    packages::VehicleController* car = nullptr;
    packages::WalkingCharacter* walker = nullptr;
    if (auto* manager = packages::EnterExitManager::instance(engine); manager && manager->has_record()) {
        car = manager->current_vehicle();
        if (!car) walker = manager->character();
    }
    if (!car && !walker) {
        if (auto* scene_manager = packages::VehicleSceneManager::find(engine))
            car = scene_manager->player_vehicle();
    }
    if (!car && !walker) walker = engine.find_first<packages::WalkingCharacter>();
    if (car && car->object().active_in_hierarchy())
        return FollowTarget{
            car->object().position(), car->object().rotation(), true, car->speed(), &car->object(), true};
    if (walker && walker->object().active_in_hierarchy())
        return FollowTarget{walker->object().position(), walker->object().rotation(), false, 0,
                            &walker->object()};
    if (auto* t = engine.find_first<CameraTarget>())
        return FollowTarget{t->object().position(), t->object().rotation(), t->vehicle, 0, &t->object()};
    return std::nullopt;
}

}  // namespace

std::uint64_t SceneSnapshot::signature() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    std::function<void(const DrawItem&)> add = [&](const DrawItem& i) {
        for (float f : {i.position.x,       i.position.y,       i.position.z,       i.rotation.x,
                        i.rotation.y,       i.rotation.z,       i.rotation.w,       i.size.x,
                        i.size.y,           i.size.z,           i.color.r,          i.color.g,
                        i.color.b,          i.color.a,          i.model_position.x, i.model_position.y,
                        i.model_position.z, i.model_rotation.x, i.model_rotation.y, i.model_rotation.z,
                        i.model_rotation.w, i.model_scale.x,    i.model_scale.y,    i.model_scale.z,
                        i.pose.wheel_turn,  i.pose.steer,       i.pose.walk_phase,  i.pose.walk_amount,
                        i.pose.glow})
            mix(f);
        mix(static_cast<float>(i.shape) + (i.visible ? 8.0f : 0.0f) + (i.translucent ? 16.0f : 0.0f));
        for (const std::string* text : {&i.model, &i.node, &i.texture})
            h = (h ^ std::hash<std::string>{}(*text)) * 1099511628211ull;
        for (const auto& f : i.fallback) add(f);
    };
    mix(static_cast<float>(items.size()));
    for (const auto& item : items) add(item);
    return h;
}

SceneSnapshot take_scene_snapshot(engine::Engine& engine, SnapshotMemory* memory) {
    SceneSnapshot snap;
    const double now = engine.time().time;
    const float dt = memory ? static_cast<float>(std::max(now - memory->time, 0.0)) : 0.0f;
    for (auto* car : engine.find_all<packages::VehicleController>()) {
        if (!car->enabled()) continue;
        float turn = 0;
        if (memory) {
            float& t = memory->wheel_turn[car];
            t = std::fmod(t + car->forward_speed() * dt / std::max(car->wheel_radius, 0.05f),
                          2 * engine::kPi);
            turn = t;
        }
        add_car(*car, turn, snap.items);
    }
    if (memory) memory->time = now;
    // Every walker counts for the places, drawn or not, so one switching on changes no other's colour.
    std::size_t walkers = 0;
    auto person = [&](const engine::Component& walker) {
        const std::size_t place = walkers++;
        const engine::GameObject& o = walker.object();
        if (walker.enabled() && !o.get_component<MeshHint>())
            add_person(o, place, step_stride(o, memory, dt), snap.items);
    };
    for (auto* walker : engine.find_all<packages::PathFollower>()) person(*walker);
    for (auto* walker : engine.find_all<packages::WalkingCharacter>()) person(*walker);
    for (auto* hint : engine.find_all<MeshHint>()) {
        if (!hint->enabled()) continue;
        const engine::GameObject& o = hint->object();
        DrawItem item;
        item.shape = hint->shape;
        item.rotation = o.rotation();
        item.position = o.position() + item.rotation.rotate(scaled(hint->offset, o.local_scale()));
        item.size = scaled(hint->size, o.local_scale());
        item.color = hint->color;
        item.translucent = hint->translucent || hint->color.a < 1;
        item.texture = hint->texture;
        item.texture_size = hint->texture_size;
        item.texture_origin = item.position - item.size * 0.5f;
        if (!hint->model.empty()) {
            item.model = hint->model;
            item.model_position = o.position();
            item.model_rotation = o.rotation();
            item.model_scale = scaled(hint->model_scale, o.local_scale());
            if (hint->pulse) {
                const float wave = std::sin(static_cast<float>(now) * kPulseRate);
                item.pose.glow = 1.0f + 0.35f * wave;
                item.model_scale = item.model_scale * (1.0f + 0.025f * wave);
            }
        }
        snap.items.push_back(item);
    }
    for (auto* c : engine.find_all<physics::Collider>()) {
        if (!c->enabled()) continue;
        if (auto* hint = c->object().get_component<MeshHint>(); hint && hint->enabled()) continue;
        // Cars and people have shapes of their own; a volume that only senses what enters it shows
        // nothing (what marks a zone is a hint of its own).
        const engine::GameObject& o = c->object();
        if (c->is_trigger) continue;
        if (o.get_component<packages::VehicleController>() || o.get_component<packages::WalkingCharacter>() ||
            o.get_component<packages::PathFollower>())
            continue;
        add_collider(*c, snap.items);
    }
    std::vector<DrawItem> scenery;
    for (const Scenery* s : engine.find_all<Scenery>())
        if (s->enabled()) scenery.insert(scenery.end(), s->items.begin(), s->items.end());
    for (auto& item : scenery) item.still = true;
    if (!scenery.empty()) {
        // Shapes that the scenery draws over (the ground's and the buildings' colliders) cost the software
        // renderer a screenful of pixels each and show nothing.
        std::erase_if(snap.items, [&](const DrawItem& item) { return hidden_inside(item, scenery); });
        snap.items.insert(snap.items.end(), scenery.begin(), scenery.end());
    }
    snap.target = find_target(engine);
    return snap;
}

}  // namespace limo::render
