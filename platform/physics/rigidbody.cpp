/*
 * Links a component to its Bullet body, which is looked up through the physics world on each call
 * and never stored here. Enabling and disabling join and leave that world. While the component is
 * out of it, velocity reads give zero, and velocity or force writes are dropped, not kept for
 * later.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace limo::physics {

// in_world_ is left at its default of false, so a copy does not pass for a member of the world its
// source joined.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      is_kinematic(other.is_kinematic),
      is_static(other.is_static),
      linear_damping(other.linear_damping),
      angular_damping(other.angular_damping),
      friction(other.friction),
      restitution(other.restitution) {}

Rigidbody::~Rigidbody() {
    if (in_world_)
        if (auto* world = engine().find_service<PhysicsWorld>()) world->remove_body(*this);
}

btRigidBody* Rigidbody::bullet_body() const {
    if (!in_world_) return nullptr;
    return engine().service<PhysicsWorld>().bullet_body(*this);
}

engine::Vec3 Rigidbody::velocity() const {
    btRigidBody* b = bullet_body();
    return b ? from_bt(b->getLinearVelocity()) : engine::Vec3{};
}

void Rigidbody::set_velocity(engine::Vec3 v) {
    if (btRigidBody* b = bullet_body()) {
        b->setLinearVelocity(to_bt(v));
        // Setting a velocity does not wake a sleeping Bullet body, so without this call it could
        // stay at rest.
        b->activate(true);
    }
}

engine::Vec3 Rigidbody::angular_velocity() const {
    btRigidBody* b = bullet_body();
    return b ? from_bt(b->getAngularVelocity()) : engine::Vec3{};
}

void Rigidbody::set_angular_velocity(engine::Vec3 w) {
    if (btRigidBody* b = bullet_body()) {
        b->setAngularVelocity(to_bt(w));
        b->activate(true);
    }
}

void Rigidbody::add_force(engine::Vec3 force) {
    if (btRigidBody* b = bullet_body()) {
        b->applyCentralForce(to_bt(force));
        b->activate(true);
    }
}

void Rigidbody::on_enabled() {
    engine().service<PhysicsWorld>().add_body(*this);
}

void Rigidbody::on_disabled() {
    if (auto* world = engine().find_service<PhysicsWorld>()) world->remove_body(*this);
}

void Rigidbody::on_destroyed() {
    on_disabled();
}

}  // namespace limo::physics
