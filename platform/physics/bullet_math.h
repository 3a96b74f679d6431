#pragma once

// The engine's vectors and rotations as Bullet's and back; only the physics module's sources see Bullet.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "platform/engine/math.h"

namespace limo::physics {

inline btVector3 to_bt(engine::Vec3 v) {
    return {v.x, v.y, v.z};
}
inline engine::Vec3 from_bt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion to_bt(engine::Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline engine::Quat from_bt(const btQuaternion& q) {
    return engine::Quat{float(q.w()), float(q.x()), float(q.y()), float(q.z())}.normalized();
}

}  // namespace limo::physics
