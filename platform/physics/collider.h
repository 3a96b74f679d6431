#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace limo::engine {
class GameObject;
}

namespace limo::physics {

class Rigidbody;

// Base of the box, sphere and capsule colliders. A collider is part of the physics world while it is
// enabled and its object is active. A trigger detects what overlaps it and pushes nothing; a solid
// collider belongs to the nearest Rigidbody among its object and its parents, and is static without one.
// Events (on_trigger_enter/stay/exit, on_collision) go to every component of the collider's object and,
// for a child collider of a body, of the body's object too.
class Collider : public engine::Component {
  public:
    enum class Kind { Box, Sphere, Capsule };

    // Offset of the shape from the object's origin, in the object's local space.
    engine::Vec3 center;
    bool is_trigger = false;

    virtual Kind kind() const = 0;

    // The rigidbody that carries this collider, or null for a static collider.
    Rigidbody* attached_rigidbody() const;
    // The object of the attached rigidbody, or the collider's own object when it is static.
    engine::GameObject& attached_object() const;
    // True while the collider takes part in the physics world.
    bool in_world() const { return serial_ != 0; }

    ~Collider() override;
    void on_enabled() override;
    void on_disabled() override;
    void on_destroyed() override;

  protected:
    Collider() = default;
    // A clone copies the shape settings, never the membership of a world.
    Collider(const Collider& other) : Component(other), center(other.center), is_trigger(other.is_trigger) {}

  private:
    friend class PhysicsWorld;
    std::uint64_t serial_ = 0;  // registration number in the world; 0 while not in it
};

}  // namespace limo::physics
