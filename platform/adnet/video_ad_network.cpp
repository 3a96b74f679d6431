#include "platform/adnet/video_ad_network.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/published_test_ids.h"
#include "platform/engine/engine.h"

namespace limo::adnet {

namespace {
constexpr std::uint64_t kVideoSeedSalt = 0x564944454f4e4554ULL;  // see SimulatedAdNetwork
}  // namespace

VideoAdNetwork::VideoAdNetwork(engine::Engine& engine)
    : SimulatedAdNetwork(engine, 2.0, 0.012, kVideoSeedSalt) {
    placements_[video_placements::kDefault];
    placements_[video_placements::kRewardedVideo];
    frame_end_ = engine_.add_frame_end_listener([this] { loads_.run_due(now()); });
}

VideoAdNetwork::~VideoAdNetwork() {
    // Once alive_ is gone, result callbacks still waiting in the engine's queue do nothing when
    // they run.
    alive_.reset();
    if (showing_.active) screen_.remove_full_screen(this);
}

void VideoAdNetwork::initialize(std::string game_id, bool test_mode) {
    // An empty id returns before initialized_ is set, so a later call with a real id still takes
    // effect.
    if (initialized_ || game_id.empty()) return;
    initialized_ = true;
    game_id_ = std::move(game_id);
    test_mode_ = test_mode;
    for (auto& [name, placement] : placements_) load_placement(name);
}

bool VideoAdNetwork::is_ready() const {
    return is_ready(video_placements::kDefault);
}

bool VideoAdNetwork::is_ready(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it != placements_.end() && it->second.ready;
}

void VideoAdNetwork::show() {
    show(video_placements::kDefault, {});
}

void VideoAdNetwork::show(const std::string& placement, ShowOptions options) {
    if (showing_.active) return;
    if (!is_ready(placement)) {
        // Posted, so the callback runs when a frame drains the queue and not inside show.
        if (options.result_callback)
            engine_.post([alive = std::weak_ptr<int>(alive_), callback = std::move(options.result_callback)] {
                if (!alive.expired()) callback(ShowResult::Failed);
            });
        return;
    }
    placements_[placement].ready = false;
    showing_ = {true, placement, now(), std::move(options.result_callback)};
    screen_.push_full_screen(
        this,
        {AdNetworkKind::Video, AdScreen::FullScreenKind::Video, placement, video_length_,
         loads_.inventory().value(placement)},
        [this](AdScreen::CloseReason reason) { close(reason == AdScreen::CloseReason::Command); }, {});
}

void VideoAdNetwork::close(bool by_command) {
    if (!showing_.active) return;
    // Moved out and cleared first, so a second close returns at the check above.
    Showing shown = std::move(showing_);
    showing_ = {};
    const bool watched = by_command || now() - shown.started + 1e-9 >= video_length_;
    const ShowResult result = watched ? ShowResult::Finished : ShowResult::Skipped;
    if (shown.callback)
        engine_.post([alive = std::weak_ptr<int>(alive_), callback = std::move(shown.callback), result] {
            if (!alive.expired()) callback(result);
        });
    load_placement(shown.placement);
    screen_.remove_full_screen(this);
}

void VideoAdNetwork::add_placement(const std::string& placement) {
    auto [it, added] = placements_.try_emplace(placement);
    // Before initialize a placement is only recorded, and initialize then loads it with the rest.
    if (added && initialized_) load_placement(placement);
}

void VideoAdNetwork::load_placement(const std::string& name) {
    Placement& placement = placements_[name];
    // A placement has at most one request outstanding.
    if (placement.loading) return;
    placement.loading = true;
    const std::uint64_t serial = ++placement.serial;
    loads_.schedule(name, test_mode_, now(), [this, name, serial](const LoadOutcome& outcome) {
        Placement& p = placements_[name];
        if (p.serial != serial) return;
        // Cleared before the retry below, which would otherwise return at its own loading check.
        p.loading = false;
        p.ready = outcome.filled;
        // Like a real video network, it keeps trying to fill a placement it could not fill.
        if (!outcome.filled) load_placement(name);
    });
}

}  // namespace limo::adnet
