// The publisher's controls of the ad record (pacing, cap, retry, banner refresh), each turned on by a
// configuration served on loopback.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/adnet/impression_log.h"
#include "platform/ui/ui_system.h"
#include "tests/ads/ads_fixture.h"
#include "tests/support/config_server.h"

namespace limo::ads::testing {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// Each test serves a JSON configuration, starts a whole ads world against it and then reads the
// log, the ad screen, the banners or the networks' request counters. A test calls start() first,
// since the world and everything reached through it exist only from then on. Time advances by
// engine frames of this fixed length, so a wait of some seconds is a number of frames and the
// expected gaps can be checked to within a few of them. The cases cover pacing and cap, retry,
// banner refresh, the impression log and consent, mostly by comparing log lines written after a
// remembered position.
constexpr double kFrame = engine::Engine::kHeadlessFrame;

// Ads on, both networks and every attempt on: what the bundled configuration switches on.
json ads_on(const json& extra = json::object()) {
    json body = {{"AdmobOnSetting", true},    {"FacebookOnSetting", true}, {"AdsOnSetting", true},
                 {"PrioritySetting", 2},      {"FirstAttemptIsOn", true},  {"SecondAttemptIsOn", true},
                 {"ThirdAttemptIsOn", true},  {"GameBannerT", true},       {"AdmobNative", true},
                 {"TBannerAdmobeOnly", false}};
    // Keys in `extra` replace the defaults of the same name and new ones are added, so a test
    // names only what it changes.
    body.update(extra);
    return body;
}

class ControlsTest : public ::testing::Test {
  protected:
    // The port is above zero once the server is listening; a fatal failure here keeps the test
    // body from running against a dead address.
    void SetUp() override { ASSERT_GT(server_.port(), 0); }

    // Starts the record with `config` served, and runs until the configuration has been handled.
    AdsWorld& start(const json& config, const std::function<void(engine::Engine&)>& before = {}) {
        // The response has to be in place before the world starts, because the record fetches its
        // configuration during start-up.
        server_.respond_with(config.dump());
        AdsWorld::Options o;
        o.config_url = server_.url();
        // A second call in one test replaces the world, so references taken from the earlier one,
        // the returned AdsWorld& included, are dead afterwards.
        world_ = std::make_unique<AdsWorld>(o);
        // The hook runs with the engine built but the scene not yet loaded: inventories and stored
        // preferences set here are what the record's start-up finds.
        if (before) before(world_->engine);
        world_->start();
        // A non-fatal check, since the fatal kind can't be used in a function that returns a
        // value. A test goes on after a missed configuration, so look at this failure first.
        EXPECT_TRUE(world_->frames_until([&] { return world_->logged(kRemoteLine); }));
        return *world_;
    }
    void run_seconds(double seconds) {
        // Rounds to the nearest whole number of frames, so a wait can be off by up to half a
        // frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            world_->engine.frame(kFrame);
    }
    adnet::AdScreen& screen() { return world_->engine.service<adnet::AdScreen>(); }

