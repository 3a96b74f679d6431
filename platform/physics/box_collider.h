#pragma once

#include "platform/physics/collider.h"

namespace limo::physics {

// A box of `size` (full extents, scaled by the object's scale) around `center`.
class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(engine::Vec3 box_size, engine::Vec3 box_center = {}) : size(box_size) {
        center = box_center;
    }

    engine::Vec3 size{1, 1, 1};

    Kind kind() const override { return Kind::Box; }
};

}  // namespace limo::physics
