/*
 * Checks which ad the ad record puts on screen for a given set of switches, loaded flags and
 * priority, and what its request, show and hide commands do to the slots. The tests on
 * LoadedAdsTest take a started record, overwrite its public fields, run a command and read the
 * result from the visible banners, the ads' own state or the log lines added since a saved
 * position. For banners and secondary interstitials the record goes by a loaded flag kept beside
 * the ad, so a test can declare a slot empty without touching its ad. Handles are taken before a
 * command because requests, closes and primary shows put new ads into the slots. The parameter
 * tables name only what differs from a default row.
 */
#include "ads/ads_script.h"

#include <initializer_list>

#include <gtest/gtest.h>

#include "platform/adnet/video_ad_network.h"
#include "tests/ads/ads_fixture.h"

namespace limo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// Marks a waterfall's three slots loaded or not, first to third.
template <class Slots>
void set_loaded(Slots& slots, const bool (&loaded)[3]) {
    // Changes the flags only; the ads in the slots stay as they are. No frame should run between
    // this and the command under test, since a load that finishes raises its flag again.
    for (int i = 0; i < 3; ++i) slots[i].loaded = loaded[i];
}

// Names a parameterised case after its `name`.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& param) const {
        // The name becomes part of the test's name, so it has to be unique within its table and
        // may hold only letters, digits and underscores.
        return param.param.name;
    }
};

// ---------------------------------------------------------------------------------------------------------
// The record as it is made

TEST(AdsScriptRecord, FreshRecordHasTheDefaultsAndNoInstance) {
    AdsScript record;
    // Making a record does not register it: instance is set during the start of a world, so a
    // plain local record leaves it absent.
    EXPECT_FALSE(AdsScript::instance);
    // AdsOn is true on a new record and goes false when the record starts, where it waits for a
    // response.
    EXPECT_TRUE(record.AdsOn && record.AdmobOn && record.FacebookOn && record.AdmobNative &&
                record.TBannerAdmobeOnly && record.GameBannerT && record.FirstAttemptIsOn &&
                record.SecondAttemptIsOn && record.ThirdAttemptIsOn && record.VehicleSelectAd &&
                record.LevelSelectAd);
    EXPECT_FALSE(record.isTest || record.GameTest);
    EXPECT_EQ(record.Priority, 2);
    EXPECT_EQ(record.FbBannerWidth, 320);
    // Half the banner width, 320 / 2 = 160; it is what centres a banner on the screen's middle,
    // 320 - 160 = 160 on a 640 wide screen.
    EXPECT_EQ(record.FbBannerCenter, 160);
    // The screen measures are 0 until a start fills them in.
    EXPECT_EQ(record.width, 0);
    EXPECT_EQ(record.height, 0);
    EXPECT_EQ(record.center, 0);
    for (int slot = 0; slot < kSlots; ++slot) {
        for (std::size_t p = 0; p < kPositions; ++p)
            EXPECT_FALSE(record.banners[static_cast<Position>(p)][slot].loaded) << p << " " << slot;
        for (std::size_t f = 0; f < kFamilies; ++f)
            EXPECT_FALSE(record.fb_banners[static_cast<Family>(f)][slot].loaded) << f << " " << slot;
        EXPECT_FALSE(record.fb_interstitials[slot].loaded || record.fb_interstitials[slot].closed) << slot;
    }
}

TEST(AdsScriptRecord, InstanceReadsAbsentOnceTheEngineIsGone) {
    {
        AdsWorld::Options options;
        // Game test mode is enough here: the test needs a registered record and no ads or
        // configuration.
        options.game_test = true;
        AdsWorld world(options);
        world.start();
        EXPECT_EQ(AdsScript::instance.get(), world.ads);
    }
    // The static instance must not keep the record alive or point at a destroyed one: after the
    // engine has gone it tests as false.
    EXPECT_FALSE(AdsScript::instance);
}

// ---------------------------------------------------------------------------------------------------------
// Interstitial waterfall

// Each row says only what differs from a record with every switch on, no slot loaded and a video ready.
struct InterstitialCase {
    const char* name;
    // The defaults are part of the table's meaning: changing one changes every row that does not
    // name that field.
    bool ads_on = true, admob_on = true, facebook_on = true;
    bool first = true, second = true, third = true;  // the attempts
    // The flags of the secondary slots, which is what the waterfall reads. The ads behind them
    // exist in every row.
    bool fb[3] = {};                                 // isLoaded, isLoaded1, isLoaded2
    // Primary interstitials have no flag of their own to set, so false here makes the test empty
    // the slot.
    bool primary[3] = {};                            // primary slots loaded
    // The video is the last resort, so it has to be ruled out for "none" to be possible while ads
    // are on.
    bool video_ready = true;
    const char* shows = "none";  // "fb0".."fb2", "p0".."p2", "video" or "none"
};

// The order is fb0, p0, fb1, p1, fb2, p2, then the video. A network's later slot counts only when
// its earlier ones are not loaded, even if the earlier attempt is switched off. With the first
// attempt off and primary {1, 1, 0}, slot 0 may not show and also blocks slot 1, so the video
// comes. The block is per network: with fb {1, 1, 0} and primary {0, 1, 0} the secondary is stuck
// at slot 0, but p1 shows.
const InterstitialCase kInterstitialCases[] = {
    {.name = "AdsOffShowsNothingNotEvenAVideo", .ads_on = false, .fb = {1, 1, 1}, .primary = {1, 1, 1}},
    {.name = "BothSlot0LoadedSecondaryFirst", .fb = {1, 1, 1}, .primary = {1, 1, 1}, .shows = "fb0"},
    {.name = "PrimarySlot0BeatsSecondarySlot1", .fb = {0, 1, 0}, .primary = {1, 1, 1}, .shows = "p0"},
    {.name = "SecondaryBeforePrimaryInAttempt2", .fb = {0, 1, 0}, .primary = {0, 1, 0}, .shows = "fb1"},
    {.name = "FirstOffLoadedPrimary0BlocksSlot1", .first = false, .primary = {1, 1, 0}, .shows = "video"},
    {.name = "FirstOffBlockedAndNoVideo", .first = false, .primary = {1, 1, 0}, .video_ready = false},
    {.name = "FirstOffLoadedSecondary0BlocksItsLaterSlots",
     .first = false,
     .fb = {1, 1, 1},
     .shows = "video"},
    {.name = "FirstOffSecondaryBlockedPrimarySlot1Shows",
     .first = false,
     .fb = {1, 1, 0},
     .primary = {0, 1, 0},
     .shows = "p1"},
    {.name = "FacebookOffPrimarySlot1",
     .facebook_on = false,
     .fb = {1, 1, 1},
     .primary = {0, 1, 0},
     .shows = "p1"},
    {.name = "ThirdAttemptSecondary", .fb = {0, 0, 1}, .primary = {0, 0, 1}, .shows = "fb2"},
    {.name = "ThirdAttemptPrimary",
     .facebook_on = false,
     .fb = {0, 0, 1},
     .primary = {0, 0, 1},
     .shows = "p2"},
    {.name = "ThirdOffFallsToVideo", .third = false, .fb = {0, 0, 1}, .primary = {0, 0, 1}, .shows = "video"},
    {.name = "AdmobOffPrimaryIgnored", .admob_on = false, .primary = {1, 1, 1}, .shows = "video"},
    {.name = "AllEmptyVideoReady", .shows = "video"},
    {.name = "AllEmptyNoVideo", .video_ready = false},
};

