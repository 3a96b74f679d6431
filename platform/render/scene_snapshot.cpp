#include "platform/render/scene_snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera_target.h"
#include "platform/scenery/render_proxy.h"

namespace limo::render {

using engine::Vec3;

namespace {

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

// Clothing colours of the people without a colour of their own, by their place among the scene's people,
// so a person keeps its colour.
ui::Color clothing(std::size_t person) {
    static constexpr ui::Color kClothes[] = {{0.22f, 0.36f, 0.85f, 1}, {0.80f, 0.22f, 0.20f, 1},
                                             {0.20f, 0.62f, 0.36f, 1}, {0.90f, 0.70f, 0.20f, 1},
                                             {0.55f, 0.30f, 0.65f, 1}, {0.92f, 0.92f, 0.90f, 1}};
    return kClothes[person % std::size(kClothes)];
}

// What a proxy says, with its wheels rolled `turn` radians (and the parts of its plain wheels turned with
// them) or its limbs at `stride`.
void add_proxy(const RenderProxy& proxy, float turn, const SnapshotMemory::Stride* stride,
               std::vector<DrawItem>& out) {
    const engine::GameObject& o = proxy.object();
    DrawItem item = proxy.look;
    item.fallback = proxy.plain;
    if (proxy.kind == RenderProxy::Kind::Rolling) {
        item.pose.wheel_turn = turn;
        for (const scenery::ProxyWheel& wheel : proxy.wheels) {
            // Rolled about the axle (x), then steered about the up axis.
            const engine::Quat rolled = engine::Quat::yaw(wheel.steers ? item.pose.steer : 0) *
                                        engine::Quat::axis_angle({1, 0, 0}, turn);
            DrawItem part = wheel.shape;
            part.rotation = o.rotation() * (rolled * wheel.shape.rotation);
            part.position = o.position() + o.rotation().rotate(wheel.mount);
            item.fallback.push_back(part);
        }
    } else if (stride) {
        item.pose.walk_phase = stride->phase;
        item.pose.walk_amount = stride->amount;
    }
    out.push_back(std::move(item));
}

// How far through its stride a person is: the stride follows the ground it covered since the last
// snapshot; a person who runs strides out even while turning on the spot.
const SnapshotMemory::Stride* step_stride(const RenderProxy& proxy, SnapshotMemory* memory, float dt) {
    if (!memory) return nullptr;
    const engine::GameObject& o = proxy.object();
    auto [it, fresh] = memory->strides.try_emplace(&proxy);
    auto& s = it->second;
    Vec3 now = o.position();
    Vec3 moved = now - s.last;
    moved.y = 0;
    s.last = now;
    if (fresh || dt <= 0) return &s;
    const float distance = std::min(moved.length(), 2.0f);
    const bool running = proxy.running;
    const float speed = distance / dt;
    const float want = std::clamp(speed / 1.4f, running ? 0.6f : 0.0f, 1.0f);
    s.amount += (want - s.amount) * std::min(1.0f, dt * 8);
    s.phase = std::fmod(
        s.phase + (distance / kStrideLength + (running && distance < 1e-3f ? dt : 0)) * 2 * engine::kPi,
        2 * engine::kPi);
    return &s;
}

// w is the cosine of half the angle, so 0.9999 allows a turn of about 1.6 degrees. The absolute
// value is needed because a quaternion and its negative are the same rotation.
bool unturned_solid_box(const DrawItem& item) {
    return item.shape == Shape::Box && !item.translucent && std::abs(item.rotation.w) >= 0.9999f;
}

// An unturned solid box that lies wholly inside one of the scenery's unturned solid boxes.
bool hidden_inside(const DrawItem& item, const std::vector<DrawItem>& scenery) {
    // Lets a box stick out by this much on each side and still count as inside, so flush faces
    // pass despite rounding.
    constexpr float kSlack = 0.02f;
    if (!unturned_solid_box(item)) return false;
    for (const DrawItem& s : scenery) {
        if (!unturned_solid_box(s)) continue;
        bool inside = true;
        // Comparing intervals axis by axis is valid only because both boxes are unturned. One
        // scenery box must cover the item alone; two that cover it together do not count.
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

// The proxy that asks the camera to follow it, else the scene's camera mark.
std::optional<FollowTarget> find_target(engine::Engine& engine, const std::vector<RenderProxy*>& proxies) {
    for (const RenderProxy* proxy : proxies)
        if (proxy->follow) {
            const engine::GameObject& o = proxy->object();
            return FollowTarget{o.position(),         o.rotation(), proxy->follow->vehicle,
                                proxy->follow->speed, &o,           proxy->follow->driven};
        }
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
                        i.pose.glow,        i.pose.door_left,   i.pose.door_right})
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
    const std::vector<RenderProxy*> proxies = engine.find_all<RenderProxy>();
    for (RenderProxy* proxy : proxies) proxy->refresh();
    auto drawn = [](const RenderProxy& proxy) {
        return proxy.shown && !proxy.object().get_component<MeshHint>();
    };
    // What rolls, then the people.
    for (const RenderProxy* proxy : proxies) {
        if (proxy->kind != RenderProxy::Kind::Rolling || !drawn(*proxy)) continue;
        float turn = 0;
        if (memory) {
            float& t = memory->wheel_turn[proxy];
            t = std::fmod(t + proxy->roll_speed * dt / std::max(proxy->wheel_radius, 0.05f), 2 * engine::kPi);
            turn = t;
        }
        add_proxy(*proxy, turn, nullptr, snap.items);
    }
    if (memory) memory->time = now;
    // Every person counts for the places, drawn or not, so one switching on changes no other's colour.
    std::size_t people = 0;
    for (RenderProxy* proxy : proxies) {
        if (proxy->kind != RenderProxy::Kind::Walking) continue;
        const std::size_t place = people++;
        if (!drawn(*proxy)) continue;
        add_proxy(*proxy, 0, step_stride(*proxy, memory, dt), snap.items);
        if (!proxy->own_colour) snap.items.back().color = clothing(place);
    }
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
        // What has a proxy is drawn as the proxy says; a volume that only senses what enters it shows
        // nothing (what marks a zone is a hint of its own).
        if (c->is_trigger || c->object().get_component<RenderProxy>()) continue;
        if (c->object().get_component<scenery::Unseen>() ||
            c->attached_object().get_component<scenery::Unseen>())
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
    snap.target = find_target(engine, proxies);
    return snap;
}

}  // namespace limo::render
