/*
 * Lets a runner command move the player's car or the walking character to a named place, a spawn
 * index or bare coordinates. The command first turns its words into a Placement, asking the game's
 * callbacks for places only they know, then passes it to the car or walker function, which looks
 * up its subject afresh in the engine. Badly formed commands throw CommandError, while a place or
 * subject absent from the scene is just reported with say and nothing moves.
 */
#include "platform/packages/teleport_command.h"

#include <cstdio>
#include <string>

#include "platform/engine/engine.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/runner.h"

namespace limo::packages {

namespace {

// With several cars in the scene the manager's player vehicle wins; the first vehicle found serves
// only when there is no manager or it names no car. Null when the scene has no vehicle at all.
VehicleController* the_car(engine::Engine& engine) {
    if (auto* manager = VehicleSceneManager::find(engine))
        if (auto* player = manager->player_vehicle()) return player;
    return engine.find_first<VehicleController>();
}

// Same order as the_car: the manager's character first, then the first walker found, else null.
WalkingCharacter* the_walker(engine::Engine& engine) {
    if (auto* manager = EnterExitManager::instance(engine))
        if (auto* walker = manager->character()) return walker;
    return engine.find_first<WalkingCharacter>();
}

// Gives two decimals per axis, so (1.5, 0, -3) becomes "1.50 0.00 -3.00". snprintf cuts off huge
// coordinates at the buffer's end instead of overrunning it.
std::string describe(engine::Vec3 p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.2f %.2f %.2f", double(p.x), double(p.y), double(p.z));
    return buffer;
}

}  // namespace

bool teleport_car(engine::Engine& engine, const Placement& place) {
    VehicleController* car = the_car(engine);
    if (!car) return false;
    car->object().set_position_and_rotation(place.position, place.rotation);
    // A teleported car arrives at rest, whatever it was doing before.
    if (auto* body = car->object().get_component<physics::Rigidbody>()) body->stop();
    return true;
}

bool teleport_walker(engine::Engine& engine, const Placement& place) {
    WalkingCharacter* walker = the_walker(engine);
    if (!walker) return false;
    walker->object().set_position_and_rotation(place.position, place.rotation);
    // The body is optional: a walker without a Rigidbody is still moved and still counts as
    // teleported.
    if (auto* body = walker->object().get_component<physics::Rigidbody>()) body->stop();
    return true;
}

// With the default half_track of 0.8 the spot lies 1.8 units from the car's origin, along its left
// side. Empty when there is no car.
std::optional<Placement> beside_car_door(engine::Engine& engine) {
    VehicleController* car = the_car(engine);
    if (!car) return std::nullopt;
    const engine::GameObject& o = car->object();
    // One metre out from the driver's side, turned to face the car: well inside the probe's 1.5.
    const float out = car->half_track + 1.0f;
    engine::Vec3 left = -o.rotation().right();
    engine::Vec3 at = o.position() + left * out;
    // Stand on whatever is under the door, not at the height of the car's origin.
    physics::RaycastOptions options;
    // The car itself must not be taken for the ground under its own door.
    options.ignore = &o;
    // The ray starts 2 units above the car's origin so that ground higher than the origin is found
    // too. With the origin at y = 0.5 it runs from 2.5 down to -7.5; if it hits nothing, the
    // origin's height is kept.
    if (auto ground = engine.service<physics::PhysicsWorld>().raycast(at + engine::Vec3{0, 2, 0}, {0, -1, 0},
                                                                      10, options))
        at.y = ground->point.y;
    return Placement{at, engine::Quat::look_along(-left)};
}

// The command holds its own copy of targets, so whatever the callbacks capture must stay valid for
// as long as the command can run.
void add_teleport_command(runner::Runner& runner, TeleportTargets targets) {
    runner.add_commands(
        {{"teleport", "teleport car|walker zone|trigger|finish|spawn K|X Y Z|car", 0,
          runner::Runner::kAnyCount,
          [targets](runner::Runner& r, const runner::Runner::Args& args) {
              // The word count depends on the target, so it is checked here and in each branch:
              // two words for a named place, three for spawn, four for coordinates.
              if (args.size() < 2) throw runner::CommandError("teleport needs a subject and a target");
              const std::string& who = args[0];
              if (who != "car" && who != "walker")
                  throw runner::CommandError("teleport subject must be car or walker");
              engine::Engine& engine = r.engine();
              const std::string& target = args[1];
              std::optional<Placement> place;
              // Shared by the targets that take no further words. The count is checked before the
              // callback runs, and an unset callback gives the same empty result as a place that
              // is not there.
              auto from = [&](const std::function<std::optional<Placement>(engine::Engine&)>& fn) {
                  if (args.size() != 2)
                      throw runner::CommandError("teleport " + who + " " + target + " takes no more words");
                  return fn ? fn(engine) : std::nullopt;
              };
              if (target == "zone") {
                  place = from(targets.zone);
              } else if (target == "trigger") {
                  place = from(targets.trigger);
              } else if (target == "finish") {
                  place = from(targets.finish);
              } else if (target == "spawn") {
                  if (args.size() != 3)
                      throw runner::CommandError("teleport " + who + " spawn needs an index");
                  int index = runner::Runner::to_int(args[2], "spawn index");
                  place = targets.spawn ? targets.spawn(engine, index) : std::nullopt;
              } else if (target == "car") {
                  if (who != "walker")
                      throw runner::CommandError("only the walker can be teleported to the car");
                  if (args.size() != 2) throw runner::CommandError("teleport walker car takes no more words");
                  place = beside_car_door(engine);
              } else {
                  // Any unknown word lands here as well, so a misspelt target without two more
                  // words gets the list of valid ones.
                  if (args.size() != 4)
                      throw runner::CommandError(
                          "teleport target must be zone, trigger, finish, spawn K, car or X Y Z");
                  place = Placement{
                      {runner::Runner::to_float(args[1], "X"), runner::Runner::to_float(args[2], "Y"),
                       runner::Runner::to_float(args[3], "Z")},
                      {}};
                  // Keep the heading of what is moved.
                  if (who == "car") {
                      // Without a car the default rotation stays, which does no harm: teleport_car
                      // then fails and the command reports it.
                      if (auto* car = the_car(engine)) place->rotation = car->object().rotation();
                  } else if (auto* walker = the_walker(engine)) {
                      place->rotation = walker->object().rotation();
                  }
              }
              // Coordinates always fill place, so target is a named place here, as in "no finish
              // in this scene".
              if (!place) {
                  r.say("no " + target + " in this scene");
                  return;
              }
              bool moved = who == "car" ? teleport_car(engine, *place) : teleport_walker(engine, *place);
              if (!moved) {
                  r.say("no " + who + " in this scene");
                  return;
              }
              r.say("teleported " + who + " to " + describe(place->position));
          },
          true}});
}

}  // namespace limo::packages
