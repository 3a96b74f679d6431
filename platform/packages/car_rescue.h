#pragma once

#include "platform/engine/component.h"
#include "platform/media/keyboard.h"

namespace limo::packages {

class VehicleController;

// Puts the player's car back on the road. While the car lies on its side or roof, or has been stuck for
// `stuck_seconds` with the throttle held, a press of `key` (R; the controller's Y presses it too) puts it on
// the nearest point of the scene's road network, upright, facing along the road, at rest. At any other
// time the key does nothing.
class CarRescue : public engine::Component {
  public:
    media::Key key = media::Key::R;
    double stuck_seconds = 3.0;
    float stuck_speed = 0.5f;  // slower than this, units per second, with the throttle held, is stuck
    float upright = 0.5f;      // the car's up axis less upright than this (its y) lies on its side or roof
    float lift = 0.2f;         // how far above the road the car is put down

    // True while the car may be put back.
    bool needed() const;
    // Puts the car back now, whatever state it is in; false when there is no car or no road.
    bool rescue();
    int rescues() const { return rescues_; }
    void time_state(std::vector<double>& out) const override { out.push_back(stuck_for_); }

    void on_frame() override;

  private:
    VehicleController* car() const;

    double stuck_for_ = 0;
    int rescues_ = 0;
};

}  // namespace limo::packages
