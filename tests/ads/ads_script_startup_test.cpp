// The ad record's start-up and its handling of the remote configuration, against a real HTTP server on
// loopback.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ads/ad_ids.h"
#include "tests/ads/ads_fixture.h"
#include "tests/support/config_server.h"
#include "tests/support/faulty_vfs.h"

namespace limo::ads::testing {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using nlohmann::json;

// The 24 stored id keys, each with the remote key whose value a remote response stores under it.
const std::pair<const char*, const char*> kStoredFromRemote[] = {
    {"MainBannerId", "BannerId"},
    {"MainNativeId", "NativeId"},
    {"MainInterstitialID", "InterstitialID"},
    {"FbMainLeftBannerId", "FbLeftBannerId"},
    {"FbMainRightBannerId", "FbRightBannerId"},
    {"FbMainLeftLargeBannerId", "FbLeftLargeBannerId"},
    {"FbMainRightLargeBannerId", "FbRightLargeBannerId"},
    {"FbMainInterstitialID", "FbInterstitialID"},
    {"FbMainRewardedId", "FbRewardedId"},
    {"MainBannerId01", "BannerId1"},
    {"MainInterstitialID01", "InterstitialID1"},
    {"FbMainLeftBannerId01", "FbLeftBannerId1"},
    {"FbMainRightBannerId01", "FbRightBannerId1"},
    {"FbMainLeftLargeBannerId01", "FbLeftLargeBannerId1"},
    {"FbMainRightLargeBannerId01", "FbRightLargeBannerId1"},
    {"FbMainInterstitialID01", "FbInterstitialID1"},
    {"MainBannerId02", "BannerId2"},
    {"MainInterstitialID02", "InterstitialID2"},
    {"FbMainLeftBannerId02", "FbLeftBannerId2"},
    {"FbMainRightBannerId02", "FbRightBannerId2"},
    {"FbMainLeftLargeBannerId02", "FbLeftLargeBannerId2"},
    {"FbMainRightLargeBannerId02", "FbRightLargeBannerId2"},
    {"FbMainInterstitialID02", "FbInterstitialID2"},
    {"UnityId", "UnityId"},
};

// What the test scene seeds under each stored key on a first start.
const std::pair<const char*, const char*> kSeeds[] = {
    {"MainBannerId", "banner-0"},
    {"MainNativeId", "native-0"},
    {"MainInterstitialID", "interstitial-0"},
    {"FbMainLeftBannerId", "left-0"},
    {"FbMainRightBannerId", "right-0"},
    {"FbMainLeftLargeBannerId", "left-large-0"},
    {"FbMainRightLargeBannerId", "right-large-0"},
    {"FbMainInterstitialID", "fb-interstitial-0"},
    {"FbMainRewardedId", "fb-rewarded"},
    {"MainBannerId01", "banner-1"},
    {"MainInterstitialID01", "interstitial-1"},
    {"FbMainLeftBannerId01", "left-1"},
    {"FbMainRightBannerId01", "right-1"},
    {"FbMainLeftLargeBannerId01", "left-large-1"},
    {"FbMainRightLargeBannerId01", "right-large-1"},
    {"FbMainInterstitialID01", "fb-interstitial-1"},
    {"MainBannerId02", "banner-2"},
    {"MainInterstitialID02", "interstitial-2"},
    {"FbMainLeftBannerId02", "left-2"},
    {"FbMainRightBannerId02", "right-2"},
    {"FbMainLeftLargeBannerId02", "left-large-2"},
    {"FbMainRightLargeBannerId02", "right-large-2"},
    {"FbMainInterstitialID02", "fb-interstitial-2"},
    {"UnityId", "video-game"},
};

// deliver() stops at the first of these two lines or kRemoteLine, so the wording here has to
// follow what the record logs. If the two drift apart, a failed fetch is handled but not noticed,
// and each wait runs to its 20 second deadline and fails.
const char* const kCachedLine =
    "No settings loaded this session; using cached values from a previous session.";
const char* const kDefaultLine = "No settings loaded this session; using default values.";

// Every key of a full response: switches unlike the defaults, every id "r-<key>".
json full_response() {
    // AdmobNative, FacebookOn, AdsOn, Priority, SecondAttemptIsOn, VehicleSelectAd and GameBannerT
    // all end up different from the start-up state, so a test can tell a response that was applied
    // from one that was ignored.
    json body = {
        {"AdmobOnSetting", true},     {"AdmobNative", false},     {"FacebookOnSetting", false},
        {"AdsOnSetting", true},       {"PrioritySetting", 1},     {"FirstAttemptIsOn", true},
        {"SecondAttemptIsOn", false}, {"ThirdAttemptIsOn", true}, {"VehicleSelectAd", false},
        {"LevelSelectAd", true},      {"GameBannerT", false},     {"TBannerAdmobeOnly", true},
    };
    // The value is built from the remote key, not the stored one: BannerId carries "r-BannerId",
    // which must turn up under MainBannerId. Two ids stored under each other's keys would
    // therefore show.
    for (const auto& [stored, remote] : kStoredFromRemote) body[remote] = std::string("r-") + remote;
    return body;
}

using limo::testing::closed_port;

// Gives each test its own loopback server and its own folder for the prefs and the cached
// configuration. Two worlds built from the same options share both files, which is how the tests
// play a second start of the game.
class ConfigServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id, suite and test name keep tests that run side by side in different
        // processes out of each other's files. A parameterised test has slashes in its names, so
        // the path can be several levels deep and needs create_directories.
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() / ("limo-ads-" + std::to_string(::getpid()) + "-" +
                                                            info->test_suite_name() + "-" + info->name());
        // A folder left by an earlier process with the same id would make a first start look like
        // a second one.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a URL
        // that has no usable port.
        ASSERT_GT(server_.port(), 0);
    }
    void TearDown() override {
        // The server goes first: a handler that waits for stopping() ends here, before the folder
        // is removed.
        server_.stop();
        std::filesystem::remove_all(folder_);
    }

    // Takes the URL as an argument so a test can point at a dead port or a file instead of
    // server_. The cache and prefs paths always lie in this test's folder, so a caller that wants
    // a fresh store has to replace prefs_path afterwards.
    AdsWorld::Options options(std::string config_url) const {
        AdsWorld::Options o;
        o.config_url = std::move(config_url);
        o.cache_file = folder_ / "cache" / "remote-config.json";
        o.engine.prefs_path = folder_ / "prefs.db";
        return o;
    }

    // Runs zero-length frames (game time stands still) until the fetch's outcome has been handled.
    static bool deliver(AdsWorld& world) {
        // The deadline is in real time because the fetch is: game time does not move in this loop
        // and could not end it.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // A zero-length frame lets the record handle the fetch's outcome without bringing its
            // three-second LoadScene timer any nearer, so frame counts made after deliver() still
            // start from zero.
            world.engine.frame(0.0);
            // All three outcomes count as delivered. The caller has to check which one came, since
            // true does not mean that the fetch succeeded.
            if (world.logged(kRemoteLine) || world.logged(kCachedLine) || world.logged(kDefaultLine))
                return true;
            // The short sleep leaves the processor to the fetch and the server instead of spinning
            // through empty frames.
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    static void expect_seeds_stored(AdsWorld& world) {
        // Streams the key into the failure message, since a bare mismatch among 24 entries would
        // not say which id is wrong.
        for (const auto& [key, seed] : kSeeds) EXPECT_EQ(world.engine.prefs().get_string(key), seed) << key;
    }

    // A fetch that failed changes nothing: the record keeps its start-up state and ads stay off.
    static void expect_start_up_state(AdsWorld& world) {
        const AdsScript& a = *world.ads;
        // A newly made record has AdsOn true, so false here is the work of start-up: ads stay off
        // until a response turns them on.
        EXPECT_FALSE(a.AdsOn);
        EXPECT_TRUE(a.AdmobOn && a.FacebookOn && a.AdmobNative && a.GameBannerT && a.TBannerAdmobeOnly &&
                    a.FirstAttemptIsOn && a.SecondAttemptIsOn && a.ThirdAttemptIsOn);
        EXPECT_EQ(a.Priority, 2);
        expect_seeds_stored(world);
    }

    // Removed in TearDown, so a world that has files open here must be gone by then; the tests
    // keep their worlds local to the test body for that.
    std::filesystem::path folder_;
    limo::testing::ConfigServer server_;
};

