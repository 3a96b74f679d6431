#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/adnet/ad_types.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
}

namespace limo::adnet {

// What the ad networks have on the player's screen: the visible banners and the full-screen ads (an
// interstitial or a video) that cover it. An engine service (engine.service<AdScreen>()); tests and the
// runner read it to see what the player sees.
//
// A full-screen ad takes every click while it is up (through the UI's click filter): a click on its close
// button closes it, a click elsewhere is a click on the ad.
class AdScreen {
public:
    // Why a full-screen ad went away.
    enum class CloseReason {
        CloseButton,  // the player clicked its close button
        Command,      // the runner's close-ad (a video counts as watched to the end)
    };

    struct Banner {
        AdNetworkKind network;
        std::string unit_id;
        std::string where;  // the primary network's anchor ("top-left"), empty for the secondary network
        ui::Rect rect;      // on the 1280 x 720 reference screen
        ui::Rect layout;    // in the network's own units (the secondary network's layout units)
    };

    enum class FullScreenKind { Interstitial, RewardedVideo, Video };
    struct FullScreen {
        AdNetworkKind network;
        FullScreenKind kind;
        std::string unit_id;
    };

    // The close button of every full-screen ad, in the top-right corner of the reference screen.
    static constexpr ui::Rect kCloseButton{1200, 20, 60, 60};

    explicit AdScreen(engine::Engine& engine);
    ~AdScreen();
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    // Visible banners, in the order they appeared.
    std::vector<Banner> banners() const;
    // Full-screen ads, the bottom one first; the last one is what the player sees.
    std::vector<FullScreen> full_screen() const;
    bool covered() const { return !covers_.empty(); }
    // True when `network` has a full-screen ad up (a network shows one at a time).
    bool covered_by(AdNetworkKind network) const;

    // Closes the top-most full-screen ad; false when none is up. The network raises its close events.
    bool close_top(CloseReason reason);

    // One line per banner and full-screen ad ("banner primary top-left 0,0 320x50 id=..."), or "none".
    std::vector<std::string> describe() const;

    // The game's loaded flags for the runner's `ads` command: (slot name, loaded). One provider; setting
    // another replaces it, an empty function removes it.
    using SlotReport = std::function<std::vector<std::pair<std::string, bool>>()>;
    void set_slot_report(SlotReport report) { slot_report_ = std::move(report); }
    std::vector<std::pair<std::string, bool>> slot_flags() const;

    // For the networks. `key` is the ad object; showing a shown banner again updates its place.
    void show_banner(const void* key, Banner banner);
    void remove_banner(const void* key);
    bool banner_shown(const void* key) const;
    // `on_click` gets whether the click hit the close button; `on_close` must call remove_full_screen.
    void push_full_screen(const void* key, FullScreen ad, std::function<void(CloseReason)> on_close,
                          std::function<void()> on_click);
    void remove_full_screen(const void* key);

private:
    struct BannerEntry {
        const void* key;
        Banner banner;
    };
    struct CoverEntry {
        const void* key;
        FullScreen ad;
        std::function<void(CloseReason)> on_close;
        std::function<void()> on_click;
    };
    bool take_click(float x, float y);

    std::vector<BannerEntry> banners_;
    std::vector<CoverEntry> covers_;
    SlotReport slot_report_;
};

}  // namespace limo::adnet
