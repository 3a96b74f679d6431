// The ad record's full-screen ads: three interstitial slots on each display network, the waterfall that
// picks one at a break in play with the video network as the last resort, and the secondary network's
// rewarded video.
#include <string>

#include "ads/ads_script.h"
#include "ads/unity_ad_load.h"
#include "platform/engine/engine.h"

namespace limo::ads {

// A primary slot: its ad object, its unit id and the line logged when it is requested.
struct AdsScript::PrimaryInterstitialSlot {
    // Pointers to members, so one static table serves any record: the code reaches the real field
    // with this->*s.ad.
    PrimaryInterstitial AdsScript::*ad;
    std::string AdsScript::*unit_id;
    const char* request_line;
    const char* report_name;
};

// The index must be 0, 1 or 2, since it goes straight into the array.
const AdsScript::PrimaryInterstitialSlot& AdsScript::primary_interstitial_slot(int slot) {
    using A = AdsScript;
    static const PrimaryInterstitialSlot slots[3] = {
        {&A::Interstitial, &A::InterstitialID, "requestInterstitial", "Interstitial"},
        {&A::Interstitial1, &A::InterstitialID1, "requestInterstitial1", "Interstitial1"},
        {&A::Interstitial2, &A::InterstitialID2, "requestInterstitial2", "Interstitial2"},
    };
    return slots[slot];
}

// A secondary slot: its fields and log lines, which differ oddly from slot to slot.
struct AdsScript::FbInterstitialSlot {
    SecondaryInterstitial AdsScript::*ad;
    std::string AdsScript::*placement;
    // Raised by the slot's on_loaded and lowered by its on_closed; Show_Interstitial reads this
    // flag and does not ask the ad itself. Slot 0's pair, isLoaded and didClose, is also written
    // by the rewarded video.
    bool AdsScript::*loaded;
    bool AdsScript::*closed;
    const char* report_name;
    const char* loaded_line;
    const char* failed_prefix;
    const char* impression_line;
    const char* clicked_line;
    const char* closed_line;
    const char* destroyed_line;
    const char* resume_line;
};

// The ad handlers in request_fb_interstitial capture the returned row by reference and run long
// after that call, so the table has to stay static.
const AdsScript::FbInterstitialSlot& AdsScript::fb_interstitial_slot(int slot) {
    using A = AdsScript;
    static const FbInterstitialSlot slots[3] = {
        {&A::interstitialAd, &A::FbInterstitialID, &A::isLoaded, &A::didClose, "isLoaded",
         "Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
         "Interstitial ad logged impression.", "Interstitial ad clicked.", "Interstitial ad did close.",
         "Interstitial activity destroyed without being closed first.", "Game should resume."},
        {&A::interstitialAd1, &A::FbInterstitialID1, &A::isLoaded1, &A::didClose1, "isLoaded1",
         "Interstitial1 ad loaded.", "Interstitial1 ad failed to load with error: ",
         "Interstitial1 ad logged impression.", "Interstitial1 ad clicked.", "Interstitial ad did close.",
         "Interstitial1  activity destroyed without being closed first1.", "Game should resume.1"},
        {&A::interstitialAd2, &A::FbInterstitialID2, &A::isLoaded2, &A::didClose2, "isLoaded2",
         "Interstitial ad loaded.", "Interstitial2 ad failed to load with error: ",
         "Interstitial2 ad logged impression.", "Interstitial2 ad clicked.", "Interstitial2 ad did close.",
         "Interstitial2 activity destroyed without being closed first.", "Game should resume."},
    };
    return slots[slot];
}

// Adds six entries, the primary slots first. A primary slot's state is asked of its ad object now,
// a secondary slot's is the flag its handlers keep.
void AdsScript::full_screen_flags(SlotFlags& flags) const {
    for (int slot = 0; slot < 3; ++slot) {
        const PrimaryInterstitialSlot& s = primary_interstitial_slot(slot);
        flags.emplace_back(s.report_name, primary_interstitial_loaded(this->*s.ad));
    }
    for (int slot = 0; slot < 3; ++slot) {
        const FbInterstitialSlot& s = fb_interstitial_slot(slot);
        flags.emplace_back(s.report_name, this->*s.loaded);
    }
}

adnet::SecondaryAdNetwork& AdsScript::secondary() const {
    return engine().service<adnet::SecondaryAdNetwork>();
}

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

// Asks for all six slots, while RequestInterstitial, which also runs after a primary show, asks
// for the primary three alone.
void AdsScript::Request_Interstitial() {
    RequestInterstitial();
    for (int slot = 0; slot < 3; ++slot) request_fb_interstitial(slot);
}

void AdsScript::RequestInterstitial() {
    // Every slot is made anew, a loaded one that was never shown included.
    for (int slot = 0; slot < 3; ++slot) {
        const PrimaryInterstitialSlot& s = primary_interstitial_slot(slot);
        auto& ad = this->*s.ad;
        ad = primary().create_interstitial(this->*s.unit_id);
        const std::string name = s.report_name;
        load_requested(name);
        // The ad can outlive the record, so the handler goes through a weak reference and does
        // nothing once the record is gone. The name is copied because it is local to this turn of
        // the loop.
        ad->on_loaded.subscribe([self = engine::GameObject::weak(this), name](adnet::PrimaryInterstitial&,
                                                                              const adnet::AdEventArgs&) {
            if (auto* record = self.get()) record->load_filled(name);
        });
        ad->on_failed_to_load.subscribe(
            [self = engine::GameObject::weak(this), field = s.ad, name](adnet::PrimaryInterstitial& failed,
                                                                        const adnet::AdFailedToLoadArgs&) {
                auto* record = self.get();
                // A request made since may have put another ad in the slot. If ad A was replaced
                // by B and then fails, A no longer stands for the slot, and its failure must not
                // schedule a retry over B's load.
                if (!record || (record->*field).get() != &failed) return;
                // The plain record pointer is enough here: the retry is stored in the record's own
                // slot_loads_ and run by its run_due_retries. The field is read when the retry
                // runs, so it loads whichever ad the slot holds by then.
                record->load_failed(name, [record, field] {
                    if (auto& again = record->*field) again->load(adnet::AdRequest{});
                });
            });
        // Loading starts after both handlers are subscribed, so an outcome reported during the
        // call is not missed.
        ad->load(adnet::AdRequest{});
        log(s.request_line);
    }
}

// A slot that was never requested holds no ad and counts as not loaded.
bool AdsScript::primary_interstitial_loaded(const PrimaryInterstitial& ad) const {
    return ad && ad->is_loaded();
}

// Within each attempt the secondary network goes first; a slot is tried only while the earlier slots of
// its own network are not loaded. Nothing eligible: the video network's default placement, if ready.
void AdsScript::Show_Interstitial() {
    if (!AdsOn) return;
    // The cap and the interval are checked once, before any slot is looked at, so they hold for
    // both display networks and the video network alike.
    if (!full_screen_allowed()) return;
    // Each switch opens one slot number on both networks: SecondAttemptIsOn governs secondary slot
    // 1 and primary slot 1.
    const bool attempts[3] = {FirstAttemptIsOn, SecondAttemptIsOn, ThirdAttemptIsOn};
    bool earlier_secondary = false, earlier_primary = false;
    for (int slot = 0; slot < 3; ++slot) {
        const FbInterstitialSlot& fb = fb_interstitial_slot(slot);
        const PrimaryInterstitialSlot& p = primary_interstitial_slot(slot);
        const bool secondary_loaded = this->*fb.loaded;
        const bool primary_loaded = primary_interstitial_loaded(this->*p.ad);
        // The slot number outranks the network. With every switch on and only secondary slot 1 and
        // primary slot 0 loaded, the first pass finds no secondary ad and shows primary slot 0;
        // secondary slot 1 is not reached.
        if (FacebookOn && !earlier_secondary && secondary_loaded && attempts[slot]) {
            full_screen_shown();
            show_secondary_interstitial(this->*fb.ad);
            return;
        }
        if (!earlier_primary && primary_loaded && AdmobOn && attempts[slot]) {
            full_screen_shown();
            show_primary_interstitial(this->*p.ad);
            // Requests all three primary slots again, not just the one shown. It must follow the
            // show, which first stores the ad on screen in shown_interstitial_. Secondary slots
            // need no such call, as their on_closed asks again.
            RequestInterstitial();
            return;
        }
        // A loaded slot blocks the later ones of its network even if its own switch is off. With
        // FirstAttemptIsOn false and secondary slot 0 loaded, secondary slots 1 and 2 are passed
        // over, while primary slots can still show.
        earlier_secondary = earlier_secondary || secondary_loaded;
        earlier_primary = earlier_primary || primary_loaded;
    }
    if (unity && unity->CheckUnityAd()) {
        full_screen_shown();
        unity->ShowUnityAd();
    }
}

// The slot is made anew right after a show, which would drop the ad on screen; it is kept here until it
// closes, so the player sees it.
void AdsScript::show_primary_interstitial(const PrimaryInterstitial& ad) {
    ad->show();
    // An ad that did not come up has nothing on screen to protect, so it is not kept.
    if (!ad->is_showing()) return;
    shown_interstitial_ = ad;
    ad->on_closed.subscribe([self = engine::GameObject::weak(this)](adnet::PrimaryInterstitial& closed,
                                                                    const adnet::AdEventArgs&) {
        // Only the ad being kept may clear the field; if another ad has been shown since, a late
        // close of the earlier one leaves it alone.
        if (auto* record = self.get(); record && record->shown_interstitial_.get() == &closed)
            record->shown_interstitial_.reset();
    });
}

// Runs for each slot from Request_Interstitial and again from the slot's own on_closed, so a
// secondary slot refills itself after every close.
void AdsScript::request_fb_interstitial(int slot) {
    const FbInterstitialSlot& s = fb_interstitial_slot(slot);
    auto& ad = this->*s.ad;
    ad = secondary().create_interstitial(this->*s.placement);
    ad->register_dispatcher(object());
    // Handlers run in the dispatcher's frame tick on this object, so the record is alive when they run.
    load_requested(s.report_name);
    ad->on_loaded = [this, &s] {
        log(s.loaded_line);
        this->*s.loaded = true;
        this->*s.closed = false;
        load_filled(s.report_name);
    };
    // The raw pointer is only compared, never followed. A failure is logged in any case, but
    // schedules a retry only while this ad is still the one in the slot.
    ad->on_failed = [this, &s, raw = ad.get()](const std::string& error) {
        log(std::string(s.failed_prefix) + error);
        if ((this->*s.ad).get() != raw) return;
        load_failed(s.report_name, [this, &s] {
            // By the time the delay is over the ad may have been closed and disposed; then the
            // retry does nothing.
            if (auto& again = this->*s.ad; again && !again->is_disposed()) again->load();
        });
    };
    ad->on_impression = [this, &s] { log(s.impression_line); };
    ad->on_clicked = [this, &s] { log(s.clicked_line); };
    // The flags change first, so the slot no longer counts as loaded while it refills. The new
    // request stays last because it replaces the ad this handler belongs to.
    ad->on_closed = [this, &s, slot] {
        log(s.closed_line);
        this->*s.closed = true;
        this->*s.loaded = false;
        if (auto& shown = this->*s.ad) shown->dispose();
        request_fb_interstitial(slot);
    };
    ad->on_activity_destroyed = [this, &s] {
        // A normal close has already set the flag, so the lines below are logged only when the
        // activity ended without one. The next on_loaded clears it.
        if (this->*s.closed) return;
        log(s.destroyed_line);
        log(s.resume_line);
    };
    ad->load();
}

void AdsScript::show_secondary_interstitial(const SecondaryInterstitial& ad) {
    // Slot 0's flag can be raised by the rewarded video while the slot itself holds no ad; then
    // nothing is shown.
    if (ad) ad->show();
}

// ---------------------------------------------------------------------------------------------------------
// Secondary-network rewarded video

void AdsScript::RequestFbRewardedVideo() {
    // Unlike the interstitials, the video is not entered in slot_loads_: a failed load is only
    // logged, and closing it requests no successor, so the next video takes another call.
    rewardedVideoAd = secondary().create_rewarded_video(FbRewardedId);
    rewardedVideoAd->register_dispatcher(object());
    rewardedVideoAd->on_loaded = [this] {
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
    rewardedVideoAd->on_closed = [this] {
        log("Rewarded video ad did close.");
        didClose = true;
        if (rewardedVideoAd) rewardedVideoAd->dispose();
    };
    rewardedVideoAd->on_activity_destroyed = [this] {
        if (didClose) return;
        log("Rewarded video activity destroyed without being closed first.");
        log("Game should resume. User should not get a reward.");
    };
    rewardedVideoAd->load();
}

void AdsScript::ShowFbRewardedVideo() {
    // The flag may have been raised by interstitial slot 0 with no video ever requested; then nothing shows.
    if (!FacebookOn || !isLoaded || !rewardedVideoAd) return;
    rewardedVideoAd->show();
    // Lowered at the show, not at the close as for interstitials, so a second call does nothing
    // until something loads again.
    isLoaded = false;
}

}  // namespace limo::ads
