#include "platform/packages/car_rescue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/keyboard.h"
#include "platform/nav/road_map.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "tests/packages/car_fixture.h"

namespace limo::packages {
namespace {

using engine::Quat;
using engine::Vec3;

// A road along z through x = 0 on a flat slab, the player's car on it, and a wall across the road at
// z = 30 for the car to get stuck against.
struct Yard {
    Yard() {
        engine.log().start_capture();
        engine.scenes().add({"Yard",
                             [this](engine::Scene& s) {
                                 testing::make_road(s);
                                 auto& roads = s.create("Roads").add_component<nav::RoadMap>();
                                 roads.network.add_road({0, 0, -100}, {0, 0, 100});
                                 auto& wall = s.create("Wall");
                                 wall.set_position({0, 1, 31});
                                 wall.add_component<physics::Rigidbody>(1.0f, true);
                                 wall.add_component<physics::BoxCollider>(Vec3{40, 2, 1});
                                 auto& manager = s.create("Vehicles");
                                 manager.add_component<VehicleSceneManager>();
                                 rescue = &manager.add_component<CarRescue>();
                                 car = testing::make_car(s).get_component<VehicleController>();
                             },
                             {}});
        engine.scenes().load("Yard");
        engine.run_frames(30);
    }
    void press_rescue() {
        auto& keys = engine.service<media::Keyboard>();
        keys.press(media::Key::R);
        engine.run_frames(1);
        keys.release(media::Key::R);
    }
    void drive_into_the_wall(double seconds) {
        car->object().set_position_and_rotation({2, 0.65f, 28}, Quat{});
        car->set_autopilot([](const VehicleController&) { return VehicleInput{1, 0, 0}; });
        engine.run_frames(static_cast<int>(seconds * 60));
    }
    engine::Engine engine;
    VehicleController* car = nullptr;
    CarRescue* rescue = nullptr;
};

struct Case {
    const char* name;
    Quat pose;
    double pushing_seconds;  // against the wall with the throttle held, before the key
    bool rescued;
};

const Case kCases[] = {
    {"on its roof", Quat::euler(0, 30, 180), 0, true},
    {"on its side", Quat::euler(0, -20, 90), 0, true},
    {"upright and free", Quat::yaw(30), 0, false},
    {"stuck against the wall for 3 s", Quat{}, 3.5, true},
    {"against the wall for only 2 s", Quat{}, 2.0, false},
};

TEST(CarRescue, PutsTheCarBackOnTheRoadOnlyWhenItNeedsIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Yard yard;
        if (c.pushing_seconds > 0) {
            yard.drive_into_the_wall(c.pushing_seconds);
        } else {
            yard.car->object().set_position_and_rotation({4, 1.5f, 10}, c.pose);
            yard.engine.run_frames(60);  // let it settle where it lies
        }
        const Vec3 before = yard.car->object().position();
        // The throttle is still held as the key goes down, then let go.
        yard.press_rescue();
        yard.car->set_autopilot({});
        EXPECT_EQ(yard.rescue->rescues(), c.rescued ? 1 : 0);
        yard.engine.run_frames(59);  // within a second of the press
        const engine::GameObject& o = yard.car->object();
        if (c.rescued) {
            EXPECT_GT(o.rotation().up().y, 0.95f);
            EXPECT_NEAR(o.position().x, 0, 0.3f);  // on the road's line
            EXPECT_LT(yard.car->speed(), 0.5f);
            // Facing along the road.
            EXPECT_GT(std::abs(o.rotation().forward().z), 0.95f);
        } else {
            EXPECT_LT(engine::distance(o.position(), before), 1.0f);
        }
    }
}

TEST(CarRescue, FacesTheWayTheCarWasHeading) {
    Yard yard;
    yard.car->object().set_position_and_rotation({3, 1.5f, 0}, Quat::euler(0, 160, 180));
    yard.engine.run_frames(60);
    ASSERT_TRUE(yard.rescue->needed());
    yard.press_rescue();
    EXPECT_LT(yard.car->object().rotation().forward().z, -0.95f);
}

}  // namespace
}  // namespace limo::packages
