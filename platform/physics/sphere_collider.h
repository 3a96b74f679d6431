/*
 * Describes a ball-shaped collider by its radius and centre and reports its kind to code that
 * holds a plain Collider.
 */
#pragma once

#include "platform/physics/collider.h"

namespace limo::physics {

// A sphere of `radius` around `center`.
class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    explicit SphereCollider(float sphere_radius, engine::Vec3 sphere_center = {}) : radius(sphere_radius) {
        // An inherited member cannot go in the initialiser list.
        center = sphere_center;
    }

    float radius = 0.5f;

    Kind kind() const override { return Kind::Sphere; }
};

}  // namespace limo::physics
