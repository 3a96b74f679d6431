#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace limo::ads {

// The kinds of ad-unit id the ad layer uses; the banners, interstitials and secondary families have one id
// per slot, the others slot 0 only.
enum class IdKind {
    Banner,
    Interstitial,
    Native,
    VideoGame,
    LeftBanner,
    RightBanner,
    LeftLargeBanner,
    RightLargeBanner,
    FbInterstitial,
    FbRewarded,
};
inline constexpr std::size_t kIdKinds = static_cast<std::size_t>(IdKind::FbRewarded) + 1;

// One id per kind.
struct IdsByKind {
    std::array<std::string, kIdKinds> ids;
    const std::string& operator[](IdKind kind) const { return ids[static_cast<std::size_t>(kind)]; }
    std::string& operator[](IdKind kind) { return ids[static_cast<std::size_t>(kind)]; }
};

// Every ad-unit id, placement id, game id and test id the ad layer ships with, in one place.
// They are plain text settings: change a value here and nowhere else.
struct AdIdTable {
    // The ids a fresh install starts with, by their stored-settings key, before any remote configuration
    // has stored its own; and the primary network's application id, which is never stored.
    std::map<std::string, std::string, std::less<>> first_start;
    std::string first_start_app;
    // What test mode stores in place of a remote response's ids (one id per kind, the same for every slot).
    IdsByKind test_mode_stored;
    // The working ids of a run in test mode: the networks' published test ids, which always fill. The video
    // network has none: it is told about test mode instead.
    IdsByKind test_working;
    std::string test_working_app;
    // The native ad panel's own banner unit (its `idBanner`) and application id (`idApp`).
    std::string panel_banner;
    std::string panel_app;
};

// The built-in table.
const AdIdTable& built_in_ad_ids();

}  // namespace limo::ads
