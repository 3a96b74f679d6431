#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // The fetch carries no attributes: both records are empty on purpose.
    struct userAttributes {};
    struct appAttributes {};

    // The ad layer of the process; reads absent before start-up and once the record is gone.
    static engine::Weak<AdsScript> instance;
    UnityAdLoad* unity = nullptr;

    // Where the remote configuration comes from and where its last good response is kept (set by the scene).
    adnet::RemoteConfigOptions remote_config_options;
    // The remote configuration client; null before start-up has made it, and in a game test.
    const adnet::RemoteConfig* remote_config() const { return remote_config_.get(); }

    // Mode switches, set in the scene.
    bool isTest = false;
    bool GameTest = false;

    // Master switches, set by a remote configuration response.
    bool AdsOn = true;
    bool AdmobOn = true;
    bool FacebookOn = true;
    bool AdmobNative = true;
    bool TBannerAdmobeOnly = true;
    bool GameBannerT = true;
    bool FirstAttemptIsOn = true;
    bool SecondAttemptIsOn = true;
    bool ThirdAttemptIsOn = true;
    std::int32_t Priority = 2;
    bool VehicleSelectAd = true;
    bool LevelSelectAd = true;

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
    std::int32_t FbBannerWidth = 320;
    std::int32_t FbBannerCenter = 160;
    double width = 0;
    double height = 0;
    double center = 0;

    // Stored sets: the scene's values seed a fresh install; afterwards start-up reloads them from stored
    // settings.
    std::string MainAppId;
    std::string MainBannerId, MainBannerId01, MainBannerId02;
    std::string MainInterstitialID, MainInterstitialID01, MainInterstitialID02;
    std::string MainNativeId;
    std::string UnityId;
    std::string FbMainLeftBannerId, FbMainLeftBannerId01, FbMainLeftBannerId02;
    std::string FbMainRightBannerId, FbMainRightBannerId01, FbMainRightBannerId02;
    std::string FbMainLeftLargeBannerId, FbMainLeftLargeBannerId01, FbMainLeftLargeBannerId02;
    std::string FbMainRightLargeBannerId, FbMainRightLargeBannerId01, FbMainRightLargeBannerId02;
    std::string FbMainInterstitialID, FbMainInterstitialID01, FbMainInterstitialID02;
    std::string FbMainRewardedId;
    std::string NativeId;

    // Primary banners: ad objects and loaded flags (a primary flag is never cleared).
    PrimaryBanner SmartBanner;
    PrimaryBanner TopLeftBanner, TopLeftBanner1, TopLeftBanner2;
    PrimaryBanner TopRightBanner, TopRightBanner1, TopRightBanner2;
    PrimaryBanner TopCenterBanner, BottomLeftBanner, BottomRightBanner, BottomCenterBanner;
    PrimaryBanner TopLeftLargeBanner, TopRightLargeBanner;
    PrimaryBanner BottomLeftLargeBanner, BottomLeftLargeBanner1, BottomLeftLargeBanner2;
    PrimaryBanner BottomRightLargeBanner, BottomRightLargeBanner1, BottomRightLargeBanner2;
    bool SBanner = false;
    bool TLBanner = false, TLBanner1 = false, TLBanner2 = false;
    bool TRBanner = false, TRBanner1 = false, TRBanner2 = false;
    bool TCBanner = false, BLBanner = false, BRBanner = false, BCBanner = false;
    bool TLLBanner = false, TRLBanner = false;
    bool BLLBanner = false, BLLBanner1 = false, BLLBanner2 = false;
    bool BRLBanner = false, BRLBanner1 = false, BRLBanner2 = false;

    // Secondary banner views and loaded flags (cleared when the family is removed).
    SecondaryBanner FbLeftBanner, FbLeftBanner1, FbLeftBanner2;
    SecondaryBanner FbRightBanner, FbRightBanner1, FbRightBanner2;
    SecondaryBanner FbLeftLargeBanner, FbLeftLargeBanner1, FbLeftLargeBanner2;
    SecondaryBanner FbRightLargeBanner, FbRightLargeBanner1, FbRightLargeBanner2;
    bool FLBanner = false, FLBanner1 = false, FLBanner2 = false;
    bool FRBanner = false, FRBanner1 = false, FRBanner2 = false;
    bool FLLBanner = false, FLLBanner1 = false, FLLBanner2 = false;
    bool FRLBanner = false, FRLBanner1 = false, FRLBanner2 = false;

    // Interstitials and the secondary rewarded video. `isLoaded`/`didClose` are shared by the secondary
    // interstitial slot 0 and the rewarded video: each one's handlers move the other's flags too.
    PrimaryInterstitial Interstitial, Interstitial1, Interstitial2;
    SecondaryInterstitial interstitialAd, interstitialAd1, interstitialAd2;
    SecondaryRewarded rewardedVideoAd;
    bool isLoaded = false, isLoaded1 = false, isLoaded2 = false;
    bool didClose = false, didClose1 = false, didClose2 = false;

    // Start-up runs here, before any component of the scene has started.
    void on_created() override;
    void on_destroyed() override;
    // Runs the publisher's timed controls (retries and banner refresh), in unscaled time.
    void on_frame() override;

    // Remote configuration: the fetch-completed handler.
    void ConfigureBool(const adnet::ConfigResponse& response);

    // Start-up's loads: the banners and interstitials the game uses.
    void LoadAllAds();

    // Interstitials.
    void LevelComplete();
    void LevelPause();
    void LevelFail();
    void Show_Interstitial();
    void Request_Interstitial();
    void RequestInterstitial();

    // Primary banners' loaded handlers (the network's arguments are ignored).
    void HandleSBanner();
    void HandleTLBanner();
    void HandleTLBanner1();
    void HandleTLBanner2();
    void HandleTRBanner();
    void HandleTRBanner1();
    void HandleTRBanner2();
    void HandleTCBanner();
    void HandleBLBanner();
    void HandleBRBanner();
    void HandleBCBanner();
    void HandleTLLBanner();
    void HandleTRLBanner();
    void HandleBLLBanner();
    void HandleBLLBanner1();
    void HandleBLLBanner2();
    void HandleBRLBanner();
    void HandleBRLBanner1();
    void HandleBRLBanner2();

    // Placement commands: show.
    void Show_TopLeftB();
    void Show_TopRightB();
    void Show_BottomLeftLargeB();
    void Show_BottomRightLargeB();
    void Show_AdmobeOnlyTopBoth();
    void Show_TopCenterB();
    void Show_BottomLeftB();
    void Show_BottomRightB();
    void Show_BottomCenterB();
    void Show_TopLeftLargeB();
    void Show_TopRightLargeB();
    void Show_SmartB();
    // Placement commands: request.
    void Request_TopLeftB();
    void Request_TopRightB();
    void Request_TopCenterB();
    void Request_BottomLeftB();
    void Request_BottomRightB();
    void Request_BottomCenterB();
    void Request_SmartB();
    void Request_TopLeftLargeB();
    void Request_TopRightLargeB();
    void Request_BottomLeftLargeB();
    void Request_BottomRightLargeB();
    // Placement commands: hide.
    void Hide_TopLeftB();
    void Hide_TopRightB();
    void Hide_TopCenterB();
    void Hide_BottomLeftB();
    void Hide_BottomRightB();
    void Hide_BottomCenterB();
    void Hide_SmartB();
    void Hide_TopLeftLargeB();
    void Hide_TopRightLargeB();
    void Hide_BottomLeftLargeB();
    void Hide_BottomRightLargeB();
    void Hide_FbTopBannerBoth();
    void Gameplaybanner();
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
    friend struct AdsScriptInspector;  // tests read the working ids and the remote sets
    friend struct AdConfig;            // the configuration table binds keys to the fields below

    // The primary network's banner positions; each is also the placement its commands show at.
    enum class Position {
        Smart,
        TopLeft,
        TopRight,
        TopCenter,
        BottomLeft,
        BottomRight,
        BottomCenter,
        TopLeftLarge,
        TopRightLarge,
        BottomLeftLarge,
        BottomRightLarge,
    };
    // The secondary network's four banner families.
    enum class Family { Left, Right, LeftLarge, RightLarge };
    struct LayoutRect {
        double x, y, width, height;
    };
    // Table rows, defined beside the code that reads them.
    struct BannerPosition;
    struct FbFamily;
    struct PrimaryInterstitialSlot;
    struct FbInterstitialSlot;
    static const BannerPosition& banner_position(Position position);
    static const FbFamily& fb_family(Family family);
    static const PrimaryInterstitialSlot& primary_interstitial_slot(int slot);
    static const FbInterstitialSlot& fb_interstitial_slot(int slot);

    adnet::PrimaryAdNetwork& primary() const;
    adnet::SecondaryAdNetwork& secondary() const;

    // Ids and configuration.
    adnet::RemoteConfig::PostToMain config_delivery();
    void seed_stored_ids();
    void read_stored_ids();
    void fill_working_ids();
    void report_slots();
    using SlotFlags = std::vector<std::pair<std::string, bool>>;
    void banner_flags(SlotFlags& flags) const;
    void full_screen_flags(SlotFlags& flags) const;

    // Primary banners.
    void request_position(Position position);
    void hide_position(Position position);
    // Secondary banners.
    void request_fb_family(Family family);
    void remove_fb_family(Family family);
    LayoutRect placement_rect(Position position) const;
    void show_fb_view(const SecondaryBanner& view, Position position);
    // Placement commands.
    void show_placement(Position position);
    void request_placement(Position position);
    void hide_placement(Position position);
    void three_attempts(Position position);
    void by_priority(Position position);

    // Full-screen ads.
    void request_fb_interstitial(int slot);
    void show_secondary_interstitial(const SecondaryInterstitial& ad);
    void show_primary_interstitial(const PrimaryInterstitial& ad);
    bool primary_interstitial_loaded(const PrimaryInterstitial& ad) const;

    // The publisher's controls. Slots are named by their loaded flag, as the slot report names them.
    bool full_screen_allowed();
    void full_screen_shown();
    void load_requested(const std::string& slot);
    void load_filled(const std::string& slot);
    void load_failed(const std::string& slot, std::function<void()> ask_again);
    void run_due_retries();
    void refresh_banners();
    // Adds this frame's time on screen to a banner slot; true when it is due for a reload in place.
    bool refresh_due(const std::string& slot, bool on_screen);
    struct SlotLoads {
        int failures_in_row = 0;
        bool in_flight = false;
        bool retry_pending = false;
        double retry_at = 0;  // unscaled time
        std::function<void()> ask_again;
        double on_screen = 0;  // unscaled seconds on screen without a break
    };
    std::map<std::string, SlotLoads> slot_loads_;
    void choose_consent(adnet::AdConsent consent);
    void hand_consent_to_networks();
    void ask_for_consent(bool hold_requests);
    // The consent key of the last response, and whether start-up holds its ad requests for the choice.
    void remember_consent_required();
    bool awaiting_consent_ = false;
    bool asking_consent_ = false;
    int full_screen_count_ = 0;
    double last_full_screen_at_ = 0;
    std::uint64_t spread_state_ = 0x9e3779b97f4a7c15ULL;

    // Working ids (filled at start-up) and remote sets (filled by a remote response, stored for the next
    // start).
    std::string AppId;
    std::string BannerId, BannerId1, BannerId2;
    std::string InterstitialID, InterstitialID1, InterstitialID2;
    std::string FbLeftBannerId, FbLeftBannerId1, FbLeftBannerId2;
    std::string FbRightBannerId, FbRightBannerId1, FbRightBannerId2;
    std::string FbLeftLargeBannerId, FbLeftLargeBannerId1, FbLeftLargeBannerId2;
    std::string FbRightLargeBannerId, FbRightLargeBannerId1, FbRightLargeBannerId2;
    std::string FbInterstitialID, FbInterstitialID1, FbInterstitialID2;
    std::string FbRewardedId;

    std::string MainBannerId1, MainBannerId11, MainBannerId12;
    std::string MainInterstitialID1, MainInterstitialID11, MainInterstitialID12;
    std::string MainNativeId1;
    std::string UnityId1;
    std::string FbMainLeftBannerId1, FbMainLeftBannerId11, FbMainLeftBannerId12;
    std::string FbMainRightBannerId1, FbMainRightBannerId11, FbMainRightBannerId12;
    std::string FbMainLeftLargeBannerId1, FbMainLeftLargeBannerId11, FbMainLeftLargeBannerId12;
    std::string FbMainRightLargeBannerId1, FbMainRightLargeBannerId11, FbMainRightLargeBannerId12;
    std::string FbMainInterstitialID1, FbMainInterstitialID11, FbMainInterstitialID12;
    std::string FbMainRewardedId1;

    // The primary interstitial on screen, kept until it closes.
    PrimaryInterstitial shown_interstitial_;
    // Made when the record is created; shared so the record stays copyable.
    std::shared_ptr<adnet::RemoteConfig> remote_config_;
};

}  // namespace limo::ads
