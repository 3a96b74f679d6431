// The added sounds in the real game, each on its event: the window's listener records what the mixer is
// asked to play (the window tests run without a sound device).
#include "platform/render/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/packages/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "tests/render/game_window.h"

namespace limo::render {
namespace {

using namespace limo::render::window_testing;

struct Recorder : EffectsOut {
    std::vector<std::string> cues;
    std::vector<std::string> clips;
    bool engine_ran = false;
    float loudest_squeal = 0;
    void cue(Cue c) override { cues.push_back(cue_name(c)); }
    void engine(bool running, float, float) override { engine_ran = engine_ran || running; }
    void squeal(float amount) override { loudest_squeal = std::max(loudest_squeal, amount); }
    void source_played(const std::string& clip) override { clips.push_back(clip); }
    int count(const std::string& cue) const {
        return static_cast<int>(std::count(cues.begin(), cues.end(), cue));
    }
    bool played(const std::string& clip) const {
        return std::find(clips.begin(), clips.end(), clip) != clips.end();
    }
};

class GameSoundTest : public GameWindowTest {
  protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (!window_) return;
        window_->listen_to_sounds(&heard_);
        window_->set_size(320, 180);  // small pictures: every frame here goes through the window
    }
    void TearDown() override {
        if (window_) window_->listen_to_sounds(nullptr);
    }
    void steps(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) window_->step(kFrame);
    }
    Recorder heard_;
};

TEST_F(GameSoundTest, DrivingRunsTheEngineAHardCornerSquealsAndAWallCrashesAndShakes) {
    start_level(4);
    window_->send_key(media::Key::Up, true);
    steps(1.5);
    EXPECT_TRUE(heard_.engine_ran);
    EXPECT_EQ(heard_.count("crash"), 0) << "accelerating is no crash";
    // Spun hard at speed: the tyres squeal.
    auto& car = player_car();
    auto* body = car.object().get_component<physics::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->set_angular_velocity({0, 2.5f, 0});
    steps(0.3);
    EXPECT_GT(heard_.loudest_squeal, 0.05f);
    // Flung sideways at 25 m/s into whatever stands beside the road: a crash.
    for (int i = 0; i < 60 * 6 && heard_.count("crash") == 0; ++i) {
        if (i % 30 == 0) body->set_velocity(car.object().rotation().forward() * 25.0f);
        window_->step(kFrame);
    }
    window_->send_key(media::Key::Up, false);
    EXPECT_EQ(heard_.count("crash"), 1);
    EXPECT_TRUE(window_->shaking()) << "a crash shakes the camera";
    // A wall is no crash by the level's own rule (that one shows the failure panel: window_hooks_test),
    // so the drive goes on, the shake already over.
    window_->set_size(1280, 720);
    steps(1);
    EXPECT_FALSE(window_->shaking()) << "the shake is brief";
    shot("after_wall_crash");
}

TEST_F(GameSoundTest, TheGaugeTicksAndChimesAPassengerGettingInChimesAndTheRingtoneObeysTheSoundSwitch) {
    sound_switch_ = false;
    start_level(1);
    steps(5.5);  // the phone rings five seconds in
    EXPECT_FALSE(heard_.played("ringtone")) << "the sound switch is off";
    run("click _PickCall");
    steps(1.5);
    run("click _ConfirmCall");
    for (int i = 0; i < 4; ++i) {
        run("teleport car trigger");
        steps(0.05);
    }
    // The refuel stop's fill, then the pick-up's: the two campers walk up and get in.
    run("teleport car zone");
    steps(6);
    EXPECT_GE(heard_.count("gauge tick"), 5);
    EXPECT_EQ(heard_.count("gauge full"), 1);
    run("click _Refuel");
    run("teleport car zone");
    steps(9);
    EXPECT_EQ(heard_.count("gauge full"), 2);
    EXPECT_GE(heard_.count("pick-up"), 1) << "the campers walked up and got in";

    heard_ = {};
    sound_switch_ = true;
    start_level(4);
    steps(5.5);
    EXPECT_TRUE(heard_.played("ringtone"));
}

TEST_F(GameSoundTest, GettingInSoundsTheDoor) {
    start_level(0);
    run("click _Intrect");
    steps(1);
    run("teleport walker car");
    steps(kFrame);
    run("click Tavik_UIInteractionButton");
    steps(1);
    EXPECT_EQ(heard_.count("door"), 1);
}

}  // namespace
}  // namespace limo::render
