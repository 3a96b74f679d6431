// The ad record's full-screen ads: three interstitial slots on each display network, the waterfall that
// picks one at a break in play with the video network as the last resort, and the secondary network's
// rewarded video.
#include <string>

#include "ads/ads_script.h"
#include "ads/ads_script_parts.h"
#include "ads/unity_ad_load.h"
#include "platform/engine/engine.h"

namespace limo::ads {

namespace {

// The request line of each primary slot.
constexpr const char* kPrimaryRequestLines[kSlots] = {"requestInterstitial", "requestInterstitial1",
                                                      "requestInterstitial2"};

// The log lines of each secondary slot, which differ oddly from slot to slot.
struct FbInterstitialLines {
    const char* loaded;
    const char* failed_prefix;
    const char* impression;
    const char* clicked;
    const char* closed;
    const char* destroyed;
    const char* resume;
};

// clang-format off
constexpr FbInterstitialLines kFbLines[kSlots] = {
    {"Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
     "Interstitial ad logged impression.", "Interstitial ad clicked.", "Interstitial ad did close.",
     "Interstitial activity destroyed without being closed first.", "Game should resume."},
    {"Interstitial1 ad loaded.", "Interstitial1 ad failed to load with error: ",
     "Interstitial1 ad logged impression.", "Interstitial1 ad clicked.", "Interstitial ad did close.",
     "Interstitial1  activity destroyed without being closed first1.", "Game should resume.1"},
    {"Interstitial ad loaded.", "Interstitial2 ad failed to load with error: ",
     "Interstitial2 ad logged impression.", "Interstitial2 ad clicked.", "Interstitial2 ad did close.",
     "Interstitial2 activity destroyed without being closed first.", "Game should resume."},
};
// clang-format on

bool loaded(const PrimaryInterstitial& ad) {
    return ad && ad->is_loaded();
}

void request_fb_interstitial(AdsScript& a, int slot) {
    const FbInterstitialLines& lines = kFbLines[slot];
    AdSlot<SecondaryInterstitial>& s = a.fb_interstitials[slot];
    s.ad = a.engine().service<adnet::SecondaryAdNetwork>().create_interstitial(
        a.working_id(IdKind::FbInterstitial, slot));
    s.ad->register_dispatcher(a.object());
    // Handlers run in the dispatcher's frame tick on the record's object, so the record is alive then.
    s.loads.in_flight = true;
    s.ad->on_loaded = [&a, &s, &lines] {
        a.log(lines.loaded);
        s.loaded = true;
        s.closed = false;
        a.load_filled(s.loads);
    };
    s.ad->on_failed = [&a, &s, &lines, raw = s.ad.get()](const std::string& error) {
        a.log(std::string(lines.failed_prefix) + error);
        if (s.ad.get() != raw) return;
        a.load_failed(s.loads, [&s] {
            if (s.ad && !s.ad->is_disposed()) s.ad->load();
        });
    };
    s.ad->on_impression = [&a, &lines] { a.log(lines.impression); };
    s.ad->on_clicked = [&a, &lines] { a.log(lines.clicked); };
    s.ad->on_closed = [&a, &s, &lines, slot] {
        a.log(lines.closed);
        s.closed = true;
        s.loaded = false;
        if (s.ad) s.ad->dispose();
        request_fb_interstitial(a, slot);
    };
    s.ad->on_activity_destroyed = [&a, &s, &lines] {
        if (s.closed) return;
        a.log(lines.destroyed);
        a.log(lines.resume);
    };
    s.ad->load();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Interstitials

void AdsScript::LevelComplete() {
    Show_Interstitial();
}
void AdsScript::LevelPause() {
    Show_Interstitial();
}
void AdsScript::LevelFail() {
    Show_Interstitial();
}

void AdsScript::Request_Interstitial() {
    RequestInterstitial();
    for (int slot = 0; slot < kSlots; ++slot) request_fb_interstitial(*this, slot);
}

void AdsScript::RequestInterstitial() {
    // Every slot is made anew, a loaded one that was never shown included.
    for (int slot = 0; slot < kSlots; ++slot) {
        AdSlot<PrimaryInterstitial>& s = interstitials[slot];
        s.ad = engine().service<adnet::PrimaryAdNetwork>().create_interstitial(
            working_id(IdKind::Interstitial, slot));
        s.loads.in_flight = true;
        s.ad->on_loaded.subscribe([self = engine::GameObject::weak(this), slot](adnet::PrimaryInterstitial&,
                                                                                const adnet::AdEventArgs&) {
            if (auto* record = self.get()) record->load_filled(record->interstitials[slot].loads);
        });
        s.ad->on_failed_to_load.subscribe(
            [self = engine::GameObject::weak(this), slot](adnet::PrimaryInterstitial& failed,
                                                          const adnet::AdFailedToLoadArgs&) {
                auto* record = self.get();
                if (!record || record->interstitials[slot].ad.get() != &failed) return;
                record->load_failed(record->interstitials[slot].loads, [record, slot] {
                    if (auto& again = record->interstitials[slot].ad) again->load(adnet::AdRequest{});
                });
            });
        s.ad->load(adnet::AdRequest{});
        log(kPrimaryRequestLines[slot]);
    }
}

// Within each attempt the secondary network goes first; a slot is tried only while the earlier slots of
// its own network are not loaded. Nothing eligible: the video network's default placement, if ready.
void AdsScript::Show_Interstitial() {
    if (!AdsOn) return;
    if (!Parts::full_screen_allowed(*this)) return;
    const bool attempts[kSlots] = {FirstAttemptIsOn, SecondAttemptIsOn, ThirdAttemptIsOn};
    bool earlier_secondary = false, earlier_primary = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const AdSlot<SecondaryInterstitial>& fb = fb_interstitials[slot];
        const PrimaryInterstitial& primary = interstitials[slot].ad;
        if (FacebookOn && !earlier_secondary && fb.loaded && attempts[slot]) {
            Parts::full_screen_shown(*this);
            if (fb.ad) fb.ad->show();
            return;
        }
        if (!earlier_primary && loaded(primary) && AdmobOn && attempts[slot]) {
            Parts::full_screen_shown(*this);
            Parts::show_primary_interstitial(*this, primary);
            RequestInterstitial();
            return;
        }
        earlier_secondary = earlier_secondary || fb.loaded;
        earlier_primary = earlier_primary || loaded(primary);
    }
    if (unity && unity->CheckUnityAd()) {
        Parts::full_screen_shown(*this);
        unity->ShowUnityAd();
    }
}

// The slot is made anew right after a show, which would drop the ad on screen; it is kept here until it
// closes, so the player sees it.
void AdsScript::Parts::show_primary_interstitial(AdsScript& a, const PrimaryInterstitial& ad) {
    ad->show();
    if (!ad->is_showing()) return;
    a.shown_interstitial_ = ad;
    ad->on_closed.subscribe(
        [self = engine::GameObject::weak(&a)](adnet::PrimaryInterstitial& closed, const adnet::AdEventArgs&) {
            if (auto* record = self.get(); record && record->shown_interstitial_.get() == &closed)
                record->shown_interstitial_.reset();
        });
}

// ---------------------------------------------------------------------------------------------------------
// Secondary-network rewarded video

void AdsScript::RequestFbRewardedVideo() {
    bool& isLoaded = fb_interstitials[0].loaded;
    bool& didClose = fb_interstitials[0].closed;
    rewardedVideoAd =
        engine().service<adnet::SecondaryAdNetwork>().create_rewarded_video(working_id(IdKind::FbRewarded));
    rewardedVideoAd->register_dispatcher(object());
    rewardedVideoAd->on_loaded = [this, &isLoaded, &didClose] {
        log("RewardedVideo ad loaded.");
        isLoaded = true;
        didClose = false;
    };
    rewardedVideoAd->on_failed = [this](const std::string& error) {
        log("RewardedVideo ad failed to load with error: " + error);
    };
    rewardedVideoAd->on_impression = [this] { log("RewardedVideo ad logged impression."); };
    rewardedVideoAd->on_clicked = [this] { log("RewardedVideo ad clicked."); };
    rewardedVideoAd->on_reward_validated = [this] { log("Rewarded video ad validated by server"); };
    rewardedVideoAd->on_reward_not_validated = [this] {
        log("Rewarded video ad not validated, or no response from server");
    };
    rewardedVideoAd->on_closed = [this, &didClose] {
        log("Rewarded video ad did close.");
        didClose = true;
        if (rewardedVideoAd) rewardedVideoAd->dispose();
    };
    rewardedVideoAd->on_activity_destroyed = [this, &didClose] {
        if (didClose) return;
        log("Rewarded video activity destroyed without being closed first.");
        log("Game should resume. User should not get a reward.");
    };
    rewardedVideoAd->load();
}

void AdsScript::ShowFbRewardedVideo() {
    // The flag may have been raised by interstitial slot 0 with no video ever requested; then nothing shows.
    bool& isLoaded = fb_interstitials[0].loaded;
    if (!FacebookOn || !isLoaded || !rewardedVideoAd) return;
    rewardedVideoAd->show();
    isLoaded = false;
}

}  // namespace limo::ads
