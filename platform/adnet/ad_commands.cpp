/*
 * Lets runner scripts inspect and steer the simulated ads by text command. Each handler looks up
 * the ad screen or the networks through the engine, acts, and answers with lines that start with a
 * fixed word, so output can be matched. Bad arguments to `network` raise CommandError before
 * anything is changed.
 */
#include "platform/adnet/ad_commands.h"

#include <fmt/format.h>

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/simulated_ad_network.h"
#include "platform/engine/engine.h"
#include "platform/runner/runner.h"

namespace limo::adnet {

namespace {

using runner::CommandError;
using runner::Runner;

void ads(Runner& r, const Runner::Args&) {
    auto& screen = r.engine().service<AdScreen>();
    for (auto& line : screen.describe()) r.say("ads " + line);
    for (auto& [slot, loaded] : screen.slot_flags()) r.say(fmt::format("ads slot {} {}", slot, loaded));
    const std::string consent = screen.consent_state();
    // An empty state ends the report here, leaving out the per-network consent lines as well.
    if (consent.empty()) return;
    r.say("ads consent " + consent);
    for (const auto& [name, network] : simulated_networks(r.engine()))
        r.say(fmt::format("ads consent {} {}", name, consent_name(network->consent())));
}

void close_ad(Runner& r, const Runner::Args&) {
    auto& screen = r.engine().service<AdScreen>();
    auto covers = screen.full_screen();
    if (covers.empty()) {
        r.say("no ad to close");
        return;
    }
    // The last entry is the one on top. `covers` is a local copy, so `top` can still be read for
    // the reply after close_top has run.
    const auto& top = covers.back();
    const char* kind = top.kind == AdScreen::FullScreenKind::Interstitial    ? "interstitial"
                       : top.kind == AdScreen::FullScreenKind::RewardedVideo ? "rewarded-video"
                                                                             : "video";
    screen.close_top(AdScreen::CloseReason::Command);
    r.say(fmt::format("closed {} {}", network_name(top.network), kind));
}

void network(Runner& r, const Runner::Args& a) {
    const std::string& name = a[0];
    SimulatedAdNetwork* network = nullptr;
    for (const auto& named : simulated_networks(r.engine()))
        if (named.name == name) network = named.network;
    if (!network) throw CommandError(fmt::format("unknown network '{}'", name));
    const std::string& what = a[1];
    double value = 0;
    if (what == "fill") {
        value = Runner::to_number(a[2], "RATE");
        // Written as a negated range so that NaN, which fails both comparisons, is refused along
        // with values such as 1.2.
        if (!(value >= 0 && value <= 1)) throw CommandError("RATE must be between 0 and 1");
    } else if (what == "delay") {
        value = Runner::to_number(a[2], "SECONDS", 0);
    } else {
        throw CommandError(fmt::format("unknown setting '{}'", what));
    }
    // Other settings have already thrown, so whatever is not "fill" here is "delay".
    what == "fill" ? network->set_fill_rate(value) : network->set_load_delay(value);
    r.say(fmt::format("network {} {} {}", name, what, value));
}

}  // namespace

// The two numbers bound the argument count: `network` takes exactly three, which is why its
// handler reads a[0] to a[2] unchecked. `network primary fill 0.5` arrives as "primary", "fill"
// and "0.5".
void add_ad_commands(runner::Runner& runner) {
    runner.add_commands({
        {"ads", "ads", 0, 0, ads},
        {"close-ad", "close-ad", 0, 0, close_ad, true},
        {"network", "network primary|secondary|video fill RATE | delay SECONDS", 3, 3, network, true},
    });
}

}  // namespace limo::adnet
