/*
 * Takes a full-screen ad through load, show and close, with loaded_ and showing_ marking its
 * stage. A filled load sets loaded_; show uses it up and hands the screen a close and a click
 * callback. The opening, click and close events are queued through raise_later, so their handlers
 * run in a later frame, outside the screen's own call.
 */
#include "platform/adnet/primary_interstitial.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/primary_ad_network.h"

namespace limo::adnet {

PrimaryInterstitial::PrimaryInterstitial(PrimaryAdNetwork& network, std::string unit_id)
    : network_(&network), network_alive_(network.alive()), unit_id_(std::move(unit_id)) {}

PrimaryInterstitial::~PrimaryInterstitial() {
    if (showing_ && !network_alive_.expired()) network_->screen().remove_full_screen(this);
}

void PrimaryInterstitial::load(const AdRequest& /*request*/) {
    if (destroyed_ || network_alive_.expired()) return;
    const std::uint64_t serial = ++load_serial_;
    std::weak_ptr<PrimaryInterstitial> weak = weak_from_this();
    network_->schedule_load(unit_id_, [weak, serial, network = network_](const LoadOutcome& outcome) {
        network->post([weak, serial, outcome] {
            if (auto self = weak.lock()) self->complete_load(serial, outcome);
        });
    });
}

void PrimaryInterstitial::complete_load(std::uint64_t serial, const LoadOutcome& outcome) {
    // A newer load or a destroy() makes this result stale, and it is dropped without an event.
    if (destroyed_ || serial != load_serial_) return;
    if (outcome.filled) {
        loaded_ = true;
        on_loaded.raise(*this, AdEventArgs{});
    } else {
        on_failed_to_load.raise(*this, AdFailedToLoadArgs{outcome.error});
    }
}

void PrimaryInterstitial::show() {
    if (!is_loaded() || network_alive_.expired()) return;
    AdScreen& screen = network_->screen();
    // Checked before loaded_ is cleared, so a refused show leaves the ad loaded for another try.
    if (screen.covered_by(AdNetworkKind::Primary)) return;
    loaded_ = false;
    showing_ = true;
    // The screen keeps the ad alive while it is up, whatever the game does with its reference.
    auto self = shared_from_this();
    screen.push_full_screen(
        this,
        {AdNetworkKind::Primary, AdScreen::FullScreenKind::Interstitial, unit_id_, 0,
         network_->inventory().value(unit_id_)},
        [self](AdScreen::CloseReason) {
            // A repeated close, or one after destroy(), stops here, so on_closed is queued at most
            // once per show.
            if (!self->showing_) return;
            self->showing_ = false;
            self->raise_later(&PrimaryInterstitial::on_closed);
            // Removal comes last because the screen may then release this callback and the
            // reference it holds; nothing after it may use self.
            self->network_->screen().remove_full_screen(self.get());
        },
        [self] { self->raise_later(&PrimaryInterstitial::on_clicked); });
    raise_later(&PrimaryInterstitial::on_opening);
}

void PrimaryInterstitial::destroy() {
    destroyed_ = true;
    if (showing_ && !network_alive_.expired()) {
        // Cleared before the removal, so a close callback that still arrives returns early and no
        // on_closed follows.
        showing_ = false;
        network_->screen().remove_full_screen(this);
    }
}

// Taking a pointer to the event member lets one helper serve opening, click and close; the member
// is looked up on the ad when the queued call runs.
void PrimaryInterstitial::raise_later(
    AdEvent<PrimaryInterstitial&, const AdEventArgs&> PrimaryInterstitial::*event) {
    // The queued event keeps the ad alive, so a close is reported even for an ad the game has dropped.
    network_->post([self = shared_from_this(), event] { (self.get()->*event).raise(*self, AdEventArgs{}); });
}

}  // namespace limo::adnet
