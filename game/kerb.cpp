#include "game/kerb.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace limo::game {

void Kerb::on_collision(const physics::Collision& collision) {
    if (!collision.object || !collision.object->compare_tag("Player")) return;
    auto* body = collision.object->get_component<physics::Rigidbody>();
    if (!body) return;
    // Away from the kerb, flat: the normal points from the car to the kerb. A car that comes down on top
    // of one has nowhere flat to go.
    engine::Vec3 out{-collision.normal.x, 0, -collision.normal.z};
    const float flat = out.length();
    if (flat < 0.5f) return;
    out = out * (1.0f / flat);
    engine::Vec3 v = body->velocity();
    const float towards = -engine::dot(v, out);
    if (towards >= kPushBelow) return;
    // Whatever took it towards the kerb now takes it back; along the kerb it keeps going.
    if (towards > -kPushBack) v = v + out * (towards + kPushBack);
    body->set_velocity(v);
}

}  // namespace limo::game
