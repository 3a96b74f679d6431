// A pause in any moment of any level gives back exactly what it covered: every panel that was open stays
// open with its buttons, and the bot, paused and resumed in every stage, still finishes each level.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"
#include "scenes/bot.h"
#include "scenes/build_list.h"
#include "scenes/gameplay_scene.h"
#include "scenes/track_scene.h"

namespace limo::scenes {
namespace {

using Lines = std::vector<std::string>;

// The UI's panels that are up, by path, the pause panel's own aside: what a stage of play shows.
Lines open_panels(const Lines& ui) {
    Lines panels;
    for (const std::string& line : ui)
        if (line.find("[panel") != std::string::npos && line.find("/Pause ") == std::string::npos)
            panels.push_back(line.substr(0, line.find(" [")));
    return panels;
}

// The name of a panel's own object, the last part of its path.
std::string last_part(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool click(engine::Engine& engine, const std::string& command) {
    auto& ui = engine.service<ui::UiSystem>();
    ui::Button* b = ui.find_button(command);
    if (!b || !b->interactable) return false;
    const ui::Rect& r = b->object().get_component<ui::RectTransform>()->rect;
    auto result = ui.click(r.centre_x(), r.centre_y());
    return result.target == &b->object() && result.acted;
}

struct PauseCase {
    int level;
    // The panels that must have been paused over and given back (each a panel object's name). The call and
    // the level complete panels block the screen, pause button and all, so a pause cannot come over them.
    std::set<std::string> panels;
};

class PauseInEveryStage : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseInEveryStage, ResumeGivesBackEveryPanelAndTheBotStillFinishes) {
    const PauseCase& c = GetParam();
    engine::Engine engine;
    engine.prefs().set_int(frontend::kLevelKey, c.level);
    engine.scenes().add(gameplay_scene_definition(default_asset_dir()));
    engine.scenes().add({"Track", build_track_scene, {}});
    auto& bot = engine.service<Bot>();
    Lines report;
    bot.report = [&report](const std::string& line) { report.push_back(line); };
    bot.stop_after_one_level = true;
    bot.set_on(true);
    engine.scenes().load(c.level == 3 ? "Track" : scene_names::kGamePlay);
    auto& ui = engine.service<ui::UiSystem>();

    std::set<std::string> paused_over;
    Lines stage = {"(none yet)"};
    int pauses = 0;
    constexpr int kTenMinutes = 60 * 600;
    for (int i = 0; i < kTenMinutes; ++i) {
        engine.frame(engine::Engine::kHeadlessFrame);
        const Lines before = ui.describe();
        const Lines panels = open_panels(before);
        // A new stage: pause over it (where the pause button can be reached) and resume at once.
        const bool new_stage = panels != stage;
        stage = panels;
        if (!new_stage || !click(engine, "Pause")) {
            if (bot.finished()) break;
            continue;
        }
        ++pauses;
        ASSERT_EQ(engine.time_scale(), 0.0f);
        ASSERT_TRUE(click(engine, "Resume")) << "no way back from the pause panel";
        EXPECT_EQ(engine.time_scale(), 1.0f);
        EXPECT_EQ(ui.describe(), before) << "a pause did not give back what it covered, frame " << i;
        for (const std::string& p : panels) paused_over.insert(last_part(p));
        if (bot.finished()) break;
    }

    ASSERT_EQ(bot.outcome(), Bot::Outcome::Playing) << (report.empty() ? "" : report.back());
    ASSERT_EQ(bot.levels().size(), 1u) << "not complete within ten minutes with a pause in every stage";
    EXPECT_EQ(bot.levels().front().crashes, 0);
    EXPECT_GE(pauses, 1);
    for (const std::string& panel : c.panels)
        EXPECT_TRUE(paused_over.count(panel)) << "never paused over " << panel;
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, PauseInEveryStage,
                         ::testing::Values(PauseCase{0, {"Instruction", "Intro"}},
                                           PauseCase{1, {"Refuel", "Welcome2"}}, PauseCase{2, {"Welcome3"}},
                                           PauseCase{3, {"Welcome", "TrackComplete"}}, PauseCase{4, {}},
                                           PauseCase{5, {"Welcome6"}}, PauseCase{6, {"Welcome7"}},
                                           PauseCase{7, {"Welcome8"}}, PauseCase{8, {"Welcome9"}},
                                           PauseCase{9, {}}),
                         [](const ::testing::TestParamInfo<PauseCase>& param) {
                             return "StoredLevel" + std::to_string(param.param.level);
                         });

}  // namespace
}  // namespace limo::scenes
