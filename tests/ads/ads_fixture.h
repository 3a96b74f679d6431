#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_script.h"
#include "ads/unity_ad_load.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"

namespace limo::ads {

// Reads the record's private ids.
struct AdsScriptInspector {
    static const std::string& BannerId(const AdsScript& a) { return a.BannerId; }
    static const std::string& BannerId1(const AdsScript& a) { return a.BannerId1; }
    static const std::string& InterstitialID(const AdsScript& a) { return a.InterstitialID; }
    static const std::string& FbLeftBannerId2(const AdsScript& a) { return a.FbLeftBannerId2; }
    static const std::string& FbRewardedId(const AdsScript& a) { return a.FbRewardedId; }
    static const std::string& AppId(const AdsScript& a) { return a.AppId; }
    static const std::string& MainBannerId1(const AdsScript& a) { return a.MainBannerId1; }
    static void request_fb_rewarded(AdsScript& a) { a.RequestFbRewardedVideo(); }
};

namespace testing {

// What the ads script logs when this session's settings came from the configuration server.
inline constexpr const char* kRemoteLine = "New settings loaded this session; update values accordingly.";

// Ids of every banner object of the record by the name of its field, for "what is on screen" checks.
struct BannerField {
    const char* name;
    PrimaryBanner AdsScript::*primary;
    SecondaryBanner AdsScript::*secondary;
};
inline const std::vector<BannerField>& banner_fields() {
    using A = AdsScript;
    static const std::vector<BannerField> fields{
        {"SmartBanner", &A::SmartBanner, nullptr},
        {"TopLeftBanner", &A::TopLeftBanner, nullptr},
        {"TopLeftBanner1", &A::TopLeftBanner1, nullptr},
        {"TopLeftBanner2", &A::TopLeftBanner2, nullptr},
        {"TopRightBanner", &A::TopRightBanner, nullptr},
        {"TopRightBanner1", &A::TopRightBanner1, nullptr},
        {"TopRightBanner2", &A::TopRightBanner2, nullptr},
        {"TopCenterBanner", &A::TopCenterBanner, nullptr},
        {"BottomLeftBanner", &A::BottomLeftBanner, nullptr},
        {"BottomRightBanner", &A::BottomRightBanner, nullptr},
        {"BottomCenterBanner", &A::BottomCenterBanner, nullptr},
        {"TopLeftLargeBanner", &A::TopLeftLargeBanner, nullptr},
        {"TopRightLargeBanner", &A::TopRightLargeBanner, nullptr},
        {"BottomLeftLargeBanner", &A::BottomLeftLargeBanner, nullptr},
        {"BottomLeftLargeBanner1", &A::BottomLeftLargeBanner1, nullptr},
        {"BottomLeftLargeBanner2", &A::BottomLeftLargeBanner2, nullptr},
        {"BottomRightLargeBanner", &A::BottomRightLargeBanner, nullptr},
        {"BottomRightLargeBanner1", &A::BottomRightLargeBanner1, nullptr},
        {"BottomRightLargeBanner2", &A::BottomRightLargeBanner2, nullptr},
        {"FbLeftBanner", nullptr, &A::FbLeftBanner},
        {"FbLeftBanner1", nullptr, &A::FbLeftBanner1},
        {"FbLeftBanner2", nullptr, &A::FbLeftBanner2},
        {"FbRightBanner", nullptr, &A::FbRightBanner},
        {"FbRightBanner1", nullptr, &A::FbRightBanner1},
        {"FbRightBanner2", nullptr, &A::FbRightBanner2},
        {"FbLeftLargeBanner", nullptr, &A::FbLeftLargeBanner},
        {"FbLeftLargeBanner1", nullptr, &A::FbLeftLargeBanner1},
        {"FbLeftLargeBanner2", nullptr, &A::FbLeftLargeBanner2},
        {"FbRightLargeBanner", nullptr, &A::FbRightLargeBanner},
        {"FbRightLargeBanner1", nullptr, &A::FbRightLargeBanner1},
        {"FbRightLargeBanner2", nullptr, &A::FbRightLargeBanner2},
    };
    return fields;
}

inline std::string layout_of(const SecondaryBanner& view) {
    const ui::Rect r = view->layout_rect();
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

// What the player sees: the fields of the visible banners; a secondary view with its layout rectangle.
inline std::vector<std::string> visible_banners(const AdsScript& ads) {
    std::vector<std::string> out;
    for (const auto& f : banner_fields()) {
        if (f.primary) {
            const auto& b = ads.*f.primary;
            if (b && b->on_screen()) out.push_back(f.name);
        } else {
            const auto& v = ads.*f.secondary;
            if (v && v->on_screen()) out.push_back(std::string(f.name) + " @" + layout_of(v));
        }
    }
    return out;
}

// An engine whose "Startup" scene holds the ad record and the video loader on one object, as the game's
// start-up scene does, with the first-start ids of the scene.
class AdsWorld {
  public:
    struct Options {
        bool game_test = false;
        bool is_test = false;
        std::string config_url;  // empty: a file that does not exist, so the fetch fails at once
        std::filesystem::path cache_file;
        std::chrono::milliseconds total_timeout{5000};
        engine::EngineOptions engine;
    };

    explicit AdsWorld(Options o) : engine(o.engine), options(std::move(o)) {
        engine.log().start_capture();
        // The banner geometry is checked on a phone-sized layout of 640 x 360 units.
        engine.service<adnet::SecondaryAdNetwork>().set_layout_size(640, 360);
        engine.scenes().add({"Startup", [this](engine::Scene& s) { build(s); }, {}});
        engine.scenes().add({"Next", [](engine::Scene& s) { s.create("Nothing"); }, {}});
    }
    AdsWorld() : AdsWorld(Options{}) {}

    // Loads the start-up scene; the record runs its start-up during the frame.
    void start() {
        engine.scenes().load(0);
        engine.frame(engine::Engine::kHeadlessFrame);
    }

    // Runs frames until `done` holds or `limit` frames have run; returns whether it held.
    bool frames_until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.frame(engine::Engine::kHeadlessFrame);
        }
        return done();
    }
    // Free-running frames until `done`, for events that come on other threads: bounded by the clock, so a
    // loaded machine that starts those threads late still gets to see them.
    bool frames_until_for(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) return done();
            engine.frame(engine::Engine::kHeadlessFrame);
        }
        return true;
    }
    int count_logged(const std::string& line) {
        int n = 0;
        for (const auto& l : engine.log().captured()) n += l == line;
        return n;
    }
    bool logged(const std::string& line) { return count_logged(line) > 0; }
    // Lines logged from `from` on (an index into the captured log).
    std::vector<std::string> lines_since(std::size_t from) {
        auto all = engine.log().captured();
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
    std::size_t log_size() { return engine.log().captured().size(); }

    void build(engine::Scene& s) {
        auto& root = s.create("AdsManager");
        ads = &root.add_component<AdsScript>();
        ads->GameTest = options.game_test;
        ads->isTest = options.is_test;
        ads->remote_config_options.url =
            options.config_url.empty() ? "file:///nonexistent/limo-remote-config.json" : options.config_url;
        ads->remote_config_options.cache_file = options.cache_file;
        ads->remote_config_options.total_timeout = options.total_timeout;
        ads->MainAppId = "app-0";
        ads->MainBannerId = "banner-0";
        ads->MainBannerId01 = "banner-1";
        ads->MainBannerId02 = "banner-2";
        ads->MainInterstitialID = "interstitial-0";
        ads->MainInterstitialID01 = "interstitial-1";
        ads->MainInterstitialID02 = "interstitial-2";
        ads->MainNativeId = "native-0";
        ads->UnityId = "video-game";
        ads->FbMainLeftBannerId = "left-0";
        ads->FbMainLeftBannerId01 = "left-1";
        ads->FbMainLeftBannerId02 = "left-2";
        ads->FbMainRightBannerId = "right-0";
        ads->FbMainRightBannerId01 = "right-1";
        ads->FbMainRightBannerId02 = "right-2";
        ads->FbMainLeftLargeBannerId = "left-large-0";
        ads->FbMainLeftLargeBannerId01 = "left-large-1";
        ads->FbMainLeftLargeBannerId02 = "left-large-2";
        ads->FbMainRightLargeBannerId = "right-large-0";
        ads->FbMainRightLargeBannerId01 = "right-large-1";
        ads->FbMainRightLargeBannerId02 = "right-large-2";
        ads->FbMainInterstitialID = "fb-interstitial-0";
        ads->FbMainInterstitialID01 = "fb-interstitial-1";
        ads->FbMainInterstitialID02 = "fb-interstitial-2";
        ads->FbMainRewardedId = "fb-rewarded";
        unity = &root.add_component<UnityAdLoad>();
        unity->ads = ads;
        ads->unity = unity;
    }

    engine::Engine engine;
    Options options;
    AdsScript* ads = nullptr;
    UnityAdLoad* unity = nullptr;
};