    // Declared before the world so that it is destroyed after it: the server outlives an engine
    // that may still be talking to it.
    limo::testing::ConfigServer server_;
    std::unique_ptr<AdsWorld> world_;
};

// ---- pacing and capping

struct PacingCase {
    // Also becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Zero leaves that control off: the "Off" case sets both to 0 and all three asks show.
    int interval, cap;
    std::vector<double> asks;  // unscaled seconds after the first ask at which the game asks again
    std::vector<bool> shown;   // whether each ask (the first included) put an ad up
    int skipped_lines;
    bool paused_between = false;  // the game is paused (time scale 0) between the asks
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

// The interval counts from the last ad shown, not the last ask: with 60 s and asks at 0, 10 and
// 61, the ask at 61 shows, though only 51 s have passed since the skipped one. Skips don't use up
// the cap either: with 30 s and a cap of 2, asks at 0, 10, 40 and 50 show at 0, skip at 10, show
// the second at 40 and are refused at 50.
const PacingCase kPacingCases[] = {
    {"Off", 0, 0, {10, 20}, {true, true, true}, 0},
    {"TwoCrashesTenSecondsApartShowOne", 60, 0, {10}, {true, false}, 1},
    {"AnAskAfterTheIntervalShows", 60, 0, {10, 61}, {true, false, true}, 1},
    {"TheIntervalRunsOutWhilePaused", 60, 0, {61}, {true, true}, 0, true},
    {"TheCapStopsTheThirdAsk", 0, 2, {5, 10, 15}, {true, true, false, false}, 2},
    {"ASkippedAskIsNotCounted", 30, 2, {10, 40, 50}, {true, false, true, false}, 2},
};

class Pacing : public ControlsTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(Pacing, FullScreenAdsAreSkippedTooSoonOrPastTheCapWithOneLineEach) {
    const PacingCase& c = GetParam();
    AdsWorld& world =
        start(ads_on({{"InterstitialMinIntervalSeconds", c.interval}, {"InterstitialMaxPerSession", c.cap}}));
    // Two slots are loaded first, so that an ask which shows nothing was held back by the pacing
    // and not by an empty slot.
    ASSERT_TRUE(world.frames_until(
        [&] { return world.ads->fb_interstitials[0].loaded && world.ads->fb_interstitials[1].loaded; }));
    std::vector<bool> shown;
    auto ask = [&] {
        world.ads->LevelComplete();
        shown.push_back(screen().covered());
        // Closes whatever came up, so that covered() at the next ask reports on that ask alone.
        screen().close_top(adnet::AdScreen::CloseReason::Command);
    };
    const std::size_t from = world.log_size();
    ask();
    double at = 0;
    // The asks are offsets from the first one, so only the difference is run: {10, 61} runs 10 s
    // and then 51 s.
    for (double next : c.asks) {
        // At time scale 0 scaled time stands still, so the case passes only if the interval is
        // measured in unscaled time. The scale is restored before the ask itself.
        if (c.paused_between) world.engine.set_time_scale(0);
        run_seconds(next - at);
        world.engine.set_time_scale(1);
        at = next;
        ask();
    }
    EXPECT_EQ(shown, c.shown);
    int skipped = 0;
    // rfind with position 0 matches only at the start of the line; each match adds 1.
    for (const auto& line : world.lines_since(from)) skipped += line.rfind("Interstitial skipped: ", 0) == 0;
    EXPECT_EQ(skipped, c.skipped_lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pacing, ::testing::ValuesIn(kPacingCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ControlsTest, ASkippedAskSaysWhy) {
    // Ten seconds after the first ad both limits forbid another, 10 being less than 60 and the one
    // allowed ad being used. The expected line shows that the cap is the reason given.
    AdsWorld& world =
        start(ads_on({{"InterstitialMinIntervalSeconds", 60}, {"InterstitialMaxPerSession", 1}}));
    ASSERT_TRUE(world.frames_until([&] { return world.ads->fb_interstitials[0].loaded; }));
    world.ads->LevelComplete();
    screen().close_top(adnet::AdScreen::CloseReason::Command);
    run_seconds(10);
    const std::size_t from = world.log_size();
    world.ads->LevelComplete();
    // Compares the whole list, so the skipped ask must log this one line and nothing else.
    EXPECT_EQ(world.lines_since(from), Strings{"Interstitial skipped: 1 shown this session, the cap is 1"});
}

// ---- retry with backoff

// The unscaled times at which `line` was logged from now on, over `seconds`.
std::vector<double> times_of(AdsWorld& world, const std::string& line, double seconds) {
    std::vector<double> at;
    // Starts at the present end of the log, so earlier occurrences don't count; it moves on after
    // each frame so that no line is seen twice.
    std::size_t seen = world.log_size();
    // Back-to-back calls cover adjoining stretches of time, which lets a caller change the network
    // between them. The times are those of the frame that logged the line, so they are exact to
    // one frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
        world.engine.frame(kFrame);
        for (const auto& l : world.lines_since(seen))
            if (l == line) at.push_back(world.engine.time().unscaled_time);
        seen = world.log_size();
    }
    return at;
}

TEST_F(ControlsTest, AFailingSlotIsAskedAgainAfterOneTwoAndFourSecondsAndStopsAfterAFill) {
    auto fails = [](engine::Engine& e) {
        auto& secondary = e.service<adnet::SecondaryAdNetwork>();
        // The inventory is taken as a copy, changed and set back, so only "left-0" stops filling
        // and the other ids keep their rates.
        adnet::AdInventory inventory = secondary.inventory();
        inventory.fill_rates["left-0"] = 0;
        secondary.set_inventory(inventory);
    };
    AdsWorld& world = start(ads_on({{"AdLoadRetry", true}}), fails);
    const std::string retry = "Ad retry: FLBanner asked again, ";
    // Each load takes the network's delay; the retries wait 1, 2 and 4 s (up to 10 % more) after it.
    std::vector<double> at = times_of(world, retry + "1 failed in a row", 4);
    const std::vector<double> second = times_of(world, retry + "2 failed in a row", 4);
    at.insert(at.end(), second.begin(), second.end());
    auto& secondary = world.engine.service<adnet::SecondaryAdNetwork>();
    adnet::AdInventory inventory = secondary.inventory();
    // Filling resumes only after the second window, when the retry seen there has already failed
    // too. Done earlier, that retry could fill and the third would never be asked.
    inventory.fill_rates["left-0"] = 1;
    secondary.set_inventory(inventory);
    const std::vector<double> third = times_of(world, retry + "3 failed in a row", 7);
    at.insert(at.end(), third.begin(), third.end());
    // Fatal, because the loop below reads at[0] to at[2].
    ASSERT_EQ(at.size(), 3u);
    const double load = secondary.inventory().load_delay;
    const double waits[] = {2, 4};
    for (int i = 0; i < 2; ++i) {
        // Three times give two gaps, so the 2 s and 4 s waits are measured; the first wait of 1 s
        // is covered only by its retry falling inside the first window.
        const double gap = at[i + 1] - at[i] - load;  // less the load itself
        EXPECT_GE(gap, waits[i] - 2 * kFrame) << i;
        // For the 2 s wait this allows up to 2.2 s plus four frames, the 10 % being the spread
        // added to the wait.
        EXPECT_LE(gap, waits[i] * 1.1 + 4 * kFrame) << i;
    }
    EXPECT_TRUE(world.frames_until([&] { return world.ads->fb_banners[Family::Left][0].loaded; }, 120))
        << "the last retry fills";
    const std::size_t from = world.log_size();
    // Far longer than any wait so far, so a retry still pending after the fill would show up.
    run_seconds(70);
    for (const auto& line : world.lines_since(from))
        EXPECT_EQ(line.rfind("Ad retry: ", 0), std::string::npos);
}

TEST_F(ControlsTest, WithoutTheKeyAFailedSlotStaysFailed) {
    // Nothing fills on the secondary network from the start, so a retry would have plenty of
    // cause; only the missing AdLoadRetry key holds it back.
    auto fails = [](engine::Engine& e) { e.service<adnet::SecondaryAdNetwork>().set_fill_rate(0); };
    AdsWorld& world = start(ads_on(), fails);
    const std::size_t from = world.log_size();
    run_seconds(20);
    for (const auto& line : world.lines_since(from))
        EXPECT_EQ(line.rfind("Ad retry: ", 0), std::string::npos);
    EXPECT_FALSE(world.ads->fb_banners[Family::Left][0].loaded);
}

TEST_F(ControlsTest, ARetryWaitsWhileTheSlotIsAskedForMeanwhile) {
    auto fails = [](engine::Engine& e) {
        auto& secondary = e.service<adnet::SecondaryAdNetwork>();
        adnet::AdInventory inventory = secondary.inventory();
        inventory.fill_rates["left-0"] = 0;
        secondary.set_inventory(inventory);
    };
    AdsWorld& world = start(ads_on({{"AdLoadRetry", true}}), fails);
    // The first failure comes after the network's second; its retry is due one second later.
    ASSERT_TRUE(world.frames_until([&] { return world.engine.time().unscaled_time > 1.5; }));
    world.ads->request(Position::TopLeft);  // the family asked for again, in flight when the retry is due
    const std::size_t from = world.log_size();
    // Asked at about 1.5 s, the new load stays in flight until about 2.5 s. Running to about 2.4 s
    // passes the moment the retry is due, about 2 s, and stops before the new load can fail and
    // bring a retry of its own.
    run_seconds(0.9);
    for (const auto& line : world.lines_since(from))
        EXPECT_EQ(line.rfind("Ad retry: ", 0), std::string::npos);
}

// ---- banner refresh

struct RefreshCase {
    int seconds;  // the key's value
    double period;
};
// The period is held between 30 and 120 s: 30 and 45 are used as they are, 10 is raised to 30 and
// 500 lowered to 120.
const RefreshCase kRefreshCases[] = {{30, 30}, {45, 45}, {10, 30}, {500, 120}};

TEST_F(ControlsTest, AVisibleBannerIsReloadedInPlaceAfterThePeriodAndAHiddenOneIsNot) {
    for (const RefreshCase& c : kRefreshCases) {
        SCOPED_TRACE(c.seconds);
        AdsWorld& world = start(ads_on({{"BannerRefreshSeconds", c.seconds}}));
        // Three seconds in, the start-up shows both top banners: the secondary network's, first in order.
        ASSERT_TRUE(world.frames_until([&] { return visible_banners(*world.ads).size() == 2; }, 300));
        world.ads->Hide_TopRightB();
        const std::string left = "Banner refresh: FLBanner reloaded after " +
                                 std::to_string(static_cast<int>(c.period)) + " s on screen";
        // One second more than the period leaves room for exactly one reload, so both a missing
        // and a doubled one fail the count.
        const std::vector<double> at = times_of(world, left, c.period + 1);
        ASSERT_EQ(at.size(), 1u);
        const std::size_t from = world.log_size();
        // Another full period, long enough for the right banner to come due if hiding it didn't
        // stop its refresh.
        run_seconds(c.period);
        for (const auto& line : world.lines_since(from))
            EXPECT_EQ(line.find("FRBanner"), std::string::npos) << "the hidden right banner";
        EXPECT_EQ(visible_banners(*world.ads).size(), 1u) << "the left banner stays up while it reloads";
    }
}

// ---- impression log

TEST_F(ControlsTest, EveryAdShownOrClickedIsARowAndTheReportTotalsThem) {
    AdsWorld& world = start(ads_on());
    // Three seconds in, the start-up shows both top banners; then a break in play shows an interstitial,
    // which the player clicks.
    ASSERT_TRUE(world.frames_until([&] { return visible_banners(*world.ads).size() == 2; }, 300));
    world.ads->LevelComplete();
    ASSERT_TRUE(screen().covered());
    // The click has to come while the interstitial is still up, before close_top takes it away.
    world.engine.service<ui::UiSystem>().click(640, 360);
    screen().close_top(adnet::AdScreen::CloseReason::Command);

    Strings rows;
    const auto impressions = world.engine.service<adnet::ImpressionLog>().rows();
    for (const auto& r : impressions)
        rows.push_back(r.event + " " + r.network + " " + r.format + " " + r.placement + " " + r.unit_id);
    // Rows stand in the order they were logged, the right banner before the left. The right one
    // sits at 320,0 because the fixture's layout is 640 units wide and its half starts at 320.
    EXPECT_EQ(rows, (Strings{"show secondary banner 320,0 right-0", "show secondary banner 0,0 left-0",
                             "show secondary interstitial full-screen fb-interstitial-0",
                             "click secondary interstitial full-screen fb-interstitial-0"}));

    std::ostringstream csv;
    adnet::write_ads_report(impressions, true, csv);
    // The day is read back from the report, the ten characters after the header line, so the
    // expected text doesn't depend on when the test runs.
    const std::string day = csv.str().substr(csv.str().find('\n') + 1, 10);
    // Rows are totalled by day, network and format: the two banner shows become one line with
    // 0.006000, the interstitial's show and click another with 0.003000.
    EXPECT_EQ(csv.str(), "day,network,format,shows,clicks,value\n" + day +
                             ",secondary,banner,2,0,0.006000\n" + day +
                             ",secondary,interstitial,1,1,0.003000\n");
}

// ---- consent

bool any_request_line(const Strings& lines) {
    // Request lines begin with either capitalisation, so both are tested.
    for (const auto& l : lines)
        if (l.rfind("request", 0) == 0 || l.rfind("Request", 0) == 0) return true;
    return false;
}

// Holds references to the engine's services: the counts are read afresh at each call, and the
// object must not outlive the world it was made from.
struct Networks {
    adnet::PrimaryAdNetwork& primary;
    adnet::SecondaryAdNetwork& secondary;
    adnet::VideoAdNetwork& video;
    explicit Networks(engine::Engine& e)
        : primary(e.service<adnet::PrimaryAdNetwork>()),
          secondary(e.service<adnet::SecondaryAdNetwork>()),
          video(e.service<adnet::VideoAdNetwork>()) {}
    // The order is primary, secondary, video; the tests index the result by it.
    std::vector<int> requests(adnet::AdConsent c) const {
        return {primary.requests_with(c), secondary.requests_with(c), video.requests_with(c)};
    }
};

TEST_F(ControlsTest, AStartThatMustAskRequestsNothingBeforeTheChoiceAndTheChoiceReachesEachNetwork) {
    using adnet::AdConsent;
    // An earlier response asked for consent and the player has not chosen yet.
    AdsWorld& world = start(ads_on({{"ConsentRequired", true}}),
                            [](engine::Engine& e) { e.prefs().set_int("ConsentRequired", 1); });
    run_seconds(5);
    const Networks n(world.engine);
    EXPECT_FALSE(any_request_line(world.lines_since(0)));
    EXPECT_TRUE(world.logged("Ad consent: no choice stored; no ad is asked for until the player chooses"));
    // Checks every consent value, so a request sent under the wrong one can't slip by as a zero
    // count.
    for (AdConsent c : {AdConsent::Unknown, AdConsent::Personalised, AdConsent::NonPersonalised})
        EXPECT_EQ(n.requests(c), (std::vector<int>{0, 0, 0})) << adnet::consent_name(c);
    EXPECT_EQ(screen().consent_state(), "unknown");

    const std::size_t from = world.log_size();
    world.ads->_PersonalisedAds();
    // The choice must be the first line logged, ahead of the requests it releases, which go out
    // within the same call.
    EXPECT_EQ(world.lines_since(from).front(), "Ad consent: personalised");
    EXPECT_TRUE(any_request_line(world.lines_since(from)));
    EXPECT_EQ(world.engine.prefs().get_int("AdConsent"), 1);
    EXPECT_EQ(screen().consent_state(), "personalised");
    for (AdConsent c : {n.primary.consent(), n.secondary.consent(), n.video.consent()})
        EXPECT_EQ(c, AdConsent::Personalised);
    for (int count : n.requests(AdConsent::Personalised)) EXPECT_GT(count, 0);
    EXPECT_TRUE(world.frames_until([&] {
        return world.ads->banners[Position::TopLeft][0].loaded &&
               world.ads->fb_banners[Family::Left][0].loaded;
    }));

    // The settings switch it: the requests from then on carry the new choice.
    world.ads->ToggleConsent();
    world.ads->request(Position::TopLeft);
    EXPECT_EQ(screen().consent_state(), "non-personalised");
    // Nothing had been asked for as non-personalised before, so exactly 3 means that one request()
    // asks three times on each of these networks and that the switch itself sent nothing there.
    EXPECT_EQ(n.requests(AdConsent::NonPersonalised)[0], 3);
    EXPECT_EQ(n.requests(AdConsent::NonPersonalised)[1], 3);
}

TEST_F(ControlsTest, AResponseThatAsksIsRememberedAndItsLaterRequestsWaitForTheChoice) {
    using adnet::AdConsent;
    // Nothing is stored on this first start, so the record can't know that consent is needed until
    // the response arrives, and its own requests are already out by then.
    AdsWorld& world = start(ads_on({{"ConsentRequired", true}}));
    const Networks n(world.engine);
    EXPECT_EQ(world.engine.prefs().get_int("ConsentRequired"), 1) << "the next start asks first";
    EXPECT_TRUE(world.logged("Ad consent: no choice stored; the player is asked"));
    const int before = n.requests(AdConsent::Unknown)[0];
    EXPECT_GT(before, 0) << "this first start's own requests went out before the response";
    world.ads->request(Position::TopLeft);
    // An unchanged count shows that the request was held rather than sent without a choice.
    EXPECT_EQ(n.requests(AdConsent::Unknown)[0], before) << "held";
    world.ads->_NonPersonalisedAds();
    // Three are those of the single held request for TopLeft; the ones sent before the response
    // are not repeated.
    EXPECT_EQ(n.requests(AdConsent::NonPersonalised)[0], 3) << "the held requests go out with the choice";
}

TEST_F(ControlsTest, WithoutTheKeyConsentChangesNothing) {
    AdsWorld& world = start(ads_on());
    const Networks n(world.engine);
    // Asks for the key's presence, since reading its value could not tell a stored 0 from nothing
    // stored.
    EXPECT_FALSE(world.engine.prefs().has_key("ConsentRequired"));
    EXPECT_EQ(screen().consent_state(), "");
    // Requests still go out, marked as unknown, so the missing key doesn't hold them back.
    EXPECT_GT(n.requests(adnet::AdConsent::Unknown)[0], 0);
    for (const auto& line : world.lines_since(0)) EXPECT_EQ(line.rfind("Ad consent", 0), std::string::npos);
}

}  // namespace
}  // namespace limo::ads::testing
