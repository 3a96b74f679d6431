/*
 * Turns stick or key input into a yaw and a straight step along the character's forward axis each
 * frame, and drops the step when a ray meets something ahead. The turn is applied first, so the
 * walk and its rays already use the new heading. The step writes the object's position directly;
 * the physics world only answers the raycasts.
 */
#include "platform/packages/walking_character.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/physics/physics_world.h"

namespace limo::packages {

engine::Vec3 WalkingCharacter::probe_origin() const {
    if (camera) return camera->position();
    return object().position() + engine::Vec3{0, probe_height, 0};
}

engine::Vec3 WalkingCharacter::probe_direction() const {
    return (camera ? camera->rotation() : object().rotation()).forward();
}

void WalkingCharacter::on_started() {
    // A manager that already has a record is left alone, so a character that starts later does not
    // replace it.
    if (auto* manager = EnterExitManager::instance(engine()); manager && !manager->has_record())
        manager->register_character(*this);
}

void WalkingCharacter::on_frame() {
    if (!keyboard_input) return;
    float turn = 0, walk = 0;
    if (auto* pad = engine().find_service<media::Gamepad>(); pad && pad->has_input()) {
        // The left stick walks and turns as far as it is pushed.
        turn = pad->shaped(media::Gamepad::Axis::LeftX);
        walk = -pad->shaped(media::Gamepad::Axis::LeftY);  // pushed away reads negative
    } else if (auto* keys = engine().find_service<media::Keyboard>()) {
        using media::Key;
        // Opposite keys cancel: with W and S both held the walk is 1 - 1 = 0.
        auto axis = [&](Key plus, Key plus2, Key minus, Key minus2) {
            return float((keys->held(plus) || keys->held(plus2)) ? 1 : 0) -
                   float((keys->held(minus) || keys->held(minus2)) ? 1 : 0);
        };
        turn = axis(Key::D, Key::Right, Key::A, Key::Left);
        walk = axis(Key::W, Key::Up, Key::S, Key::Down);
    }
    const float dt = static_cast<float>(engine().time().delta);
    if (turn != 0) object().set_rotation(engine::Quat::yaw(turn * turn_speed * dt) * object().rotation());
    if (walk == 0 || dt == 0) return;

    engine::Vec3 dir = object().forward() * (walk > 0 ? 1.0f : -1.0f);
    // The sign is already in `dir`. With walk 0.5, speed 3 and dt 0.02 the step is 0.03 units.
    const float step = walk_speed * std::abs(walk) * dt;
    physics::RaycastOptions options;
    options.ignore = &object();
    // Feel ahead at knee and at chest height: a kerb-high floor does not stop the walk, a car body does.
    auto& world = engine().service<physics::PhysicsWorld>();
    for (float height : {probe_height * 0.5f, probe_height}) {
        const engine::Vec3 from = object().position() + engine::Vec3{0, height, 0};
        // The ray covers the radius plus the step, 0.3 + 0.03 = 0.33; a hit cancels the whole step
        // rather than shortening it.
        if (world.raycast(from, dir, radius + step, options)) return;
    }
    object().set_position(object().position() + dir * step);
}

}  // namespace limo::packages
