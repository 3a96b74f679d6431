#pragma once

#include <string>

namespace limo::runner {
class Runner;
}
namespace limo::nav {
struct Route;
}

namespace limo::scenes {

// A route as the runner prints it: "route LENGTH m: x,z x,z ...", or "route none: REASON".
std::string describe_route(const nav::Route& route);

// Adds the script commands that need the game: `teleport` (with the game's places: the live checkpoint zone,
// the guide trigger, the track day's finish, the player spawn points), the ad commands and `route` (from the
// player to the live objective).
void add_game_commands(runner::Runner& runner);

}  // namespace limo::scenes
