/*
 * Makes the secondary network's ads and sees their loads through. An ad asks for one with
 * schedule_load, which puts it on the inherited queue; the frame-end listener runs what has come
 * due, by the same unscaled clock. Ads are shared with the caller and keep only a plain pointer
 * back to the network, guarded by the alive token.
 */
#include "platform/adnet/secondary_ad_network.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/published_test_ids.h"
#include "platform/engine/engine.h"

namespace limo::adnet {

namespace {
constexpr std::uint64_t kSecondarySeedSalt = 0x5345434f4e444152ULL;  // see SimulatedAdNetwork
}  // namespace

SecondaryAdNetwork::SecondaryAdNetwork(engine::Engine& engine)
    : SimulatedAdNetwork(engine, 1.5, 0.003, kSecondarySeedSalt) {
    frame_end_ = engine_.add_frame_end_listener([this] { loads_.run_due(now()); });
}

SecondaryAdNetwork::~SecondaryAdNetwork() {
    // Expires the token first: an ad the game still holds then skips on_dispose when disposed,
    // rather than use a network that is gone.
    alive_.reset();
}

void SecondaryAdNetwork::set_layout_size(double width, double height) {
    // Both sides must be positive, or the old size stays whole, since to_reference divides by
    // them.
    if (width > 0 && height > 0) {
        layout_width_ = width;
        layout_height_ = height;
    }
}

ui::Rect SecondaryAdNetwork::to_reference(const ui::Rect& layout) const {
    // With a layout of 2560 x 1440 both factors are 0.5, so x = 640 lands at 320.
    const auto sx = static_cast<float>(ui::kReferenceWidth / layout_width_);
    const auto sy = static_cast<float>(ui::kReferenceHeight / layout_height_);
    return {layout.x * sx, layout.y * sy, layout.w * sx, layout.h * sy};
}

std::shared_ptr<SecondaryBannerView> SecondaryAdNetwork::create_banner_view(std::string placement_id,
                                                                            SecondaryBannerSize size) {
    return std::make_shared<SecondaryBannerView>(*this, std::move(placement_id), size);
}

std::shared_ptr<SecondaryInterstitial> SecondaryAdNetwork::create_interstitial(std::string placement_id) {
    return std::make_shared<SecondaryInterstitial>(*this, std::move(placement_id));
}

std::shared_ptr<SecondaryRewardedVideo> SecondaryAdNetwork::create_rewarded_video(std::string placement_id) {
    return std::make_shared<SecondaryRewardedVideo>(*this, std::move(placement_id));
}

bool SecondaryAdNetwork::destroy_activity() {
    if (!showing_) return false;
    showing_->end_without_close();
    return true;
}

void SecondaryAdNetwork::schedule_load(const std::string& unit_id,
                                       std::function<void(const LoadOutcome&)> deliver) {
    loads_.schedule(unit_id, is_secondary_test_id(unit_id), now(), std::move(deliver));
}

}  // namespace limo::adnet
