#include "platform/render/player_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "frontend/progress.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/replay/state_hash.h"

namespace limo::render {
namespace {

class PlayerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("limo-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::unique_ptr<engine::Engine> engine() {
        engine::EngineOptions options;
        std::filesystem::create_directories(dir_);
        options.prefs_path = dir_ / "settings.db";
        return std::make_unique<engine::Engine>(options);
    }
    std::filesystem::path dir_;
};

// The options overlay stores these between frames, where a recording does not see it: they must stay out
// of the state a window's recording is checked against, or its replay never matches.
TEST_F(PlayerSettingsTest, StoringThemLeavesTheGamesStateHashAsItIs) {
    auto e = engine();
    const std::uint64_t before = replay::state_hash(*e);
    PlayerSettings s;
    s.master_volume = 0.3f;
    s.full_screen = true;
    s.window_width = 1600;
    s.key(Binding::Drive) = "Up";
    s.view_scale = 75;
    ASSERT_TRUE(s.save(e->prefs()));
    EXPECT_EQ(replay::state_hash(*e), before);
    ASSERT_TRUE(e->prefs().set_int(frontend::kLevelKey, 1));
    EXPECT_NE(replay::state_hash(*e), before) << "the game's own settings still count";
}

TEST_F(PlayerSettingsTest, EverySettingSurvivesARestart) {
    PlayerSettings s;
    s.master_volume = 0.3f;
    s.music_volume = 0.0f;
    s.effects_volume = 0.7f;
    s.full_screen = true;
    s.window_width = 1600;
    s.window_height = 900;
    s.touch_controls = false;
    s.guidance_arrow = false;
    s.minimap = false;
    s.view_scale = 50;
    s.key(Binding::Drive) = "I";
    {
        auto first = engine();
        ASSERT_TRUE(s.save(first->prefs()));
    }
    auto second = engine();
    PlayerSettings back = PlayerSettings::load(second->prefs());
    EXPECT_FLOAT_EQ(back.master_volume, 0.3f);
    EXPECT_FLOAT_EQ(back.music_volume, 0.0f);
    EXPECT_FLOAT_EQ(back.effects_volume, 0.7f);
    EXPECT_TRUE(back.full_screen);
    EXPECT_EQ(back.window_width, 1600);
    EXPECT_EQ(back.window_height, 900);
    EXPECT_FALSE(back.touch_controls);
    EXPECT_FALSE(back.guidance_arrow);
    EXPECT_FALSE(back.minimap);
    EXPECT_EQ(back.view_scale, 50);
    EXPECT_EQ(back.key(Binding::Drive), "I");
    EXPECT_EQ(back.key(Binding::Brake), "S");
}

struct BadValue {
    const char* key;
    engine::Prefs::Value value;
};
class UnusableSetting : public PlayerSettingsTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(UnusableSetting, ReadsAsItsDefaultWithOneLogLine) {
    auto e = engine();
    std::vector<std::string> lines;
    e->log().add_sink([&](std::string_view line) { lines.emplace_back(line); });
    std::visit(
        [&](auto&& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) e->prefs().set_int(GetParam().key, v);
            if constexpr (std::is_same_v<T, float>) e->prefs().set_float(GetParam().key, v);
            if constexpr (std::is_same_v<T, std::string>) e->prefs().set_string(GetParam().key, v);
        },
        GetParam().value);
    PlayerSettings read = PlayerSettings::load(e->prefs(), &e->log());
    PlayerSettings defaults;
    EXPECT_FLOAT_EQ(read.master_volume, defaults.master_volume);
    EXPECT_FLOAT_EQ(read.effects_volume, defaults.effects_volume);
    EXPECT_EQ(read.window_width, defaults.window_width);
    EXPECT_EQ(read.touch_controls, defaults.touch_controls);
    EXPECT_EQ(read.keys, defaults.keys);
    EXPECT_EQ(read.view_scale, defaults.view_scale);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().key), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnusableSetting,
    ::testing::Values(BadValue{settings_key::kMasterVolume, 1.5f}, BadValue{settings_key::kMasterVolume, -1},
                      BadValue{settings_key::kEffectsVolume, std::string("loud")},
                      BadValue{settings_key::kWindowWidth, 100}, BadValue{settings_key::kWindowWidth, 99999},
                      BadValue{settings_key::kWindowWidth, 0.5f}, BadValue{settings_key::kTouchControls, 7},
                      BadValue{settings_key::kViewScale, 60}, BadValue{settings_key::kViewScale, 0.5f},
                      BadValue{"limo.settings.key.drive", 3},
                      BadValue{"limo.settings.key.drive", std::string()}));

TEST_F(PlayerSettingsTest, TheGamesOwnKeysAreLeftAlone) {
    auto e = engine();
    e->prefs().set_int("isSound", 0);
    PlayerSettings{}.save(e->prefs());
    EXPECT_EQ(e->prefs().get_int("isSound"), 0);
    for (const std::string& key : e->prefs().keys())
        EXPECT_TRUE(key == "isSound" || key.rfind("limo.settings.", 0) == 0) << key;
}

}  // namespace
}  // namespace limo::render