// Follows one good response to its three destinations: the switches, which change at once; the
// prefs, which get the ids for later; and the working ids, which must not move during this run.
TEST_F(ConfigServerTest, FullResponseSetsTheSwitchesAndStoresTheIdsForTheNextStart) {
    server_.respond_with(full_response().dump());
    AdsWorld world(options(server_.url()));
    world.start();
    ASSERT_TRUE(deliver(world));

    const AdsScript& a = *world.ads;
    // Exactly one line: a response handled twice would still leave the right values behind and
    // would show only in this count.
    EXPECT_EQ(world.count_logged(kRemoteLine), 1);
    EXPECT_TRUE(a.AdmobOn);
    EXPECT_FALSE(a.AdmobNative);
    EXPECT_FALSE(a.FacebookOn);
    EXPECT_TRUE(a.AdsOn);
    EXPECT_EQ(a.Priority, 1);
    EXPECT_TRUE(a.FirstAttemptIsOn);
    EXPECT_FALSE(a.SecondAttemptIsOn);
    EXPECT_TRUE(a.ThirdAttemptIsOn);
    EXPECT_FALSE(a.VehicleSelectAd);
    EXPECT_TRUE(a.LevelSelectAd);
    EXPECT_FALSE(a.GameBannerT);
    EXPECT_TRUE(a.TBannerAdmobeOnly);
    for (const auto& [stored, remote] : kStoredFromRemote)
        EXPECT_EQ(world.engine.prefs().get_string(stored), std::string("r-") + remote) << stored;
    // The record keeps the response's ids apart from its working ids: this reads "r-BannerId"
    // while the working banner id below is still "banner-0".
    EXPECT_EQ(AdsScriptInspector::remote_id(a, IdKind::Banner), "r-BannerId");
    // The ids act from the next start: this run keeps loading with the ones it started with.
    EXPECT_EQ(a.working_id(IdKind::Banner), "banner-0");
    // stored_id() gives what the record read at start-up, not the present content of the store:
    // the prefs already hold "r-BannerId" under this key.
    EXPECT_EQ(a.stored_id("MainBannerId"), "banner-0");
}

