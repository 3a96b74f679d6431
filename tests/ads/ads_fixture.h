#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_script.h"
#include "ads/unity_ad_load.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"

namespace limo::ads {

// Reaches the record's private parts: the remote set, the working application id, the rewarded video.
struct AdsScriptInspector {
    static const std::string& remote_id(const AdsScript& a, IdKind kind, int slot = 0) {
        return a.remote_ids_[kind][slot];
    }
    static const std::string& AppId(const AdsScript& a) { return a.AppId; }
    static void request_fb_rewarded(AdsScript& a) { a.RequestFbRewardedVideo(); }
};

namespace testing {

// What the ads script logs when this session's settings came from the configuration server.
inline constexpr const char* kRemoteLine = "New settings loaded this session; update values accordingly.";

// An ad record in game-test mode on a new root object of `scene` ("Ads"): made switched off so the test
// switches are set before its start-up runs, start-up's own scene move cancelled, ads on and the primary
// interstitials asked for. What a game test needs to see whether a break asks for an ad.
inline AdsScript& add_game_test_record(engine::Scene& scene) {
    auto& holder = scene.create("Ads");
    holder.set_active(false);
    auto& record = holder.add_component<AdsScript>();
    record.isTest = true;
    record.GameTest = true;
    holder.set_active(true);
    record.cancel_invoke("LoadScene");
    record.AdsOn = true;
    record.RequestInterstitial();
    return record;
}

inline std::string layout_of(const SecondaryBanner& view) {
    const ui::Rect r = view->layout_rect();
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

// What the player sees: the designed names of the visible banners' slots, in the order of the placements;
// a secondary view with its layout rectangle.
inline std::vector<std::string> visible_banners(const AdsScript& ads) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < kPositions; ++p)
        for (int slot = 0; slot < kSlots; ++slot) {
            const auto& b = ads.banners[static_cast<Position>(p)][slot].ad;
            if (b && b->on_screen()) out.push_back(AdsScript::slot_name(static_cast<Position>(p), slot));
        }
    for (std::size_t f = 0; f < kFamilies; ++f)
        for (int slot = 0; slot < kSlots; ++slot) {
            const auto& v = ads.fb_banners[static_cast<Family>(f)][slot].ad;
            if (v && v->on_screen())
                out.push_back(AdsScript::slot_name(static_cast<Family>(f), slot) + " @" + layout_of(v));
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
        for (const auto& [key, id] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"MainBannerId", "banner-0"},
                 {"MainBannerId01", "banner-1"},
                 {"MainBannerId02", "banner-2"},
                 {"MainInterstitialID", "interstitial-0"},
                 {"MainInterstitialID01", "interstitial-1"},
                 {"MainInterstitialID02", "interstitial-2"},
                 {"MainNativeId", "native-0"},
                 {"UnityId", "video-game"},
                 {"FbMainLeftBannerId", "left-0"},
                 {"FbMainLeftBannerId01", "left-1"},
                 {"FbMainLeftBannerId02", "left-2"},
                 {"FbMainRightBannerId", "right-0"},
                 {"FbMainRightBannerId01", "right-1"},
                 {"FbMainRightBannerId02", "right-2"},
                 {"FbMainLeftLargeBannerId", "left-large-0"},
                 {"FbMainLeftLargeBannerId01", "left-large-1"},
                 {"FbMainLeftLargeBannerId02", "left-large-2"},
                 {"FbMainRightLargeBannerId", "right-large-0"},
                 {"FbMainRightLargeBannerId01", "right-large-1"},
                 {"FbMainRightLargeBannerId02", "right-large-2"},
                 {"FbMainInterstitialID", "fb-interstitial-0"},
                 {"FbMainInterstitialID01", "fb-interstitial-1"},
                 {"FbMainInterstitialID02", "fb-interstitial-2"},
                 {"FbMainRewardedId", "fb-rewarded"},
             })
            ads->stored_id(key) = id;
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
        return a.fb_banners[Family::RightLarge][2].loaded && a.fb_interstitials[2].loaded &&
               a.banners[Position::BottomRightLarge][2].loaded && a.interstitials[2].ad &&
               a.interstitials[2].ad->is_loaded();
    })) << "the slots never loaded";
}

}  // namespace testing
}  // namespace limo::ads
