#pragma once

#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/packages/vehicle_input.h"

namespace limo::engine {
class GameObject;
}

namespace limo::packages {

class VehicleRig;

// A car on Bullet's ray-cast vehicle: four wheels, engine force, brake, steering and a top speed.
// Needs a Rigidbody (dynamic) and a solid collider (the chassis) on its object. While `can_control` is
// off it ignores all input and holds the brake. Input comes from the autopilot when one is set, else,
// while `keyboard_input` is on, from the game controller when it is in use (left stick steers, right
// trigger throttle, left trigger brake, stick pulled back reverses) or the keyboard (arrows or WASD,
// space to brake).
class VehicleController : public engine::Component {
  public:
    using Autopilot = std::function<VehicleInput(const VehicleController&)>;

    VehicleController();
    VehicleController(const VehicleController& other);
    ~VehicleController() override;

    bool can_control = true;
    bool keyboard_input = true;
    float top_speed = 20.0f;           // units per second
    float max_engine_force = 6000.0f;  // newtons, over all driven wheels
    float max_brake_force = 48.0f;     // per wheel, Bullet brake units: about 1 g from the top speed
    float idle_brake = 5.0f;           // rolling resistance when nothing is pressed
    float max_steer_degrees = 30.0f;
    // Wheel layout in the car's local space: half the track, front and rear axle, height of the mounts.
    float half_track = 0.8f;
    float front_axle = 1.3f;
    float rear_axle = -1.3f;
    float mount_height = 0.0f;
    float wheel_radius = 0.4f;
    float suspension_rest = 0.3f;
    float suspension_stiffness = 40.0f;
    float suspension_damping = 7.0f;  // relaxation; about critical for the stiffness
    float suspension_compression = 5.0f;
    float friction_slip = 1.5f;
    // The car's camera, shown while a driver sits in it (optional).
    engine::GameObject* camera = nullptr;

    // Drives the car from `autopilot` instead of the keyboard; an empty function gives it back.
    void set_autopilot(Autopilot autopilot) { autopilot_ = std::move(autopilot); }
    bool has_autopilot() const { return static_cast<bool>(autopilot_); }
    // Velocity of the car on its last physics step, units per second.
    engine::Vec3 velocity() const;
    // Speed along the car's forward axis (negative when reversing), units per second.
    float forward_speed() const;
    // Length of the car's velocity, units per second.
    float speed() const;
    // The input the car applied on its last physics step.
    const VehicleInput& applied_input() const { return applied_; }
    // True when the wheel touched the ground on the last step (0, 1 front left/right; 2, 3 rear).
    bool wheel_on_ground(int wheel) const;

    void on_enabled() override;
    void on_frame() override;
    void on_disabled() override;

  private:
    friend class VehicleRig;
    VehicleInput read_input() const;

    Autopilot autopilot_;
    VehicleInput wanted_;  // from the last frame tick, applied at each following step
    VehicleInput applied_;
    engine::Vec3 step_velocity_;
    std::unique_ptr<VehicleRig> rig_;
};

}  // namespace limo::packages