// An empty object is a successful fetch, not a failed one. Each key it lacks reads as false, 0 or
// empty text and replaces the previous value, so a response has to be complete to keep ads
// running.
TEST_F(ConfigServerTest, EmptyObjectSwitchesEverythingOffAndStoresEmptyIds) {
    server_.respond_with("{}");
    AdsWorld world(options(server_.url()));
    world.start();
    ASSERT_TRUE(deliver(world));

    const AdsScript& a = *world.ads;
    EXPECT_TRUE(world.logged(kRemoteLine));
    for (bool on :
         {a.AdmobOn, a.AdmobNative, a.FacebookOn, a.AdsOn, a.FirstAttemptIsOn, a.SecondAttemptIsOn,
          a.ThirdAttemptIsOn, a.VehicleSelectAd, a.LevelSelectAd, a.GameBannerT, a.TBannerAdmobeOnly})
        EXPECT_FALSE(on);
    EXPECT_EQ(a.Priority, 0);
    for (const auto& [stored, remote] : kStoredFromRemote) {
        // get_string() alone would not settle it, because an absent key may read as empty text
        // too. has_key() shows that the empty id was really written over the seed.
        EXPECT_TRUE(world.engine.prefs().has_key(stored)) << stored;
        EXPECT_EQ(world.engine.prefs().get_string(stored), "") << stored;
    }
}

TEST_F(ConfigServerTest, WrongTypesReadAsTheirFallbacks) {
    // 1 is not a boolean, "2" is not a number and 7 is not a string, so these read as false, 0 and
    // empty text with no conversion. AdmobOnSetting has the right type and still counts, which
    // shows that one bad value does not reject the whole response.
    server_.respond_with(
        R"({"AdsOnSetting": 1, "PrioritySetting": "2", "BannerId": 7, "AdmobOnSetting": true})");
    AdsWorld world(options(server_.url()));
    world.start();
    ASSERT_TRUE(deliver(world));
    EXPECT_FALSE(world.ads->AdsOn);
    EXPECT_EQ(world.ads->Priority, 0);
    EXPECT_TRUE(world.ads->AdmobOn);
    EXPECT_EQ(world.engine.prefs().get_string("MainBannerId"), "");
}

// Test mode accepts the response for the network switches but overrides the priority, the two
// select switches and all the ids, so that live ids never reach the store of a test build.
TEST_F(ConfigServerTest, TestModeKeepsPriority2AndStoresTheBuiltInIds) {
    json body = full_response();
    // The two values that test mode must override are set here in the test, so it does not depend
    // on what full_response() happens to contain: 1 has to become 2 and false has to become true.
    body["PrioritySetting"] = 1;
    body["VehicleSelectAd"] = false;
    server_.respond_with(body.dump());
    AdsWorld::Options o = options(server_.url());
    o.is_test = true;
    AdsWorld world(o);
    world.start();
    ASSERT_TRUE(deliver(world));

    const AdsScript& a = *world.ads;
    // The ids stored in test mode are a different set from test_working, the ones a test-mode
    // start loads ads with.
    const auto& t = built_in_ad_ids().test_mode_stored;
    EXPECT_EQ(a.Priority, 2);
    EXPECT_TRUE(a.VehicleSelectAd);
    EXPECT_TRUE(a.LevelSelectAd);
    EXPECT_FALSE(a.FacebookOn) << "the other switches keep what the response gave";
    auto& prefs = world.engine.prefs();
    EXPECT_EQ(prefs.get_string("MainBannerId"), t[IdKind::Banner]);
    // Slots share one test id per kind, so slot 2 of the banners holds the same text as slot 0.
    EXPECT_EQ(prefs.get_string("MainBannerId02"), t[IdKind::Banner]);
    EXPECT_EQ(prefs.get_string("MainNativeId"), t[IdKind::Native]);
    EXPECT_EQ(prefs.get_string("MainInterstitialID01"), t[IdKind::Interstitial]);
    EXPECT_EQ(prefs.get_string("FbMainLeftBannerId"), t[IdKind::LeftBanner]);
    EXPECT_EQ(prefs.get_string("FbMainRightLargeBannerId02"), t[IdKind::RightLargeBanner]);
    EXPECT_EQ(prefs.get_string("FbMainInterstitialID02"), t[IdKind::FbInterstitial]);
    EXPECT_EQ(prefs.get_string("FbMainRewardedId"), t[IdKind::FbRewarded]);
    EXPECT_EQ(prefs.get_string("UnityId"), t[IdKind::VideoGame]);
    // The checks above sample some of the keys; this loop covers all 24 and proves that no id of
    // the response slipped through.
    for (const auto& [stored, remote] : kStoredFromRemote)
        EXPECT_NE(prefs.get_string(stored), std::string("r-") + remote) << stored;
}

