/*
 * Takes one full-screen ad from load to close. A load goes to the network and comes back through
 * complete_load, which makes show possible; show puts the ad on the AdScreen with a callback that
 * leads to close. The ways off the screen, close, end_without_close and on_dispose, each clear
 * showing_ first, so the first to run wins and a later one returns at once. The game's handlers
 * are handed to dispatch and not called on the spot.
 */
#include "platform/adnet/secondary_full_screen_ad.h"

#include "platform/adnet/secondary_ad_network.h"

namespace limo::adnet {

SecondaryFullScreenAd::SecondaryFullScreenAd(SecondaryAdNetwork& network, std::string placement_id,
                                             AdScreen::FullScreenKind kind)
    : SecondaryAd(network, std::move(placement_id)), kind_(kind) {}

SecondaryFullScreenAd::~SecondaryFullScreenAd() {
    if (showing_ && network_alive()) {
        if (network_->showing() == this) network_->set_showing(nullptr);
        network_->screen().remove_full_screen(this);
    }
}

void SecondaryFullScreenAd::load() {
    if (is_disposed() || !network_alive()) return;
    // With two loads in flight, the answer to the first carries serial 1 while load_serial_ is 2,
    // and complete_load drops it.
    const std::uint64_t serial = ++load_serial_;
    // A weak reference, so a pending load does not keep a dropped ad alive.
    std::weak_ptr<SecondaryAd> weak = weak_from_this();
    network_->schedule_load(placement_id(), [weak, serial](const LoadOutcome& outcome) {
        if (auto self = std::static_pointer_cast<SecondaryFullScreenAd>(weak.lock()))
            self->complete_load(serial, outcome);
    });
}

void SecondaryFullScreenAd::complete_load(std::uint64_t serial, const LoadOutcome& outcome) {
    if (is_disposed() || serial != load_serial_) return;
    if (outcome.filled) {
        loaded_ = true;
        // A new fill makes the ad valid again after an earlier show; a failed load leaves both
        // flags as they were.
        shown_ = false;
        dispatch([this] {
            if (on_loaded) on_loaded();
        });
    } else {
        dispatch([this, error = outcome.error] {
            if (on_failed) on_failed(error);
        });
    }
}

bool SecondaryFullScreenAd::show() {
    if (!is_valid() || !network_alive()) return false;
    AdScreen& screen = network_->screen();
    if (screen.covered_by(AdNetworkKind::Secondary)) return false;
    shown_ = true;
    showing_ = true;
    shown_at_ = network_->now();
    network_->set_showing(this);
    // The screen keeps the ad alive while it is up, whatever the game does with its reference.
    auto self = std::static_pointer_cast<SecondaryFullScreenAd>(shared_from_this());
    screen.push_full_screen(
        this,
        {AdNetworkKind::Secondary, kind_, placement_id(),
         kind_ == AdScreen::FullScreenKind::Interstitial ? 0.0 : network_->video_length(),
         network_->inventory().value(placement_id())},
        [self](AdScreen::CloseReason reason) { self->close(reason); },
        [self] {
            self->dispatch([ad = self.get()] {
                if (ad->on_clicked) ad->on_clicked();
            });
        });
    dispatch([this] {
        if (on_impression) on_impression();
    });
    return true;
}

void SecondaryFullScreenAd::close(AdScreen::CloseReason reason) {
    if (!showing_) return;
    // Taking the ad off the screen may release the last reference to it, so keep holds it until
    // the function returns.
    auto keep = shared_from_this();
    showing_ = false;
    if (network_->showing() == this) network_->set_showing(nullptr);
    // A Command close counts as watched at any time. Otherwise, with a length of 30, closing after
    // 29.9 s gives false and after 30 s true; the 1e-9 absorbs rounding.
    const bool watched = reason == AdScreen::CloseReason::Command ||
                         network_->now() - shown_at_ + 1e-9 >= network_->video_length();
    on_close(watched);
    dispatch([this] {
        if (on_closed) on_closed();
    });
    dispatch([this] {
        if (on_activity_destroyed) on_activity_destroyed();
    });
    network_->screen().remove_full_screen(this);
}

void SecondaryFullScreenAd::end_without_close() {
    if (!showing_) return;
    auto keep = shared_from_this();
    showing_ = false;
    if (network_->showing() == this) network_->set_showing(nullptr);
    dispatch([this] {
        if (on_activity_destroyed) on_activity_destroyed();
    });
    network_->screen().remove_full_screen(this);
}

void SecondaryFullScreenAd::on_dispose() {
    if (!showing_) return;
    auto keep = shared_from_this();
    showing_ = false;
    if (network_->showing() == this) network_->set_showing(nullptr);
    network_->screen().remove_full_screen(this);
}

}  // namespace limo::adnet
