#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/engine/math.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace limo::physics {

class Collider;
class Rigidbody;

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Bit mask of one physics layer (0-31), for ray casts.
constexpr std::uint32_t layer_bit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

struct RaycastHit {
    Collider* collider = nullptr;
    engine::Vec3 point;
    engine::Vec3 normal;
    float distance = 0;
};

struct RaycastOptions {
    std::uint32_t layer_mask = kAllLayers;  // layers of the collider's own object that the ray can hit
    bool hit_triggers = false;
    // Colliders of this object, of its children and of the body it carries are not hit (a probe that
    // starts inside its own character).
    const engine::GameObject* ignore = nullptr;
};

// The physics world of an engine: engine.service<PhysicsWorld>(). Runs on Bullet, one step of 0.02 s of
// game time at every fixed step of the engine. Events are collected during a step and delivered after
// it, in this order: trigger entries, trigger stays (one per step for every pair that touches), trigger
// exits, collisions (pairs of solid colliders that start touching, at least one of them on a body).
// Within each kind, events go in the order in which the colliders joined the world.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(engine::Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The first collider hit by a ray from `origin` along `direction` within `length` units.
    std::optional<RaycastHit> raycast(engine::Vec3 origin, engine::Vec3 direction, float length,
                                      std::uint32_t layer_mask = kAllLayers);
    std::optional<RaycastHit> raycast(engine::Vec3 origin, engine::Vec3 direction, float length,
                                      const RaycastOptions& options);

    engine::Vec3 gravity() const;
    void set_gravity(engine::Vec3 g);
    // Number of steps simulated so far.
    std::uint64_t steps() const;
    // Simulates one step and delivers its events (the engine's fixed step calls this).
    void step(double seconds);
    // Brings the world in line with the objects: joins, leaves, moved objects. Runs before every step
    // and every query; packages call it before reading a body.
    void sync();

    // The Bullet world, for packages built on Bullet (the vehicle).
    btDiscreteDynamicsWorld& bullet_world();

    // Membership, called by colliders and rigidbodies as they are enabled and disabled.
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    void add_body(Rigidbody& body);
    void remove_body(Rigidbody& body);
    btRigidBody* bullet_body(const Rigidbody& body);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace limo::physics
