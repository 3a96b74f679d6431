#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace limo::packages::testing {

// A flat road: a static slab whose top is at y = 0.
inline engine::GameObject& make_road(engine::Scene& s) {
    engine::GameObject& road = s.create("Road");
    road.set_position({0, -0.5f, 0});
    road.add_component<physics::BoxCollider>(engine::Vec3{2000, 1, 2000});
    return road;
}

// A car standing on its wheels at about its resting height above the road.
inline engine::GameObject& make_car(engine::Scene& s, std::string name = "Car",
                                    engine::Vec3 at = {0, 0.65f, 0}) {
    engine::GameObject& car = s.create(std::move(name));
    car.set_position(at);
    car.add_component<physics::Rigidbody>(800.0f);
    car.add_component<physics::BoxCollider>(engine::Vec3{1.8f, 0.5f, 4.0f}, engine::Vec3{0, 0.35f, 0});
    car.add_component<VehicleController>();
    return car;
}

}  // namespace limo::packages::testing
