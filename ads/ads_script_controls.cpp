// The publisher's controls over the ad record, beyond the designed mediation: pacing and a cap on
// full-screen ads, asking a failed slot again with a growing delay, and reloading banners that stay on
// screen. All of them count unscaled time, so a paused game neither runs an interval out nor stops a retry.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ads/ads_script.h"
#include "platform/engine/engine.h"

namespace limo::ads {

namespace {
constexpr int kLongestBackoffPower = 6;  // 64 s
constexpr double kBackoffSpread = 0.1;   // up to 10 % later
constexpr int kShortestRefresh = 30;
constexpr int kLongestRefresh = 120;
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

void AdsScript::load_requested(const std::string& slot) {
    SlotLoads& s = slot_loads_[slot];
    s.in_flight = true;
}

void AdsScript::load_filled(const std::string& slot) {
    SlotLoads& s = slot_loads_[slot];
    s.in_flight = false;
    s.failures_in_row = 0;
    s.retry_pending = false;
    s.ask_again = nullptr;
}

// The first failure waits 1 s, each further one in a row twice as long, up to 64 s, plus a spread of up to
// 10 % drawn from the run's seed, so two slots that fail together do not ask together again.
void AdsScript::load_failed(const std::string& slot, std::function<void()> ask_again) {
    SlotLoads& s = slot_loads_[slot];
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

void AdsScript::run_due_retries() {
    const double now = engine().time().unscaled_time;
    for (auto& [slot, s] : slot_loads_) {
        if (!s.retry_pending || now < s.retry_at) continue;
        s.retry_pending = false;
        // Someone asked for the slot meanwhile: its outcome decides what happens next.
        if (s.in_flight || !s.ask_again) continue;
        log(fmt::format("Ad retry: {} asked again, {} failed in a row", slot, s.failures_in_row));
        s.in_flight = true;
        auto ask = std::move(s.ask_again);
        s.ask_again = nullptr;
        ask();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Banner refresh

bool AdsScript::refresh_due(const std::string& slot, bool on_screen) {
    SlotLoads& s = slot_loads_[slot];
    if (!on_screen) {
        s.on_screen = 0;
        return false;
    }
    s.on_screen += engine().time().unscaled_delta;
    const int period = std::clamp(banner_refresh_seconds, kShortestRefresh, kLongestRefresh);
    if (s.on_screen + 1e-9 < period) return false;
    s.on_screen = 0;
    log(fmt::format("Banner refresh: {} reloaded after {} s on screen", slot, period));
    s.in_flight = true;
    return true;
}

}  // namespace limo::ads
