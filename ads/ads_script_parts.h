#pragma once
// The ad record's own helpers, shared by its source files (ads_script*.cpp). Nothing outside the record
// includes this header: callers use ads_script.h.

#include <functional>
#include <string>

#include "ads/ads_script.h"

namespace limo::ads {

struct AdsScript::Parts {
    // Ids (ads_script_ids.cpp): a first start seeds the stored settings from the scene's ids; every start
    // reads them back and fills the working ids.
    static void seed_stored_ids(AdsScript& a);
    static void read_stored_ids(AdsScript& a);
    static void fill_working_ids(AdsScript& a);

    // Slots (ads_script_banners.cpp), each named by its loaded flag. The runner's `ads` command lists every
    // flag under its name, in the order of the tables.
    static void report_slots(AdsScript& a);
    // Every banner slot with whether it is on screen and how it is loaded again in place.
    using BannerSlotFn = std::function<void(SlotLoads&, const std::string& name, bool on_screen,
                                            const std::function<void()>& reload)>;
    static void for_each_banner_slot(AdsScript& a, const BannerSlotFn& fn);
    // Every slot's loads, banners and interstitials, in the order of the slot report.
    static void for_each_slot_loads(AdsScript& a,
                                    const std::function<void(SlotLoads&, const std::string&)>& fn);

    // Full-screen ads (ads_script_full_screen.cpp) and their pacing and cap (ads_script_controls.cpp).
    static void show_primary_interstitial(AdsScript& a, const PrimaryInterstitial& ad);
    static bool full_screen_allowed(AdsScript& a);
    static void full_screen_shown(AdsScript& a);

    // Consent (ads_script_controls.cpp).
    static void choose_consent(AdsScript& a, adnet::AdConsent choice);
    static void hand_consent_to_networks(AdsScript& a);
    static void ask_for_consent(AdsScript& a, bool hold_requests);
    // The consent key of the last response, and whether start-up holds its ad requests for the choice.
    static void remember_consent_required(AdsScript& a);
};

}  // namespace limo::ads
