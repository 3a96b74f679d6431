/*
 * Hooks the game into the script runner: places to teleport to, ad and state commands, the route
 * printer and the bot switch. Commands run later, so each handler looks up its services through
 * the runner it is handed, while the bot reports its lines back through that same runner.
 */
#include "scenes/runner_commands.h"

#include <fmt/format.h>

#include "platform/adnet/ad_commands.h"
#include "platform/engine/engine.h"
#include "platform/nav/road_map.h"
#include "platform/packages/teleport_command.h"
#include "platform/replay/state_hash.h"
#include "platform/runner/runner.h"
#include "scenes/bot.h"
#include "scenes/gameplay_scene.h"
#include "scenes/track_scene.h"

namespace limo::scenes {

std::string describe_route(const nav::Route& route) {
    if (!route.found()) return "route none: " + route.reason;
    // Height is left out: length 182.4 over (0,0,10) and (0,4,182) gives "route 182 m: 0,10
    // 0,182".
    std::string line = fmt::format("route {:.0f} m:", route.length);
    for (const engine::Vec3& p : route.points) line += fmt::format(" {:.0f},{:.0f}", p.x, p.z);
    return line;
}

void add_game_commands(runner::Runner& runner) {
    auto targets = gameplay_teleport_targets();
    targets.finish = track_finish_target;
    packages::add_teleport_command(runner, std::move(targets));
    adnet::add_ad_commands(runner);
    replay::add_state_command(runner);
    // Captured by reference, so the runner has to outlive the bot's reporting.
    runner.engine().service<Bot>().report = [&runner](const std::string& line) { runner.say(line); };
    runner.add_commands({
        {"route", "route", 0, 0,
         [](runner::Runner& r, const runner::Runner::Args&) {
             r.say(describe_route(nav::route_to_objective(r.engine())));
         }},
        {"bot", "bot on|off", 1, 1,
         [](runner::Runner& r, const runner::Runner::Args& args) {
             // Thrown before the service is touched, so a wrong word leaves the bot as it was.
             if (args[0] != "on" && args[0] != "off") throw runner::CommandError("bot takes on or off");
             r.engine().service<Bot>().set_on(args[0] == "on");
         },
         true},
    });
}

}  // namespace limo::scenes