TEST_F(ConfigServerTest, ServerDownBeforeAnyGoodFetchOffersDefaults) {
    // The server of the fixture is running but is not used: the URL names a port with no listener,
    // so the fetch fails on connecting.
    AdsWorld world(options("http://127.0.0.1:" + std::to_string(closed_port()) + "/config"));
    world.start();
    ASSERT_TRUE(deliver(world));
    // The folder is new and holds no cached response, so the default line is expected and not the
    // cached one.
    EXPECT_EQ(world.count_logged(kDefaultLine), 1);
    EXPECT_FALSE(world.logged(kRemoteLine));
    expect_start_up_state(world);
}

// The cached line tells only that an earlier response exists. Its values are not applied: the
// second world must still have its start-up switches and seeds although the cache holds a full
// response.
TEST_F(ConfigServerTest, ServerDownAfterAGoodFetchOffersTheCachedValuesAndChangesNothing) {
    server_.respond_with(full_response().dump());
    {
        // The inner scope ends the first world before the second opens the same cache file, as two
        // runs of the game would follow each other.
        AdsWorld first(options(server_.url()));
        first.start();
        ASSERT_TRUE(deliver(first));
        ASSERT_TRUE(first.logged(kRemoteLine));
    }
    // Stopped only after the good fetch. The URL stays the same, so the second world differs from
    // the first in the server being down and in its store.
    server_.stop();
    AdsWorld::Options o = options(server_.url());
    o.engine.prefs_path = folder_ / "second-prefs.db";  // a fresh store, so the seeds are what must remain
    AdsWorld second(o);
    second.start();
    ASSERT_TRUE(deliver(second));
    EXPECT_EQ(second.count_logged(kCachedLine), 1);
    EXPECT_FALSE(second.logged(kRemoteLine));
    expect_start_up_state(second);
}

struct BadResponseCase {
    const char* name;
    std::string body;
};

// Joins the server fixture with a parameter, so that each bad body runs against its own server,
// prefs and empty cache.
class BadResponse : public ConfigServerTest, public ::testing::WithParamInterface<BadResponseCase> {};

// Every body arrives with a normal reply from the server, so what fails is the reading of it. The
// outcome must be the same as for a server that is down: the default line once and nothing
// changed.
TEST_P(BadResponse, IsAFailedFetch) {
    server_.respond_with(GetParam().body);
    AdsWorld world(options(server_.url()));
    world.start();
    ASSERT_TRUE(deliver(world));
    EXPECT_EQ(world.count_logged(kDefaultLine), 1);
    EXPECT_FALSE(world.logged(kRemoteLine));
    expect_start_up_state(world);
}

// The first two bodies separate text that does not parse from JSON with the wrong top-level type.
// The third is a well-formed object whose id has 70 * 1024 = 71680 characters, so its size alone
// is the reason to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadResponse,
    ::testing::Values(BadResponseCase{"NotJson", "<html>maintenance</html>"},
                      BadResponseCase{"JsonButNotAnObject", "[1, 2, 3]"},
                      BadResponseCase{"OverTheCap",
                                      R"({"BannerId": ")" + std::string(70 * 1024, 'x') + R"("})"}),
    [](const ::testing::TestParamInfo<BadResponseCase>& param) { return std::string(param.param.name); });

