#pragma once

namespace limo::runner {
class Runner;
}

namespace limo::scenes {

// Adds the script commands that need the game: `teleport` (with the game's places: the live checkpoint zone,
// the guide trigger, the track day's finish, the player spawn points) and the ad commands.
void add_game_commands(runner::Runner& runner);

}  // namespace limo::scenes
