#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "ads/ad_network_types.h"
#include "platform/engine/compat.h"
#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}
namespace limo::ui {
class RawImage;
class Text;
}  // namespace limo::ui

namespace limo::ads {

// The native ad panel of a screen: loads one native ad when started and fills and shows the panel when it
// has arrived; when enabled or disabled it rearranges the banners around the panel.
class Admob : public engine::Component {
  public:
    Admob() = default;
    // A copy takes the scene's fields; the ad, the flag and the loader are the original's own.
    Admob(const Admob& other);

    PrimaryBanner adBanner;
    // Written by the network's own thread, read by the frame tick: the ad is stored before the flag is
    // raised, so the tick never sees the flag without the ad.
    compat::atomic_shared_ptr<adnet::NativeAd> adNative;
    std::atomic<bool> nativeLoaded{false};
    std::string idApp;
    std::string idBanner;
    std::string idNative;
    engine::GameObject* adNativePanel = nullptr;
    ui::RawImage* adIcon = nullptr;
    ui::RawImage* adChoices = nullptr;
    ui::Text* adHeadline = nullptr;
    ui::Text* adCallToAction = nullptr;
    ui::Text* adAdvertiser = nullptr;
    // While native ads are off, the large banner of that corner stands in for the panel.
    bool BottomLeft = false;
    bool BottomRight = false;
    bool TopLeft = false;
    bool TopRight = false;

    void on_created() override;
    void on_enabled() override;
    void on_started() override;
    void on_frame() override;
    void on_disabled() override;
    void on_destroyed() override;

    // Button commands.
    void RequestBannerAd();
    void DestroyBannerAd();
    void Admobefun();

    // The loader of the panel's native ad; empty before the component has started.
    const std::shared_ptr<adnet::NativeAdLoader>& native_loader() const { return loader_; }

  private:
    // Lets the network's thread reach this component only while it exists.
    struct Link {
        std::mutex mutex;
        Admob* owner = nullptr;
    };

    void RequestNativeAd();
    void HandleOnUnifiedNativeAdLoaded(const adnet::NativeAdEventArgs& args);
    adnet::AdRequest AdRequestBuild() const;
    void ShowAdsAgain();
    bool in_gameplay_scene() const;

    std::shared_ptr<Link> link_;
    std::shared_ptr<adnet::NativeAdLoader> loader_;
};

}  // namespace limo::ads
