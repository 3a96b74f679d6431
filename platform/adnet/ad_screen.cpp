/*
 * Tracks what the ad networks have on screen in two lists, banners and full-screen covers, with
 * entries identified by the address of the ad object. Clicks and the Escape key arrive through
 * filters and go to the last cover, whose stored callbacks tell its network. Closing is a round
 * trip: close_top calls on_close, and the entry goes away only when that callback calls
 * remove_full_screen. First showings and ad clicks are also written to ImpressionLog.
 */
#include "platform/adnet/ad_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/adnet/impression_log.h"
#include "platform/engine/engine.h"
#include "platform/media/keyboard.h"
#include "platform/ui/ui_system.h"

namespace limo::adnet {

namespace {
// These words are stored in the log's format column, which the ads report groups by, so a changed
// word would split old and new rows into separate totals.
const char* kind_name(AdScreen::FullScreenKind kind) {
    switch (kind) {
        case AdScreen::FullScreenKind::Interstitial:
            return "interstitial";
        case AdScreen::FullScreenKind::RewardedVideo:
            return "rewarded-video";
        case AdScreen::FullScreenKind::Video:
            return "video";
    }
    return "?";
}

std::string rect_text(const ui::Rect& r) {
    return fmt::format("{},{} {}x{}", r.x, r.y, r.w, r.h);
}

// Timing slack, so a close exactly at the length counts as after it.
constexpr double kTimeSlack = 1e-9;
}  // namespace

AdScreen::AdScreen(engine::Engine& engine) : engine_(engine) {
    engine.service<ui::UiSystem>().add_click_filter([this](float x, float y) { return take_click(x, y); });
    key_filter_ = engine.service<media::Keyboard>().add_press_filter(
        [this](media::Key key) { return key == media::Key::Escape && take_back_key(); });
}

AdScreen::~AdScreen() {
    if (auto* keys = engine_.find_service<media::Keyboard>()) keys->remove_press_filter(key_filter_);
    // The entries hold the ads that are up; their destructors come back here to take themselves off.
    auto covers = std::move(covers_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly; a destructor that
    // calls remove_full_screen then searches an empty list instead of the one being destroyed.
    covers_.clear();
    covers.clear();
    banners_.clear();
}

std::vector<AdScreen::Banner> AdScreen::banners() const {
    std::vector<Banner> out;
    for (auto& e : banners_) out.push_back(e.banner);
    return out;
}

std::vector<AdScreen::FullScreen> AdScreen::full_screen() const {
    std::vector<FullScreen> out;
    for (auto& e : covers_) out.push_back(e.ad);
    return out;
}

bool AdScreen::covered_by(AdNetworkKind network) const {
    return std::any_of(covers_.begin(), covers_.end(),
                       [&](const CoverEntry& e) { return e.ad.network == network; });
}

// The slack absorbs rounding: shown at 0.1 with a delay of 0.2, the sum is 0.30000000000000004,
// which a clock reading 0.3 would otherwise miss. A delay of 0 passes at once.
bool AdScreen::close_shown(const CoverEntry& e) const {
    return engine_.time().unscaled_time + kTimeSlack >= e.shown_at + e.ad.close_delay;
}

bool AdScreen::close_shown() const {
    return !covers_.empty() && close_shown(covers_.back());
}

double AdScreen::close_shown_at() const {
    return covers_.empty() ? 0 : covers_.back().shown_at + covers_.back().ad.close_delay;
}

// Only CloseButton has to wait for the delay; Command and Skip close a video at any time. True
// means that on_close ran.
bool AdScreen::close_top(CloseReason reason) {
    if (covers_.empty()) return false;
    if (reason == CloseReason::CloseButton && !close_shown(covers_.back())) return false;
    // Copy: closing removes the entry and may show the next ad.
    auto on_close = covers_.back().on_close;
    on_close(reason);
    return true;
}

// Returns true whenever an ad is up, even one without an on_click, so the click is always taken.
bool AdScreen::take_click(float x, float y) {
    if (covers_.empty()) return false;
    // Before a video's close button shows, its corner is part of the video like the rest.
    if (kCloseButton.contains(x, y) && close_shown(covers_.back())) {
        close_top(CloseReason::CloseButton);
    } else if (auto on_click = covers_.back().on_click) {
        // This reference points into covers_, so the row is written before on_click runs, which
        // may remove the entry. The callback is a local copy for the same reason.
        const FullScreen& ad = covers_.back().ad;
        engine_.service<ImpressionLog>().record(
            {0, "click", network_name(ad.network), kind_name(ad.kind), "full-screen", ad.unit_id, 0});
        on_click();
    }
    return true;
}

std::vector<std::string> AdScreen::describe() const {
    std::vector<std::string> lines;
    for (auto& e : banners_) {
        const Banner& b = e.banner;
        if (b.network == AdNetworkKind::Secondary)
            lines.push_back(fmt::format("banner {} {} layout={} id={}", network_name(b.network),
                                        rect_text(b.rect), rect_text(b.layout), b.unit_id));
        else
            lines.push_back(fmt::format("banner {} {} {} id={}", network_name(b.network), b.where,
                                        rect_text(b.rect), b.unit_id));
    }
    for (auto& e : covers_)
        lines.push_back(fmt::format("cover {} {} id={}{}", network_name(e.ad.network), kind_name(e.ad.kind),
                                    e.ad.unit_id, close_shown(e) ? "" : " close-hidden"));
    if (lines.empty()) lines.push_back("none");
    return lines;
}

std::vector<std::pair<std::string, bool>> AdScreen::slot_flags() const {
    return slot_report_ ? slot_report_() : std::vector<std::pair<std::string, bool>>{};
}

// A known key has its whole banner replaced and logs nothing. Removing a banner and showing it
// again does log another row.
void AdScreen::show_banner(const void* key, Banner banner) {
    for (auto& e : banners_)
        if (e.key == key) {
            e.banner = std::move(banner);
            return;
        }
    // A banner that comes on screen is one impression; moving a shown one is not another.
    const std::string placement =
        banner.where.empty() ? fmt::format("{},{}", banner.layout.x, banner.layout.y) : banner.where;
    engine_.service<ImpressionLog>().record(
        {0, "show", network_name(banner.network), banner.format, placement, banner.unit_id, banner.value});
    banners_.push_back({key, std::move(banner)});
}

void AdScreen::remove_banner(const void* key) {
    std::erase_if(banners_, [&](const BannerEntry& e) { return e.key == key; });
}

bool AdScreen::banner_shown(const void* key) const {
    return std::any_of(banners_.begin(), banners_.end(), [&](const BannerEntry& e) { return e.key == key; });
}

// on_close must hold a function, because close_top calls it without a test, while on_click may be
// empty. The close delay counts from the unscaled time read here.
void AdScreen::push_full_screen(const void* key, FullScreen ad, std::function<void(CloseReason)> on_close,
                                std::function<void()> on_click) {
    engine_.service<ImpressionLog>().record(
        {0, "show", network_name(ad.network), kind_name(ad.kind), "full-screen", ad.unit_id, ad.value});
    const engine::Time& t = engine_.time();
    covers_.push_back(
        {key, std::move(ad), std::move(on_close), std::move(on_click), t.unscaled_time, t.frame});
}

void AdScreen::remove_full_screen(const void* key) {
    std::erase_if(covers_, [&](const CoverEntry& e) { return e.key == key; });
}

// An interstitial swallows the key and stays up; a video is skipped without waiting for its close
// delay. False lets the key through when no ad is up.
bool AdScreen::take_back_key() {
    if (covers_.empty()) return false;
    // On a phone the back key goes to the ad's own screen, never to the game underneath.
    if (covers_.back().ad.kind != FullScreenKind::Interstitial) close_top(CloseReason::Skip);
    return true;
}

}  // namespace limo::adnet
