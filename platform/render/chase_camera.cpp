#include "platform/render/chase_camera.h"

#include <algorithm>
#include <cmath>

namespace limo::render {

using engine::Vec3;

const CameraPose& ChaseCamera::update(const FollowTarget* target, double dt) {
    if (!target) {
        following_ = false;
        pose_ = CameraPose{};
        return pose_;
    }
    // Behind along the heading only: the camera does not roll or pitch with the car over a bump.
    Vec3 forward = target->rotation.forward();
    forward.y = 0;
    forward = forward.length() > 1e-4f ? forward.normalized() : Vec3{0, 0, 1};
    float back = target->vehicle ? car_distance : walker_distance;
    float up = target->vehicle ? car_height : walker_height;
    Vec3 look = target->position + Vec3{0, look_height, 0};
    Vec3 wanted = target->position - forward * back + Vec3{0, up, 0};

    // A target that jumped (a teleport, a respawn) is not chased across the map: the camera cuts to it.
    const float jump = 4 * std::max(car_distance, walker_distance);
    if (!following_ || distance(pose_.eye, wanted) > jump) {
        pose_.eye = wanted;
        following_ = true;
    } else {
        float t = 1.0f - std::exp(-follow_rate * static_cast<float>(std::max(dt, 0.0)));
        pose_.eye = engine::lerp(pose_.eye, wanted, t);
    }
    // Never behind a wall: pull the camera in to the first solid thing between it and the target.
    if (obstacles_) {
        float free = std::clamp(obstacles_(look, pose_.eye), 0.0f, 1.0f);
        if (free < 1) pose_.eye = engine::lerp(look, pose_.eye, std::max(free - 0.05f, 0.0f));
    }
    pose_.look_at = look;
    return pose_;
}

}  // namespace limo::render
