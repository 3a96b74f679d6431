#pragma once

#include <functional>

#include "platform/engine/math.h"
#include "platform/render/scene_snapshot.h"

namespace limo::render {

struct CameraPose {
    engine::Vec3 eye{0, 30, -40};
    engine::Vec3 look_at{0, 0, 0};
};

// A camera behind and above what it follows, catching up smoothly. Tells a car (further back, higher)
// from a walker. With nothing to follow it looks over the map's centre.
class ChaseCamera {
  public:
    // Shortens a camera ray from `from` to `to` that would end inside something solid: returns the
    // fraction 0..1 of the way that is free. Empty: nothing is in the way.
    using Obstacles = std::function<float(engine::Vec3 from, engine::Vec3 to)>;

    float car_distance = 7.5f, car_height = 3.2f;
    float walker_distance = 4.0f, walker_height = 2.2f;
    float look_height = 1.2f;
    float follow_rate = 6.0f;  // per second: how quickly the camera closes the gap

    void set_obstacles(Obstacles obstacles) { obstacles_ = std::move(obstacles); }
    // Moves the camera `dt` seconds towards its place behind `target`; the first target snaps it there.
    const CameraPose& update(const FollowTarget* target, double dt);
    const CameraPose& pose() const { return pose_; }
    // Forgets the target, so the next one snaps (after a scene change).
    void reset() { following_ = false; }

  private:
    CameraPose pose_;
    bool following_ = false;
    Obstacles obstacles_;
};

}  // namespace limo::render
