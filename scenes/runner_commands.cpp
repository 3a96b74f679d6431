#include "scenes/runner_commands.h"

#include "platform/adnet/ad_commands.h"
#include "platform/packages/teleport_command.h"
#include "scenes/gameplay_scene.h"

namespace limo::scenes {

void add_game_commands(runner::Runner& runner) {
    packages::add_teleport_command(runner, gameplay_teleport_targets());
    adnet::add_ad_commands(runner);
}

}  // namespace limo::scenes
