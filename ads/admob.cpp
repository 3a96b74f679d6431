/*
 * Requests a native ad when the component starts, fills the panel with it on a frame tick, and
 * changes the surrounding banners on enable and disable. The ad arrives on the network's thread
 * and is handed over through adNative and nativeLoaded, so the panel's texts and images are
 * touched only by on_frame. on_created has to run before the request, since the load handler
 * captures the link made there. Banner commands go through AdsScript::instance and are skipped
 * while it is absent.
 */
#include "ads/admob.h"

#include "ads/ads_script.h"
#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

namespace limo::ads {

// Written by hand because the atomic flag cannot be copied. The link stays behind too: a shared
// one would deliver the copy's ad to the original. A new scene field must be added to this list,
// or copies get its default.
Admob::Admob(const Admob& other)
    : engine::Component(other),
      idApp(other.idApp),
      idBanner(other.idBanner),
      adNativePanel(other.adNativePanel),
      adIcon(other.adIcon),
      adChoices(other.adChoices),
      adHeadline(other.adHeadline),
      adCallToAction(other.adCallToAction),
      adAdvertiser(other.adAdvertiser),
      BottomLeft(other.BottomLeft),
      BottomRight(other.BottomRight),
      TopLeft(other.TopLeft),
      TopRight(other.TopRight) {}

void Admob::on_created() {
    link_ = std::make_shared<Link>();
    link_->owner = this;
    if (adNativePanel) adNativePanel->set_active(false);
}

void Admob::on_enabled() {
    AdsScript* ads = AdsScript::instance.get();
    if (!ads) return;
    if (!ads->AdmobNative && BottomLeft) ads->Show_BottomLeftLargeB();
    if (!ads->AdmobNative && BottomRight) ads->Show_BottomRightLargeB();
    if (!ads->AdmobNative && TopLeft) ads->Show_TopLeftLargeB();
    if (!ads->AdmobNative && TopRight) ads->Show_TopRightLargeB();
    if (!in_gameplay_scene()) return;
    // Here play has no top banners of its own, so they are put up while this is enabled and
    // on_disabled takes them down.
    if (!ads->GameBannerT) {
        ads->Show_TopRightB();
        ads->Show_TopLeftB();
        return;
    }
    // With GameBannerT on and TBannerAdmobeOnly off, neither branch runs and the top banners stay
    // as they are.
    if (ads->TBannerAdmobeOnly) {
        ads->HideTopLeftBanner();
        ads->RemoveFbLeftBanner();
        ads->HideTopRightBanner();
        ads->RemoveFbRightBanner();
        ads->Show_TopRightB();
        ads->Show_TopLeftB();
    }
}

void Admob::on_started() {
    AdsScript* ads = AdsScript::instance.get();
    if (!ads) return;
    // Read at start, not on creation, because the record fills its working ids in its own
    // on_created.
    idNative = ads->NativeId();
    RequestNativeAd();
}

void Admob::on_frame() {
    AdsScript* ads = AdsScript::instance.get();
    if (!ads || !nativeLoaded.load(std::memory_order_acquire)) return;
    if (!ads->AdmobOn || !ads->AdsOn || !ads->AdmobNative) return;  // the ad waits until all are on
    // Cleared after the switch checks, so an early ad stays pending, and before the fill, so one
    // arrival is handled once and not every frame.
    nativeLoaded.store(false, std::memory_order_relaxed);

    // The local pointer keeps this ad alive during the fill even if the handler stores another
    // meanwhile.
    std::shared_ptr<adnet::NativeAd> ad = adNative.load(std::memory_order_acquire);
    if (!ad) return;
    std::string icon = ad->icon_texture();
    // Without an icon the first image stands in: images a and b give a.
    if (icon.empty() && !ad->image_textures().empty()) icon = ad->image_textures().front();
    if (icon.empty()) return;  // nothing to show: the panel stays hidden and this ad is not used again

    const std::string& logo = ad->ad_choices_logo_texture();
    const std::string& headline = ad->headline_text();
    const std::string& call_to_action = ad->call_to_action_text();
    const std::string& advertiser = ad->advertiser_text();
    adIcon->texture = icon;
    adChoices->texture = logo;
    adHeadline->text = headline;
    adAdvertiser->text = advertiser;
    adCallToAction->text = call_to_action;
    // All five objects are registered before the panel becomes visible.
    ad->register_icon_image_object(adIcon->object());
    ad->register_ad_choices_logo_object(adChoices->object());
    ad->register_headline_text_object(adHeadline->object());
    ad->register_call_to_action_text_object(adCallToAction->object());
    ad->register_advertiser_text_object(adAdvertiser->object());
    adNativePanel->set_active(true);
}

void Admob::on_disabled() {
    AdsScript* ads = AdsScript::instance.get();
    if (!ads) return;
    // The record has no Hide_BottomLeftLargeB, so this corner uses the two separate removal calls.
    if (!ads->AdmobNative && BottomLeft) {
        ads->HideBottomLeftLargeBanner();
        ads->RemoveFbLeftLargeBanner();
    }
    if (!ads->AdmobNative && BottomRight) ads->Hide_BottomRightLargeB();
    if (!ads->AdmobNative && TopLeft) ads->Hide_TopLeftLargeB();
    if (!ads->AdmobNative && TopRight) ads->Hide_TopRightLargeB();
    if (!in_gameplay_scene()) return;
    // Three outcomes: both switches on returns to the primary-only top banners, GameBannerT alone
    // shows the usual pair, and GameBannerT off removes them.
    if (ads->GameBannerT && ads->TBannerAdmobeOnly) {
        ads->HideTopLeftBanner();
        ads->RemoveFbLeftBanner();
        ads->HideTopRightBanner();
        ads->RemoveFbRightBanner();
        ads->Show_AdmobeOnlyTopBoth();
    } else if (ads->GameBannerT) {
        ads->Show_TopRightB();
        ads->Show_TopLeftB();
    } else {
        ads->HideTopLeftBanner();
        ads->RemoveFbLeftBanner();
        ads->HideTopRightBanner();
        ads->RemoveFbRightBanner();
    }
}

void Admob::on_destroyed() {
    if (link_) {
        // Taking the lock waits for a handler already running; one that comes later finds no owner
        // and does nothing.
        std::lock_guard lock(link_->mutex);
        link_->owner = nullptr;
    }
    DestroyBannerAd();
}

void Admob::RequestNativeAd() {
    loader_ = engine().service<adnet::PrimaryAdNetwork>().create_native_ad_loader(idNative);
    // Raised on the network's own thread.
    loader_->on_unified_native_ad_loaded.subscribe(
        [link = link_](adnet::NativeAdLoader&, const adnet::NativeAdEventArgs& args) {
            std::lock_guard lock(link->mutex);
            if (link->owner) link->owner->HandleOnUnifiedNativeAdLoaded(args);
        });
    // Loading starts only after the handler is subscribed, so an arrival cannot be missed.
    loader_->load(AdRequestBuild());
}

void Admob::HandleOnUnifiedNativeAdLoaded(const adnet::NativeAdEventArgs& args) {
    adNative.store(args.native_ad, std::memory_order_release);
    nativeLoaded.store(true, std::memory_order_release);
}

adnet::AdRequest Admob::AdRequestBuild() const {
    return adnet::AdRequest{};
}

void Admob::RequestBannerAd() {
    adBanner = engine().service<adnet::PrimaryAdNetwork>().create_banner(idBanner, adnet::AdSize::Banner,
                                                                         adnet::AdPosition::Bottom);
    adBanner->load(AdRequestBuild());
}

void Admob::DestroyBannerAd() {
    if (adBanner) adBanner->destroy();
}

void Admob::Admobefun() {
    if (AdsScript* ads = AdsScript::instance.get()) ads->Show_AdmobeOnlyTopBoth();
}

void Admob::ShowAdsAgain() {
    if (AdsScript* ads = AdsScript::instance.get()) {
        ads->Show_TopRightB();
        ads->Show_TopLeftB();
    }
}

// Tests the active scene, which need not be the one this component belongs to.
bool Admob::in_gameplay_scene() const {
    const std::string scene = engine().scenes().active_name();
    return scene == scene_names::kGamePlay || scene == scene_names::kEndless;
}

}  // namespace limo::ads
