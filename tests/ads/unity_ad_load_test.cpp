/*
 * Shows videos through UnityAdLoad, closes them as watched or skipped, and checks the log lines
 * and the completion event that follow. The fixture starts an ad world and, unless filling is
 * turned off, waits until both kinds of video are ready. A rewarded show stores its id in the
 * loader, end_video closes the screen and runs two frames, and the stored id then decides which
 * event is raised. The events are reached through static functions, so a Subscription has to end
 * with its test, before the locals its callback captured are gone.
 */
#include "ads/unity_ad_load.h"

#include <optional>

#include <gtest/gtest.h>

#include "platform/adnet/video_ad_network.h"
#include "tests/ads/ads_fixture.h"

namespace limo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// Subscribes to one of the loader's five completion events for the length of a test.
class Subscription {
  public:
    Subscription(int event, CompletionEvent::Callback callback)
        : event_(event), token_(UnityAdLoad::subscribe_completed(event, std::move(callback))) {}
    ~Subscription() { UnityAdLoad::unsubscribe_completed(event_, token_); }
    // A copy would hold the same token, and its destructor would unsubscribe a second time.
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

  private:
    int event_;
    CompletionEvent::Token token_ = 0;
};

class UnityAdLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdsWorld::Options o;
        o.game_test = true;
        world = std::make_unique<AdsWorld>(o);
        // Set before the world starts, so that loads requested during the start already meet a
        // fill rate of zero.
        if (!video_fills) video().set_fill_rate(0);
        world->start();
        // Cancelled so that this delayed call cannot run in the middle of the frames the tests
        // step through.
        world->ads->cancel_invoke("LoadScene");
        if (video_fills) {
            ASSERT_TRUE(
                world->frames_until([&] { return video().is_ready() && video().is_ready("rewardedVideo"); }));
        }
        // Taken last, so that lines() leaves out what the start and the waiting have logged.
        log_start = world->log_size();
    }
    adnet::VideoAdNetwork& video() { return world->engine.service<adnet::VideoAdNetwork>(); }
    UnityAdLoad& loader() { return *world->unity; }
    // Ends the video on screen: by the runner's command it counts as watched, by the back key as skipped.
    void end_video(adnet::AdScreen::CloseReason how) {
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(world->engine.service<adnet::AdScreen>().close_top(how));
        world->engine.run_frames(2);
    }
    Strings lines() { return world->lines_since(log_start); }

    // SetUp reads this flag, and it runs after the constructors, so a derived fixture has to
    // change it in its constructor.
    bool video_fills = true;
    std::unique_ptr<AdsWorld> world;
    std::size_t log_start = 0;
};

TEST_F(UnityAdLoadTest, InitialisesTheNetworkWithTheRecordsGameId) {
    EXPECT_EQ(video().game_id(), "video-game");
    EXPECT_FALSE(video().test_mode());
    EXPECT_EQ(loader().myPlacementId, "rewardedVideo");
    EXPECT_FALSE(UnityAdLoad::instance);
    EXPECT_TRUE(loader().CheckUnityAd());
    EXPECT_TRUE(loader().RewardedReady());
}

struct RewardedCase {
    const char* name;
    int id;
    int subscribed;  // which event has a subscriber (0: none)
    adnet::AdScreen::CloseReason how;
    Strings lines;
    int raised;  // how often the subscriber ran
};

using Close = adnet::AdScreen::CloseReason;
// Ids 0 and 1 both raise event 1, ids 2 to 5 raise the event of their own number, and other ids
// raise none. The log shows how far the handler came: "in ad show" comes with the request, "in ad
// show 1" needs a watched video, "in ad show2" belongs to ids 0 and 1, and "in ad show3" follows
// only if event 1 has a subscriber.
const RewardedCase kRewardedCases[] = {
    {"Id0WithSubscriber",
     0,
     1,
     Close::Command,
     {"in ad show", "in ad show 1", "in ad show2", "in ad show3"},
     1},
    {"Id1WithSubscriber",
     1,
     1,
     Close::Command,
     {"in ad show", "in ad show 1", "in ad show2", "in ad show3"},
     1},
    {"Id0WithoutSubscriber", 0, 0, Close::Command, {"in ad show", "in ad show 1", "in ad show2"}, 0},
    {"Id1SubscriberOfAnotherEvent", 1, 2, Close::Command, {"in ad show", "in ad show 1", "in ad show2"}, 0},
    {"Id2", 2, 2, Close::Command, {"in ad show", "in ad show 1"}, 1},
    {"Id3", 3, 3, Close::Command, {"in ad show", "in ad show 1"}, 1},
    {"Id4", 4, 4, Close::Command, {"in ad show", "in ad show 1"}, 1},
    {"Id5", 5, 5, Close::Command, {"in ad show", "in ad show 1"}, 1},
    {"Id5SubscriberOf4", 5, 4, Close::Command, {"in ad show", "in ad show 1"}, 0},
    {"Id7RaisesNothing", 7, 1, Close::Command, {"in ad show", "in ad show 1"}, 0},
    {"NegativeIdRaisesNothing", -1, 1, Close::Command, {"in ad show", "in ad show 1"}, 0},
    {"SkippedSaysNothingMore", 0, 1, Close::Skip, {"in ad show"}, 0},
};

