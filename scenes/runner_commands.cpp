#include "scenes/runner_commands.h"

#include "platform/adnet/ad_commands.h"
#include "platform/packages/teleport_command.h"
#include "scenes/gameplay_scene.h"
#include "scenes/track_scene.h"

namespace limo::scenes {

void add_game_commands(runner::Runner& runner) {
    auto targets = gameplay_teleport_targets();
    targets.finish = track_finish_target;
    packages::add_teleport_command(runner, std::move(targets));
    adnet::add_ad_commands(runner);
}

}  // namespace limo::scenes