// The server accepts, starts a body and then goes silent, so neither a refused connection nor a
// parse error can end the fetch; the total timeout has to.
TEST_F(ConfigServerTest, ResponseThatNeverEndsTimesOut) {
    server_.respond([this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json",
                                              [this](std::size_t, httplib::DataSink& sink) {
                                                  sink.write("{", 1);
                                                  // Watching stopping() lets this handler end when the
                                                  // fixture stops the server; a plain endless loop
                                                  // would keep its thread busy for good.
                                                  while (!server_.stopping())
                                                      std::this_thread::sleep_for(5ms);
                                                  return false;
                                              });
    });
    AdsWorld::Options o = options(server_.url());
    // One second keeps the test short and lies well below the 20 seconds deliver() waits, so the
    // timeout is seen as a handled failure and not as a failed wait.
    o.total_timeout = 1000ms;
    AdsWorld world(o);
    world.start();
    ASSERT_TRUE(deliver(world));
    EXPECT_EQ(world.count_logged(kDefaultLine), 1);
    expect_start_up_state(world);
}

TEST_F(ConfigServerTest, SecondaryNetworkSwitchedOffLeavesOnlyPrimarySlotsShown) {
    server_.respond_with(R"({"AdsOnSetting": true, "AdmobOnSetting": true, "FacebookOnSetting": false,
                     "PrioritySetting": 2, "FirstAttemptIsOn": true})");
    AdsWorld world(options(server_.url()));
    world.start();
    ASSERT_TRUE(deliver(world));
    AdsScript& a = *world.ads;
    // Game time runs in the wait below. With the timer left on, the start-up timer could show the
    // top banners and change the scene before the test calls its own commands.
    a.cancel_invoke("LoadScene");
    // Both networks have to be loaded before the check. Otherwise a primary banner could win
    // merely because the secondary one was not ready, and the switch would not be tested.
    ASSERT_TRUE(world.frames_until([&] {
        return a.banners[Position::TopLeft][0].loaded && a.banners[Position::TopRight][0].loaded &&
               a.fb_banners[Family::Left][0].loaded && a.fb_banners[Family::Right][0].loaded &&
               a.fb_interstitials[0].loaded && a.interstitials[0].ad->is_loaded();
    }));

    a.Show_TopRightB();
    a.Show_TopLeftB();
    // The right corner was asked for first but comes second here: the list does not follow the
    // order of the show calls.
    EXPECT_EQ(visible_banners(a), (Strings{"TopLeftBanner", "TopRightBanner"}));
    // Kept before the show because showing a primary interstitial makes the primary slots anew;
    // afterwards a.interstitials[0].ad is another ad that is not on screen.
    const PrimaryInterstitial primary0 = a.interstitials[0].ad;
    a.LevelComplete();
    EXPECT_TRUE(primary0->is_showing());
    EXPECT_FALSE(a.fb_interstitials[0].ad->is_showing());
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

TEST_F(ConfigServerTest, FirstStartSeedsTheStoreAndStartsWithTheSceneIds) {
    // PrioritySetting is left out and so reads as 0. The top banners still show at the end of the
    // test, because the top corners follow the attempt switches and not the priority.
    server_.respond_with(R"({"AdsOnSetting": true, "AdmobOnSetting": true, "FacebookOnSetting": true,
                     "FirstAttemptIsOn": true, "BannerId": "banner-new"})");
    AdsWorld world(options(server_.url()));
    world.start();

    const AdsScript& a = *world.ads;
    ASSERT_FALSE(world.engine.log().captured().empty());
    // The line starts with 0 on a first start and with 1 on a later one, in step with the "start"
    // key, which is set to 1 by the time start() returns.
    EXPECT_EQ(world.engine.log().captured().front(), "0this is playerprefs values");
    EXPECT_EQ(world.engine.prefs().get_int("start"), 1);
    expect_seeds_stored(world);
    EXPECT_EQ(AdsScript::instance.get(), world.ads);
    EXPECT_EQ(AdsScriptInspector::AppId(a), "app-0");
    EXPECT_EQ(a.working_id(IdKind::Banner), "banner-0");
    EXPECT_EQ(a.working_id(IdKind::Banner, 1), "banner-1");
    EXPECT_EQ(a.working_id(IdKind::Interstitial), "interstitial-0");
    EXPECT_EQ(a.working_id(IdKind::LeftBanner, 2), "left-2");
    EXPECT_EQ(a.working_id(IdKind::FbRewarded), "fb-rewarded");
    EXPECT_EQ(a.NativeId(), "native-0");
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 360);
    // The centre is half the width: 640 / 2 = 320.
    EXPECT_EQ(a.center, 320);
    EXPECT_TRUE(a.VehicleSelectAd && a.LevelSelectAd);
    // Every slot the game uses is asked for at once.
    for (const char* line :
         {"requestTopLeftBanner", "RequestFbLeftBanner", "requestTopRightBanner", "RequestFbRightBanner2",
          "requestBottomLeftLargeBanner2", "RequestFbLeftLargeBanner2", "requestInterstitial2"})
        EXPECT_EQ(world.count_logged(line), 1) << line;
    // Ads stay off until the remote response switches them on.
    EXPECT_FALSE(a.AdsOn);
    // Up to here no frame has been run to handle the response, so the checks above see the record
    // purely as start-up left it.
    ASSERT_TRUE(deliver(world));
    EXPECT_TRUE(a.AdsOn);
    EXPECT_EQ(world.engine.prefs().get_string("MainBannerId"), "banner-new");
    EXPECT_EQ(a.working_id(IdKind::Banner), "banner-0");

    // Three seconds after start-up the top banners are shown on the way to build position 1.
    world.engine.run_frames(178);
    // The timer needs 180 frames, three seconds at 60 frames a second. After 178 nothing has
    // happened; two more bring ShowTop, and the new scene is active one frame later, at 181.
    EXPECT_EQ(world.engine.scenes().active_name(), "Startup");
    EXPECT_FALSE(world.logged("ShowTop"));
    world.engine.run_frames(2);
    EXPECT_EQ(world.count_logged("ShowTop"), 1);
    world.engine.run_frames(1);
    EXPECT_EQ(world.engine.scenes().active_name(), "Next");
    EXPECT_EQ(AdsScript::instance.get(), world.ads) << "the record outlives the start-up scene";
    // The right view starts at x = 320, where the left one, 320 wide, ends.
    EXPECT_EQ(visible_banners(a), (Strings{"FbLeftBanner @0,0 320x50", "FbRightBanner @320,0 320x50"}));
}