class RewardedCompletion : public UnityAdLoadTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedCompletion, RaisesTheEventOfItsId) {
    const RewardedCase& c = GetParam();
    int raised = 0;
    std::optional<Subscription> subscription;
    // Built in place because a Subscription can be neither copied nor moved. It is declared after
    // the counter, so it unsubscribes before the counter goes away.
    if (c.subscribed) subscription.emplace(c.subscribed, [&] { ++raised; });

    loader().ShowRewardedVideo(c.id);
    EXPECT_EQ(loader().Id, c.id);
    ASSERT_TRUE(video().is_showing());
    end_video(c.how);

    EXPECT_EQ(lines(), c.lines);
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(loader().Id, c.id) << "Id keeps its value after the handler";
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardedCompletion, ::testing::ValuesIn(kRewardedCases),
                         [](const ::testing::TestParamInfo<RewardedCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(UnityAdLoadTest, OnUnityRewardedAdsReadyIsTheSameShow) {
    int raised = 0;
    Subscription subscription(3, [&] { ++raised; });
    loader().OnUnityRewardedAdsReady(3);
    end_video(Close::Command);
    EXPECT_EQ(lines(), (Strings{"in ad show", "in ad show 1"}));
    EXPECT_EQ(raised, 1);
}

TEST_F(UnityAdLoadTest, ASubscriberThatAsksForAnotherVideoMovesIdOnToALaterTest) {
    std::vector<std::string> journal;
    Subscription second(2, [&] {
        journal.push_back("event2");
        loader().ShowRewardedVideo(3);  // refused by the network (a video is up), but Id moves on
    });
    Subscription third(3, [&] { journal.push_back("event3"); });
    // The handler tests Id again for each number in turn. Id 2 raises event2, whose subscriber
    // leaves 3 in Id, so the later test for 3 succeeds within the same completion and event3
    // follows. Handling Id as a single choice would lose the second event.
    loader().ShowRewardedVideo(2);
    end_video(Close::Command);
    EXPECT_EQ(journal, (Strings{"event2", "event3"}));
    EXPECT_EQ(loader().Id, 3);
}

TEST_F(UnityAdLoadTest, ASubscriberOfEvent1ThatSetsId1RaisesItTwice) {
    int raised = 0;
    // The show starts with Id 0, which raises event 1. The subscriber then sets Id to 1, so the
    // next test matches too and raises event 1 again; the log repeats "in ad show2" and "in ad
    // show3", but "in ad show 1" appears once.
    Subscription first(1, [&] {
        if (++raised == 1) loader().Id = 1;
    });
    loader().ShowRewardedVideo(0);
    end_video(Close::Command);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(lines(), (Strings{"in ad show", "in ad show 1", "in ad show2", "in ad show3", "in ad show2",
                                "in ad show3"}));
}

TEST_F(UnityAdLoadTest, APlainVideoRaisesNoCompletionEvent) {
    int raised = 0;
    Subscription subscription(1, [&] { ++raised; });
    // Id 0 would select event 1 if a plain video were handled like a rewarded one, so the
    // subscriber would notice.
    loader().Id = 0;
    loader().ShowUnityAd();
    ASSERT_TRUE(video().is_showing());
    end_video(Close::Command);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(lines(), Strings{});
}

class UnityAdLoadWithoutFill : public UnityAdLoadTest {
  protected:
    UnityAdLoadWithoutFill() { video_fills = false; }
};

TEST_F(UnityAdLoadWithoutFill, RewardedShowWhileNotReadySetsIdAndShowsNothing) {
    // Two seconds at 1/60 s a frame: time enough for a load to finish, yet with no fill nothing
    // becomes ready.
    world->engine.run_frames(120);
    loader().ShowRewardedVideo(4);
    EXPECT_EQ(loader().Id, 4);
    EXPECT_FALSE(video().is_showing());
    world->engine.run_frames(2);
    // The line is logged even though no video came up, so it stands for a request and not for a
    // show.
    EXPECT_EQ(lines(), Strings{"in ad show"});
    EXPECT_FALSE(loader().CheckUnityAd());
}

TEST(CompletionEvent, UnsubscribeRemovesOnlyThatCallbackAndKeepsTheOrder) {
    CompletionEvent event;
    Strings journal;
    auto a = event.subscribe([&] { journal.push_back("a"); });
    event.subscribe([&] { journal.push_back("b"); });
    event.subscribe([&] { journal.push_back("c"); });
    // Only the token of "a" is kept, since removal goes by token; the other two callbacks stay
    // until the event itself is destroyed.
    event.unsubscribe(a);
    event.raise();
    EXPECT_EQ(journal, (Strings{"b", "c"}));
    EXPECT_TRUE(event.has_subscribers());
}

}  // namespace
}  // namespace limo::ads::testing
