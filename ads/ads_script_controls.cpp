// The publisher's controls over the ad record, beyond the designed mediation: pacing and a cap on
// full-screen ads, asking a failed slot again with a growing delay, and reloading banners that stay on
// screen. All of them count unscaled time, so a paused game neither runs an interval out nor stops a retry.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "ads/ad_config.h"
#include "ads/ads_script.h"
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
}  // namespace

void AdsScript::on_frame() {
    run_due_retries();
    if (banner_refresh_seconds != 0) refresh_banners();
}

// ---------------------------------------------------------------------------------------------------------
// Pacing and capping

bool AdsScript::full_screen_allowed() {
    if (interstitial_max_per_session > 0 && full_screen_count_ >= interstitial_max_per_session) {
        log(fmt::format("Interstitial skipped: {} shown this session, the cap is {}", full_screen_count_,
                        interstitial_max_per_session));
        return false;
    }
    const double since = engine().time().unscaled_time - last_full_screen_at_;
    if (interstitial_min_interval_seconds > 0 && full_screen_count_ > 0 &&
        since < interstitial_min_interval_seconds) {
        log(fmt::format("Interstitial skipped: {:.1f} s since the last one, the interval is {} s", since,
                        interstitial_min_interval_seconds));
        return false;
    }
    return true;
}

void AdsScript::full_screen_shown() {
    ++full_screen_count_;
    last_full_screen_at_ = engine().time().unscaled_time;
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

void AdsScript::retry_if_due(SlotLoads& s, const std::string& name) {
    if (!s.retry_pending || engine().time().unscaled_time < s.retry_at) return;
    s.retry_pending = false;
    // Someone asked for the slot meanwhile: its outcome decides what happens next.
    if (s.in_flight || !s.ask_again) return;
    log(fmt::format("Ad retry: {} asked again, {} failed in a row", name, s.failures_in_row));
    s.in_flight = true;
    auto ask = std::move(s.ask_again);
    s.ask_again = nullptr;
    ask();
}

// ---------------------------------------------------------------------------------------------------------
// Banner refresh

bool AdsScript::refresh_due(SlotLoads& s, const std::string& slot, bool on_screen) {
    if (!on_screen) {
        s.on_screen = 0;
        return false;
    }
    s.on_screen += engine().time().unscaled_delta;
    const int period = std::clamp(banner_refresh_seconds, kRefresh.least, kRefresh.most);
    if (s.on_screen + 1e-9 < period) return false;
    s.on_screen = 0;
    log(fmt::format("Banner refresh: {} reloaded after {} s on screen", slot, period));
    s.in_flight = true;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Consent

adnet::AdConsent AdsScript::consent() const {
    const int stored = engine().prefs().get_int(kConsentKey);
    if (stored == static_cast<int>(adnet::AdConsent::Personalised)) return adnet::AdConsent::Personalised;
    if (stored == static_cast<int>(adnet::AdConsent::NonPersonalised))
        return adnet::AdConsent::NonPersonalised;
    return adnet::AdConsent::Unknown;
}

void AdsScript::hand_consent_to_networks() {
    const adnet::AdConsent c = consent();
    // Requests made before the choice (the video network's own, the native panel's) wait for it.
    const bool hold = c == adnet::AdConsent::Unknown;
    for (const auto& [name, network] : adnet::simulated_networks(engine())) {
        network->set_consent(c);
        network->hold_requests(hold);
    }
    // The runner's `ads` prints the choice and what each network was handed.
    engine().service<adnet::AdScreen>().set_consent_report(
        [self = engine::GameObject::weak(this)]() -> std::string {
            const AdsScript* a = self.get();
            return a && a->consent_required ? adnet::consent_name(a->consent()) : "";
        });
}

// The panel stays up across scene loads until the choice is made. Start-up's requests wait for it.
void AdsScript::ask_for_consent(bool hold_requests) {
    awaiting_consent_ = hold_requests;
    asking_consent_ = true;
    log(hold_requests ? "Ad consent: no choice stored; no ad is asked for until the player chooses"
                      : "Ad consent: no choice stored; the player is asked");
    if (engine::GameObject* panel = consent_panel.get()) {
        engine().scenes().keep_alive(*panel);
        panel->set_active(true);
    }
}

void AdsScript::choose_consent(adnet::AdConsent choice) {
    engine().prefs().set_int(kConsentKey, static_cast<int>(choice));
    log(std::string("Ad consent: ") + adnet::consent_name(choice));
    hand_consent_to_networks();
    if (engine::GameObject* panel = consent_panel.get()) panel->set_active(false);
    asking_consent_ = false;
    if (!awaiting_consent_) return;
    awaiting_consent_ = false;
    if (!GameTest) LoadAllAds();
}

void AdsScript::_PersonalisedAds() {
    choose_consent(adnet::AdConsent::Personalised);
}
void AdsScript::_NonPersonalisedAds() {
    choose_consent(adnet::AdConsent::NonPersonalised);
}
void AdsScript::ToggleConsent() {
    choose_consent(consent() == adnet::AdConsent::Personalised ? adnet::AdConsent::NonPersonalised
                                                               : adnet::AdConsent::Personalised);
}

// A response's key is remembered for the next start. Asked for now, the choice is awaited at once: the
// requests of this first start have gone out already, the later ones carry the choice.
void AdsScript::remember_consent_required() {
    auto& prefs = engine().prefs();
    if (consent_required != (prefs.get_int(kConsentRequiredKey) == 1))
        prefs.set_int(kConsentRequiredKey, consent_required ? 1 : 0);
    if (consent_required) {
        hand_consent_to_networks();
        if (consent() == adnet::AdConsent::Unknown && !asking_consent_) ask_for_consent(false);
    } else if (asking_consent_) {
        // The publisher no longer asks: what was held back goes out now.
        asking_consent_ = false;
        if (engine::GameObject* panel = consent_panel.get()) panel->set_active(false);
        for (const auto& [name, network] : adnet::simulated_networks(engine())) network->hold_requests(false);
        if (std::exchange(awaiting_consent_, false) && !GameTest) LoadAllAds();
    }
}

}  // namespace limo::ads