// Ids take effect one start late: the first world stores the response's ids, and the second one
// loads with them before any answer of its own has come.
TEST_F(ConfigServerTest, SecondStartTakesTheIdsOfThePreviousResponse) {
    server_.respond_with(
        R"({"AdsOnSetting": true, "BannerId": "banner-new", "InterstitialID1": "interstitial-new"})");
    {
        AdsWorld first(options(server_.url()));
        first.start();
        ASSERT_TRUE(deliver(first));
    }
    // The same options give the same prefs file, which is what makes this a second start.
    AdsWorld second(options(server_.url()));
    second.start();
    const AdsScript& a = *second.ads;
    EXPECT_EQ(second.engine.log().captured().front(), "1this is playerprefs values");
    EXPECT_EQ(a.working_id(IdKind::Banner), "banner-new");
    EXPECT_EQ(a.stored_id("MainBannerId"), "banner-new");
    // The seeding does not run again: keys the response lacked now hold the empty text.
    EXPECT_EQ(a.working_id(IdKind::Banner, 1), "");
    // The remote key InterstitialID1 is stored under MainInterstitialID01, so the check follows
    // the renaming as well as the storing.
    EXPECT_EQ(a.stored_id("MainInterstitialID01"), "interstitial-new");
    EXPECT_EQ(second.engine.prefs().get_int("start"), 1);
    // The first response switched ads on, but switches are not carried over as ids are: the second
    // world has not handled its own response yet and is still off.
    EXPECT_FALSE(a.AdsOn);
}

// A first start killed at any write of its seeding: the next start still has every id, seeded then or
// before.
TEST(AdsStartUp, FirstStartKilledWhileSeedingLeavesNoSlotWithoutItsId) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("limo-ads-seeding-" + std::to_string(::getpid()));
    // Installed before the fork, so that the child has it too and the parent can later open the
    // store the child left.
    auto& vfs = limo::testing::FaultyVfs::install();
    AdsWorld::Options o;
    // Game test mode fetches no configuration, so the writes of the child come from its start-up
    // and no response can replace the seeds.
    o.game_test = true;
    o.engine.prefs_path = folder / "prefs.db";
    // The exit status of a child that got through start() without reaching its n-th write.
    constexpr int kFinished = 3;
    int killed = 0;
    // Moves the kill one write further each round and stops at the first round that finishes. If
    // start() made 5 writes, n = 1 to 5 would be killed and n = 6 would finish and end the loop;
    // 200 is only a bound against running on.
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        // Each round needs an empty folder. With a store left over from the round before, the
        // child would not be on its first start.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AdsWorld first(o);
            // Armed after the world is built and before start(), so the kill falls within the
            // start-up sequence.
            vfs.exit_at_write(n);
            first.start();
            ::_exit(kFinished);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A kill at a write ends the child by an exit and not by a signal, so a signal here means
        // that the child crashed for another reason.
        ASSERT_TRUE(WIFEXITED(status));
        // The parent opens what the child left on disk and starts normally. Whether the seeding
        // was undone or complete, all 24 seeds and the start flag have to be there afterwards.
        AdsWorld next(o);
        next.start();
        EXPECT_EQ(next.engine.prefs().get_int("start"), 1);
        for (const auto& [key, seed] : kSeeds) EXPECT_EQ(next.engine.prefs().get_string(key), seed) << key;
        // Tested after the checks, so the round without a kill is verified as well.
        if (WEXITSTATUS(status) == kFinished) break;
        ++killed;
    }
    // Without at least one kill the loop would have proved nothing, for instance if the armed exit
    // never took effect.
    EXPECT_GT(killed, 0);
    std::filesystem::remove_all(folder);
}

