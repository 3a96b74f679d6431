#pragma once

#include "platform/engine/math.h"

namespace limo::engine {
class GameObject;
}

namespace limo::physics {

class Collider;

// What a component learns when its collider starts touching another one.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    engine::GameObject* object =
        nullptr;               // the other side: its rigidbody's object, or the collider's own object
    engine::Vec3 point;        // a contact point, in world space
    engine::Vec3 normal;       // contact normal, pointing from the other side to this one
    float relative_speed = 0;  // speed of approach along the normal, units per second
};

}  // namespace limo::physics
