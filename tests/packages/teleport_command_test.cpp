/*
 * Feeds teleport lines to a runner and checks where the car or the walker ends up, what is printed
 * and which lines are refused. TeleportScene loads the scene, runs two frames and then registers
 * the command with targets supplied by the test. After that run_line's return value tells an
 * accepted line from an error, and the text collects in the scene's output stream.
 */
#include "platform/packages/teleport_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/runner.h"
#include "tests/packages/car_fixture.h"
#include "tests/support/recorder.h"

namespace limo::packages {
namespace {

using engine::Vec3;

// The runner is constructed from engine and out, so both must stay declared above it: members are
// initialised in declaration order.
struct TeleportScene {
    engine::Engine engine;
    std::ostringstream out;
    runner::Runner runner{engine, out};
    VehicleController* car = nullptr;
    EnterExitManager* manager = nullptr;

    TeleportScene() {
        limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
            s.create("Vehicles").add_component<VehicleSceneManager>();
            manager = &s.create("EnterExit").add_component<EnterExitManager>();
            testing::make_road(s);
            car = testing::make_car(s).get_component<VehicleController>();
            s.create("Walker").set_position({-20, 0, 0});
            s.find("Walker")->add_component<WalkingCharacter>();
        });
        engine.run_frames(2);
        // Zone has one fixed place and spawn knows number 1 alone. Finish is left unset so that a
        // test can ask for a target the scene lacks.
        TeleportTargets targets;
        targets.zone = [](engine::Engine&) {
            return std::optional<Placement>(Placement{{5, 0.65f, 40}, engine::Quat::yaw(90)});
        };
        targets.spawn = [](engine::Engine&, int k) {
            return k == 1 ? std::optional<Placement>(Placement{{-30, 0.65f, 0}, {}}) : std::nullopt;
        };
        add_teleport_command(runner, targets);
    }
};

TEST(TeleportCommandTest, CarGoesToTheGamesTargetsAndArrivesAtRest) {
    TeleportScene scene;
    scene.car->set_autopilot([](const VehicleController&) { return VehicleInput{1, 0, 0}; });
    scene.engine.run_frames(120);
    // The car has to be moving here, or finding it at rest after the teleport would prove nothing.
    ASSERT_GT(scene.car->speed(), 3.0f);
    // Without this the autopilot would press the throttle again in the frame that follows the
    // teleport.
    scene.car->set_autopilot({});
    EXPECT_TRUE(scene.runner.run_line("teleport car zone", 1));
    // Exact equality works because no frame has run since the command, so physics has not yet
    // moved the car.
    EXPECT_EQ(scene.car->object().position(), (Vec3{5, 0.65f, 40}));
    EXPECT_FLOAT_EQ(scene.car->object().get_component<physics::Rigidbody>()->speed(), 0.0f);
    scene.engine.run_frames(1);
    EXPECT_LT(scene.car->speed(), 0.3f);
    EXPECT_NEAR(scene.car->object().position().x, 5.0f, 0.05f);

    EXPECT_TRUE(scene.runner.run_line("teleport car spawn 1", 2));
    EXPECT_NEAR(scene.car->object().position().x, -30.0f, 1e-4f);
    EXPECT_TRUE(scene.runner.run_line("teleport car 1 0.65 2", 3));
    EXPECT_EQ(scene.car->object().position(), (Vec3{1, 0.65f, 2}));
    EXPECT_NE(scene.out.str().find("# teleported car to 1.00 0.65 2.00"), std::string::npos);
}

TEST(TeleportCommandTest, WalkerBesideTheCarFacesItWithinReach) {
    TeleportScene scene;
    ASSERT_TRUE(scene.runner.run_line("teleport walker car", 1));
    scene.engine.run_frames(1);
    // The walker began at x -20, so the manager picking this car shows that the teleport brought
    // it within reach.
    EXPECT_EQ(scene.manager->target_vehicle.get(), scene.car);
}

TEST(TeleportCommandTest, MissingTargetsAnswerAndBadLinesAreErrors) {
    TeleportScene scene;
    EXPECT_TRUE(scene.runner.run_line("teleport car finish", 1));
    EXPECT_NE(scene.out.str().find("# no finish in this scene"), std::string::npos);
    // A spawn number without a place still counts as a good line, unlike the malformed ones below.
    EXPECT_TRUE(scene.runner.run_line("teleport car spawn 4", 2));
    Vec3 before = scene.car->object().position();
    EXPECT_FALSE(scene.runner.run_line("teleport boat zone", 3));
    EXPECT_FALSE(scene.runner.run_line("teleport car 1 two 3", 4));
    EXPECT_FALSE(scene.runner.run_line("teleport car spawn", 5));
    EXPECT_FALSE(scene.runner.run_line("teleport car car", 6));
    EXPECT_EQ(scene.car->object().position(), before);
}

TEST(TeleportCommandTest, PlacesAFloatCannotHoldAreErrorsThatMoveNothing) {
    TeleportScene scene;
    Vec3 before = scene.car->object().position();
    // 1e308 fits a double but not a float, whose limit is about 3.4e38; -1e39 is just past that
    // limit and 1e400 is beyond a double too. The spawn number does not fit in 32 bits.
    const char* lines[] = {"teleport car 1e308 0 0", "teleport car 0 -1e39 0", "teleport walker 0 0 inf",
                           "teleport car 0 0 1e400", "teleport car spawn 99999999999"};
    int number = 0;
    // Numbering starts at 1, which is the line number the message below must carry.
    for (const char* line : lines) EXPECT_FALSE(scene.runner.run_line(line, ++number)) << line;
    EXPECT_EQ(scene.car->object().position(), before);
    EXPECT_NE(scene.out.str().find("# error: line 1: X is too large for a float, not '1e308'"),
              std::string::npos)
        << scene.out.str();
    EXPECT_EQ(scene.out.str().find("teleported"), std::string::npos) << scene.out.str();
}

}  // namespace
}  // namespace limo::packages
