#pragma once

#include <memory>
#include <string>

#include "platform/adnet/secondary_banner_view.h"
#include "platform/adnet/secondary_interstitial.h"
#include "platform/adnet/secondary_rewarded_video.h"
#include "platform/adnet/simulated_ad_network.h"
#include "platform/engine/subscription.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
}

namespace limo::adnet {

class AdScreen;

// The secondary display network, simulated: banner views placed in layout units, interstitials and
// rewarded videos. An engine service (engine.service<SecondaryAdNetwork>()). Every event runs through the
// callback dispatcher the game attaches to its ads (AdCallbackDispatcher), in that component's frame tick.
// Loads take the inventory's delay in unscaled engine time and are settled at the end of a frame.
class SecondaryAdNetwork : public SimulatedAdNetwork {
  public:
    explicit SecondaryAdNetwork(engine::Engine& engine);
    ~SecondaryAdNetwork();

    void initialize() { initialized_ = true; }

    // The screen in the network's layout units: 1280 x 720, one unit a reference pixel, so its 320 x 50
    // banner is as large on screen as the primary network's and its 300 x 250 rectangle leaves the menus
    // usable.
    double screen_width() const { return layout_width_; }
    double screen_height() const { return layout_height_; }
    // A device with another layout size; the reference screen is stretched over it.
    void set_layout_size(double width, double height);
    // A rectangle in layout units on the reference screen.
    ui::Rect to_reference(const ui::Rect& layout) const;

    std::shared_ptr<SecondaryBannerView> create_banner_view(std::string placement_id,
                                                            SecondaryBannerSize size);
    std::shared_ptr<SecondaryInterstitial> create_interstitial(std::string placement_id);
    std::shared_ptr<SecondaryRewardedVideo> create_rewarded_video(std::string placement_id);

    // Seconds of unscaled time a rewarded video runs; closed earlier with its close button, it is not
    // watched.
    double video_length() const { return video_length_; }
    void set_video_length(double seconds) { video_length_ = seconds; }
    // Whether the network's server validates the reward of a watched rewarded video.
    void set_reward_validation(bool validates) { validates_rewards_ = validates; }
    bool validates_rewards() const { return validates_rewards_; }

    // The full-screen ad of this network that is up goes without being closed (its activity is destroyed).
    // Returns false when none is up.
    bool destroy_activity();

    // For the network's ad objects.
    void schedule_load(const std::string& unit_id, std::function<void(const LoadOutcome&)> deliver);
    void set_showing(SecondaryFullScreenAd* ad) { showing_ = ad; }
    SecondaryFullScreenAd* showing() const { return showing_; }

  private:
    double layout_width_ = 1280;
    double layout_height_ = 720;
    double video_length_ = 30;
    bool validates_rewards_ = true;
    SecondaryFullScreenAd* showing_ = nullptr;
    // Last, so the listener goes before the members it uses.
    engine::Subscription frame_end_;
};

}  // namespace limo::adnet
