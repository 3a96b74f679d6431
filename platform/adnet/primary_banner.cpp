/*
 * Keeps a banner's loaded, visible and destroyed flags and mirrors them onto the ad screen. A load
 * goes through the network's queue and then a posted complete_load, which sets loaded_ if it
 * filled. That, show, hide and destroy all call update_screen, which puts the banner up or takes
 * it down by on_screen(). Any new state that affects visibility has to go through the same call.
 */
#include "platform/adnet/primary_banner.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/primary_ad_network.h"
#include "platform/ui/types.h"

namespace limo::adnet {

PrimaryBanner::PrimaryBanner(PrimaryAdNetwork& network, std::string unit_id, AdSize size, AdPosition position)
    : network_(&network),
      network_alive_(network.alive()),
      unit_id_(std::move(unit_id)),
      size_(size),
      position_(position) {}

PrimaryBanner::~PrimaryBanner() {
    // The screen was given this raw pointer, so its entry must go before the object does.
    if (!network_alive_.expired()) network_->screen().remove_banner(this);
}

ui::Rect PrimaryBanner::rect() const {
    float w = 320, h = 50;
    if (size_ == AdSize::MediumRectangle) w = 300, h = 250;
    if (size_ == AdSize::SmartBanner) w = ui::kReferenceWidth, h = 50;
    // These are the largest left and top offsets that keep the banner on the reference screen. On
    // 1280 x 720, a 300 x 250 rectangle at BottomRight lands at (980, 470), and a 320 x 50 banner
    // at Bottom at (480, 670).
    const float right = ui::kReferenceWidth - w;
    const float bottom = ui::kReferenceHeight - h;
    switch (position_) {
        case AdPosition::Top:
            return {right / 2, 0, w, h};
        case AdPosition::Bottom:
            return {right / 2, bottom, w, h};
        case AdPosition::TopLeft:
            return {0, 0, w, h};
        case AdPosition::TopRight:
            return {right, 0, w, h};
        case AdPosition::BottomLeft:
            return {0, bottom, w, h};
        case AdPosition::BottomRight:
            return {right, bottom, w, h};
    }
    return {0, 0, w, h};
}

void PrimaryBanner::load(const AdRequest& /*request*/) {
    if (destroyed_ || network_alive_.expired()) return;
    const std::uint64_t serial = ++load_serial_;
    std::weak_ptr<PrimaryBanner> weak = weak_from_this();
    network_->schedule_load(unit_id_, [weak, serial, network = network_](const LoadOutcome& outcome) {
        // The outcome is copied because the reference may not outlast this call, while the posted
        // work runs a frame later.
        network->post([weak, serial, outcome] {
            if (auto self = weak.lock()) self->complete_load(serial, outcome);
        });
    });
}

void PrimaryBanner::complete_load(std::uint64_t serial, const LoadOutcome& outcome) {
    // With loads 1 and 2 in flight, load_serial_ is 2, so the result carrying 1 is dropped without
    // an event.
    if (destroyed_ || serial != load_serial_) return;
    if (outcome.filled) {
        loaded_ = true;
        // The screen is updated before the event, so a handler that hides or destroys the banner
        // has the last word.
        update_screen();
        on_loaded.raise(*this, AdEventArgs{});
    } else {
        // A banner that had an ad keeps showing it when a refresh does not fill.
        on_failed_to_load.raise(*this, AdFailedToLoadArgs{outcome.error});
    }
}

void PrimaryBanner::show() {
    if (destroyed_) return;
    visible_ = true;
    update_screen();
}

void PrimaryBanner::hide() {
    if (destroyed_) return;
    visible_ = false;
    update_screen();
}

void PrimaryBanner::destroy() {
    // Nothing clears this flag again; later calls to load, show and hide return early, and a
    // pending result is discarded.
    destroyed_ = true;
    update_screen();
}

bool PrimaryBanner::on_screen() const {
    return loaded_ && visible_ && !destroyed_;
}

void PrimaryBanner::update_screen() {
    if (network_alive_.expired()) return;
    AdScreen& screen = network_->screen();
    if (on_screen())
        screen.show_banner(this, {AdNetworkKind::Primary, unit_id_, position_name(position_), rect(), rect(),
                                  size_ == AdSize::MediumRectangle ? "rectangle" : "banner",
                                  network_->inventory().value(unit_id_)});
    else
        screen.remove_banner(this);
}

}  // namespace limo::adnet
