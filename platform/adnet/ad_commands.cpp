/*
 * Gives the runner text commands to inspect and steer the simulated ad networks. The handlers keep
 * no state: each fetches the services it needs from the runner's engine, acts on them and answers
 * through say(). Bad input to the network command is thrown as a CommandError before a setting is
 * touched, so a refused command changes nothing.
 */
#include "platform/adnet/ad_commands.h"

#include <fmt/format.h>

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/primary_ad_network.h"
#include "platform/adnet/secondary_ad_network.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/engine/engine.h"
#include "platform/runner/runner.h"

namespace limo::adnet {

namespace {

using runner::CommandError;
using runner::Runner;

// Relies on network() having checked the names: any network other than primary or secondary is
// taken as video, and anything but "fill" sets the delay.
void set_inventory(Runner& r, const std::string& network, const std::string& what, double value) {
    auto& engine = r.engine();
    const bool fill = what == "fill";
    if (network == "primary") {
        auto& n = engine.service<PrimaryAdNetwork>();
        fill ? n.set_fill_rate(value) : n.set_load_delay(value);
    } else if (network == "secondary") {
        auto& n = engine.service<SecondaryAdNetwork>();
        fill ? n.set_fill_rate(value) : n.set_load_delay(value);
    } else {
        auto& n = engine.service<VideoAdNetwork>();
        fill ? n.set_fill_rate(value) : n.set_load_delay(value);
    }
}

void ads(Runner& r, const Runner::Args&) {
    auto& screen = r.engine().service<AdScreen>();
    for (auto& line : screen.describe()) r.say("ads " + line);
    for (auto& [slot, loaded] : screen.slot_flags()) r.say(fmt::format("ads slot {} {}", slot, loaded));
    const std::string consent = screen.consent_state();
    // With no consent state to report, the per-network lines are left out too.
    if (consent.empty()) return;
    r.say("ads consent " + consent);
    auto& engine = r.engine();
    const auto handed = [&](const char* name, AdConsent c) {
        r.say(fmt::format("ads consent {} {}", name, consent_name(c)));
    };
    // Each network is asked for the value it holds itself, so the output shows if one differs from
    // the screen's state.
    handed("primary", engine.service<PrimaryAdNetwork>().consent());
    handed("secondary", engine.service<SecondaryAdNetwork>().consent());
    handed("video", engine.service<VideoAdNetwork>().consent());
}

void close_ad(Runner& r, const Runner::Args&) {
    auto& screen = r.engine().service<AdScreen>();
    auto covers = screen.full_screen();
    if (covers.empty()) {
        r.say("no ad to close");
        return;
    }
    // The last entry is taken as the topmost ad, the one close_top() closes. Its network is still
    // read after the close, so the local list must outlive that call.
    const auto& top = covers.back();
    const char* kind = top.kind == AdScreen::FullScreenKind::Interstitial    ? "interstitial"
                       : top.kind == AdScreen::FullScreenKind::RewardedVideo ? "rewarded-video"
                                                                             : "video";
    screen.close_top(AdScreen::CloseReason::Command);
    r.say(fmt::format("closed {} {}", network_name(top.network), kind));
}

void network(Runner& r, const Runner::Args& a) {
    const std::string& name = a[0];
    if (name != "primary" && name != "secondary" && name != "video")
        throw CommandError(fmt::format("unknown network '{}'", name));
    const std::string& what = a[1];
    double value = 0;
    if (what == "fill") {
        value = Runner::to_number(a[2], "RATE");
        // Written as a negated range test so that NaN is refused too: it fails both comparisons,
        // while a plain "below 0 or above 1" would let it through. 0 and 1 are accepted, 1.5 is
        // not.
        if (!(value >= 0 && value <= 1)) throw CommandError("RATE must be between 0 and 1");
    } else if (what == "delay") {
        value = Runner::to_number(a[2], "SECONDS", 0);
    } else {
        throw CommandError(fmt::format("unknown setting '{}'", what));
    }
    set_inventory(r, name, what, value);
    r.say(fmt::format("network {} {} {}", name, what, value));
}

}  // namespace

void add_ad_commands(runner::Runner& runner) {
    // The two numbers bound the argument count: network takes exactly 3, which is why its handler
    // can read a[0] to a[2] without checking.
    runner.add_commands({
        {"ads", "ads", 0, 0, ads},
        {"close-ad", "close-ad", 0, 0, close_ad, true},
        {"network", "network primary|secondary|video fill RATE | delay SECONDS", 3, 3, network, true},
    });
}

}  // namespace limo::adnet
