#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class btRigidBody;

namespace limo::physics {

// Makes its object a moving body: dynamic (moved by the simulation, its pose written back to the object
// after every step) or kinematic (moved only by setting the object's transform). Its shape is made of
// the solid colliders of its object and of its children that have no rigidbody of their own.
// Objects without a rigidbody are static. Setting the object's transform moves the body on the next step.
class Rigidbody : public engine::Component {
  public:
    Rigidbody() = default;
    explicit Rigidbody(float body_mass, bool kinematic = false) : mass(body_mass), is_kinematic(kinematic) {}
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.0f;
    bool is_kinematic = false;
    // Never moved by anything: its colliders are one still body, which the simulation spends nothing on a
    // step (unlike a kinematic one) and which tests only against what moves. Setting the object's
    // transform still moves it.
    bool is_static = false;
    float linear_damping = 0.0f;
    float angular_damping = 0.05f;
    float friction = 0.5f;
    float restitution = 0.0f;

    // World velocity of the body (zero for a body not in the world).
    engine::Vec3 velocity() const;
    void set_velocity(engine::Vec3 v);
    engine::Vec3 angular_velocity() const;
    void set_angular_velocity(engine::Vec3 w);
    // Stops the body at once: linear and angular velocity zero.
    void stop() {
        set_velocity({});
        set_angular_velocity({});
    }
    // Length of the linear velocity, in units per second.
    float speed() const { return velocity().length(); }
    // Adds a force (newtons) at the centre of mass, applied over the next step.
    void add_force(engine::Vec3 force);

    // The Bullet body while the rigidbody is in the world, else null. For packages built on Bullet.
    btRigidBody* bullet_body() const;

    void on_enabled() override;
    void on_disabled() override;
    void on_destroyed() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;
    bool in_world_ = false;
};

}  // namespace limo::physics
