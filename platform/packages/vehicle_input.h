#pragma once

namespace limo::packages {

// One frame of driving input, each value in -1..1 (brake 0..1).
struct VehicleInput {
    float throttle = 0;  // forward > 0, reverse < 0
    float brake = 0;
    float steer = 0;  // right > 0
};

}  // namespace limo::packages