// A start killed at any moment while it stores an answer's ids leaves the ids of that answer or those of the
// one before, never some of each: a mix is what the next start runs with when its fetch fails.
TEST(AdsStartUp, StartKilledWhileStoringAnAnswerLeavesNoMixOfOldAndNewIds) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    // Holds three things: the answer as a file, one seeded database that serves as the master
    // copy, and the store folder that is rebuilt for each child.
    const auto folder = fs::temp_directory_path() / ("limo-ads-answer-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before a child reads it.
    std::ofstream(folder / "answer.json") << full_response().dump();
    auto& vfs = limo::testing::FaultyVfs::install();
    AdsWorld::Options o;
    // A file URL brings the answer without a server, so no server thread is alive in the parent
    // when it forks.
    o.config_url = adnet::file_url(folder / "answer.json");
    o.engine.prefs_path = folder / "store" / "prefs.db";
    // An earlier start whose fetch failed: the store holds the seeds.
    {
        AdsWorld::Options earlier = o;
        // With no URL there is no answer, so the seeds stay in the store.
        earlier.config_url.clear();
        earlier.engine.prefs_path = folder / "seeded.db";
        // The temporary world is gone at the end of the statement, so the database is closed
        // before run() copies it.
        AdsWorld(earlier).start();
    }

    // Starts a child on a copy of the seeded store and kills it `kill_after` after it begins to write the
    // answer's ids (never, when not given); returns how long it wrote.
    constexpr int kFinished = 3;
    const auto run = [&](std::optional<std::chrono::microseconds> kill_after) {
        // Removes the whole folder and not just the database, so that nothing a killed child left
        // beside it can affect the next round.
        fs::remove_all(folder / "store");
        fs::create_directories(folder / "store");
        fs::copy_file(folder / "seeded.db", o.engine.prefs_path);
        // The child uses the pipe to tell the parent that writing has begun, since the time from
        // fork to first write varies too much to aim a kill by.
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            bool answered = false;
            {
                AdsWorld world(o);
                world.start();
                // Set after start(), so that writes of the start-up itself do not count as the
                // beginning of the answer.
                vfs.tell_at_first_write(fds[1]);
                for (const auto until = Clock::now() + 20s;
                     !world.logged(kRemoteLine) && Clock::now() < until;)
                    world.engine.frame(0.0);
                // Read while the world still exists; the exit status is built from it after the
                // world is gone.
                answered = world.logged(kRemoteLine);
            }  // its fetch's thread is joined
            ::_exit(answered ? kFinished : 4);
        }
        ::close(fds[1]);
        // The parent's own write end is closed just above. A child that ends without writing
        // therefore leaves the pipe with no writer, and read() returns 0 instead of waiting
        // forever.
        char byte = 0;
        const bool writing = ::read(fds[0], &byte, 1) == 1;
        const auto began = Clock::now();
        if (writing && kill_after) {
            // The child may finish during this sleep. It then stays a zombie until waitpid()
            // below, so the signal cannot reach another process that was given the same id.
            std::this_thread::sleep_for(*kill_after);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Runs from the first write to the end of the child, so it also includes taking down its
        // world. That makes the span a little long, which lets some kills land after the ids are
        // stored.
        const auto wrote = Clock::now() - began;
        ::close(fds[0]);
        EXPECT_TRUE(writing) << "the child wrote nothing";
        // A killed child has no exit status to look at, so the signal is tested first. Status 4
        // means that the child waited 20 seconds and saw no answer.
        EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == kFinished) << "the answer never came";
        return std::chrono::duration_cast<std::chrono::microseconds>(wrote);
    };

    // How long storing the answer takes here, so the kills fall over the whole of it.
    std::vector<std::chrono::microseconds> spans;
    // Three runs without a kill; the middle one is used, so that a single slow or fast run does
    // not set the range. Spans of 900, 1200 and 5000 us give 1200, while 40, 60 and 90 give the
    // floor of 100.
    for (int i = 0; i < 3; ++i) spans.push_back(run(std::nullopt));
    std::sort(spans.begin(), spans.end());
    const auto span = std::max(spans[1], std::chrono::microseconds(100));

    // A fixed seed keeps the sequence of random numbers the same from run to run; the delays still
    // scale with the span measured on this machine.
    std::mt19937 random(23);
    std::uniform_int_distribution<std::int64_t> when(0, span.count());
    int old_ids = 0, new_ids = 0, mixed = 0;
    // Catches anything the store says when it is opened after a kill. The check at the end expects
    // it to be silent.
    engine::Log log;
    log.start_capture();
    for (int kill = 0; kill < 300; ++kill) {
        run(std::chrono::microseconds(when(random)));
        // Opens the store alone, without a world, so that no seeding or fetch can repair or change
        // what the kill left. It is closed at the end of each round, before the folder is removed.
        engine::Prefs store(o.engine.prefs_path, log);
        int seeds = 0, answered = 0;
        // Counts matches, as true adds 1. With 24 keys, 24 seeds and 0 answers is the old state, 0
        // and 24 is the new one, and 10 and 14 would be a mix.
        for (const auto& [key, seed] : kSeeds) seeds += store.get_string(key) == seed;
        for (const auto& [key, remote] : kStoredFromRemote)
            answered += store.get_string(key) == std::string("r-") + remote;
        const int all = static_cast<int>(std::size(kSeeds));
        old_ids += seeds == all;
        new_ids += answered == all;
        mixed += seeds != all && answered != all;
    }
    EXPECT_EQ(mixed, 0) << "of 300 kills over " << span.count() << " us of writing";
    // These two counts show that the kills fell on both sides of the change. If all of them came
    // too early or too late, mixed == 0 would hold without having been put to the test.
    EXPECT_GT(old_ids, 0) << "no kill came before the ids were stored";
    EXPECT_GT(new_ids, 0) << "no kill came after the ids were stored";
    EXPECT_TRUE(log.captured().empty());
    fs::remove_all(folder);
}

