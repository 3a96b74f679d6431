#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace limo::engine {
class GameObject;
}

namespace limo::packages {

// A character on foot: a capsule (give its object a CapsuleCollider) walked by the keyboard (W/S or
// up/down walk, A/D or left/right turn), or by the game controller's left stick while it is in use, as
// long as `keyboard_input` is on. Registers itself with the enter-exit manager when it starts. It does
// not walk into solid colliders ahead of it.
class WalkingCharacter : public engine::Component {
  public:
    float walk_speed = 3.0f;    // units per second
    float turn_speed = 120.0f;  // degrees per second
    float radius = 0.3f;        // keeps this far from what is ahead
    float probe_height = 1.0f;  // height of the forward probe's origin above the character
    bool keyboard_input = true;
    // The character's camera (optional); the forward probe starts from it when set.
    engine::GameObject* camera = nullptr;

    // Where the forward probe starts: the camera's position, else the position raised by `probe_height`.
    engine::Vec3 probe_origin() const;
    // The forward axis of the camera (or of the character when it has none).
    engine::Vec3 probe_direction() const;

    void on_started() override;
    void on_frame() override;
};

}  // namespace limo::packages
