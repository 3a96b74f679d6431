/*
 * Drives the ad commands as a script would and checks both the printed answers and the networks
 * behind them. The fixture registers the commands on a runner that shares the test's engine, so a
 * test can prepare ads directly, run script lines, then inspect the same services. Ad loads are
 * delivered as frames run, which is why tests advance the engine between requesting an ad and
 * using it.
 */
#include "platform/adnet/ad_commands.h"

#include <sstream>

#include "platform/adnet/primary_ad_network.h"
#include "platform/adnet/secondary_ad_network.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/runner/runner.h"
#include "tests/adnet/network_fixture.h"

namespace limo::adnet {
namespace {

class AdCommandsTest : public testing::NetworkTest {
  protected:
    void SetUp() override {
        // The base goes first, since the runner is built on the engine it prepares.
        NetworkTest::SetUp();
        runner = std::make_unique<runner::Runner>(engine, out);
        add_ad_commands(*runner);
    }
    // Runs script lines and returns the runner's answers (lines starting "# ").
    std::vector<std::string> run(const std::string& script) {
        // Drops the output of earlier calls, so each call returns its own answers only. The runner
        // itself is kept, and with it any state the commands changed.
        out.str("");
        std::istringstream in(script);
        runner->run(in);
        std::vector<std::string> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);)
            if (line.rfind("# ", 0) == 0) lines.push_back(line);
        return lines;
    }
    // Declared before the runner that writes to it, so it is destroyed after it.
    std::ostringstream out;
    std::unique_ptr<runner::Runner> runner;
};

TEST_F(AdCommandsTest, AdsPrintsWhatIsOnScreenAndTheGamesSlotFlags) {
    auto& primary = engine.service<PrimaryAdNetwork>();
    primary.set_load_delay(0);
    auto banner = primary.create_banner("tl-unit", AdSize::Banner, AdPosition::TopLeft);
    auto interstitial = primary.create_interstitial("i-unit");
    banner->load();
    interstitial->load();
    // Both ads are requested but no frame has run, so nothing is on screen, and without a slot
    // report no slot lines appear.
    EXPECT_EQ(run("ads\n"), (std::vector<std::string>{"# ads none"}));
    screen().set_slot_report([] {
        return std::vector<std::pair<std::string, bool>>{{"TLBanner", true}, {"isLoaded", false}};
    });
    // With a delay of 0 these frames deliver both loads; the interstitial has to be loaded before
    // it is shown.
    engine.run_frames(2);
    interstitial->show();
    EXPECT_EQ(run("ads\n"), (std::vector<std::string>{
                                "# ads banner primary top-left 0,0 320x50 id=tl-unit",
                                "# ads cover primary interstitial id=i-unit",
                                "# ads slot TLBanner true",
                                "# ads slot isLoaded false",
                            }));
}

TEST_F(AdCommandsTest, CloseAdClosesTheTopAdAndAVideoFinishes) {
    auto& video = engine.service<VideoAdNetwork>();
    video.set_load_delay(0);
    video.initialize("game", false);
    engine.run_frames(2);
    std::vector<ShowResult> results;
    video.show("rewardedVideo", {[&](ShowResult r) { results.push_back(r); }});
    // The frame between the two closes lets the first one take effect. The second then finds
    // nothing, and the single result below shows the callback ran once.
    EXPECT_EQ(run("close-ad\nframes 1\nclose-ad\n"),
              (std::vector<std::string>{"# closed video video", "# no ad to close"}));
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(AdCommandsTest, NetworkChangesFillAndDelayFromNowOn) {
    EXPECT_EQ(run("network primary fill 0\nnetwork secondary delay 2.5\nnetwork video fill 0.25\n"),
              (std::vector<std::string>{"# network primary fill 0", "# network secondary delay 2.5",
                                        "# network video fill 0.25"}));
    // The values 0, 2.5 and 0.25 are exact in binary, so plain equality is enough here.
    EXPECT_EQ(engine.service<PrimaryAdNetwork>().inventory().default_fill_rate, 0);
    EXPECT_EQ(engine.service<SecondaryAdNetwork>().inventory().load_delay, 2.5);
    EXPECT_EQ(engine.service<VideoAdNetwork>().inventory().default_fill_rate, 0.25);
    auto ad = engine.service<PrimaryAdNetwork>().create_interstitial("unit");
    ad->load();
    // A load still waiting would also read as not loaded, so frames are run to give it time to be
    // answered.
    engine.run_frames(120);
    EXPECT_FALSE(ad->is_loaded());
}

TEST_F(AdCommandsTest, MalformedNetworkLinesAreErrorsThatChangeNothing) {
    // In order: unknown network, rate above 1, not a number, negative delay, unknown setting,
    // missing value, surplus argument.
    const char* lines[] = {"network tertiary fill 1",
                           "network primary fill 2",
                           "network primary fill x",
                           "network primary delay -1",
                           "network primary speed 1",
                           "network primary fill",
                           "ads extra"};
    for (const char* line : lines) {
        auto answers = run(std::string(line) + "\n");
        // Stops here on an empty answer, before the first element is read.
        ASSERT_EQ(answers.size(), 1u) << line;
        EXPECT_EQ(answers[0].rfind("# error: line 1:", 0), 0u) << line << " -> " << answers[0];
    }
    // Both values are still the defaults, so no rejected line was partly applied.
    EXPECT_EQ(engine.service<PrimaryAdNetwork>().inventory().default_fill_rate, 1.0);
    EXPECT_EQ(engine.service<PrimaryAdNetwork>().inventory().load_delay, 1.0);
}

}  // namespace
}  // namespace limo::adnet