// Game test mode leaves the screen size at 0 and the ad slots empty, but the timer to the next
// scene runs as usual.
TEST(AdsStartUp, GameTestModeFetchesNothingLoadsNothingAndStillMovesOn) {
    AdsWorld::Options o;
    o.game_test = true;
    AdsWorld world(o);
    world.start();
    const AdsScript& a = *world.ads;
    EXPECT_FALSE(a.FacebookOn);
    EXPECT_FALSE(a.AdsOn);
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 0);
    EXPECT_EQ(a.center, 0);
    EXPECT_FALSE(a.banners[Position::TopLeft][0].ad);
    EXPECT_FALSE(a.fb_interstitials[0].ad);
    // The primary network is set up even in this mode, while the secondary one is not; tests that
    // use game test mode for quiet primary requests depend on it.
    EXPECT_TRUE(world.engine.service<adnet::PrimaryAdNetwork>().initialized());
    EXPECT_FALSE(world.engine.service<adnet::SecondaryAdNetwork>().initialized());
    // 181 frames, as in a normal start: 180 for the timer and one for the scene change.
    world.engine.run_frames(181);
    EXPECT_EQ(world.engine.scenes().active_name(), "Next");
    EXPECT_EQ(world.count_logged("ShowTop"), 1);
    // Compares the whole log from its beginning, so an extra line of any sort fails the test.
    EXPECT_EQ(world.lines_since(0), (Strings{"0this is playerprefs values", "ShowTop"}))
        << "no configuration line and no request line";
}

TEST(AdsStartUp, TestModeGivesEveryWorkingIdATestIdAndStillSeeds) {
    AdsWorld::Options o;
    o.is_test = true;
    AdsWorld world(o);
    world.start();
    const AdsScript& a = *world.ads;
    // The working ids in test mode come from test_working, not from the test_mode_stored set that
    // a response writes to the prefs.
    const auto& t = built_in_ad_ids().test_working;
    EXPECT_EQ(a.working_id(IdKind::Banner), t[IdKind::Banner]);
    EXPECT_EQ(a.working_id(IdKind::Banner, 1), t[IdKind::Banner]);
    EXPECT_EQ(a.working_id(IdKind::Interstitial), t[IdKind::Interstitial]);
    EXPECT_EQ(a.working_id(IdKind::LeftBanner, 2), t[IdKind::LeftBanner]);
    EXPECT_EQ(a.working_id(IdKind::FbRewarded), t[IdKind::FbRewarded]);
    EXPECT_EQ(AdsScriptInspector::AppId(a), built_in_ad_ids().test_working_app);
    EXPECT_EQ(a.NativeId(), t[IdKind::Native]);
    // The store gets the scene's ids and not the test ids, so the test ids here live in the
    // working set alone.
    EXPECT_EQ(world.engine.prefs().get_string("MainBannerId"), "banner-0");
    EXPECT_TRUE(world.engine.service<adnet::VideoAdNetwork>().test_mode());
    // Test ids always fill.
    EXPECT_TRUE(world.frames_until(
        [&] {
            // The limit of 170 frames lies below the 180 at which the start-up timer fires, so the
            // ads have to load while the start-up scene is still active.
            return a.banners[Position::TopLeft][0].loaded && a.fb_banners[Family::Left][0].loaded &&
                   a.fb_interstitials[0].loaded;
        },
        170));
}

}  // namespace
}  // namespace limo::ads::testing
