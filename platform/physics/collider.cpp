/*
 * Ties a collider's membership of the physics world to its component hooks and finds the rigidbody
 * that carries it. Enabling adds the collider; disabling, destroying and the destructor remove it,
 * and a repeated removal returns early because the serial is already 0.
 */
#include "platform/physics/collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace limo::physics {

Collider::~Collider() {
    // A collider freed without its disabled hook (a scene torn down at once) still leaves the world.
    if (serial_ != 0)
        if (auto* world = engine().find_service<PhysicsWorld>()) world->remove_collider(*this);
}

Rigidbody* Collider::attached_rigidbody() const {
    Rigidbody* fallback = nullptr;
    // The nearest body that is in the world wins, even over a closer one that is not.
    for (engine::GameObject* o = &object(); o; o = o->parent())
        if (auto* body = o->get_component<Rigidbody>()) {
            if (body->in_world_) return body;
            if (!fallback) fallback = body;
        }
    return fallback;
}

engine::GameObject& Collider::attached_object() const {
    Rigidbody* body = attached_rigidbody();
    return body ? body->object() : object();
}

void Collider::on_enabled() {
    engine().service<PhysicsWorld>().add_collider(*this);
}

void Collider::on_disabled() {
    if (auto* world = engine().find_service<PhysicsWorld>()) world->remove_collider(*this);
}

void Collider::on_destroyed() {
    on_disabled();
}

}  // namespace limo::physics
