#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_ids.h"
#include "ads/ad_network_types.h"
#include "platform/adnet/remote_config.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace limo::ads {

class UnityAdLoad;

// The ad mediation record: the switches, the ad-unit ids of the three networks, every banner and
// interstitial slot with its loaded flag, and the screen geometry of the secondary network's banners.
// It lives on the start-up scene's root object, runs the ad start-up when created and outlives every
// later scene load. Every other component reaches it through `instance`.
class AdsScript : public engine::Component {
  public:
    // The ad layer of the process; reads absent before start-up and once the record is gone.
    static engine::Weak<AdsScript> instance;
    UnityAdLoad* unity = nullptr;

    // Where the remote configuration comes from and where its last good response is kept (set by the scene).
    adnet::RemoteConfigOptions remote_config_options;
    // The remote configuration client; null before start-up has made it, and in a game test.
    const adnet::RemoteConfig* remote_config() const { return remote_config_.get(); }

    // Mode switches, set in the scene.
    bool isTest = false, GameTest = false;

    // Master switches, set by a remote configuration response.
    bool AdsOn = true, AdmobOn = true, FacebookOn = true, AdmobNative = true;
    bool TBannerAdmobeOnly = true, GameBannerT = true;
    bool FirstAttemptIsOn = true, SecondAttemptIsOn = true, ThirdAttemptIsOn = true;
    std::int32_t Priority = 2;
    bool VehicleSelectAd = true, LevelSelectAd = true;

    // The publisher's controls beyond the designed mediation. Each is off (0 or false) until a remote
    // response turns it on, so without them the ad layer behaves exactly as designed.
    std::int32_t interstitial_min_interval_seconds = 0;  // least unscaled time between two full-screen ads
    std::int32_t interstitial_max_per_session = 0;       // most full-screen ads in one run
    bool ad_load_retry = false;                          // a slot whose load failed is asked again
    std::int32_t banner_refresh_seconds = 0;             // a banner this long on screen is reloaded (30-120)
    // The player chooses about personalised ads before any ad is asked for. Set by a remote response (and
    // remembered for the next start, which then asks first) or by the scene for the very first start.
    bool consent_required = false;
    // The consent panel (a root object, hidden until the choice is asked for), set by the scene.
    engine::Weak<engine::GameObject> consent_panel;

    // Geometry of the secondary network's banners, in its layout units.
    std::int32_t FbBannerWidth = 320, FbBannerCenter = 160;
    double width = 0, height = 0, center = 0;

    // The stored set of ids, by kind and slot: the scene's values seed a fresh install; afterwards start-up
    // reloads them from stored settings. `MainAppId` is the scene's alone.
    IdSet stored_ids;
    std::string MainAppId;
    // A stored id by its stored-settings key ("MainBannerId01"); an unknown key is a programming error.
    std::string& stored_id(std::string_view stored_key);
    const std::string& stored_id(std::string_view stored_key) const;
    // The ids start-up works with, filled from the stored set (or test ids); the other components read two.
    const std::string& working_id(IdKind kind, int slot = 0) const { return working_ids_[kind][slot]; }
    const std::string& NativeId() const { return working_id(IdKind::Native); }
    const std::string& UnityId() const { return stored_ids[IdKind::VideoGame][0]; }

    // The slots of every placement. A primary banner's flag is never cleared; a secondary banner's is
    // cleared when its family is removed. The primary interstitials have no flag: the network is asked.
    // The secondary interstitial slot 0 shares its flags with the rewarded video: each one's handlers move
    // the other's flags too.
    ByEnum<Position, Slots<PrimaryBanner>, kPositions> banners;
    ByEnum<Family, Slots<SecondaryBanner>, kFamilies> fb_banners;
    Slots<PrimaryInterstitial> interstitials;
    Slots<SecondaryInterstitial> fb_interstitials;
    SecondaryRewarded rewardedVideoAd;
    // The designed name of a slot's ad object ("TopLeftBanner1", "FbLeftLargeBanner").
    static std::string slot_name(Position position, int slot);
    static std::string slot_name(Family family, int slot);

    // Start-up runs here, before any component of the scene has started.
    void on_created() override;
    void on_destroyed() override;
    // Runs the publisher's timed controls (retries and banner refresh), in unscaled time.
    void on_frame() override;

    // Remote configuration: the fetch-completed handler.
    void ConfigureBool(const adnet::ConfigResponse& response);

    // Start-up's loads: the banners and interstitials the game uses.
    void LoadAllAds();
    // A slot's load came back: the publisher's retry starts over, or (when on) asks again after a while.
    void load_filled(SlotLoads& loads);
    void load_failed(SlotLoads& loads, std::function<void()> ask_again);

    // Interstitials.
    void LevelComplete();
    void LevelPause();
    void LevelFail();
    void Show_Interstitial();
    void Request_Interstitial();
    void RequestInterstitial();

    // Placement commands. Every one answers to its designed name, as a scene button binds it: a position's
    // three are its name between Show_, Request_ or Hide_ and a B ("Show_TopCenterB"), and
    // "Show_AdmobeOnlyTopBoth", "Hide_FbTopBannerBoth" and "Gameplaybanner" stand alone. False for any other.
    bool placement_command(std::string_view name);
    void show(Position position);
    void request(Position position);
    void hide(Position position);
    // The placement commands other components call in code.
    void Show_TopLeftB();
    void Show_TopRightB();
    void Show_BottomLeftLargeB();
    void Show_BottomRightLargeB();
    void Show_TopLeftLargeB();
    void Show_TopRightLargeB();
    void Show_AdmobeOnlyTopBoth();
    void Hide_TopLeftB();
    void Hide_TopRightB();
    void Hide_TopLeftLargeB();
    void Hide_TopRightLargeB();
    void Hide_BottomRightLargeB();
    // Shows the two top banners and moves on to the scene at build position 1.
    void LoadScene();

    // Used directly by the native ad panel.
    void HideTopLeftBanner();
    void HideTopRightBanner();
    void HideBottomLeftLargeBanner();
    void RemoveFbLeftBanner();
    void RemoveFbRightBanner();
    void RemoveFbLeftLargeBanner();
    void RemoveFbRightLargeBanner();

    // The consent panel's buttons and the settings' switch; the choice is stored and handed to every network.
    void _PersonalisedAds();
    void _NonPersonalisedAds();
    void ToggleConsent();
    // The stored choice (Unknown while none is stored).
    adnet::AdConsent consent() const;

    // The secondary network's rewarded video; no caller in the game, public for a reward button.
    void RequestFbRewardedVideo();
    void ShowFbRewardedVideo();

  private:
    friend struct AdConfig;            // the configuration table binds keys to the switches
    friend struct AdsScriptInspector;  // tests read the remote set and ask for the rewarded video
    struct Parts;                      // the record's own helpers, shared by its files (ads_script_parts.h)

    // The publisher's controls and the consent panel.
    bool awaiting_consent_ = false, asking_consent_ = false;
    int full_screen_count_ = 0;
    double last_full_screen_at_ = 0;
    std::uint64_t spread_state_ = 0x9e3779b97f4a7c15ULL;

    // Working ids (filled at start-up) and the remote set (filled by a remote response, stored for the next
    // start).
    std::string AppId;
    IdSet working_ids_, remote_ids_;
    // The primary interstitial on screen, kept until it closes.
    PrimaryInterstitial shown_interstitial_;
    // Made when the record is created; shared so the record stays copyable.
    std::shared_ptr<adnet::RemoteConfig> remote_config_;
};

}  // namespace limo::ads