// A record made in game-test mode (no fetch, nothing loaded), then switched to a known state: every switch
// on, the secondary network initialised and measured (640 x 360), and every slot the game uses loaded
// from networks that always fill. Cases then set the loaded flags they need.
class LoadedAdsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // Runs before the scene loads: a case can change the networks' inventories here.
    virtual void before_start(engine::Engine&) {}
    AdsWorld world{[] {
        AdsWorld::Options o;
        o.game_test = true;
        return o;
    }()};
    AdsScript& ads() { return *world.ads; }
};

inline void LoadedAdsTest::SetUp() {
    before_start(world.engine);
    world.start();
    AdsScript& a = ads();
    // The cases look at one command at a time: the start-up's move on to the next scene would show banners.
    a.cancel_invoke("LoadScene");
    auto& secondary = world.engine.service<adnet::SecondaryAdNetwork>();
    secondary.initialize();
    a.width = secondary.screen_width();
    a.height = secondary.screen_height();
    a.center = a.width * 0.5;
    a.AdsOn = a.AdmobOn = a.FacebookOn = true;
    a.LoadAllAds();
    ASSERT_TRUE(world.frames_until([&] {
        return a.FRLBanner2 && a.isLoaded2 && a.BRLBanner2 && a.Interstitial2 && a.Interstitial2->is_loaded();
    })) << "the slots never loaded";
}

}  // namespace testing
}  // namespace limo::ads
