#include "platform/render/scene_snapshot.h"

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/camera_target.h"

#ifdef LIMO_RENDER_PHYSICS
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#endif
#ifdef LIMO_RENDER_PACKAGES
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#endif

namespace limo::render {

using engine::Vec3;

namespace {

Vec3 scaled(Vec3 a, Vec3 s) { return {a.x * s.x, a.y * s.y, a.z * s.z}; }

#ifdef LIMO_RENDER_PHYSICS
// Colliders carry no colour: pick one from what the object is, so the same object keeps its colour.
ui::Color collider_color(const engine::GameObject& o, bool trigger) {
    if (trigger) return {1.0f, 0.85f, 0.2f, 0.35f};
    if (o.compare_tag("Player")) return {0.15f, 0.15f, 0.18f, 1};
    std::size_t h = std::hash<std::string>{}(o.name());
    auto channel = [&](int shift) { return 0.45f + 0.4f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1};
}

void add_collider(const physics::Collider& c, std::vector<DrawItem>& out) {
    const engine::GameObject& o = c.object();
    Vec3 scale = o.local_scale();
    DrawItem item;
    item.rotation = o.rotation();
    item.position = o.position() + item.rotation.rotate(scaled(c.center, scale));
    item.color = collider_color(o, c.is_trigger);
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
    out.push_back(item);
}
#endif

std::optional<FollowTarget> find_target(engine::Engine& engine) {
#ifdef LIMO_RENDER_PACKAGES
    packages::VehicleController* car = nullptr;
    packages::WalkingCharacter* walker = nullptr;
    if (auto* manager = packages::EnterExitManager::instance(engine); manager && manager->has_record()) {
        car = manager->current_vehicle();
        if (!car) walker = manager->character();
    }
    if (!car && !walker) {
        if (auto* scene_manager = packages::VehicleSceneManager::find(engine)) car = scene_manager->player_vehicle();
    }
    if (!car && !walker) walker = engine.find_first<packages::WalkingCharacter>();
    if (car && car->object().active_in_hierarchy())
        return FollowTarget{car->object().position(), car->object().rotation(), true, car->speed()};
    if (walker && walker->object().active_in_hierarchy())
        return FollowTarget{walker->object().position(), walker->object().rotation(), false, 0};
#endif
    if (auto* t = engine.find_first<CameraTarget>())
        return FollowTarget{t->object().position(), t->object().rotation(), t->vehicle, 0};
    return std::nullopt;
}

}  // namespace

SceneSnapshot take_scene_snapshot(engine::Engine& engine) {
    SceneSnapshot snap;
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
        snap.items.push_back(item);
    }
#ifdef LIMO_RENDER_PHYSICS
    for (auto* c : engine.find_all<physics::Collider>()) {
        if (!c->enabled()) continue;
        if (auto* hint = c->object().get_component<MeshHint>(); hint && hint->enabled()) continue;
        add_collider(*c, snap.items);
    }
#endif
    snap.target = find_target(engine);
    return snap;
}

}  // namespace limo::render
