#pragma once

#include "platform/engine/component.h"

namespace limo::game {

// The raised edges of the kerbs along the pavements: they hold the car (tagged "Player") on the road and
// crash nothing. A car that meets one slowly is pushed back the way it came, onto the road; a faster one
// is simply stopped by it.
class Kerb : public engine::Component {
  public:
    // Below this speed towards the kerb (metres a second) the car is pushed back.
    static constexpr float kPushBelow = 6.0f;
    // How fast the push sends it back (metres a second).
    static constexpr float kPushBack = 1.5f;

    void on_collision(const physics::Collision& collision) override;
};

}  // namespace limo::game