class InterstitialWaterfall : public LoadedAdsTest, public ::testing::WithParamInterface<InterstitialCase> {
  protected:
    // Runs before the record starts, so that a video asked for during start-up already meets the
    // fill rate of 0 and never becomes ready.
    void before_start(engine::Engine& engine) override {
        if (!GetParam().video_ready) engine.service<adnet::VideoAdNetwork>().set_fill_rate(0);
    }
};

TEST_P(InterstitialWaterfall, ShowsTheFirstEligibleSlot) {
    const InterstitialCase& c = GetParam();
    AdsScript& a = ads();
    auto& video = world.engine.service<adnet::VideoAdNetwork>();
    // Waits for the video to load in rows that need it. With a fill rate of 0 the condition
    // already holds at the first look.
    ASSERT_TRUE(world.frames_until([&] { return video.is_ready() == c.video_ready; }));
    // The switches are set after the start, since start-up gives some of them values of its own.
    a.AdsOn = c.ads_on;
    a.AdmobOn = c.admob_on;
    a.FacebookOn = c.facebook_on;
    a.FirstAttemptIsOn = c.first;
    a.SecondAttemptIsOn = c.second;
    a.ThirdAttemptIsOn = c.third;
    set_loaded(a.fb_interstitials, c.fb);
    // A primary slot that is not loaded is one that was never made.
    if (!c.primary[0]) a.interstitials[0].ad.reset();
    if (!c.primary[1]) a.interstitials[1].ad.reset();
    if (!c.primary[2]) a.interstitials[2].ad.reset();
    // Taken before the show, as a primary show puts new ads into all three slots and the one on
    // screen is then reachable through these handles only. An emptied slot gives an empty handle,
    // which is why it is tested before use below.
    const PrimaryInterstitial primary[3] = {a.interstitials[0].ad, a.interstitials[1].ad,
                                            a.interstitials[2].ad};
    const SecondaryInterstitial secondary[3] = {a.fb_interstitials[0].ad, a.fb_interstitials[1].ad,
                                                a.fb_interstitials[2].ad};
    const std::size_t before = world.log_size();

    a.LevelComplete();

    // Collects everything on screen instead of stopping at the first hit, so a waterfall that
    // showed two ads at once would fail the comparison.
    Strings shown;
    for (int i = 0; i < 3; ++i) {
        if (secondary[i]->is_showing()) shown.push_back("fb" + std::to_string(i));
        if (primary[i] && primary[i]->is_showing()) shown.push_back("p" + std::to_string(i));
    }
    if (video.is_showing()) shown.push_back("video");
    if (shown.empty()) shown.push_back("none");
    EXPECT_EQ(shown, Strings{c.shows});

    // Only a primary show recreates the primary slots, all three of them.
    const bool primary_shown = c.shows[0] == 'p';
    // All three request lines are expected whichever primary slot was shown, and also for slots
    // that were empty before.
    const Strings expected_lines =
        primary_shown ? Strings{"requestInterstitial", "requestInterstitial1", "requestInterstitial2"}
                      : Strings{};
    EXPECT_EQ(world.lines_since(before), expected_lines);
    if (primary_shown) {
        for (int i = 0; i < 3; ++i) EXPECT_NE(a.interstitials[0].ad, primary[i]);
    }
    // Showing a secondary slot leaves its loaded flag alone; its close handler clears it.
    EXPECT_EQ(a.fb_interstitials[0].loaded, c.fb[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterstitialWaterfall, ::testing::ValuesIn(kInterstitialCases), CaseName{});

// The show makes the slot anew while its old ad is on screen, so the record no longer holds that
// ad. It must still stay up until the player closes it.
TEST_F(LoadedAdsTest, ShownPrimaryInterstitialStaysOnScreenUntilClosedThoughItsSlotIsMadeAnew) {
    AdsScript& a = ads();
    // With all three secondary flags down the waterfall goes to primary slot 0.
    a.fb_interstitials[0].loaded = false;
    a.fb_interstitials[1].loaded = false;
    a.fb_interstitials[2].loaded = false;
    a.LevelComplete();
    auto& screen = world.engine.service<adnet::AdScreen>();
    ASSERT_TRUE(screen.covered_by(adnet::AdNetworkKind::Primary));
    // A few frames give the replaced slot time to do harm: an ad that died with its handle would
    // leave the screen here.
    world.engine.run_frames(3);
    EXPECT_TRUE(screen.covered_by(adnet::AdNetworkKind::Primary));
    ASSERT_TRUE(screen.close_top(adnet::AdScreen::CloseReason::CloseButton));
    // The close needs frames to be handled before the screen is free.
    world.engine.run_frames(2);
    EXPECT_FALSE(screen.covered());
}

TEST_F(LoadedAdsTest, SecondaryInterstitialSlot1CloseLogsWithoutNumberAndRequestsAgain) {
    AdsScript& a = ads();
    // Slot 0 of both networks has to be out of the way, the secondary by its flag and the primary
    // by emptying the slot, so that the second attempt shows secondary slot 1.
    a.fb_interstitials[0].loaded = false;
    a.interstitials[0].ad.reset();
    const SecondaryInterstitial shown = a.fb_interstitials[1].ad;
    a.LevelComplete();
    ASSERT_TRUE(shown->is_showing());
    // The impression line carries the slot's number but the close line below does not. The texts
    // are fixed as they stand, so evening them out fails this test.
    ASSERT_TRUE(world.frames_until([&] { return world.logged("Interstitial1 ad logged impression."); }, 10));

    auto& screen = world.engine.service<adnet::AdScreen>();
    ASSERT_TRUE(screen.close_top(adnet::AdScreen::CloseReason::CloseButton));
    ASSERT_TRUE(world.frames_until([&] { return world.logged("Interstitial ad did close."); }, 10));
    // The close handler does the whole turnover: it lowers the loaded flag, raises the closed one,
    // disposes of the shown ad and asks for a new one.
    EXPECT_FALSE(a.fb_interstitials[1].loaded);
    EXPECT_TRUE(a.fb_interstitials[1].closed);
    EXPECT_TRUE(shown->is_disposed());
    EXPECT_NE(a.fb_interstitials[1].ad, shown) << "the slot is requested again";
    // The activity goes after a normal close: nothing more is said about it.
    world.engine.run_frames(3);
    // The closed flag keeps the activity handler silent. If the close did not raise it, each
    // normal close would also be reported as a destroyed activity.
    EXPECT_FALSE(world.logged("Interstitial1  activity destroyed without being closed first1."));
    // The fresh request loads again.
    EXPECT_TRUE(world.frames_until([&] { return a.fb_interstitials[1].loaded; }, 200));
    // A new load lowers the closed flag again, so that the next show starts with a clean pair of
    // flags.
    EXPECT_FALSE(a.fb_interstitials[1].closed);
}

// Here the activity goes away with no close before it, so the closed flag is down and the handler
// speaks. The double space and the trailing 1 in the texts are part of what is expected.
TEST_F(LoadedAdsTest, ActivityDestroyedWithoutCloseLogsTheOddSlot1Lines) {
    AdsScript& a = ads();
    a.fb_interstitials[0].loaded = false;
    a.interstitials[0].ad.reset();
    a.LevelComplete();
    ASSERT_TRUE(a.fb_interstitials[1].ad->is_showing());
    ASSERT_TRUE(world.engine.service<adnet::SecondaryAdNetwork>().destroy_activity());
    // Waits for the resume line; the line about the activity has to be in the log by then too.
    ASSERT_TRUE(world.frames_until([&] { return world.logged("Game should resume.1"); }, 10));
    EXPECT_TRUE(world.logged("Interstitial1  activity destroyed without being closed first1."));
}

// ---------------------------------------------------------------------------------------------------------
// Three-attempt banner waterfall

// Each row says only what differs from every switch on and no slot loaded.
struct BannerCase {
    const char* name;
    bool ads_on = true, admob_on = true, facebook_on = true;
    bool first = true, second = true, third = true;  // the attempts
    // Flags of the left family, slots 0 to 2.
    bool fb[3] = {};                                 // FLBanner, FLBanner1, FLBanner2
    // Flags of the primary top-left position, slots 0 to 2. Unlike primary interstitials, primary
    // banners do have flags, so no slot needs emptying.
    bool primary[3] = {};                            // TLBanner, TLBanner1, TLBanner2
    // What visible_banners() should return. A secondary banner reads as name, @x,y and size, a
    // primary one as its name alone; the empty default means that nothing is shown.
    Strings shows = {};
};

// The same order as for interstitials, fb0, p0, fb1, p1, fb2, p2, but with no video at the end, so
// a blocked or empty waterfall shows nothing. With the first attempt off, primary {1, 1, 0} shows
// nothing because loaded slot 0 blocks slot 1, while primary {0, 0, 1} beside a blocked secondary
// reaches slot 2 and shows TopLeftBanner2.
const BannerCase kTopLeftCases[] = {
    {.name = "AdsOff", .ads_on = false, .fb = {1, 1, 1}, .primary = {1, 1, 1}},
    {.name = "EverythingLoadedSecondarySlot0",
     .fb = {1, 1, 1},
     .primary = {1, 1, 1},
     .shows = {"FbLeftBanner @0,0 320x50"}},
    {.name = "PrimarySlot0BeforeSecondarySlot1",
     .fb = {0, 1, 1},
     .primary = {1, 1, 1},
     .shows = {"TopLeftBanner"}},
    {.name = "FacebookOffPrimarySlot1",
     .facebook_on = false,
     .fb = {1, 1, 1},
     .primary = {0, 1, 0},
     .shows = {"TopLeftBanner1"}},
    {.name = "FirstOffLoadedSlot0BlocksSlot1", .first = false, .primary = {1, 1, 0}},
    {.name = "FirstOffSecondaryBlockedPrimaryLaterShows",
     .first = false,
     .fb = {1, 1, 1},
     .primary = {0, 0, 1},
     .shows = {"TopLeftBanner2"}},
    {.name = "SecondarySlot1", .fb = {0, 1, 0}, .primary = {0, 1, 0}, .shows = {"FbLeftBanner1 @0,0 320x50"}},
    {.name = "SecondarySlot2", .fb = {0, 0, 1}, .primary = {0, 0, 1}, .shows = {"FbLeftBanner2 @0,0 320x50"}},
    {.name = "ThirdOffNothing", .third = false, .fb = {0, 0, 1}, .primary = {0, 0, 1}},
    {.name = "AdmobOffOnlySecondaryCounts", .admob_on = false, .primary = {1, 1, 1}},
};

class TopLeftWaterfall : public LoadedAdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(TopLeftWaterfall, ShowsAtMostOneBanner) {
    const BannerCase& c = GetParam();
    AdsScript& a = ads();
    a.AdsOn = c.ads_on;
    a.AdmobOn = c.admob_on;
    a.FacebookOn = c.facebook_on;
    a.FirstAttemptIsOn = c.first;
    a.SecondAttemptIsOn = c.second;
    a.ThirdAttemptIsOn = c.third;
    // The fixture's banners stay loaded underneath; only the flags say otherwise, so the choice
    // made below rests on the flags.
    set_loaded(a.fb_banners[Family::Left], c.fb);
    set_loaded(a.banners[Position::TopLeft], c.primary);
    // Starting from an empty screen means that anything visible after the call was put there by
    // it.
    ASSERT_EQ(visible_banners(a), Strings{}) << "requests leave every banner hidden";

    a.Show_TopLeftB();
    EXPECT_EQ(visible_banners(a), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, TopLeftWaterfall, ::testing::ValuesIn(kTopLeftCases), CaseName{});

TEST_F(LoadedAdsTest, ShowTopRightLogsShowTopEvenWithAdsOff) {
    AdsScript& a = ads();
    // The line is written before the AdsOn check, so ShowTop in the log tells that the command ran
    // and not that a banner appeared.
    a.AdsOn = false;
    a.Show_TopRightB();
    EXPECT_EQ(world.count_logged("ShowTop"), 1);
    EXPECT_EQ(visible_banners(a), Strings{});
    a.AdsOn = true;
    a.Show_TopRightB();
    EXPECT_EQ(visible_banners(a), Strings{"FbRightBanner @320,0 320x50"});
}

// ---------------------------------------------------------------------------------------------------------
// Priority order

// Each row says only what differs from both networks on with slot 0 loaded.
struct PriorityCase {
    const char* name;
    int priority = 2;
    bool facebook_on = true, admob_on = true;
    // Flags of slot 0 in the two networks. Later slots play no part at the single-slot positions.
    bool fb_loaded = true, primary_loaded = true;
    Strings shows = {};
};

// Priority 2 tries the secondary network first and 1 the primary, and each falls back to the other
// network when the first is off or not loaded. Any row with 0 shows nothing whatever is loaded.
// The view sits at y = 310 because the screen is 360 high and the banner 50.
const PriorityCase kPriorityCases[] = {
    {.name = "Priority2SecondaryFirst", .priority = 2, .shows = {"FbLeftBanner @0,310 320x50"}},
    {.name = "Priority2FallsBackToPrimary", .priority = 2, .fb_loaded = false, .shows = {"BottomLeftBanner"}},
    {.name = "Priority2FacebookOff", .priority = 2, .facebook_on = false, .shows = {"BottomLeftBanner"}},
    {.name = "Priority1PrimaryFirst", .priority = 1, .shows = {"BottomLeftBanner"}},
    {.name = "Priority1FallsBackToSecondary",
     .priority = 1,
     .primary_loaded = false,
     .shows = {"FbLeftBanner @0,310 320x50"}},
    {.name = "Priority1AdmobOff", .priority = 1, .admob_on = false, .shows = {"FbLeftBanner @0,310 320x50"}},
    {.name = "Priority0ShowsNothing", .priority = 0},
    {.name = "Priority2NothingLoaded", .priority = 2, .fb_loaded = false, .primary_loaded = false},
};

class BottomLeftPriority : public LoadedAdsTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(BottomLeftPriority, FollowsPriority) {
    const PriorityCase& c = GetParam();
    AdsScript& a = ads();
    a.request(Position::BottomLeft);  // the single-slot position is not loaded at start-up
    // Waits on the ads themselves and not on the flags, because the flags are overwritten right
    // after this. No frame runs after that, so no late load can raise one again.
    ASSERT_TRUE(world.frames_until([&] {
        return a.banners[Position::BottomLeft][0].ad->is_loaded() &&
               a.fb_banners[Family::Left][0].ad->is_loaded();
    }));
    a.Priority = c.priority;
    a.FacebookOn = c.facebook_on;
    a.AdmobOn = c.admob_on;
    a.fb_banners[Family::Left][0].loaded = c.fb_loaded;
    a.banners[Position::BottomLeft][0].loaded = c.primary_loaded;
    // The attempt switches play no part here.
    a.FirstAttemptIsOn = a.SecondAttemptIsOn = a.ThirdAttemptIsOn = false;

    a.show(Position::BottomLeft);
    EXPECT_EQ(visible_banners(a), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, BottomLeftPriority, ::testing::ValuesIn(kPriorityCases), CaseName{});

TEST_F(LoadedAdsTest, Priority0BlocksEverySingleSlotPlacementButNotTheWaterfall) {
    AdsScript& a = ads();
    // None of these positions is loaded by the start, so without the requests an empty screen
    // would prove nothing about the priority.
    a.request(Position::TopCenter);
    a.request(Position::BottomRight);
    a.request(Position::BottomCenter);
    a.request(Position::Smart);
    a.request(Position::TopLeftLarge);
    a.request(Position::TopRightLarge);
    ASSERT_TRUE(world.frames_until([&] {
        return a.banners[Position::TopCenter][0].loaded && a.banners[Position::BottomRight][0].loaded &&
               a.banners[Position::BottomCenter][0].loaded && a.banners[Position::Smart][0].loaded &&
               a.banners[Position::TopLeftLarge][0].loaded && a.banners[Position::TopRightLarge][0].loaded &&
               a.fb_banners[Family::Left][0].loaded && a.fb_banners[Family::LeftLarge][0].loaded &&
               a.fb_banners[Family::Left][0].ad->is_loaded() &&
               a.fb_banners[Family::LeftLarge][0].ad->is_loaded() &&
               a.fb_banners[Family::RightLarge][0].ad->is_loaded() &&
               a.fb_banners[Family::Right][0].ad->is_loaded();
    }));
    // Set only when everything has loaded, which leaves the priority as the single reason for the
    // shows below to do nothing.
    a.Priority = 0;
    a.show(Position::TopCenter);
    // The primary bottom-left slot was not requested, but the left family's view serves this
    // position too and is loaded, so the show would have something to put up.
    a.show(Position::BottomLeft);
    a.show(Position::BottomRight);
    a.show(Position::BottomCenter);
    a.Show_TopLeftLargeB();
    a.Show_TopRightLargeB();
    a.show(Position::Smart);
    EXPECT_EQ(visible_banners(a), Strings{});
    // The same left view that was held back at the top centre and bottom left now appears: the
    // top-left waterfall does not look at the priority.
    a.Show_TopLeftB();
    EXPECT_EQ(visible_banners(a), Strings{"FbLeftBanner @0,0 320x50"});
}

TEST_F(LoadedAdsTest, SmartBannerNeedsPriority1Or2) {
    AdsScript& a = ads();
    a.request(Position::Smart);
    ASSERT_TRUE(world.frames_until([&] { return a.banners[Position::Smart][0].loaded; }));
    // Uses priority 1; the test above covers 0, where the smart banner stays hidden.
    a.Priority = 1;
    a.show(Position::Smart);
    EXPECT_EQ(visible_banners(a), Strings{"SmartBanner"});
}

// ---------------------------------------------------------------------------------------------------------
// Primary network only, both top corners

// Each row says only what differs from every switch on and no slot loaded.
struct TopBothCase {
    const char* name;
    bool admob_on = true, first = true, second = true, third = true;
    // The right corner comes first in each row, but the expected list has the left banner first,
    // as visible_banners() returns it.
    bool tr[3] = {}, tl[3] = {};  // the top-right and top-left slots loaded
    Strings shows = {};
};

// Each corner runs its own three attempts. With the first attempt off, right {1, 1, 1} stops at
// its loaded slot 0 and shows nothing, while left {0, 1, 0} moves on and shows slot 1. With the
// second off, right {0, 1, 1} stops at slot 1 and left {0, 0, 1} reaches slot 2. A loaded slot
// whose attempt is off therefore ends its corner, and an empty one does not.
const TopBothCase kTopBothCases[] = {
    {.name = "RightSlot0LeftSlot2",
     .tr = {1, 0, 0},
     .tl = {0, 0, 1},
     .shows = {"TopLeftBanner2", "TopRightBanner"}},
    {.name = "BothSlot0", .tr = {1, 1, 1}, .tl = {1, 1, 1}, .shows = {"TopLeftBanner", "TopRightBanner"}},
    {.name = "FirstOffLoadedSlot0EndsTheCorner",
     .first = false,
     .tr = {1, 1, 1},
     .tl = {0, 1, 0},
     .shows = {"TopLeftBanner1"}},
    {.name = "SecondOffSlot1EndsTheCorner",
     .second = false,
     .tr = {0, 1, 1},
     .tl = {0, 0, 1},
     .shows = {"TopLeftBanner2"}},
    {.name = "AdmobOff", .admob_on = false, .tr = {1, 1, 1}, .tl = {1, 1, 1}},
    {.name = "NothingLoaded"},
};

class AdmobeOnlyTopBoth : public LoadedAdsTest, public ::testing::WithParamInterface<TopBothCase> {};

TEST_P(AdmobeOnlyTopBoth, HandlesBothCornersFromThePrimaryNetwork) {
    const TopBothCase& c = GetParam();
    AdsScript& a = ads();
    a.AdmobOn = c.admob_on;
    a.FirstAttemptIsOn = c.first;
    a.SecondAttemptIsOn = c.second;
    a.ThirdAttemptIsOn = c.third;
    // The secondary flags are left as the fixture made them, so a secondary banner chosen by
    // mistake would appear in the result.
    set_loaded(a.banners[Position::TopRight], c.tr);
    set_loaded(a.banners[Position::TopLeft], c.tl);
    // The secondary network plays no part, however loaded it is.
    a.Show_AdmobeOnlyTopBoth();
    EXPECT_EQ(visible_banners(a), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmobeOnlyTopBoth, ::testing::ValuesIn(kTopBothCases), CaseName{});

TEST_F(LoadedAdsTest, AdmobeOnlyTopBothShowsNothingWithAdsOff) {
    ads().AdsOn = false;
    ads().Show_AdmobeOnlyTopBoth();
    EXPECT_EQ(visible_banners(ads()), Strings{});
}

// ---------------------------------------------------------------------------------------------------------
// Secondary banner rectangles on a 640 x 360 screen

struct RectCase {
    const char* name;
    const char* show;  // the placement command, by its designed name
    // The visible banner's name, its top-left corner and its size, in layout units.
    const char* shows;
};

// The places follow from the screen and banner sizes. A bottom banner sits at 360 - 50 = 310 and a
// large one at 360 - 250 = 110. A large view on the right starts at 640 - 300 = 340, a normal one
// at 640 - 320 = 320, and a centred one at 320 - 160 = 160. One left view serves the top left, top
// centre, bottom left and bottom centre, so a show also has to move it.
const RectCase kRectCases[] = {
    {"TopLeft", "Show_TopLeftB", "FbLeftBanner @0,0 320x50"},
    {"TopRight", "Show_TopRightB", "FbRightBanner @320,0 320x50"},
    {"BottomLeftLarge", "Show_BottomLeftLargeB", "FbLeftLargeBanner @0,110 300x250"},
    {"BottomRightLarge", "Show_BottomRightLargeB", "FbRightLargeBanner @340,110 300x250"},
    {"TopCenter", "Show_TopCenterB", "FbLeftBanner @160,0 320x50"},
    {"BottomLeft", "Show_BottomLeftB", "FbLeftBanner @0,310 320x50"},
    {"BottomRight", "Show_BottomRightB", "FbRightBanner @320,310 320x50"},
    {"BottomCenter", "Show_BottomCenterB", "FbLeftBanner @160,310 320x50"},
    {"TopLeftLarge", "Show_TopLeftLargeB", "FbLeftLargeBanner @0,0 300x250"},
    {"TopRightLarge", "Show_TopRightLargeB", "FbRightLargeBanner @340,0 300x250"},
};

class SecondaryRectangles : public LoadedAdsTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(SecondaryRectangles, PlacesTheViewInLayoutUnits) {
    // The rectangles in the table hold for this screen only, so another size stops the test here
    // instead of producing a puzzling position.
    ASSERT_EQ(ads().width, 640);
    ASSERT_EQ(ads().height, 360);
    ASSERT_EQ(ads().center, 320);
    // The command returns false for a name it does not know, so a mistyped row fails here and not
    // as an empty screen.
    ASSERT_TRUE(ads().placement_command(GetParam().show));
    EXPECT_EQ(visible_banners(ads()), Strings{GetParam().shows});
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondaryRectangles, ::testing::ValuesIn(kRectCases), CaseName{});

// ---------------------------------------------------------------------------------------------------------
// Removing secondary families

TEST_F(LoadedAdsTest, RemoveFbLeftBannerWithSlots0And2LoadedRequestsTwice) {
    AdsScript& a = ads();
    // Leaves the flags of slots 0 and 2 raised. The removal asks for the whole family once for
    // each raised flag, so two requests are expected.
    a.fb_banners[Family::Left][1].loaded = false;
    const SecondaryBanner old[3] = {a.fb_banners[Family::Left][0].ad, a.fb_banners[Family::Left][1].ad,
                                    a.fb_banners[Family::Left][2].ad};
    a.Show_TopLeftB();
    ASSERT_TRUE(old[0]->on_screen());
    // Taken after the show, so that only lines of the hide are compared.
    const std::size_t before = world.log_size();

    // The removal is reached through the hide command: hiding a secondary banner means disposing
    // of its family and loading a new one.
    a.Hide_TopLeftB();

    const Strings one_request{"RequestFbLeftBanner", "RequestFbLeftBanner1", "RequestFbLeftBanner2"};
    Strings two_requests = one_request;
    // Each request logs a line for all three slots, so two requests give six lines, the same three
    // twice in order.
    two_requests.insert(two_requests.end(), one_request.begin(), one_request.end());
    EXPECT_EQ(world.lines_since(before), two_requests);
    EXPECT_FALSE(a.fb_banners[Family::Left][0].loaded);
    EXPECT_FALSE(a.fb_banners[Family::Left][1].loaded);
    EXPECT_FALSE(a.fb_banners[Family::Left][2].loaded);
    // Slot 1 is disposed of as well, though its flag was down: a request replaces all three views.
    for (const auto& view : old) EXPECT_TRUE(view->is_disposed());
    EXPECT_EQ(visible_banners(a), Strings{});
    // The fresh views load and raise their flags again.
    EXPECT_TRUE(world.frames_until(
        [&] {
            // The flags were lowered by the removal, so raised ones can only come from the new
            // views.
            return a.fb_banners[Family::Left][0].loaded && a.fb_banners[Family::Left][1].loaded &&
                   a.fb_banners[Family::Left][2].loaded;
        },
        200));
}

// With no flag raised the family is still requested once, so a removal always leaves fresh views
// loading. Together with the other removals: no flag gives one request, two give two and three
// give three.
TEST_F(LoadedAdsTest, RemoveFbLeftBannerWithNothingLoadedRequestsOnce) {
    AdsScript& a = ads();
    a.fb_banners[Family::Left][0].loaded = a.fb_banners[Family::Left][1].loaded =
        a.fb_banners[Family::Left][2].loaded = false;
    const std::size_t before = world.log_size();
    a.RemoveFbLeftBanner();
    EXPECT_EQ(world.lines_since(before),
              (Strings{"RequestFbLeftBanner", "RequestFbLeftBanner1", "RequestFbLeftBanner2"}));
}

// This family differs from the left one: only slot 0's flag decides and only that one is dealt
// with. A raised flag in slot 1 is neither counted nor lowered.
TEST_F(LoadedAdsTest, RemoveFbRightLargeBannerLooksAtSlot0Only) {
    AdsScript& a = ads();
    a.fb_banners[Family::RightLarge][0].loaded = false;
    a.fb_banners[Family::RightLarge][1].loaded = true;
    a.fb_banners[Family::RightLarge][2].loaded = false;
    // The family writes no log lines, so comparing the view before and after is how the request is
    // seen.
    const SecondaryBanner old1 = a.fb_banners[Family::RightLarge][1].ad;

    a.RemoveFbRightLargeBanner();

    // One request (the family logs nothing): every view is fresh, and slot 1's flag is still raised.
    EXPECT_TRUE(old1->is_disposed());
    EXPECT_NE(a.fb_banners[Family::RightLarge][1].ad, old1);
    // The flag now stands beside a view that has only just been requested, so for this family a
    // raised flag in a later slot does not prove that its view is loaded.
    EXPECT_TRUE(a.fb_banners[Family::RightLarge][1].loaded);
    EXPECT_FALSE(a.fb_banners[Family::RightLarge][0].loaded);
}

TEST_F(LoadedAdsTest, RequestingAFamilyAgainKeepsItsFlags) {
    AdsScript& a = ads();
    // One flag down and two up, to see that a request leaves both values alone and does not simply
    // set them all.
    a.fb_banners[Family::Left][1].loaded = false;
    const SecondaryBanner old0 = a.fb_banners[Family::Left][0].ad;
    a.request(Position::TopLeft);
    EXPECT_TRUE(old0->is_disposed());
    // A request replaces the views without touching the flags, unlike the removal, which lowers
    // them. After a plain request a flag can thus speak of a view that is already disposed of.
    EXPECT_TRUE(a.fb_banners[Family::Left][0].loaded);
    EXPECT_FALSE(a.fb_banners[Family::Left][1].loaded);
    EXPECT_TRUE(a.fb_banners[Family::Left][2].loaded);
    // A primary flag stays raised while its slot holds a new banner that has not loaded yet.
    EXPECT_TRUE(a.banners[Position::TopLeft][0].loaded);
    // Flag and ad disagree until the new banner loads, so code that needs the true state has to
    // ask the ad.
    EXPECT_FALSE(a.banners[Position::TopLeft][0].ad->is_loaded());
}

TEST_F(LoadedAdsTest, HideBottomRightLargeHidesWhatTheWaterfallShowed) {
    AdsScript& a = ads();
    a.FacebookOn = false;
    // Together with the secondary network being off, this leaves slot 2 as the first choice, so
    // the hide is tested on a later slot and not just on slot 0.
    a.banners[Position::BottomRightLarge][0].loaded = a.banners[Position::BottomRightLarge][1].loaded = false;
    a.Show_BottomRightLargeB();
    ASSERT_EQ(visible_banners(a), Strings{"BottomRightLargeBanner2"});
    a.Hide_BottomRightLargeB();
    EXPECT_EQ(visible_banners(a), Strings{});
}

TEST_F(LoadedAdsTest, HideFbTopBannerBothLeavesThePrimaryTopBanners) {
    AdsScript& a = ads();
    // Puts primary banners in both corners; the next call adds the secondary one at the top left.
    // Showing does not hide what is already there, so all three are visible at once.
    a.Show_AdmobeOnlyTopBoth();
    a.Show_TopLeftB();
    ASSERT_EQ(visible_banners(a), (Strings{"TopLeftBanner", "TopRightBanner", "FbLeftBanner @0,0 320x50"}));
    // Takes away the secondary banner only; callers that want an empty top row have to hide the
    // primary banners separately.
    ASSERT_TRUE(a.placement_command("Hide_FbTopBannerBoth"));
    EXPECT_EQ(visible_banners(a), (Strings{"TopLeftBanner", "TopRightBanner"}));
}

TEST_F(LoadedAdsTest, GameplaybannerTakesBothTopCornersOffTheScreen) {
    AdsScript& a = ads();
    a.Show_TopLeftB();
    a.Show_TopRightB();
    ASSERT_EQ(visible_banners(a), (Strings{"FbLeftBanner @0,0 320x50", "FbRightBanner @320,0 320x50"}));
    // One command clears both corners, where the other hides deal with one position each.
    ASSERT_TRUE(a.placement_command("Gameplaybanner"));
    EXPECT_EQ(visible_banners(a), Strings{});
}

// A scene button binds a placement command by its designed name; a near miss runs nothing.
TEST_F(LoadedAdsTest, OnlyTheDesignedPlacementCommandNamesRunAnything) {
    AdsScript& a = ads();
    // The list holds cut, doubled, extended and differently cased names, a verb with no placement,
    // and placements joined to a verb they do not have, such as Request_AdmobeOnlyTopBoth.
    // Matching has to be exact on the whole name.
    for (const char* wrong : {"", "Show_TopLeft", "Show_TopLeftBB", "show_TopLeftB", "Show_TopLeftBanner",
                              "Request_AdmobeOnlyTopBoth", "Show_FbTopBannerBoth", "Hide_B", "Show_B"}) {
        SCOPED_TRACE(wrong);
        const std::size_t before = world.log_size();
        // False is how a scene button's wrong binding is noticed. The log and the screen are
        // checked too, since a command could run in part and still return false.
        EXPECT_FALSE(a.placement_command(wrong));
        EXPECT_EQ(world.lines_since(before), Strings{});
    }
    EXPECT_EQ(visible_banners(a), Strings{});
}

TEST_F(LoadedAdsTest, FacebookOffStopsTheSecondaryShowOperations) {
    AdsScript& a = ads();
    a.FacebookOn = false;
    a.show(Position::TopCenter);  // falls back to the primary slot, which was never requested
    EXPECT_EQ(visible_banners(a), Strings{});
}

// ---------------------------------------------------------------------------------------------------------
// Shared flags of the secondary rewarded video and interstitial slot 0

TEST_F(LoadedAdsTest, RewardedVideoLoadMakesTheWaterfallShowInterstitialSlot0) {
    AdsScript& a = ads();
    // Flag and ad are both cleared, so that a raised flag later on can only come from the rewarded
    // video.
    a.fb_interstitials[0].loaded = false;
    a.fb_interstitials[0].ad.reset();  // slot 0 has no interstitial of its own loaded
    a.RequestFbRewardedVideo();
    ASSERT_TRUE(world.frames_until([&] { return world.logged("RewardedVideo ad loaded."); }, 200));
    // The rewarded video has no flags of its own: its load raises the loaded flag of interstitial
    // slot 0 and lowers the closed one, although that slot holds no ad.
    EXPECT_TRUE(a.fb_interstitials[0].loaded);
    EXPECT_FALSE(a.fb_interstitials[0].closed);
    const PrimaryInterstitial primary0 = a.interstitials[0].ad;

    a.LevelComplete();
    // Step 1 is taken on the rewarded video's flag: nothing of the primary network is shown.
    EXPECT_FALSE(primary0->is_showing());
    // The waterfall ends at the first step once the flag is raised, even when there is nothing to
    // show. The primary ad is ready and is still passed over, so this break has no ad at all.
    EXPECT_FALSE(world.engine.service<adnet::AdScreen>().covered());
}

TEST_F(LoadedAdsTest, InterstitialFlagLetsTheRewardedVideoShowAndClearsIt) {
    AdsScript& a = ads();
    // The flag is up because of the interstitial. The rewarded video reads the same flag and goes
    // on to show, but has no ad yet.
    ASSERT_TRUE(a.fb_interstitials[0].loaded);
    a.ShowFbRewardedVideo();
    EXPECT_TRUE(a.fb_interstitials[0].loaded)
        << "no rewarded video was ever requested: nothing shows, the flag stays";

    a.RequestFbRewardedVideo();
    // Lowered by hand so that the wait below ends with the rewarded video's load and not at once
    // with the interstitial's old flag.
    a.fb_interstitials[0].loaded = false;
    ASSERT_TRUE(world.frames_until([&] { return a.fb_interstitials[0].loaded; }, 200));
    a.ShowFbRewardedVideo();
    // A successful show lowers the flag, unlike an interstitial show, which leaves it to the close
    // handler.
    EXPECT_FALSE(a.fb_interstitials[0].loaded);
    EXPECT_TRUE(a.rewardedVideoAd->is_showing());
    // The waterfall no longer sees interstitial slot 0 as loaded.
    const PrimaryInterstitial primary0 = a.interstitials[0].ad;
    a.LevelComplete();
    EXPECT_TRUE(primary0->is_showing());
}

TEST_F(LoadedAdsTest, InterstitialCloseSilencesTheRewardedVideosActivityDestroyed) {
    AdsScript& a = ads();
    a.RequestFbRewardedVideo();
    ASSERT_TRUE(world.frames_until([&] { return world.logged("RewardedVideo ad loaded."); }, 200));
    // Shows the interstitial, not the video: both are loaded behind the one flag, and the
    // waterfall always shows the interstitial.
    a.LevelComplete();
    ASSERT_TRUE(a.fb_interstitials[0].ad->is_showing());
    world.engine.service<adnet::AdScreen>().close_top(adnet::AdScreen::CloseReason::CloseButton);
    ASSERT_TRUE(world.frames_until([&] { return a.fb_interstitials[0].closed; }, 10));

    // Called directly, because the rewarded video was never on screen and has no activity of its
    // own to lose. Its handler finds the closed flag already raised by the interstitial and says
    // nothing.
    a.rewardedVideoAd->on_activity_destroyed();
    EXPECT_FALSE(world.logged("Rewarded video activity destroyed without being closed first."));
}

TEST_F(LoadedAdsTest, RewardedVideoCloseSetsDidCloseKeepsIsLoadedAndDisposes) {
    AdsScript& a = ads();
    a.RequestFbRewardedVideo();
    ASSERT_TRUE(world.frames_until([&] { return world.logged("RewardedVideo ad loaded."); }, 200));
    a.ShowFbRewardedVideo();
    ASSERT_TRUE(a.rewardedVideoAd->is_showing());
    // The show lowered the flag, so it is raised again here to see that the close leaves it alone.
    a.fb_interstitials[0].loaded = true;  // interstitial slot 0 has loaded meanwhile
    world.engine.service<adnet::AdScreen>().close_top(adnet::AdScreen::CloseReason::Command);
    ASSERT_TRUE(world.frames_until([&] { return world.logged("Rewarded video ad did close."); }, 10));
    EXPECT_TRUE(world.logged("Rewarded video ad validated by server"));
    EXPECT_TRUE(a.fb_interstitials[0].closed);
    // The close of the video raises the closed flag but does not lower the loaded one, whereas an
    // interstitial's close does both.
    EXPECT_TRUE(a.fb_interstitials[0].loaded);
    EXPECT_TRUE(a.rewardedVideoAd->is_disposed());
    // Nothing shows again until a new request has loaded.
    a.ShowFbRewardedVideo();
    EXPECT_FALSE(world.engine.service<adnet::AdScreen>().covered());
}

// ---------------------------------------------------------------------------------------------------------
// Request commands, loaded handlers, hides of positions never requested

const Strings kLeftFamily{"RequestFbLeftBanner", "RequestFbLeftBanner1", "RequestFbLeftBanner2"};
// These lists have to stand above the tables that use them. Objects at namespace scope in one file
// are initialised from top to bottom, and a table built earlier would read them before they exist.
const Strings kRightFamily{"RequestFbRightBanner", "RequestFbRightBanner1", "RequestFbRightBanner2"};
const Strings kLeftLargeFamily{"RequestFbLeftLargeBanner", "RequestFbLeftLargeBanner1",
                               "RequestFbLeftLargeBanner2"};

// Keeps order and repeats, because log lines are compared in sequence: three times kLeftFamily
// gives nine lines, as three requests in a row would write them.
Strings joined(std::initializer_list<Strings> parts) {
    Strings out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct RequestCase {
    const char* name;
    const char* request;  // the placement command, by its designed name
    Strings lines;
    // Names in the order of the positions and their slots, which is how the test collects them;
    // secondary views are not listed.
    Strings made;  // the primary banner fields that get a new banner
};

// The lines are uneven and fixed as they are. The top-left request makes three primary banners but
// logs one line for them, while the top-right one logs three. The single-slot positions log
// nothing for the primary banner, only the lines of the secondary family they share.
const RequestCase kRequestCases[] = {
    {"TopLeft",
     "Request_TopLeftB",
     joined({{"requestTopLeftBanner"}, kLeftFamily}),
     {"TopLeftBanner", "TopLeftBanner1", "TopLeftBanner2"}},
    {"TopRight",
     "Request_TopRightB",
     joined({{"requestTopRightBanner", "requestTopRightBanner1", "requestTopRightBanner2"}, kRightFamily}),
     {"TopRightBanner", "TopRightBanner1", "TopRightBanner2"}},
    {"TopCenter", "Request_TopCenterB", kLeftFamily, {"TopCenterBanner"}},
    {"BottomLeft", "Request_BottomLeftB", kLeftFamily, {"BottomLeftBanner"}},
    {"BottomRight", "Request_BottomRightB", kRightFamily, {"BottomRightBanner"}},
    {"BottomCenter", "Request_BottomCenterB", kLeftFamily, {"BottomCenterBanner"}},
    {"Smart", "Request_SmartB", {}, {"SmartBanner"}},
    {"TopLeftLarge", "Request_TopLeftLargeB", kLeftLargeFamily, {"TopLeftLargeBanner"}},
    {"TopRightLarge", "Request_TopRightLargeB", {}, {"TopRightLargeBanner"}},
    {"BottomLeftLarge",
     "Request_BottomLeftLargeB",
     joined(
         {{"requestBottomLeftLargeBanner", "requestBottomLeftLargeBanner1", "requestBottomLeftLargeBanner2"},
          kLeftLargeFamily}),
     {"BottomLeftLargeBanner", "BottomLeftLargeBanner1", "BottomLeftLargeBanner2"}},
    // Neither the primary bottom-right large slots nor the secondary right large family say anything.
    {"BottomRightLarge",
     "Request_BottomRightLargeB",
     {},
     {"BottomRightLargeBanner", "BottomRightLargeBanner1", "BottomRightLargeBanner2"}},
};

class RequestCommand : public LoadedAdsTest, public ::testing::WithParamInterface<RequestCase> {};

// Every primary banner slot with its designed name.
std::vector<std::pair<std::string, PrimaryBanner*>> primary_slots(AdsScript& a) {
    // Leaves out empty slots, so the caller can use each entry without a test. The pointers lead
    // into the record itself and are good only as long as it lives.
    std::vector<std::pair<std::string, PrimaryBanner*>> slots;
    for (std::size_t p = 0; p < kPositions; ++p)
        for (int slot = 0; slot < kSlots; ++slot) {
            auto& ad = a.banners[static_cast<Position>(p)][slot].ad;
            if (ad) slots.emplace_back(AdsScript::slot_name(static_cast<Position>(p), slot), &ad);
        }
    return slots;
}

TEST_P(RequestCommand, LogsItsLinesAndMakesItsSlotsHidden) {
    const RequestCase& c = GetParam();
    AdsScript& a = ads();
    // Remembers each slot's banner, empty ones too, in the order of position and slot. The loop
    // after the command walks the slots in the same order, and that is all that ties an index to
    // its slot.
    std::vector<PrimaryBanner> before_banners;
    for (std::size_t p = 0; p < kPositions; ++p)
        for (int slot = 0; slot < kSlots; ++slot)
            before_banners.push_back(a.banners[static_cast<Position>(p)][slot].ad);
    const std::size_t before = world.log_size();

    // Runs after the start has already requested the corner positions, so for those the command
    // has to replace banners and not merely fill empty slots.
    ASSERT_TRUE(a.placement_command(c.request));

    EXPECT_EQ(world.lines_since(before), c.lines);
    Strings made;
    // Advances inside the comparison for each slot, changed or not, so that it stays in step with
    // the two loops.
    std::size_t i = 0;
    for (std::size_t p = 0; p < kPositions; ++p)
        for (int slot = 0; slot < kSlots; ++slot)
            if (a.banners[static_cast<Position>(p)][slot].ad != before_banners[i++])
                made.push_back(AdsScript::slot_name(static_cast<Position>(p), slot));
    EXPECT_EQ(made, c.made);
    // Checks the banners' own state for every filled slot; a request must never bring a banner on
    // screen, even when it replaces one.
    for (const auto& [name, ad] : primary_slots(a)) EXPECT_FALSE((*ad)->is_visible()) << name;
    EXPECT_EQ(visible_banners(a), Strings{});
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestCommand, ::testing::ValuesIn(kRequestCases), CaseName{});

// A load that fills raises its own slot's flag and no other: slot 1's unit never fills here.
TEST(AdsScriptRecord, AFilledPrimaryLoadRaisesOnlyItsOwnSlotsFlag) {
    const std::pair<const char*, Strings> cases[] = {
        {"Request_TopLeftB", {"TLBanner", "TLBanner2"}},
        {"Request_BottomRightLargeB", {"BRLBanner", "BRLBanner2"}},
        {"Request_SmartB", {"SBanner"}},
        {"Request_TopCenterB", {"TCBanner"}},
    };
    // A new world for each command, so that no flag is left over from the case before.
    for (const auto& [request, expected] : cases) {
        SCOPED_TRACE(expected.front());
        AdsWorld::Options o;
        // In this mode the start requests no banners, so a raised primary flag can only come from
        // the command below.
        o.game_test = true;
        AdsWorld world(o);
        adnet::AdInventory inventory;
        // "banner-1" is the id the scene gives to slot 1, so that slot gets no fill while slots 0
        // and 2 do. Request_TopLeftB should therefore raise TLBanner and TLBanner2 but not
        // TLBanner1.
        inventory.fill_rates["banner-1"] = 0.0;
        world.engine.service<adnet::PrimaryAdNetwork>().set_inventory(inventory);
        world.start();
        ASSERT_TRUE(world.ads->placement_command(request));
        // The condition is never true, so all 120 frames run. Stopping at the first expected flag
        // would leave no time for a wrong one to appear.
        world.frames_until([] { return false; }, 120);
        Strings raised;
        // Keeps the primary banner flags by dropping names that start with F, "is" or
        // "Interstitial"; rfind with position 0 is a test for a prefix.
        for (const auto& [name, loaded] : world.engine.service<adnet::AdScreen>().slot_flags())
            if (loaded && name[0] != 'F' && name.rfind("is", 0) != 0 && name.rfind("Interstitial", 0) != 0)
                raised.push_back(name);
        EXPECT_EQ(raised, expected);
    }
}

struct NeverRequestedHideCase {
    const char* name;
    const char* hide;       // the placement command, by its designed name
    // The name of slot 0 of the position. The test uses it to find the position, so it has to
    // match slot_name().
    const char* untouched;  // the primary field that stays empty
    Strings lines;          // the secondary family's removal, every slot of it loaded
};

// With all three flags of a family raised, the removal requests it three times and each request
// logs three lines, so nine are expected. Smart and TopRightLarge expect none; the right large
// family writes no lines when it is requested.
const NeverRequestedHideCase kNeverRequestedHides[] = {
    {"TopCenter", "Hide_TopCenterB", "TopCenterBanner", joined({kLeftFamily, kLeftFamily, kLeftFamily})},
    {"BottomLeft", "Hide_BottomLeftB", "BottomLeftBanner", joined({kLeftFamily, kLeftFamily, kLeftFamily})},
    {"BottomRight", "Hide_BottomRightB", "BottomRightBanner",
     joined({kRightFamily, kRightFamily, kRightFamily})},
    {"BottomCenter", "Hide_BottomCenterB", "BottomCenterBanner",
     joined({kLeftFamily, kLeftFamily, kLeftFamily})},
    {"Smart", "Hide_SmartB", "SmartBanner", {}},
    {"TopLeftLarge", "Hide_TopLeftLargeB", "TopLeftLargeBanner",
     joined({kLeftLargeFamily, kLeftLargeFamily, kLeftLargeFamily})},
    {"TopRightLarge", "Hide_TopRightLargeB", "TopRightLargeBanner", {}},
};

class NeverRequestedHide : public LoadedAdsTest,
                           public ::testing::WithParamInterface<NeverRequestedHideCase> {};

TEST_P(NeverRequestedHide, SkipsThePrimarySlotAndStillRemovesTheFamily) {
    const NeverRequestedHideCase& c = GetParam();
    AdsScript& a = ads();
    // Raises each flag by hand, so that the number of requests is three whatever has loaded so
    // far. The right large family is left out, as it logs nothing that could be counted.
    for (Family family : {Family::Left, Family::Right, Family::LeftLarge})
        for (int slot = 0; slot < kSlots; ++slot) a.fb_banners[family][slot].loaded = true;
    const std::size_t before = world.log_size();

    // The primary slot is empty at this point, so the command has to pass it by and go on to the
    // family; stopping there would leave the secondary banner on screen.
    ASSERT_TRUE(a.placement_command(c.hide));

    EXPECT_EQ(world.lines_since(before), c.lines);
    for (std::size_t p = 0; p < kPositions; ++p)
        if (AdsScript::slot_name(static_cast<Position>(p), 0) == c.untouched) {
            // A hide must not request a primary banner: the slot is as empty afterwards as it was
            // before.
            EXPECT_FALSE(a.banners[static_cast<Position>(p)][0].ad) << c.untouched;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, NeverRequestedHide, ::testing::ValuesIn(kNeverRequestedHides), CaseName{});

// ---------------------------------------------------------------------------------------------------------
// Show commands with ads off, secondary slot 0 still on screen, the secondary network off

TEST_F(LoadedAdsTest, AdsOffEveryShowCommandShowsNothing) {
    AdsScript& a = ads();
    a.request(Position::TopCenter);
    a.request(Position::BottomLeft);
    a.request(Position::BottomRight);
    a.request(Position::BottomCenter);
    a.request(Position::Smart);
    a.request(Position::TopLeftLarge);
    a.request(Position::TopRightLarge);
    // Everything has to be loaded first, so that an empty screen can be put down to AdsOn and not
    // to a banner that was still on its way.
    ASSERT_TRUE(world.frames_until([&] {
        return a.banners[Position::TopCenter][0].loaded && a.banners[Position::BottomLeft][0].loaded &&
               a.banners[Position::BottomRight][0].loaded && a.banners[Position::BottomCenter][0].loaded &&
               a.banners[Position::Smart][0].loaded && a.banners[Position::TopLeftLarge][0].loaded &&
               a.banners[Position::TopRightLarge][0].loaded &&
               a.fb_banners[Family::Left][0].ad->is_loaded() &&
               a.fb_banners[Family::Right][0].ad->is_loaded() &&
               a.fb_banners[Family::LeftLarge][0].ad->is_loaded() &&
               a.fb_banners[Family::RightLarge][0].ad->is_loaded();
    }));
    a.AdsOn = false;
    const char* const shows[] = {
        "Show_TopLeftB",          "Show_TopRightB",     "Show_BottomLeftLargeB", "Show_BottomRightLargeB",
        "Show_AdmobeOnlyTopBoth", "Show_TopCenterB",    "Show_BottomLeftB",      "Show_BottomRightB",
        "Show_BottomCenterB",     "Show_TopLeftLargeB", "Show_TopRightLargeB",   "Show_SmartB",
    };
    // Copied into a std::string so that the comparison with "Show_TopRightB" below compares the
    // text; between two const char* it would compare addresses.
    for (const std::string show : shows) {
        SCOPED_TRACE(show);
        const std::size_t before = world.log_size();
        // The command is known and returns true even though ads are off: the result tells that the
        // name was found, not that something was shown.
        ASSERT_TRUE(a.placement_command(show));
        EXPECT_EQ(visible_banners(a), Strings{});
        // Only the top-right command writes a line, since it logs ShowTop before it looks at
        // AdsOn.
        EXPECT_EQ(world.lines_since(before), show == "Show_TopRightB" ? Strings{"ShowTop"} : Strings{});
    }
}

TEST_F(LoadedAdsTest, SecondarySlot0StillOnScreenTakesStep1AgainAtTheNextBreak) {
    AdsScript& a = ads();
    ASSERT_TRUE(a.fb_interstitials[0].loaded);
    // Both handles are kept from before the first show, to prove afterwards that the slots still
    // hold the very same ads.
    const SecondaryInterstitial shown = a.fb_interstitials[0].ad;
    const PrimaryInterstitial primary0 = a.interstitials[0].ad;
    a.LevelComplete();
    ASSERT_TRUE(shown->is_showing());
    const std::size_t before = world.log_size();

    // The second break comes while the first ad is still up and its close handler has not run.
    a.LevelComplete();

    // The flag is still raised, so step 1 is taken again: the network refuses, nothing else is tried.
    EXPECT_TRUE(a.fb_interstitials[0].loaded);
    EXPECT_TRUE(shown->is_showing());
    EXPECT_FALSE(primary0->is_showing());
    EXPECT_EQ(a.interstitials[0].ad, primary0) << "the primary slots are not made anew";
    EXPECT_EQ(a.fb_interstitials[0].ad, shown) << "a show requests nothing";
    EXPECT_EQ(world.lines_since(before), Strings{});
}

// The switch governs showing only. Requests and removals of secondary banners go on with it off,
// so the family is loaded and ready if the switch comes back on.
TEST_F(LoadedAdsTest, FacebookOffRequestsAndRemovesStillRun) {
    AdsScript& a = ads();
    a.FacebookOn = false;
    const SecondaryBanner first = a.fb_banners[Family::Left][0].ad;
    a.request(Position::TopLeft);
    EXPECT_TRUE(first->is_disposed());
    // Waits on the view and not on its flag, because a request does not lower the flag and it may
    // still be raised for the old view.
    ASSERT_TRUE(world.frames_until([&] { return a.fb_banners[Family::Left][0].ad->is_loaded(); }, 200));
    // All three flags up, so that the removal below makes three requests.
    a.fb_banners[Family::Left][0].loaded = a.fb_banners[Family::Left][1].loaded =
        a.fb_banners[Family::Left][2].loaded = true;
    // Taken again, as the request above disposed of the first view and put this one in its place.
    const SecondaryBanner second = a.fb_banners[Family::Left][0].ad;
    const std::size_t before = world.log_size();

    a.Hide_TopLeftB();

    EXPECT_TRUE(second->is_disposed());
    EXPECT_FALSE(a.fb_banners[Family::Left][0].loaded || a.fb_banners[Family::Left][1].loaded ||
                 a.fb_banners[Family::Left][2].loaded);
    // Three requests of three lines each, just as with the network switched on.
    EXPECT_EQ(world.lines_since(before), joined({kLeftFamily, kLeftFamily, kLeftFamily}));
}

}  // namespace
}  // namespace limo::ads::testing
