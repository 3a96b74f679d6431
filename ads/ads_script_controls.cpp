// The publisher's controls over the ad record, beyond the designed mediation: pacing and a cap on
// full-screen ads, asking a failed slot again with a growing delay, and reloading banners that stay on
// screen. All of them count unscaled time, so a paused game neither runs an interval out nor stops a retry.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "ads/ad_config.h"
#include "ads/ads_script.h"
#include "ads/ads_script_parts.h"
#include "platform/adnet/ad_screen.h"
#include "platform/adnet/simulated_ad_network.h"
#include "platform/engine/engine.h"

namespace limo::ads {

namespace {
constexpr int kLongestBackoffPower = 6;  // 64 s
constexpr double kBackoffSpread = 0.1;   // up to 10 % later
// The banner refresh's range, as the key table (and so the schema and --check-config) gives it.
constexpr const ConfigKey& refresh_key() {
    for (const ConfigKey& k : AdConfig::keys)
        if (k.key == "BannerRefreshSeconds") return k;
    throw "BannerRefreshSeconds is not in the key table";
}
constexpr const ConfigKey& kRefresh = refresh_key();
// Stored settings of the consent: whether the last response asked for it, and the player's choice.
constexpr const char* kConsentRequiredKey = "ConsentRequired";
constexpr const char* kConsentKey = "AdConsent";

void retry_if_due(AdsScript& a, SlotLoads& s, const std::string& name) {
    if (!s.retry_pending || a.engine().time().unscaled_time < s.retry_at) return;
    s.retry_pending = false;
    // Someone asked for the slot meanwhile: its outcome decides what happens next.
    if (s.in_flight || !s.ask_again) return;
    a.log(fmt::format("Ad retry: {} asked again, {} failed in a row", name, s.failures_in_row));
    s.in_flight = true;
    auto ask = std::move(s.ask_again);
    s.ask_again = nullptr;
    ask();
}

// Adds this frame's time on screen to a banner slot; true when it is due for a reload in place.
bool refresh_due(AdsScript& a, SlotLoads& s, const std::string& slot, bool on_screen) {
    if (!on_screen) {
        s.on_screen = 0;
        return false;
    }
    s.on_screen += a.engine().time().unscaled_delta;
    const int period = std::clamp(a.banner_refresh_seconds, kRefresh.least, kRefresh.most);
    if (s.on_screen + 1e-9 < period) return false;
    s.on_screen = 0;
    a.log(fmt::format("Banner refresh: {} reloaded after {} s on screen", slot, period));
    s.in_flight = true;
    return true;
}

}  // namespace

// A slot whose retry is due is asked again; a banner on screen for the refresh period is loaded again in
// place, and stays up while the new ad comes.
void AdsScript::on_frame() {
    Parts::for_each_slot_loads(
        *this, [this](SlotLoads& loads, const std::string& name) { retry_if_due(*this, loads, name); });
    if (banner_refresh_seconds == 0) return;
    Parts::for_each_banner_slot(*this, [this](SlotLoads& loads, const std::string& name, bool on_screen,
                                              const std::function<void()>& reload) {
        if (refresh_due(*this, loads, name, on_screen)) reload();
    });
}

// ---------------------------------------------------------------------------------------------------------
// Pacing and capping

bool AdsScript::Parts::full_screen_allowed(AdsScript& a) {
    if (a.interstitial_max_per_session > 0 && a.full_screen_count_ >= a.interstitial_max_per_session) {
        a.log(fmt::format("Interstitial skipped: {} shown this session, the cap is {}", a.full_screen_count_,
                          a.interstitial_max_per_session));
        return false;
    }
    const double since = a.engine().time().unscaled_time - a.last_full_screen_at_;
    if (a.interstitial_min_interval_seconds > 0 && a.full_screen_count_ > 0 &&
        since < a.interstitial_min_interval_seconds) {
        a.log(fmt::format("Interstitial skipped: {:.1f} s since the last one, the interval is {} s", since,
                          a.interstitial_min_interval_seconds));
        return false;
    }
    return true;
}

void AdsScript::Parts::full_screen_shown(AdsScript& a) {
    ++a.full_screen_count_;
    a.last_full_screen_at_ = a.engine().time().unscaled_time;
}

// ---------------------------------------------------------------------------------------------------------
// Retry with backoff

void AdsScript::load_filled(SlotLoads& s) {
    s.in_flight = false;
    s.failures_in_row = 0;
    s.retry_pending = false;
    s.ask_again = nullptr;
}

// The first failure waits 1 s, each further one in a row twice as long, up to 64 s, plus a spread of up to
// 10 % drawn from the run's seed, so two slots that fail together do not ask together again.
void AdsScript::load_failed(SlotLoads& s, std::function<void()> ask_again) {
    s.in_flight = false;
    const int power = std::min(kLongestBackoffPower, s.failures_in_row);
    ++s.failures_in_row;
    if (!ad_load_retry) return;
    spread_state_ ^= spread_state_ << 13;
    spread_state_ ^= spread_state_ >> 7;
    spread_state_ ^= spread_state_ << 17;
    const double spread = static_cast<double>(spread_state_ >> 11) / static_cast<double>(1ULL << 53);
    const double delay = std::ldexp(1.0, power) * (1.0 + kBackoffSpread * spread);
    s.retry_pending = true;
    s.retry_at = engine().time().unscaled_time + delay;
    s.ask_again = std::move(ask_again);
}

// ---------------------------------------------------------------------------------------------------------
// Banner refresh

// ---------------------------------------------------------------------------------------------------------
// Consent

adnet::AdConsent AdsScript::consent() const {
    const int stored = engine().prefs().get_int(kConsentKey);
    if (stored == static_cast<int>(adnet::AdConsent::Personalised)) return adnet::AdConsent::Personalised;
    if (stored == static_cast<int>(adnet::AdConsent::NonPersonalised))
        return adnet::AdConsent::NonPersonalised;
    return adnet::AdConsent::Unknown;
}

void AdsScript::Parts::hand_consent_to_networks(AdsScript& a) {
    const adnet::AdConsent c = a.consent();
    // Requests made before the choice (the video network's own, the native panel's) wait for it.
    const bool hold = c == adnet::AdConsent::Unknown;
    for (const auto& [name, network] : adnet::simulated_networks(a.engine())) {
        network->set_consent(c);
        network->hold_requests(hold);
    }
    // The runner's `ads` prints the choice and what each network was handed.
    a.engine().service<adnet::AdScreen>().set_consent_report(
        [self = engine::GameObject::weak(&a)]() -> std::string {
            const AdsScript* record = self.get();
            return record && record->consent_required ? adnet::consent_name(record->consent()) : "";
        });
}

// The panel stays up across scene loads until the choice is made. Start-up's requests wait for it.
void AdsScript::Parts::ask_for_consent(AdsScript& a, bool hold_requests) {
    a.awaiting_consent_ = hold_requests;
    a.asking_consent_ = true;
    a.log(hold_requests ? "Ad consent: no choice stored; no ad is asked for until the player chooses"
                        : "Ad consent: no choice stored; the player is asked");
    if (engine::GameObject* panel = a.consent_panel.get()) {
        a.engine().scenes().keep_alive(*panel);
        panel->set_active(true);
    }
}

void AdsScript::Parts::choose_consent(AdsScript& a, adnet::AdConsent choice) {
    a.engine().prefs().set_int(kConsentKey, static_cast<int>(choice));
    a.log(std::string("Ad consent: ") + adnet::consent_name(choice));
    hand_consent_to_networks(a);
    if (engine::GameObject* panel = a.consent_panel.get()) panel->set_active(false);
    a.asking_consent_ = false;
    if (!a.awaiting_consent_) return;
    a.awaiting_consent_ = false;
    if (!a.GameTest) a.LoadAllAds();
}

void AdsScript::_PersonalisedAds() {
    Parts::choose_consent(*this, adnet::AdConsent::Personalised);
}
void AdsScript::_NonPersonalisedAds() {
    Parts::choose_consent(*this, adnet::AdConsent::NonPersonalised);
}
void AdsScript::ToggleConsent() {
    Parts::choose_consent(*this, consent() == adnet::AdConsent::Personalised
                                     ? adnet::AdConsent::NonPersonalised
                                     : adnet::AdConsent::Personalised);
}

// A response's key is remembered for the next start. Asked for now, the choice is awaited at once: the
// requests of this first start have gone out already, the later ones carry the choice.
void AdsScript::Parts::remember_consent_required(AdsScript& a) {
    auto& prefs = a.engine().prefs();
    if (a.consent_required != (prefs.get_int(kConsentRequiredKey) == 1))
        prefs.set_int(kConsentRequiredKey, a.consent_required ? 1 : 0);
    if (a.consent_required) {
        hand_consent_to_networks(a);
        if (a.consent() == adnet::AdConsent::Unknown && !a.asking_consent_) ask_for_consent(a, false);
    } else if (a.asking_consent_) {
        // The publisher no longer asks: what was held back goes out now.
        a.asking_consent_ = false;
        if (engine::GameObject* panel = a.consent_panel.get()) panel->set_active(false);
        for (const auto& [name, network] : adnet::simulated_networks(a.engine()))
            network->hold_requests(false);
        if (std::exchange(a.awaiting_consent_, false) && !a.GameTest) a.LoadAllAds();
    }
}

}  // namespace limo::ads
