/*
 * Runs SoundCues through scripted two-second drives and checks which effects come out. A case
 * supplies the input for each frame and the game events that precede it; the parameterised test
 * passes those events to hear, then calls update, which reports to a Recorder. The Recorder
 * gathers calls over the whole run, so the cue list and the squeal are judged only after the last
 * frame. A separate test checks the engine sound across a change from driving to not driving.
 */
#include "platform/render/sound_cues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace limo::render {
namespace {

// Records what it is asked to play.
struct Recorder : EffectsOut {
    std::vector<std::string> cues;
    // Holds only the latest call's state, so a test can see the engine switch off again.
    bool engine_running = false;
    // A peak, not the last value, so a squeal that fades before the run ends still counts.
    float loudest_squeal = 0;
    void cue(Cue c) override { cues.push_back(cue_name(c)); }
    void engine(bool running, float, float) override { engine_running = running; }
    void squeal(float amount) override { loudest_squeal = std::max(loudest_squeal, amount); }
};

// 120 frames of this length make two seconds.
constexpr float kDt = 1.0f / 60;

using media::GameEvent;

struct CueCase {
    const char* what;
    // The input at frame i of 120.
    std::function<CueInput(int)> at;
    // The exact names in order, repeats included; empty means that no cue may play.
    std::vector<std::string> cues;
    bool squeals;
    // What the game publishes before frame i's update (none: nothing).
    std::function<std::vector<GameEvent>(int)> events = [](int) { return std::vector<GameEvent>{}; };
};

// Speed is in m/s and heading in radians. driving(0) is a car standing still, which differs from a
// plain CueInput{}, where nobody drives.
CueInput driving(float speed, float heading = 0) {
    CueInput in;
    in.driving = true;
    in.speed = speed;
    in.heading = heading;
    return in;
}

// The game says `event` at frame `frame`.
std::function<std::vector<GameEvent>(int)> at_frame(int frame, std::vector<GameEvent> events) {
    // Captures by copy, because the returned function outlives this call's parameters.
    return [=](int i) { return i == frame ? events : std::vector<GameEvent>{}; };
}

class SoundCuesCase : public ::testing::TestWithParam<CueCase> {};

TEST_P(SoundCuesCase, PlaysOnItsEventOnly) {
    SoundCues cues;
    Recorder out;
    for (int i = 0; i < 120; ++i) {
        // Events go in before the same frame's update. In the bump case the speed drops at frame
        // 60 and the game's Crash arrives at frame 62, about 0.03 s later, and the two must give
        // one cue.
        for (GameEvent e : GetParam().events(i)) cues.hear(e);
        cues.update(GetParam().at(i), kDt, out);
    }
    EXPECT_EQ(out.cues, GetParam().cues) << GetParam().what;
    // Amounts up to 0.05 count as silence. The gentle bend pulls 15 * 0.2 = 3 m/s² sideways and
    // must stay below that.
    EXPECT_EQ(out.loudest_squeal > 0.05f, GetParam().squeals) << GetParam().what;
}

// The crash cases rest on how fast speed is lost: the wall takes 14.5 m/s in one frame, while
// braking takes 0.125 m/s a frame, or 7.5 m/s², and must stay silent.
INSTANTIATE_TEST_SUITE_P(
    Events, SoundCuesCase,
    ::testing::Values(CueCase{"cruising", [](int) { return driving(15); }, {}, false},
                      CueCase{"a wall stops the car at once",
                              [](int i) { return driving(i < 60 ? 15.0f : 0.5f); },
                              {"crash"},
                              false},
                      CueCase{"the game says the car crashed",
                              [](int) { return driving(15); },
                              {"crash"},
                              false,
                              at_frame(30, {GameEvent::Crash, GameEvent::LevelFailed})},
                      CueCase{"the game's crash right after the bump is the same crash",
                              [](int i) { return driving(i < 60 ? 15.0f : 0.5f); },
                              {"crash"},
                              false,
                              at_frame(62, {GameEvent::Crash})},
                      CueCase{"braking to a stop over two seconds",
                              [](int i) { return driving(std::max(0.0f, 15 - i * 0.125f)); },
                              {},
                              false},
                      // 15 m/s turning at 1.2 rad/s: 18 m/s² sideways.
                      CueCase{"a hard corner", [](int i) { return driving(15, 1.2f * i * kDt); }, {}, true},
                      CueCase{"a gentle bend", [](int i) { return driving(15, 0.2f * i * kDt); }, {}, false},
                      CueCase{"the gauge ticks and fills",
                              [](int) { return driving(0); },
                              {"gauge tick", "gauge tick", "gauge full"},
                              false,
                              [](int i) {
                                  if (i == 10 || i == 20) return std::vector{GameEvent::GaugeTick};
                                  if (i == 30) return std::vector{GameEvent::GaugeFull};
                                  return std::vector<GameEvent>{};
                              }},
                      CueCase{"getting in and out",
                              [](int i) { return i >= 40 && i < 80 ? driving(0) : CueInput{}; },
                              {"door", "door"},
                              false,
                              [](int i) {
                                  // The door events fall on the frames where driving starts and
                                  // stops; exactly two cues are expected, so the change of input
                                  // must add none itself.
                                  if (i == 40) return std::vector{GameEvent::DoorClosed};
                                  if (i == 80) return std::vector{GameEvent::DoorOpened};
                                  return std::vector<GameEvent>{};
                              }},
                      CueCase{"the passengers get in",
                              [](int) { return driving(0); },
                              {"pick-up"},
                              false,
                              at_frame(50, {GameEvent::PassengerIn})},
                      CueCase{"a ring and the level's end add nothing",
                              [](int) { return driving(0); },
                              {},
                              false,
                              at_frame(50, {GameEvent::PhoneRinging, GameEvent::LevelComplete})}));

TEST(SoundCues, TheEngineRunsOnlyWhileDriving) {
    SoundCues cues;
    Recorder out;
    cues.update(driving(3), kDt, out);
    EXPECT_TRUE(out.engine_running);
    // The same Recorder still holds true here, so the check below passes only if this update
    // reports the engine as stopped.
    cues.update(CueInput{}, kDt, out);
    EXPECT_FALSE(out.engine_running);
}

}  // namespace
}  // namespace limo::render
