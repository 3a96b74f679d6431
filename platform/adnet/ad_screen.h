#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
// button closes it, a click elsewhere is a click on the ad. An interstitial's close button shows at once; a
// video's only once it has run its length (unscaled engine time), and until then there is no button to
// click: the player can only leave it with the back key (Escape), which skips it.
class AdScreen {
  public:
    // Why a full-screen ad went away.
    enum class CloseReason {
        CloseButton,  // the player clicked its close button (only possible while it is shown)
        Command,      // the runner's close-ad (a video counts as watched to the end)
        Skip,         // the player left it with the back key (a video before its end is skipped)
    };

    struct Banner {
        AdNetworkKind network;
        std::string unit_id;
        std::string where;  // the primary network's anchor ("top-left"), empty for the secondary network
        ui::Rect rect;      // on the 1280 x 720 reference screen
        ui::Rect layout;    // in the network's own units (the secondary network's layout units)
        const char* format = "banner";  // or "rectangle"
        double value = 0;               // what the network reports one impression is worth
    };

    enum class FullScreenKind { Interstitial, RewardedVideo, Video };
    struct FullScreen {
        AdNetworkKind network;
        FullScreenKind kind;
        std::string unit_id;
        // Seconds of unscaled engine time from its appearing to its close button showing: a video's
        // length, 0 for an interstitial.
        double close_delay = 0;
        double value = 0;  // what the network reports the impression is worth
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
    // True when the top-most full-screen ad shows its close button now.
    bool close_shown() const;
    // Unscaled engine time at which the top-most full-screen ad's close button shows (0 when none is up).
    double close_shown_at() const;

    // Closes the top-most full-screen ad; false when none is up, or for CloseButton while its close button
    // is not shown yet. The network raises its close events.
    bool close_top(CloseReason reason);

    // One line per banner and full-screen ad ("banner primary top-left 0,0 320x50 id=...", "cover video
    // video id=video close-hidden" while its close button is not shown yet), or "none".
    std::vector<std::string> describe() const;

    // The game's loaded flags for the runner's `ads` command: (slot name, loaded). One provider; setting
    // another replaces it, an empty function removes it.
    using SlotReport = std::function<std::vector<std::pair<std::string, bool>>()>;
    void set_slot_report(SlotReport report) { slot_report_ = std::move(report); }
    std::vector<std::pair<std::string, bool>> slot_flags() const;
    // The player's consent for the runner's `ads` command; empty (nothing printed) while none is asked for.
    void set_consent_report(std::function<std::string()> report) { consent_report_ = std::move(report); }
    std::string consent_state() const { return consent_report_ ? consent_report_() : std::string(); }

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
        double shown_at = 0;  // unscaled engine time
        std::uint64_t shown_frame = 0;
    };
    bool take_click(float x, float y);
    bool close_shown(const CoverEntry& e) const;
    // At the end of each frame: a fresh press of the back key skips a video that was already up.
    // The back key belongs to a full-screen ad while one is up: a video skips, an interstitial ignores it.
    bool take_back_key();

    engine::Engine& engine_;
    int key_filter_ = 0;

    std::vector<BannerEntry> banners_;
    std::vector<CoverEntry> covers_;
    SlotReport slot_report_;
    std::function<std::string()> consent_report_;
};

}  // namespace limo::adnet
