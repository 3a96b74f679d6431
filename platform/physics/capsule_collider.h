#pragma once

#include "platform/physics/collider.h"

namespace limo::physics {

// An upright capsule (along the object's Y axis) of `radius` and total `height` around `center`.
class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(float capsule_radius, float capsule_height, engine::Vec3 capsule_center = {})
        : radius(capsule_radius), height(capsule_height) {
        center = capsule_center;
    }

    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included

    Kind kind() const override { return Kind::Capsule; }
};

}  // namespace limo::physics
