#include "ads/ads_script.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_ids.h"
#include "ads/unity_ad_load.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"

namespace limo::ads {

engine::Weak<AdsScript> AdsScript::instance;

// One stored id key: the key, the stored-set field it fills at start-up and the remote-set field a remote
// response writes into it.
struct AdsScript::StoredIdKey {
    const char* key;
    std::string AdsScript::*stored;
    std::string AdsScript::*remote;
};

// In the order a remote response writes them.
const std::array<AdsScript::StoredIdKey, 24>& AdsScript::stored_id_keys() {
    static const std::array<StoredIdKey, 24> keys{{
        {"MainBannerId", &AdsScript::MainBannerId, &AdsScript::MainBannerId1},
        {"MainNativeId", &AdsScript::MainNativeId, &AdsScript::MainNativeId1},
        {"MainInterstitialID", &AdsScript::MainInterstitialID, &AdsScript::MainInterstitialID1},
        {"FbMainLeftBannerId", &AdsScript::FbMainLeftBannerId, &AdsScript::FbMainLeftBannerId1},
        {"FbMainRightBannerId", &AdsScript::FbMainRightBannerId, &AdsScript::FbMainRightBannerId1},
        {"FbMainLeftLargeBannerId", &AdsScript::FbMainLeftLargeBannerId,
         &AdsScript::FbMainLeftLargeBannerId1},
        {"FbMainRightLargeBannerId", &AdsScript::FbMainRightLargeBannerId,
         &AdsScript::FbMainRightLargeBannerId1},
        {"FbMainInterstitialID", &AdsScript::FbMainInterstitialID, &AdsScript::FbMainInterstitialID1},
        {"FbMainRewardedId", &AdsScript::FbMainRewardedId, &AdsScript::FbMainRewardedId1},
        {"MainBannerId01", &AdsScript::MainBannerId01, &AdsScript::MainBannerId11},
        {"MainInterstitialID01", &AdsScript::MainInterstitialID01, &AdsScript::MainInterstitialID11},
        {"FbMainLeftBannerId01", &AdsScript::FbMainLeftBannerId01, &AdsScript::FbMainLeftBannerId11},
        {"FbMainRightBannerId01", &AdsScript::FbMainRightBannerId01, &AdsScript::FbMainRightBannerId11},
        {"FbMainLeftLargeBannerId01", &AdsScript::FbMainLeftLargeBannerId01,
         &AdsScript::FbMainLeftLargeBannerId11},
        {"FbMainRightLargeBannerId01", &AdsScript::FbMainRightLargeBannerId01,
         &AdsScript::FbMainRightLargeBannerId11},
        {"FbMainInterstitialID01", &AdsScript::FbMainInterstitialID01, &AdsScript::FbMainInterstitialID11},
        {"MainBannerId02", &AdsScript::MainBannerId02, &AdsScript::MainBannerId12},
        {"MainInterstitialID02", &AdsScript::MainInterstitialID02, &AdsScript::MainInterstitialID12},
        {"FbMainLeftBannerId02", &AdsScript::FbMainLeftBannerId02, &AdsScript::FbMainLeftBannerId12},
        {"FbMainRightBannerId02", &AdsScript::FbMainRightBannerId02, &AdsScript::FbMainRightBannerId12},
        {"FbMainLeftLargeBannerId02", &AdsScript::FbMainLeftLargeBannerId02,
         &AdsScript::FbMainLeftLargeBannerId12},
        {"FbMainRightLargeBannerId02", &AdsScript::FbMainRightLargeBannerId02,
         &AdsScript::FbMainRightLargeBannerId12},
        {"FbMainInterstitialID02", &AdsScript::FbMainInterstitialID02, &AdsScript::FbMainInterstitialID12},
        {"UnityId", &AdsScript::UnityId, &AdsScript::UnityId1},
    }};
    return keys;
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

void AdsScript::on_created() {
    auto& prefs = engine().prefs();
    const int start = prefs.get_int("start");
    log(std::to_string(start) + "this is playerprefs values");
    if (start == 0) seed_stored_ids();
    read_stored_ids();

    if (GameTest) {
        FacebookOn = false;
    } else {
        remote_config_ =
            std::make_shared<adnet::RemoteConfig>(remote_config_options, config_delivery(), engine().log());
        // The record outlives every scene and owns the client, so the handler can hold it plainly.
        remote_config_->fetch({}, {},
                              [this](const adnet::ConfigResponse& response) { ConfigureBool(response); });
    }

    instance = engine::GameObject::weak(this);
    engine().scenes().keep_alive(object());
    report_slots();

    if (!GameTest) {
        width = secondary().screen_width();
        height = secondary().screen_height();
        center = width * 0.5;
    }

    fill_working_ids();

    if (!GameTest) secondary().initialize();
    primary().initialize([](const adnet::InitializationStatus&) {});

    AdsOn = false;
    if (!GameTest) LoadAllAds();
    invoke("LoadScene", 3.0, [this] { LoadScene(); });
}

namespace {

// Holds the fetch's outcome between the worker and the main thread.
struct FetchMailbox {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> outcome;
    bool waiting = true;
};

}  // namespace

// With repeatable loads (the headless runner, tests) the end of the start-up frame waits for the fetch, so
// its outcome is always handled on the next frame whatever the network's speed; otherwise it comes when it
// comes, as on a device.
adnet::RemoteConfig::PostToMain AdsScript::config_delivery() {
    engine::Engine& e = engine();
    if (!e.options().deterministic_loads) return [&e](std::function<void()> fn) { e.post(std::move(fn)); };

    auto mailbox = std::make_shared<FetchMailbox>();
    const auto longest =
        remote_config_options.connect_timeout + remote_config_options.total_timeout + std::chrono::seconds(2);
    e.add_frame_end_listener([mailbox, longest, &e] {
        std::unique_lock lock(mailbox->mutex);
        if (!mailbox->waiting) return;
        mailbox->posted.wait_for(lock, longest, [&] { return !mailbox->outcome.empty(); });
        mailbox->waiting = false;
        for (auto& fn : mailbox->outcome) e.post(std::move(fn));
        mailbox->outcome.clear();
    });
    return [mailbox, &e](std::function<void()> fn) {
        std::lock_guard lock(mailbox->mutex);
        if (!mailbox->waiting) {
            e.post(std::move(fn));
            return;
        }
        mailbox->outcome.push_back(std::move(fn));
        mailbox->posted.notify_all();
    };
}

void AdsScript::on_destroyed() {
    if (auto* screen = engine().find_service<adnet::AdScreen>()) screen->set_slot_report({});
}

// The runner's `ads` command lists every loaded flag under its own name.
void AdsScript::report_slots() {
    engine().service<adnet::AdScreen>().set_slot_report([self = engine::GameObject::weak(this)] {
        std::vector<std::pair<std::string, bool>> flags;
        const AdsScript* a = self.get();
        if (!a) return flags;
        flags = {
            {"SBanner", a->SBanner},
            {"TLBanner", a->TLBanner},
            {"TLBanner1", a->TLBanner1},
            {"TLBanner2", a->TLBanner2},
            {"TRBanner", a->TRBanner},
            {"TRBanner1", a->TRBanner1},
            {"TRBanner2", a->TRBanner2},
            {"TCBanner", a->TCBanner},
            {"BLBanner", a->BLBanner},
            {"BRBanner", a->BRBanner},
            {"BCBanner", a->BCBanner},
            {"TLLBanner", a->TLLBanner},
            {"TRLBanner", a->TRLBanner},
            {"BLLBanner", a->BLLBanner},
            {"BLLBanner1", a->BLLBanner1},
            {"BLLBanner2", a->BLLBanner2},
            {"BRLBanner", a->BRLBanner},
            {"BRLBanner1", a->BRLBanner1},
            {"BRLBanner2", a->BRLBanner2},
            {"FLBanner", a->FLBanner},
            {"FLBanner1", a->FLBanner1},
            {"FLBanner2", a->FLBanner2},
            {"FRBanner", a->FRBanner},
            {"FRBanner1", a->FRBanner1},
            {"FRBanner2", a->FRBanner2},
            {"FLLBanner", a->FLLBanner},
            {"FLLBanner1", a->FLLBanner1},
            {"FLLBanner2", a->FLLBanner2},
            {"FRLBanner", a->FRLBanner},
            {"FRLBanner1", a->FRLBanner1},
            {"FRLBanner2", a->FRLBanner2},
            {"Interstitial", a->primary_interstitial_loaded(a->Interstitial)},
            {"Interstitial1", a->primary_interstitial_loaded(a->Interstitial1)},
            {"Interstitial2", a->primary_interstitial_loaded(a->Interstitial2)},
            {"isLoaded", a->isLoaded},
            {"isLoaded1", a->isLoaded1},
            {"isLoaded2", a->isLoaded2},
        };
        return flags;
    });
}

void AdsScript::seed_stored_ids() {
    const auto& keys = stored_id_keys();
    // One transaction, with "start" last: a start killed half-way seeds again next time instead of leaving
    // slots without ids for good. Slot 0 first (the video game id goes with it), then slots 1 and 2.
    std::vector<engine::Prefs::Entry> seeds;
    for (std::size_t i = 0; i < 9; ++i) seeds.push_back({keys[i].key, this->*keys[i].stored});
    seeds.push_back({keys[23].key, this->*keys[23].stored});
    for (std::size_t i = 9; i < 23; ++i) seeds.push_back({keys[i].key, this->*keys[i].stored});
    seeds.push_back({"start", 1});
    engine().prefs().set_all(seeds);
    VehicleSelectAd = true;
    LevelSelectAd = true;
}

void AdsScript::read_stored_ids() {
    auto& prefs = engine().prefs();
    const auto& keys = stored_id_keys();
    for (std::size_t i = 0; i < 9; ++i) this->*keys[i].stored = prefs.get_string(keys[i].key);
    this->*keys[23].stored = prefs.get_string(keys[23].key);
    for (std::size_t i = 9; i < 23; ++i) this->*keys[i].stored = prefs.get_string(keys[i].key);
}

void AdsScript::fill_working_ids() {
    if (isTest) {
        const auto& t = built_in_ad_ids().test_working;
        BannerId = BannerId1 = BannerId2 = t.banner;
        InterstitialID = InterstitialID1 = InterstitialID2 = t.interstitial;
        NativeId = t.native;
        AppId = t.app;
        FbLeftBannerId = FbLeftBannerId1 = FbLeftBannerId2 = t.left_banner;
        FbRightBannerId = FbRightBannerId1 = FbRightBannerId2 = t.right_banner;
        FbLeftLargeBannerId = FbLeftLargeBannerId1 = FbLeftLargeBannerId2 = t.left_large_banner;
        FbRightLargeBannerId = FbRightLargeBannerId1 = FbRightLargeBannerId2 = t.right_large_banner;
        FbInterstitialID = FbInterstitialID1 = FbInterstitialID2 = t.fb_interstitial;
        FbRewardedId = t.fb_rewarded;
        return;
    }
    AppId = MainAppId;
    BannerId = MainBannerId;
    BannerId1 = MainBannerId01;
    BannerId2 = MainBannerId02;
    NativeId = MainNativeId;
    InterstitialID = MainInterstitialID;
    InterstitialID1 = MainInterstitialID01;
    InterstitialID2 = MainInterstitialID02;
    FbLeftBannerId = FbMainLeftBannerId;
    FbLeftBannerId1 = FbMainLeftBannerId01;
    FbLeftBannerId2 = FbMainLeftBannerId02;
    FbRightBannerId = FbMainRightBannerId;
    FbRightBannerId1 = FbMainRightBannerId01;
    FbRightBannerId2 = FbMainRightBannerId02;
    FbLeftLargeBannerId = FbMainLeftLargeBannerId;
    FbLeftLargeBannerId1 = FbMainLeftLargeBannerId01;
    FbLeftLargeBannerId2 = FbMainLeftLargeBannerId02;
    FbRightLargeBannerId = FbMainRightLargeBannerId;
    FbRightLargeBannerId1 = FbMainRightLargeBannerId01;
    FbRightLargeBannerId2 = FbMainRightLargeBannerId02;
    FbInterstitialID = FbMainInterstitialID;
    FbInterstitialID1 = FbMainInterstitialID01;
    FbInterstitialID2 = FbMainInterstitialID02;
    FbRewardedId = FbMainRewardedId;
}

void AdsScript::LoadAllAds() {
    RequestTopLeftBanner();
    RequestFbLeftBanner();
    RequestTopRightBanner();
    RequestFbRightBanner();
    RequestBottomLeftLargeBanner();
    RequestFbLeftLargeBanner();
    RequestBottomRightLargeBanner();
    RequestFbRightLargeBanner();
    Request_Interstitial();
}

// ---------------------------------------------------------------------------------------------------------
// Remote configuration

void AdsScript::ConfigureBool(const adnet::ConfigResponse& response) {
    switch (response.origin) {
        case adnet::ConfigOrigin::Remote:
            break;
        case adnet::ConfigOrigin::Cached:
            log("No settings loaded this session; using cached values from a previous session.");
            return;
        case adnet::ConfigOrigin::Default:
            log("No settings loaded this session; using default values.");
            return;
        default:
            return;
    }

    log("New settings loaded this session; update values accordingly.");
    if (!remote_config_) return;  // only the record's own fetch delivers a remote response
    const adnet::RemoteConfig& c = *remote_config_;
    AdmobOn = c.get_bool("AdmobOnSetting", false);
    AdmobNative = c.get_bool("AdmobNative", false);
    FacebookOn = c.get_bool("FacebookOnSetting", false);
    AdsOn = c.get_bool("AdsOnSetting", false);
    Priority = c.get_int("PrioritySetting", 0);
    MainBannerId1 = c.get_string("BannerId", "");
    MainNativeId1 = c.get_string("NativeId", "");
    MainInterstitialID1 = c.get_string("InterstitialID", "");
    FbMainLeftBannerId1 = c.get_string("FbLeftBannerId", "");
    FbMainRightBannerId1 = c.get_string("FbRightBannerId", "");
    FbMainLeftLargeBannerId1 = c.get_string("FbLeftLargeBannerId", "");
    FbMainRightLargeBannerId1 = c.get_string("FbRightLargeBannerId", "");
    FbMainInterstitialID1 = c.get_string("FbInterstitialID", "");
    FbMainRewardedId1 = c.get_string("FbRewardedId", "");
    UnityId1 = c.get_string("UnityId", "");
    FirstAttemptIsOn = c.get_bool("FirstAttemptIsOn", false);
    SecondAttemptIsOn = c.get_bool("SecondAttemptIsOn", false);
    ThirdAttemptIsOn = c.get_bool("ThirdAttemptIsOn", false);
    MainBannerId11 = c.get_string("BannerId1", "");
    MainInterstitialID11 = c.get_string("InterstitialID1", "");
    FbMainLeftBannerId11 = c.get_string("FbLeftBannerId1", "");
    FbMainRightBannerId11 = c.get_string("FbRightBannerId1", "");
    FbMainLeftLargeBannerId11 = c.get_string("FbLeftLargeBannerId1", "");
    FbMainRightLargeBannerId11 = c.get_string("FbRightLargeBannerId1", "");
    FbMainInterstitialID11 = c.get_string("FbInterstitialID1", "");
    MainBannerId12 = c.get_string("BannerId2", "");
    MainInterstitialID12 = c.get_string("InterstitialID2", "");
    FbMainLeftBannerId12 = c.get_string("FbLeftBannerId2", "");
    FbMainRightBannerId12 = c.get_string("FbRightBannerId2", "");
    FbMainLeftLargeBannerId12 = c.get_string("FbLeftLargeBannerId2", "");
    FbMainRightLargeBannerId12 = c.get_string("FbRightLargeBannerId2", "");
    FbMainInterstitialID12 = c.get_string("FbInterstitialID2", "");
    VehicleSelectAd = c.get_bool("VehicleSelectAd", false);
    LevelSelectAd = c.get_bool("LevelSelectAd", false);
    GameBannerT = c.get_bool("GameBannerT", false);
    TBannerAdmobeOnly = c.get_bool("TBannerAdmobeOnly", false);

    if (isTest) {
        const auto& t = built_in_ad_ids().test_mode_stored;
        Priority = 2;
        MainBannerId1 = MainBannerId11 = MainBannerId12 = t.banner;
        MainInterstitialID1 = MainInterstitialID11 = MainInterstitialID12 = t.interstitial;
        MainNativeId1 = t.native;
        UnityId1 = t.video_game;
        FbMainLeftBannerId1 = FbMainLeftBannerId11 = FbMainLeftBannerId12 = t.left_banner;
        FbMainRightBannerId1 = FbMainRightBannerId11 = FbMainRightBannerId12 = t.right_banner;
        FbMainLeftLargeBannerId1 = FbMainLeftLargeBannerId11 = FbMainLeftLargeBannerId12 =
            t.left_large_banner;
        FbMainRightLargeBannerId1 = FbMainRightLargeBannerId11 = FbMainRightLargeBannerId12 =
            t.right_large_banner;
        FbMainInterstitialID1 = FbMainInterstitialID11 = FbMainInterstitialID12 = t.fb_interstitial;
        FbMainRewardedId1 = t.fb_rewarded;
        VehicleSelectAd = true;
        LevelSelectAd = true;
    }

    auto& prefs = engine().prefs();
    for (const auto& k : stored_id_keys()) prefs.set_string(k.key, this->*k.remote);
}

// ---------------------------------------------------------------------------------------------------------
// Primary-network banners

namespace {
using adnet::AdPosition;
using adnet::AdSize;
}  // namespace

adnet::PrimaryAdNetwork& AdsScript::primary() const {
    return engine().service<adnet::PrimaryAdNetwork>();
}

void AdsScript::request_primary_banner(PrimaryBanner& slot, const std::string& unit_id, adnet::AdSize size,
                                       adnet::AdPosition position, void (AdsScript::*handler)(),
                                       const char* line) {
    slot = primary().create_banner(unit_id, size, position);
    slot->on_loaded.subscribe(
        [self = engine::GameObject::weak(this), handler](adnet::PrimaryBanner&, const adnet::AdEventArgs&) {
            if (auto* record = self.get()) (record->*handler)();
        });
    slot->load(adnet::AdRequest{});
    if (line) log(line);
    slot->hide();
}

void AdsScript::RequestSmartBanner() {
    request_primary_banner(SmartBanner, BannerId, AdSize::SmartBanner, AdPosition::Top,
                           &AdsScript::HandleSBanner);
}
void AdsScript::RequestTopLeftBanner() {
    request_primary_banner(TopLeftBanner, BannerId, AdSize::Banner, AdPosition::TopLeft,
                           &AdsScript::HandleTLBanner, "requestTopLeftBanner");
    request_primary_banner(TopLeftBanner1, BannerId1, AdSize::Banner, AdPosition::TopLeft,
                           &AdsScript::HandleTLBanner1);
    request_primary_banner(TopLeftBanner2, BannerId2, AdSize::Banner, AdPosition::TopLeft,
                           &AdsScript::HandleTLBanner2);
}
void AdsScript::RequestTopRightBanner() {
    request_primary_banner(TopRightBanner, BannerId, AdSize::Banner, AdPosition::TopRight,
                           &AdsScript::HandleTRBanner, "requestTopRightBanner");
    request_primary_banner(TopRightBanner1, BannerId1, AdSize::Banner, AdPosition::TopRight,
                           &AdsScript::HandleTRBanner1, "requestTopRightBanner1");
    request_primary_banner(TopRightBanner2, BannerId2, AdSize::Banner, AdPosition::TopRight,
                           &AdsScript::HandleTRBanner2, "requestTopRightBanner2");
}
void AdsScript::RequestTopCenterBanner() {
    request_primary_banner(TopCenterBanner, BannerId, AdSize::Banner, AdPosition::Top,
                           &AdsScript::HandleTCBanner);
}
void AdsScript::RequestBottomLeftBanner() {
    request_primary_banner(BottomLeftBanner, BannerId, AdSize::Banner, AdPosition::BottomLeft,
                           &AdsScript::HandleBLBanner);
}
void AdsScript::RequestBottomRightBanner() {
    request_primary_banner(BottomRightBanner, BannerId, AdSize::Banner, AdPosition::BottomRight,
                           &AdsScript::HandleBRBanner);
}
void AdsScript::RequestBottomCenterBanner() {
    request_primary_banner(BottomCenterBanner, BannerId, AdSize::Banner, AdPosition::Bottom,
                           &AdsScript::HandleBCBanner);
}
void AdsScript::RequestTopLeftLargeBanner() {
    request_primary_banner(TopLeftLargeBanner, BannerId, AdSize::MediumRectangle, AdPosition::TopLeft,
                           &AdsScript::HandleTLLBanner);
}
void AdsScript::RequestTopRightLargeBanner() {
    request_primary_banner(TopRightLargeBanner, BannerId, AdSize::MediumRectangle, AdPosition::TopRight,
                           &AdsScript::HandleTRLBanner);
}
void AdsScript::RequestBottomLeftLargeBanner() {
    request_primary_banner(BottomLeftLargeBanner, BannerId, AdSize::MediumRectangle, AdPosition::BottomLeft,
                           &AdsScript::HandleBLLBanner, "requestBottomLeftLargeBanner");
    request_primary_banner(BottomLeftLargeBanner1, BannerId1, AdSize::MediumRectangle, AdPosition::BottomLeft,
                           &AdsScript::HandleBLLBanner1, "requestBottomLeftLargeBanner1");
    request_primary_banner(BottomLeftLargeBanner2, BannerId2, AdSize::MediumRectangle, AdPosition::BottomLeft,
                           &AdsScript::HandleBLLBanner2, "requestBottomLeftLargeBanner2");
}
void AdsScript::RequestBottomRightLargeBanner() {
    request_primary_banner(BottomRightLargeBanner, BannerId, AdSize::MediumRectangle, AdPosition::BottomRight,
                           &AdsScript::HandleBRLBanner);
    request_primary_banner(BottomRightLargeBanner1, BannerId1, AdSize::MediumRectangle,
                           AdPosition::BottomRight, &AdsScript::HandleBRLBanner1);
    request_primary_banner(BottomRightLargeBanner2, BannerId2, AdSize::MediumRectangle,
                           AdPosition::BottomRight, &AdsScript::HandleBRLBanner2);
}

namespace {
void show_banner(const PrimaryBanner& banner) {
    if (banner) banner->show();
}
void hide_banner(const PrimaryBanner& banner) {
    if (banner) banner->hide();
}
}  // namespace

void AdsScript::ShowSmartBanner() {
    show_banner(SmartBanner);
}
void AdsScript::ShowTopLeftBanner() {
    show_banner(TopLeftBanner);
}
void AdsScript::ShowTopRightBanner() {
    show_banner(TopRightBanner);
}
void AdsScript::ShowTopCenterBanner() {
    show_banner(TopCenterBanner);
}
void AdsScript::ShowBottomLeftBanner() {
    show_banner(BottomLeftBanner);
}
void AdsScript::ShowBottomRightBanner() {
    show_banner(BottomRightBanner);
}
void AdsScript::ShowBottomCenterBanner() {
    show_banner(BottomCenterBanner);
}
void AdsScript::ShowTopLeftLargeBanner() {
    show_banner(TopLeftLargeBanner);
}
void AdsScript::ShowTopRightLargeBanner() {
    show_banner(TopRightLargeBanner);
}
void AdsScript::ShowBottomLeftLargeBanner() {
    show_banner(BottomLeftLargeBanner);
}
void AdsScript::ShowBottomRightLargeBanner() {
    show_banner(BottomRightLargeBanner);
}

void AdsScript::HideSmartBanner() {
    hide_banner(SmartBanner);
}
void AdsScript::HideTopLeftBanner() {
    hide_banner(TopLeftBanner);
    hide_banner(TopLeftBanner1);
    hide_banner(TopLeftBanner2);
}
void AdsScript::HideTopRightBanner() {
    hide_banner(TopRightBanner);
    hide_banner(TopRightBanner1);
    hide_banner(TopRightBanner2);
}
void AdsScript::HideTopCenterBanner() {
    hide_banner(TopCenterBanner);
}
void AdsScript::HideBottomLeftBanner() {
    hide_banner(BottomLeftBanner);
}
void AdsScript::HideBottomRightBanner() {
    hide_banner(BottomRightBanner);
}
void AdsScript::HideBottomCenterBanner() {
    hide_banner(BottomCenterBanner);
}
void AdsScript::HideTopLeftLargeBanner() {
    hide_banner(TopLeftLargeBanner);
}
void AdsScript::HideTopRightLargeBanner() {
    hide_banner(TopRightLargeBanner);
}
void AdsScript::HideBottomLeftLargeBanner() {
    hide_banner(BottomLeftLargeBanner);
    hide_banner(BottomLeftLargeBanner1);
    hide_banner(BottomLeftLargeBanner2);
}
void AdsScript::HideBottomRightLargeBanner() {
    hide_banner(BottomRightLargeBanner);
    hide_banner(BottomRightLargeBanner1);
    hide_banner(BottomRightLargeBanner2);
}

void AdsScript::HandleSBanner() {
    SBanner = true;
}
void AdsScript::HandleTLBanner() {
    TLBanner = true;
}
void AdsScript::HandleTLBanner1() {
    TLBanner1 = true;
}
void AdsScript::HandleTLBanner2() {
    TLBanner2 = true;
}
void AdsScript::HandleTRBanner() {
    TRBanner = true;
}
void AdsScript::HandleTRBanner1() {
    TRBanner1 = true;
}
void AdsScript::HandleTRBanner2() {
    TRBanner2 = true;
}
void AdsScript::HandleTCBanner() {
    TCBanner = true;
}
void AdsScript::HandleBLBanner() {
    BLBanner = true;
}
void AdsScript::HandleBRBanner() {
    BRBanner = true;
}
void AdsScript::HandleBCBanner() {
    BCBanner = true;
}
void AdsScript::HandleTLLBanner() {
    TLLBanner = true;
}
void AdsScript::HandleTRLBanner() {
    TRLBanner = true;
}
void AdsScript::HandleBLLBanner() {
    BLLBanner = true;
}
void AdsScript::HandleBLLBanner1() {
    BLLBanner1 = true;
}
void AdsScript::HandleBLLBanner2() {
    BLLBanner2 = true;
}
void AdsScript::HandleBRLBanner() {
    BRLBanner = true;
}
void AdsScript::HandleBRLBanner1() {
    BRLBanner1 = true;
}
void AdsScript::HandleBRLBanner2() {
    BRLBanner2 = true;
}

// ---------------------------------------------------------------------------------------------------------
// Interstitials

void AdsScript::LevelComplete() {
    Show_Interstitial();
}
void AdsScript::LevelPause() {
    Show_Interstitial();
}
void AdsScript::LevelFail() {
    Show_Interstitial();
}

void AdsScript::Request_Interstitial() {
    RequestInterstitial();
    RequestFbInterstitial();
    RequestFbInterstitial1();
    RequestFbInterstitial2();
}

void AdsScript::RequestInterstitial() {
    // Every slot is made anew, a loaded one that was never shown included.
    Interstitial = primary().create_interstitial(InterstitialID);
    Interstitial->load(adnet::AdRequest{});
    log("requestInterstitial");
    Interstitial1 = primary().create_interstitial(InterstitialID1);
    Interstitial1->load(adnet::AdRequest{});
    log("requestInterstitial1");
    Interstitial2 = primary().create_interstitial(InterstitialID2);
    Interstitial2->load(adnet::AdRequest{});
    log("requestInterstitial2");
}

bool AdsScript::primary_interstitial_loaded(const PrimaryInterstitial& ad) const {
    return ad && ad->is_loaded();
}

void AdsScript::Show_Interstitial() {
    if (!AdsOn) return;
    const bool p0 = primary_interstitial_loaded(Interstitial);
    const bool p1 = primary_interstitial_loaded(Interstitial1);
    const bool p2 = primary_interstitial_loaded(Interstitial2);

    if (FacebookOn && isLoaded && FirstAttemptIsOn) {
        show_secondary_interstitial(interstitialAd);
    } else if (p0 && AdmobOn && FirstAttemptIsOn) {
        show_primary_interstitial(Interstitial);
        RequestInterstitial();
    } else if (FacebookOn && !isLoaded && isLoaded1 && SecondAttemptIsOn) {
        show_secondary_interstitial(interstitialAd1);
    } else if (!p0 && p1 && AdmobOn && SecondAttemptIsOn) {
        show_primary_interstitial(Interstitial1);
        RequestInterstitial();
    } else if (FacebookOn && !isLoaded && !isLoaded1 && isLoaded2 && ThirdAttemptIsOn) {
        show_secondary_interstitial(interstitialAd2);
    } else if (!p0 && !p1 && p2 && AdmobOn && ThirdAttemptIsOn) {
        show_primary_interstitial(Interstitial2);
        RequestInterstitial();
    } else if (unity && unity->CheckUnityAd()) {
        unity->ShowUnityAd();
    }
}

// The slot is made anew right after a show, which would drop the ad on screen; it is kept here until it
// closes, so the player sees it.
void AdsScript::show_primary_interstitial(const PrimaryInterstitial& ad) {
    ad->show();
    if (!ad->is_showing()) return;
    shown_interstitial_ = ad;
    ad->on_closed.subscribe([self = engine::GameObject::weak(this)](adnet::PrimaryInterstitial& closed,
                                                                    const adnet::AdEventArgs&) {
        if (auto* record = self.get(); record && record->shown_interstitial_.get() == &closed)
            record->shown_interstitial_.reset();
    });
}

void AdsScript::ShowInterstitial() {
    if (primary_interstitial_loaded(Interstitial)) show_primary_interstitial(Interstitial);
    RequestInterstitial();
}

void AdsScript::DestroyInterstitial() {
    if (Interstitial) Interstitial->destroy();
}

// Secondary slots 0, 1 and 2 differ only in their fields and, oddly, in some of their log lines.
struct AdsScript::FbInterstitialSlot {
    SecondaryInterstitial AdsScript::*ad;
    std::string AdsScript::*placement;
    bool AdsScript::*loaded;
    bool AdsScript::*closed;
    const char* loaded_line;
    const char* failed_prefix;
    const char* impression_line;
    const char* clicked_line;
    const char* closed_line;
    const char* destroyed_line;
    const char* resume_line;
};

const AdsScript::FbInterstitialSlot& AdsScript::fb_interstitial_slot(int slot) {
    static const FbInterstitialSlot slots[3] = {
        {&AdsScript::interstitialAd, &AdsScript::FbInterstitialID, &AdsScript::isLoaded, &AdsScript::didClose,
         "Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
         "Interstitial ad logged impression.", "Interstitial ad clicked.", "Interstitial ad did close.",
         "Interstitial activity destroyed without being closed first.", "Game should resume."},
        {&AdsScript::interstitialAd1, &AdsScript::FbInterstitialID1, &AdsScript::isLoaded1,
         &AdsScript::didClose1, "Interstitial1 ad loaded.", "Interstitial1 ad failed to load with error: ",
         "Interstitial1 ad logged impression.", "Interstitial1 ad clicked.", "Interstitial ad did close.",
         "Interstitial1  activity destroyed without being closed first1.", "Game should resume.1"},
        {&AdsScript::interstitialAd2, &AdsScript::FbInterstitialID2, &AdsScript::isLoaded2,
         &AdsScript::didClose2, "Interstitial ad loaded.", "Interstitial2 ad failed to load with error: ",
         "Interstitial2 ad logged impression.", "Interstitial2 ad clicked.", "Interstitial2 ad did close.",
         "Interstitial2 activity destroyed without being closed first.", "Game should resume."},
    };
    return slots[slot];
}

adnet::SecondaryAdNetwork& AdsScript::secondary() const {
    return engine().service<adnet::SecondaryAdNetwork>();
}

void AdsScript::RequestFbInterstitial() {
    request_fb_interstitial(0);
}
void AdsScript::RequestFbInterstitial1() {
    request_fb_interstitial(1);
}
void AdsScript::RequestFbInterstitial2() {
    request_fb_interstitial(2);
}

void AdsScript::request_fb_interstitial(int slot) {
    const FbInterstitialSlot& s = fb_interstitial_slot(slot);
    auto& ad = this->*s.ad;
    ad = secondary().create_interstitial(this->*s.placement);
    ad->register_dispatcher(object());
    // Handlers run in the dispatcher's frame tick on this object, so the record is alive when they run.
    ad->on_loaded = [this, &s] {
        log(s.loaded_line);
        this->*s.loaded = true;
        this->*s.closed = false;
    };
    ad->on_failed = [this, &s](const std::string& error) { log(std::string(s.failed_prefix) + error); };
    ad->on_impression = [this, &s] { log(s.impression_line); };
    ad->on_clicked = [this, &s] { log(s.clicked_line); };
    ad->on_closed = [this, &s, slot] {
        log(s.closed_line);
        this->*s.closed = true;
        this->*s.loaded = false;
        if (auto& shown = this->*s.ad) shown->dispose();
        request_fb_interstitial(slot);
    };
    ad->on_activity_destroyed = [this, &s] {
        if (this->*s.closed) return;
        log(s.destroyed_line);
        log(s.resume_line);
    };
    ad->load();
}

void AdsScript::show_secondary_interstitial(const SecondaryInterstitial& ad) {
    if (ad) ad->show();
}

void AdsScript::ShowFbInterstitial() {
    show_fb_interstitial(0);
}
void AdsScript::ShowFbInterstitial1() {
    show_fb_interstitial(1);
}
void AdsScript::ShowFbInterstitial2() {
    show_fb_interstitial(2);
}

void AdsScript::show_fb_interstitial(int slot) {
    const FbInterstitialSlot& s = fb_interstitial_slot(slot);
    if (!FacebookOn || !(this->*s.loaded)) return;
    show_secondary_interstitial(this->*s.ad);
    this->*s.loaded = false;
    request_fb_interstitial(slot);
}

// ---------------------------------------------------------------------------------------------------------
// Secondary-network rewarded video

void AdsScript::RequestFbRewardedVideo() {
    rewardedVideoAd = secondary().create_rewarded_video(FbRewardedId);
    rewardedVideoAd->register_dispatcher(object());
    rewardedVideoAd->on_loaded = [this] {
        log("RewardedVideo ad loaded.");
        isLoaded = true;
        didClose = false;
    };
    rewardedVideoAd->on_failed = [this](const std::string& error) {
        log("RewardedVideo ad failed to load with error: " + error);
    };
    rewardedVideoAd->on_impression = [this] { log("RewardedVideo ad logged impression."); };
    rewardedVideoAd->on_clicked = [this] { log("RewardedVideo ad clicked."); };
    rewardedVideoAd->on_reward_validated = [this] { log("Rewarded video ad validated by server"); };
    rewardedVideoAd->on_reward_not_validated = [this] {
        log("Rewarded video ad not validated, or no response from server");
    };
    rewardedVideoAd->on_closed = [this] {
        log("Rewarded video ad did close.");
        didClose = true;
        if (rewardedVideoAd) rewardedVideoAd->dispose();
    };
    rewardedVideoAd->on_activity_destroyed = [this] {
        if (didClose) return;
        log("Rewarded video activity destroyed without being closed first.");
        log("Game should resume. User should not get a reward.");
    };
    rewardedVideoAd->load();
}

void AdsScript::ShowFbRewardedVideo() {
    // The flag may have been raised by interstitial slot 0 with no video ever requested; then nothing shows.
    if (!FacebookOn || !isLoaded || !rewardedVideoAd) return;
    rewardedVideoAd->show();
    isLoaded = false;
}

// ---------------------------------------------------------------------------------------------------------
// Secondary-network banners

struct AdsScript::FbFamily {
    SecondaryBanner AdsScript::*views[3];
    std::string AdsScript::*placements[3];
    bool AdsScript::*loaded[3];
    adnet::SecondaryBannerSize size;
    const char* lines[3];
    bool log_before_load;
};

const AdsScript::FbFamily& AdsScript::fb_family(Family family) {
    using Size = adnet::SecondaryBannerSize;
    static const FbFamily families[4] = {
        {{&AdsScript::FbLeftBanner, &AdsScript::FbLeftBanner1, &AdsScript::FbLeftBanner2},
         {&AdsScript::FbLeftBannerId, &AdsScript::FbLeftBannerId1, &AdsScript::FbLeftBannerId2},
         {&AdsScript::FLBanner, &AdsScript::FLBanner1, &AdsScript::FLBanner2},
         Size::Banner50,
         {"RequestFbLeftBanner", "RequestFbLeftBanner1", "RequestFbLeftBanner2"},
         false},
        {{&AdsScript::FbRightBanner, &AdsScript::FbRightBanner1, &AdsScript::FbRightBanner2},
         {&AdsScript::FbRightBannerId, &AdsScript::FbRightBannerId1, &AdsScript::FbRightBannerId2},
         {&AdsScript::FRBanner, &AdsScript::FRBanner1, &AdsScript::FRBanner2},
         Size::Banner50,
         {"RequestFbRightBanner", "RequestFbRightBanner1", "RequestFbRightBanner2"},
         true},
        {{&AdsScript::FbLeftLargeBanner, &AdsScript::FbLeftLargeBanner1, &AdsScript::FbLeftLargeBanner2},
         {&AdsScript::FbLeftLargeBannerId, &AdsScript::FbLeftLargeBannerId1,
          &AdsScript::FbLeftLargeBannerId2},
         {&AdsScript::FLLBanner, &AdsScript::FLLBanner1, &AdsScript::FLLBanner2},
         Size::Rectangle250,
         {"RequestFbLeftLargeBanner", "RequestFbLeftLargeBanner1", "RequestFbLeftLargeBanner2"},
         true},
        {{&AdsScript::FbRightLargeBanner, &AdsScript::FbRightLargeBanner1, &AdsScript::FbRightLargeBanner2},
         {&AdsScript::FbRightLargeBannerId, &AdsScript::FbRightLargeBannerId1,
          &AdsScript::FbRightLargeBannerId2},
         {&AdsScript::FRLBanner, &AdsScript::FRLBanner1, &AdsScript::FRLBanner2},
         Size::Rectangle250,
         {nullptr, nullptr, nullptr},
         false},
    };
    return families[static_cast<int>(family)];
}

void AdsScript::request_fb_family(Family family) {
    const FbFamily& f = fb_family(family);
    for (int slot = 0; slot < 3; ++slot) {
        auto& view = this->*f.views[slot];
        if (view) view->dispose();
        view = secondary().create_banner_view(this->*f.placements[slot], f.size);
        view->register_dispatcher(object());
        view->on_loaded = [this, flag = f.loaded[slot]] { this->*flag = true; };
        const char* line = f.lines[slot];
        if (line && f.log_before_load) log(line);
        view->load();
        if (line && !f.log_before_load) log(line);
    }
}

void AdsScript::remove_fb_family(Family family, int slots) {
    const FbFamily& f = fb_family(family);
    // Each step looks at the slot afresh: a request in an earlier step has already replaced the views.
    for (int slot = 0; slot < slots; ++slot) {
        auto& view = this->*f.views[slot];
        if (view && this->*f.loaded[slot]) {
            view->dispose();
            request_fb_family(family);
            this->*f.loaded[slot] = false;
        } else if (slot == slots - 1) {
            request_fb_family(family);
        }
    }
}

void AdsScript::RequestFbLeftBanner() {
    request_fb_family(Family::Left);
}
void AdsScript::RequestFbRightBanner() {
    request_fb_family(Family::Right);
}
void AdsScript::RequestFbLeftLargeBanner() {
    request_fb_family(Family::LeftLarge);
}
void AdsScript::RequestFbRightLargeBanner() {
    request_fb_family(Family::RightLarge);
}

void AdsScript::RemoveFbLeftBanner() {
    remove_fb_family(Family::Left, 3);
}
void AdsScript::RemoveFbRightBanner() {
    remove_fb_family(Family::Right, 3);
}
void AdsScript::RemoveFbLeftLargeBanner() {
    remove_fb_family(Family::LeftLarge, 3);
}
// Only slot 0 of the right large family is looked at; the flags of slots 1 and 2 stay as they are.
void AdsScript::RemoveFbRightLargeBanner() {
    remove_fb_family(Family::RightLarge, 1);
}

AdsScript::LayoutRect AdsScript::fb_rect(Place place) const {
    const double banner_width = static_cast<double>(FbBannerWidth);
    const double banner_center = static_cast<double>(FbBannerCenter);
    switch (place) {
        case Place::TopLeft:
            return {0, 0, banner_width, 50};
        case Place::TopRight:
            return {width - banner_width, 0, banner_width, 50};
        case Place::TopCenter:
            return {center - banner_center, 0, banner_width, 50};
        case Place::BottomLeft:
            return {0, height - 50, banner_width, 50};
        case Place::BottomRight:
            return {width - banner_width, height - 50, banner_width, 50};
        case Place::BottomCenter:
            return {center - banner_center, height - 50, banner_width, 50};
        case Place::TopLeftLarge:
            return {0, 0, 300, 250};
        case Place::TopRightLarge:
            return {width - 300, 0, 300, 250};
        case Place::BottomLeftLarge:
            return {0, height - 250, 300, 250};
        case Place::BottomRightLarge:
            return {width - 300, height - 250, 300, 250};
    }
    return {};
}

void AdsScript::show_fb_view(const SecondaryBanner& view, Place place) {
    if (!view) return;
    const LayoutRect r = fb_rect(place);
    view->show(r.x, r.y, r.width, r.height);
}

void AdsScript::show_fb_banner(const SecondaryBanner& view, Place place) {
    if (FacebookOn) show_fb_view(view, place);
}

void AdsScript::ShowFbTopLeftBanner() {
    show_fb_banner(FbLeftBanner, Place::TopLeft);
}
void AdsScript::ShowFbTopRightBanner() {
    show_fb_banner(FbRightBanner, Place::TopRight);
}
void AdsScript::ShowFbTopCenterBanner() {
    show_fb_banner(FbLeftBanner, Place::TopCenter);
}
void AdsScript::ShowFbBottomLeftBanner() {
    show_fb_banner(FbLeftBanner, Place::BottomLeft);
}
void AdsScript::ShowFbBottomRightBanner() {
    show_fb_banner(FbRightBanner, Place::BottomRight);
}
void AdsScript::ShowFbBottomCenterBanner() {
    show_fb_banner(FbLeftBanner, Place::BottomCenter);
}
void AdsScript::ShowFbTopLeftLargeBanner() {
    show_fb_banner(FbLeftLargeBanner, Place::TopLeftLarge);
}
void AdsScript::ShowFbTopRightLargeBanner() {
    show_fb_banner(FbRightLargeBanner, Place::TopRightLarge);
}
void AdsScript::ShowFbBottomLeftLargeBanner() {
    show_fb_banner(FbLeftLargeBanner, Place::BottomLeftLarge);
}
void AdsScript::ShowFbBottomRightLargeBanner() {
    show_fb_banner(FbRightLargeBanner, Place::BottomRightLarge);
}

// ---------------------------------------------------------------------------------------------------------
// Banner placement commands

void AdsScript::three_attempts(Family family, Place place, const std::array<PrimaryBanner*, 3>& banners,
                               const std::array<bool*, 3>& primary_loaded) {
    if (!AdsOn) return;
    const FbFamily& f = fb_family(family);
    const bool s0 = this->*f.loaded[0], s1 = this->*f.loaded[1], s2 = this->*f.loaded[2];
    const bool p0 = *primary_loaded[0], p1 = *primary_loaded[1], p2 = *primary_loaded[2];

    if (FacebookOn && FirstAttemptIsOn && s0) {
        show_fb_view(this->*f.views[0], place);
    } else if (p0 && FirstAttemptIsOn && AdmobOn) {
        show_banner(*banners[0]);
    } else if (FacebookOn && SecondAttemptIsOn && !s0 && s1) {
        show_fb_view(this->*f.views[1], place);
    } else if (!p0 && p1 && SecondAttemptIsOn && AdmobOn) {
        show_banner(*banners[1]);
    } else if (FacebookOn && ThirdAttemptIsOn && !s0 && !s1 && s2) {
        show_fb_view(this->*f.views[2], place);
    } else if (!p0 && !p1 && p2 && ThirdAttemptIsOn && AdmobOn) {
        show_banner(*banners[2]);
    }
}

void AdsScript::by_priority(const SecondaryBanner& view, bool view_loaded, Place place,
                            const PrimaryBanner& banner, bool banner_loaded) {
    if (!AdsOn) return;
    const bool secondary_ok = FacebookOn && view_loaded;
    const bool primary_ok = banner_loaded && AdmobOn;
    if (Priority == 2) {
        if (secondary_ok)
            show_fb_view(view, place);
        else if (primary_ok)
            show_banner(banner);
    } else if (Priority == 1) {
        if (primary_ok)
            show_banner(banner);
        else if (secondary_ok)
            show_fb_view(view, place);
    }
}

void AdsScript::Show_TopLeftB() {
    three_attempts(Family::Left, Place::TopLeft, {&TopLeftBanner, &TopLeftBanner1, &TopLeftBanner2},
                   {&TLBanner, &TLBanner1, &TLBanner2});
}
void AdsScript::Show_TopRightB() {
    log("ShowTop");
    three_attempts(Family::Right, Place::TopRight, {&TopRightBanner, &TopRightBanner1, &TopRightBanner2},
                   {&TRBanner, &TRBanner1, &TRBanner2});
}
void AdsScript::Show_BottomLeftLargeB() {
    three_attempts(Family::LeftLarge, Place::BottomLeftLarge,
                   {&BottomLeftLargeBanner, &BottomLeftLargeBanner1, &BottomLeftLargeBanner2},
                   {&BLLBanner, &BLLBanner1, &BLLBanner2});
}
void AdsScript::Show_BottomRightLargeB() {
    three_attempts(Family::RightLarge, Place::BottomRightLarge,
                   {&BottomRightLargeBanner, &BottomRightLargeBanner1, &BottomRightLargeBanner2},
                   {&BRLBanner, &BRLBanner1, &BRLBanner2});
}

void AdsScript::Show_AdmobeOnlyTopBoth() {
    if (!AdsOn) return;
    // A loaded slot whose attempt is off still ends the corner: the later slots are not tried.
    auto corner = [this](const std::array<PrimaryBanner*, 3>& banners, const std::array<bool, 3>& loaded) {
        if (loaded[0]) {
            if (AdmobOn && FirstAttemptIsOn) show_banner(*banners[0]);
        } else if (loaded[1]) {
            if (AdmobOn && SecondAttemptIsOn) show_banner(*banners[1]);
        } else if (loaded[2] && AdmobOn && ThirdAttemptIsOn) {
            show_banner(*banners[2]);
        }
    };
    corner({&TopRightBanner, &TopRightBanner1, &TopRightBanner2}, {TRBanner, TRBanner1, TRBanner2});
    corner({&TopLeftBanner, &TopLeftBanner1, &TopLeftBanner2}, {TLBanner, TLBanner1, TLBanner2});
}

void AdsScript::Show_TopCenterB() {
    by_priority(FbLeftBanner, FLBanner, Place::TopCenter, TopCenterBanner, TCBanner);
}
void AdsScript::Show_BottomLeftB() {
    by_priority(FbLeftBanner, FLBanner, Place::BottomLeft, BottomLeftBanner, BLBanner);
}
void AdsScript::Show_BottomRightB() {
    by_priority(FbRightBanner, FRBanner, Place::BottomRight, BottomRightBanner, BRBanner);
}
void AdsScript::Show_BottomCenterB() {
    by_priority(FbLeftBanner, FLBanner, Place::BottomCenter, BottomCenterBanner, BCBanner);
}
void AdsScript::Show_TopLeftLargeB() {
    by_priority(FbLeftLargeBanner, FLLBanner, Place::TopLeftLarge, TopLeftLargeBanner, TLLBanner);
}
void AdsScript::Show_TopRightLargeB() {
    by_priority(FbRightLargeBanner, FRLBanner, Place::TopRightLarge, TopRightLargeBanner, TRLBanner);
}
void AdsScript::Show_SmartB() {
    if (AdsOn && (Priority == 1 || Priority == 2) && SBanner && AdmobOn) show_banner(SmartBanner);
}

void AdsScript::Request_TopLeftB() {
    RequestTopLeftBanner();
    RequestFbLeftBanner();
}
void AdsScript::Request_TopRightB() {
    RequestTopRightBanner();
    RequestFbRightBanner();
}
void AdsScript::Request_TopCenterB() {
    RequestTopCenterBanner();
    RequestFbLeftBanner();
}
void AdsScript::Request_BottomLeftB() {
    RequestBottomLeftBanner();
    RequestFbLeftBanner();
}
void AdsScript::Request_BottomRightB() {
    RequestBottomRightBanner();
    RequestFbRightBanner();
}
void AdsScript::Request_BottomCenterB() {
    RequestBottomCenterBanner();
    RequestFbLeftBanner();
}
void AdsScript::Request_SmartB() {
    RequestSmartBanner();
}
void AdsScript::Request_TopLeftLargeB() {
    RequestTopLeftLargeBanner();
    RequestFbLeftLargeBanner();
}
void AdsScript::Request_TopRightLargeB() {
    RequestTopRightLargeBanner();
    RequestFbRightLargeBanner();
}
void AdsScript::Request_BottomLeftLargeB() {
    RequestBottomLeftLargeBanner();
    RequestFbLeftLargeBanner();
}
void AdsScript::Request_BottomRightLargeB() {
    RequestBottomRightLargeBanner();
    RequestFbRightLargeBanner();
}

void AdsScript::Hide_TopLeftB() {
    HideTopLeftBanner();
    RemoveFbLeftBanner();
}
void AdsScript::Hide_TopRightB() {
    HideTopRightBanner();
    RemoveFbRightBanner();
}
void AdsScript::Hide_TopCenterB() {
    HideTopCenterBanner();
    RemoveFbLeftBanner();
}
void AdsScript::Hide_BottomLeftB() {
    HideBottomLeftBanner();
    RemoveFbLeftBanner();
}
void AdsScript::Hide_BottomRightB() {
    HideBottomRightBanner();
    RemoveFbRightBanner();
}
void AdsScript::Hide_BottomCenterB() {
    HideBottomCenterBanner();
    RemoveFbLeftBanner();
}
void AdsScript::Hide_SmartB() {
    HideSmartBanner();
}
void AdsScript::Hide_TopLeftLargeB() {
    HideTopLeftLargeBanner();
    RemoveFbLeftLargeBanner();
}
void AdsScript::Hide_TopRightLargeB() {
    HideTopRightLargeBanner();
    RemoveFbRightLargeBanner();
}
void AdsScript::Hide_BottomLeftLargeB() {
    HideBottomLeftLargeBanner();
    RemoveFbLeftLargeBanner();
}
void AdsScript::Hide_BottomRightLargeB() {
    HideBottomRightLargeBanner();
    RemoveFbRightLargeBanner();
}
void AdsScript::Hide_FbTopBannerBoth() {
    RemoveFbRightBanner();
    RemoveFbLeftBanner();
}
void AdsScript::Gameplaybanner() {
    HideTopLeftBanner();
    RemoveFbLeftBanner();
    HideTopRightBanner();
    RemoveFbRightBanner();
}

void AdsScript::LoadScene() {
    Show_TopRightB();
    Show_TopLeftB();
    engine().scenes().load(1);
}

}  // namespace limo::ads
