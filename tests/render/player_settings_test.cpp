/*
 * Checks how the player's settings pass through an engine's preference store: what is saved comes
 * back after a restart, and what cannot be used reads as its default and is logged. The fixture
 * gives a test its own directory, and each engine it makes opens the same settings file there, so
 * values can travel from one engine to the next or be planted raw before a load. The rule for
 * showing the touch buttons is a plain function and is tested without an engine.
 */
#include "platform/render/player_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "frontend/progress.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs.h"
#include "platform/replay/state_hash.h"

namespace limo::render {
namespace {

// Owns the directory for the length of one test. Nothing is created in SetUp; the directory
// appears with the first engine, so a test may delete it and call engine() again to start from an
// empty store.
class PlayerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("limo-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown may have left a store behind, and its values would be
        // read as this test's own.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Every call opens the same file, so a second engine sees what the first one stored unless the
    // directory was removed in between. The directories are made here rather than in SetUp because
    // some tests remove them between cases; a parameterised test's name also holds a slash, which
    // makes the path two levels deep.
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
    // The counter-check: a hash that ignored the preferences altogether would pass the comparison
    // above, so a key of the game itself must still change it.
    ASSERT_TRUE(e->prefs().set_int(frontend::kLevelKey, 1));
    EXPECT_NE(replay::state_hash(*e), before) << "the game's own settings still count";
}

TEST_F(PlayerSettingsTest, EverySettingSurvivesARestart) {
    PlayerSettings s;
    s.master_volume = 0.3f;
    // Zero is a real choice and must come back as zero, not be taken for a setting that was never
    // stored.
    s.music_volume = 0.0f;
    s.effects_volume = 0.7f;
    s.full_screen = true;
    s.window_width = 1600;
    s.window_height = 900;
    s.touch_controls = TouchControls::Off;
    s.guidance_arrow = false;
    s.minimap = false;
    s.view_scale = 50;
    s.key(Binding::Drive) = "I";
    {
        // The block ends the first engine before the second opens the file, so the values can
        // reach the second only through the store.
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
    EXPECT_EQ(back.touch_controls, TouchControls::Off);
    EXPECT_FALSE(back.guidance_arrow);
    EXPECT_FALSE(back.minimap);
    EXPECT_EQ(back.view_scale, 50);
    EXPECT_EQ(back.key(Binding::Drive), "I");
    // Brake was not touched: changing one action's key leaves the others at their defaults.
    EXPECT_EQ(back.key(Binding::Brake), "S");
}

// One value to plant under one key. The alternative held by the variant matters as much as the
// number, since some cases are wrong only by their type.
struct BadValue {
    const char* key;
    engine::Prefs::Value value;
};
class UnusableSetting : public PlayerSettingsTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(UnusableSetting, ReadsAsItsDefaultWithOneLogLine) {
    auto e = engine();
    std::vector<std::string> lines;
    e->log().add_sink([&](std::string_view line) { lines.emplace_back(line); });
    // Stores the value with the setter of its own type. The visitor receives a reference to const,
    // so without the decay no branch would match and nothing would be stored.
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
    // Each case spoils one key, so the other fields compared here also show that a bad value does
    // not disturb its neighbours.
    EXPECT_FLOAT_EQ(read.master_volume, defaults.master_volume);
    EXPECT_FLOAT_EQ(read.effects_volume, defaults.effects_volume);
    EXPECT_EQ(read.window_width, defaults.window_width);
    EXPECT_EQ(read.touch_controls, defaults.touch_controls);
    EXPECT_EQ(read.keys, defaults.keys);
    EXPECT_EQ(read.view_scale, defaults.view_scale);
    // The sink has listened since before the value was planted, so this counts the lines of
    // storing and loading together.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().key), std::string::npos) << lines[0];
}

// The cases are of three kinds: out of range (volume 1.5, width 100 or 99999), of the wrong type
// (a volume as text, a width as 0.5, a key as 3), and of the right type but not among the choices.
// To the last belong 7 for the on/off switch, "sideways" for the mode, and a view scale of 60,
// although 50 is read back in the restart test.
INSTANTIATE_TEST_SUITE_P(
    Values, UnusableSetting,
    ::testing::Values(BadValue{settings_key::kMasterVolume, 1.5f}, BadValue{settings_key::kMasterVolume, -1},
                      BadValue{settings_key::kEffectsVolume, std::string("loud")},
                      BadValue{settings_key::kWindowWidth, 100}, BadValue{settings_key::kWindowWidth, 99999},
                      BadValue{settings_key::kWindowWidth, 0.5f}, BadValue{settings_key::kTouchControls, 7},
                      BadValue{settings_key::kTouchControlsMode, std::string("sideways")},
                      BadValue{settings_key::kTouchControlsMode, 1}, BadValue{settings_key::kViewScale, 60},
                      BadValue{settings_key::kViewScale, 0.5f}, BadValue{"limo.settings.key.drive", 3},
                      BadValue{"limo.settings.key.drive", std::string()}));

// Automatic shows the buttons only after a finger; on hides them only while keys or a controller drive.
TEST(TouchControlsRule, ShownAfterATouchOnlyUnlessSwitchedOnOrOff) {
    struct Case {
        TouchControls choice;
        PlayInput last;
        bool shown;
    };
    // Three choices with four inputs each. Automatic and on agree after a touch and after keys;
    // they differ for no input yet and for the mouse.
    const Case cases[] = {
        {TouchControls::Automatic, PlayInput::None, false},
        {TouchControls::Automatic, PlayInput::Touch, true},
        {TouchControls::Automatic, PlayInput::Mouse, false},
        {TouchControls::Automatic, PlayInput::Keys, false},
        {TouchControls::On, PlayInput::None, true},
        {TouchControls::On, PlayInput::Touch, true},
        {TouchControls::On, PlayInput::Mouse, true},
        {TouchControls::On, PlayInput::Keys, false},
        {TouchControls::Off, PlayInput::None, false},
        {TouchControls::Off, PlayInput::Touch, false},
        {TouchControls::Off, PlayInput::Mouse, false},
        {TouchControls::Off, PlayInput::Keys, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(touch_controls_shown(c.choice, c.last), c.shown)
            << touch_controls_name(c.choice) << " after input " << static_cast<int>(c.last);
    EXPECT_EQ(PlayerSettings{}.touch_controls, TouchControls::Automatic);
}

// The choice is stored by name; before there was one, the buttons were on unless switched off and every
// stored settings held that switch: off stays off, on reads as automatic.
TEST_F(PlayerSettingsTest, TheTouchControlsChoiceReadsItsOlderSwitch) {
    // An empty optional leaves that key out of the store, which is not the same as storing a zero.
    struct Case {
        std::optional<int> old_switch;
        std::optional<std::string> mode;
        TouchControls read;
    };
    // Where both are stored the name wins: switch 0 with "on" reads as on, and switch 1 with "off"
    // reads as off.
    const Case cases[] = {
        {std::nullopt, std::nullopt, TouchControls::Automatic},
        {0, std::nullopt, TouchControls::Off},
        {1, std::nullopt, TouchControls::Automatic},
        {0, "on", TouchControls::On},
        {1, "off", TouchControls::Off},
        {std::nullopt, "automatic", TouchControls::Automatic},
    };
    for (const Case& c : cases) {
        auto e = engine();
        if (c.old_switch) e->prefs().set_int(settings_key::kTouchControls, *c.old_switch);
        if (c.mode) e->prefs().set_string(settings_key::kTouchControlsMode, *c.mode);
        EXPECT_EQ(PlayerSettings::load(e->prefs()).touch_controls, c.read)
            << (c.old_switch ? *c.old_switch : -1) << " " << c.mode.value_or("-");
        // The engine lets go of its file before the directory is deleted. Without the deletion, a
        // row that leaves a key out would find the value of an earlier row.
        e.reset();
        std::filesystem::remove_all(dir_);
    }
}

// A key stored on two actions (as a store from before the keys swapped may hold) reads as one: the
// action off its default key goes back to it, with one line each.
TEST_F(PlayerSettingsTest, AKeyStoredOnTwoActionsGoesBackToADefault) {
    // `stored` pairs an action's name, as it follows the key prefix, with its key; `read` lists
    // the keys of all actions in binding order, starting with drive, brake, steer left and steer
    // right.
    struct Case {
        std::vector<std::pair<const char*, const char*>> stored;
        std::array<std::string, kBindingCount> read;
        std::size_t lines;
    };
    // In the third row steer right returns to D and steer left then to A, hence two lines. The
    // last row shows that case does not count: "i" clashes with "I", and drive, the earlier of the
    // two, keeps it.
    const Case cases[] = {
        // S on brake (its default) and on drive: drive goes back to W.
        {{{"drive", "S"}}, {"W", "S", "A", "D", "E", "P", "R"}, 1},
        // Brake and steer left swapped: each key once, nothing to say.
        {{{"brake", "A"}, {"steerLeft", "S"}}, {"W", "A", "S", "D", "E", "P", "R"}, 0},
        // Both off their defaults: the later goes back, then S meets the brake's S.
        {{{"steerLeft", "S"}, {"steerRight", "S"}}, {"W", "S", "A", "D", "E", "P", "R"}, 2},
        {{{"drive", "I"}, {"rescue", "i"}}, {"I", "S", "A", "D", "E", "P", "R"}, 1},
    };
    for (const Case& c : cases) {
        auto e = engine();
        std::vector<std::string> lines;
        e->log().add_sink([&](std::string_view line) { lines.emplace_back(line); });
        // Written straight to the store, past PlayerSettings, to plant the clash exactly as given.
        for (auto [name, key] : c.stored)
            e->prefs().set_string(std::string(settings_key::kKeyPrefix) + name, key);
        const PlayerSettings read = PlayerSettings::load(e->prefs(), &e->log());
        EXPECT_EQ(read.keys, c.read) << c.stored.front().first << "=" << c.stored.front().second;
        EXPECT_EQ(lines.size(), c.lines);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("is the key of"), std::string::npos) << line;
        e.reset();
        std::filesystem::remove_all(dir_);
    }
}

// Saving may add keys only under its own prefix and must not change a value the game stored.
TEST_F(PlayerSettingsTest, TheGamesOwnKeysAreLeftAlone) {
    auto e = engine();
    e->prefs().set_int("isSound", 0);
    PlayerSettings{}.save(e->prefs());
    EXPECT_EQ(e->prefs().get_int("isSound"), 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // key begins with the prefix.
    for (const std::string& key : e->prefs().keys())
        EXPECT_TRUE(key == "isSound" || key.rfind("limo.settings.", 0) == 0) << key;
}

}  // namespace
}  // namespace limo::render
