/*
 * Times how long the player's car fails to move under throttle and, on a key press, puts a stuck
 * or tipped car back on the road. Each frame updates the timer before testing the key, so needed
 * sees the current value.
 */
#include "platform/packages/car_rescue.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/nav/road_map.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/physics/rigidbody.h"

namespace limo::packages {

VehicleController* CarRescue::car() const {
    if (auto* manager = VehicleSceneManager::find(engine()))
        if (auto* player = manager->player_vehicle()) return player;
    return nullptr;
}

bool CarRescue::needed() const {
    VehicleController* c = car();
    if (!c) return false;
    // The y of the up axis is the cosine of the tilt, so 0.5 means leaning more than 60 degrees.
    return c->object().rotation().up().y < upright || stuck_for_ >= stuck_seconds;
}

bool CarRescue::rescue() {
    VehicleController* c = car();
    nav::RoadMap* roads = nav::RoadMap::find(engine());
    if (!c || !roads || roads->network.empty()) return false;
    engine::GameObject& o = c->object();
    // The snap itself has no distance limit, so a car far off the map is still brought back.
    nav::RoadPoint at = roads->network.snap(o.position());
    // Along the road, the way the car was heading as near as it can be told.
    engine::Vec3 along{at.direction.x, 0, at.direction.z};
    engine::Vec3 heading = o.rotation().forward();
    // An edge's direction depends only on its node order, so it is flipped when the car was facing
    // more against it than along it.
    if (engine::dot(along, heading) < 0) along = -along;
    o.set_position_and_rotation(at.point + engine::Vec3{0, lift, 0}, engine::Quat::look_along(along));
    if (auto* body = o.get_component<physics::Rigidbody>()) body->stop();
    stuck_for_ = 0;
    ++rescues_;
    log(fmt::format("Rescue: the car is back on the road at {:.0f}, {:.0f}", at.point.x, at.point.z));
    return true;
}

void CarRescue::on_frame() {
    VehicleController* c = car();
    if (!c) {
        stuck_for_ = 0;
        return;
    }
    bool pushing = std::abs(c->applied_input().throttle) > 0.5f && c->can_control;
    // A single frame at stuck_speed or faster, with the throttle eased or without control, starts
    // the count again.
    stuck_for_ = pushing && c->speed() < stuck_speed ? stuck_for_ + engine().time().delta : 0;
    if (engine().service<media::Keyboard>().went_down(key) && needed()) rescue();
}

}  // namespace limo::packages
