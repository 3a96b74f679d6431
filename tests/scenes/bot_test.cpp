/*
 * Plays stored levels in a headless engine with the bot at the wheel and checks what the bot
 * records of its runs. Each test stores the level number in the preferences and switches the bot
 * on before it loads the scene, then steps the frames itself. The results come back through the
 * bot's outcome, its list of runs and, where a test sets it, a report callback that collects
 * lines. Besides a full run, the tests cover a level left early, a car on its roof and handing the
 * car back.
 */
#include "scenes/bot.h"

#include <gtest/gtest.h>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/packages/car_rescue.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "scenes/build_list.h"
#include "scenes/gameplay_scene.h"
#include "scenes/track_scene.h"

namespace limo::scenes {
namespace {

class BotLevel : public ::testing::TestWithParam<int> {};

// Each stored level played by the bot from its start to the complete panel, driving all the way.
TEST_P(BotLevel, PlaysTheLevelToTheCompletePanelByDriving) {
    const int level = GetParam();
    engine::Engine engine;
    engine.prefs().set_int(frontend::kLevelKey, level);
    engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
    engine.scenes().add({"Track", build_track_scene, {}});
    auto& bot = engine.service<Bot>();
    std::vector<std::string> lines;
    bot.report = [&lines](const std::string& line) { lines.push_back(line); };
    bot.stop_after_one_level = true;
    bot.set_on(true);
    // GamePlay has no layout for stored level 3, so that one is played in the Track scene.
    engine.scenes().load(level == 3 ? "Track" : scene_names::kGamePlay);
    // Sixty headless frames make a second, so this is 36,000 frames. The limit turns a bot that is
    // stuck into a failed check instead of a test that never ends.
    constexpr int kTenMinutes = 60 * 600;
    for (int i = 0; i < kTenMinutes && !bot.finished(); ++i) engine.frame(engine::Engine::kHeadlessFrame);

    // The outcome still reads Playing after a completed level; a failure changes it, and then the
    // last reported line gives the reason.
    ASSERT_EQ(bot.outcome(), Bot::Outcome::Playing) << (lines.empty() ? "" : lines.back());
    // This has to stop the test when it fails, because front() below needs a run in the list.
    ASSERT_EQ(bot.levels().size(), 1u) << "no complete panel within ten minutes";
    const Bot::LevelRun& run = bot.levels().front();
    EXPECT_EQ(run.level, level);
    EXPECT_EQ(run.crashes, 0);
    if (level != 3) {
        EXPECT_GT(run.time_left, 0);
    }
    // Driven, not put there: a real distance, and no move of the car but the level's own cuts.
    EXPECT_GT(run.metres, 100);
    EXPECT_EQ(run.jumps, 0);
    // The star times are set from the bot's runs: a run like its own earns at least two stars.
    EXPECT_GE(game::stars_for(level, run.seconds), 2) << run.seconds << " s";
    ASSERT_EQ(lines.size(), 1u);
    // A search with rfind from position 0 can match only at the very start, so this compares the
    // beginning and leaves the time after it open.
    EXPECT_EQ(lines[0].rfind("bot level " + std::to_string(level) + " complete in ", 0), 0u) << lines[0];
}

// The end of the range is excluded, which gives stored levels 0 to 9.
INSTANTIATE_TEST_SUITE_P(StoredLevels, BotLevel, ::testing::Range(0, 10));

TEST(Bot, ALevelLeftBeforeItIsCompleteEndsThePlayWithTheReason) {
    engine::Engine engine;
    engine.prefs().set_int(frontend::kLevelKey, 1);
    engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
    engine.scenes().add({"Bare", [](engine::Scene& s) { s.create("Nothing"); }, {}});
    auto& bot = engine.service<Bot>();
    std::vector<std::string> lines;
    bot.report = [&lines](const std::string& line) { lines.push_back(line); };
    bot.set_on(true);
    engine.scenes().load(scene_names::kGamePlay);
    // One second of play, so that the bot has a level under way when the scene changes.
    engine.run_frames(60);
    engine.scenes().load("Bare");
    engine.run_frames(2);
    EXPECT_EQ(bot.outcome(), Bot::Outcome::Failed);
    EXPECT_TRUE(bot.finished());
    EXPECT_EQ(lines,
              std::vector<std::string>{"bot level 1 failed: the level left for Bare before it was complete"});
}

TEST(Bot, PutsACarThrownOnItsRoofBackWithTheRescueKeyAndPlaysOn) {
    engine::Engine engine;
    engine.prefs().set_int(frontend::kLevelKey, 4);
    engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
    auto& bot = engine.service<Bot>();
    bot.stop_after_one_level = true;
    bot.set_on(true);
    engine.scenes().load(scene_names::kGamePlay);
    engine.run_frames(60 * 12);
    auto* car = packages::VehicleSceneManager::find(engine)->player_vehicle();
    ASSERT_NE(car, nullptr);
    // Half a turn about z puts the roof down, and the lift of 2 keeps the turned car clear of the
    // road before it drops.
    car->object().set_position_and_rotation(car->object().position() + engine::Vec3{0, 2, 0},
                                            engine::Quat::euler(0, 0, 180));
    for (int i = 0; i < 60 * 300 && !bot.finished(); ++i) engine.frame(engine::Engine::kHeadlessFrame);
    // Exactly one: a bot that kept pressing the key would be counted more than once.
    EXPECT_EQ(engine.find_first<packages::CarRescue>()->rescues(), 1);
    ASSERT_EQ(bot.levels().size(), 1u);
    EXPECT_EQ(bot.levels().front().crashes, 0);
}

TEST(Bot, SwitchedOffItGivesTheCarBack) {
    engine::Engine engine;
    engine.prefs().set_int(frontend::kLevelKey, 4);
    engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
    auto& bot = engine.service<Bot>();
    bot.set_on(true);
    engine.scenes().load(scene_names::kGamePlay);
    engine.run_frames(60 * 10);
    auto* car = engine.find_first<packages::VehicleController>();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->has_autopilot());
    bot.set_on(false);
    // No frame runs between switching off and this check, so set_on itself must release the car.
    EXPECT_FALSE(car->has_autopilot());
}

}  // namespace
}  // namespace limo::scenes
