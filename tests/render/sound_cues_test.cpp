/*
 * Feeds SoundCues made-up game states frame by frame, with no window or sound device, and checks
 * what it asks to be played. A case maps a frame number to the input of that frame; the
 * parameterised test runs it for two seconds, while the recorder keeps the cues in the order they
 * come. SoundCues works from the change between frames, so a case needs its own SoundCues and must
 * pass its frames in order.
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
    // Holds the latest report, not whether the engine ever ran, so that the last test can see it
    // stop.
    bool engine_running = false;
    float loudest_squeal = 0;
    void cue(Cue c) override { cues.push_back(cue_name(c)); }
    void engine(bool running, float, float) override { engine_running = running; }
    void squeal(float amount) override { loudest_squeal = std::max(loudest_squeal, amount); }
};

constexpr float kDt = 1.0f / 60;

struct CueCase {
    const char* what;
    // The input at frame i of 120.
    std::function<CueInput(int)> at;
    // The whole list in order: a repeated or an extra cue fails the case as much as a missing one.
    std::vector<std::string> cues;
    bool squeals;
};

CueInput driving(float speed, float heading = 0) {
    CueInput in;
    in.driving = true;
    in.speed = speed;
    in.heading = heading;
    return in;
}

class SoundCuesCase : public ::testing::TestWithParam<CueCase> {};

TEST_P(SoundCuesCase, PlaysOnItsEventOnly) {
    SoundCues cues;
    Recorder out;
    for (int i = 0; i < 120; ++i) cues.update(GetParam().at(i), kDt, out);
    EXPECT_EQ(out.cues, GetParam().cues) << GetParam().what;
    EXPECT_EQ(out.loudest_squeal > 0.05f, GetParam().squeals) << GetParam().what;
}

// What tells the wall from the brakes is the drop per frame: 15 to 0.5 takes off 14.5 m/s at once,
// braking 0.125 m/s a frame, which is 7.5 m/s². The gentle bend makes 15 x 0.2 = 3 m/s² sideways,
// too little to squeal.
INSTANTIATE_TEST_SUITE_P(
    Events, SoundCuesCase,
    ::testing::Values(CueCase{"cruising", [](int) { return driving(15); }, {}, false},
                      CueCase{"a wall stops the car at once",
                              [](int i) { return driving(i < 60 ? 15.0f : 0.5f); },
                              {"crash"},
                              false},
                      CueCase{"the game says the car crashed",
                              [](int i) {
                                  CueInput in = driving(15);
                                  // Stays true from frame 30 to 119, yet one crash is expected:
                                  // the cue belongs to the change, not to the state.
                                  in.crashed = i >= 30;
                                  return in;
                              },
                              {"crash"},
                              false},
                      CueCase{"braking to a stop over two seconds",
                              [](int i) { return driving(std::max(0.0f, 15 - i * 0.125f)); },
                              {},
                              false},
                      // 15 m/s turning at 1.2 rad/s: 18 m/s² sideways.
                      CueCase{"a hard corner", [](int i) { return driving(15, 1.2f * i * kDt); }, {}, true},
                      CueCase{"a gentle bend", [](int i) { return driving(15, 0.2f * i * kDt); }, {}, false},
                      CueCase{"the gauge fills to the top",
                              [](int i) {
                                  CueInput in = driving(0);
                                  // Rises by 0.01 a frame, reaches 1 at frame 100 and stays there:
                                  // nine ticks on the way, then a single "gauge full" that must
                                  // not repeat in the last 20 frames.
                                  in.gauge = std::min(1.0f, i / 100.0f);
                                  return in;
                              },
                              {"gauge tick", "gauge tick", "gauge tick", "gauge tick", "gauge tick",
                               "gauge tick", "gauge tick", "gauge tick", "gauge tick", "gauge full"},
                              false},
                      CueCase{"getting in and out",
                              [](int i) {
                                  CueInput in;
                                  // On foot up to frame 39, in the car from 40 to 79, on foot
                                  // again from 80: two changes, two doors, and none for the state
                                  // it starts in.
                                  in.on_foot = i < 40 || i >= 80;
                                  in.driving = !in.on_foot;
                                  return in;
                              },
                              {"door", "door"},
                              false},
                      CueCase{"a passenger gets in",
                              [](int i) {
                                  CueInput in = driving(0);
                                  in.walkers = i < 50 ? 2 : 1;
                                  return in;
                              },
                              {"pick-up"},
                              false}));

TEST(SoundCues, TheEngineRunsOnlyWhileDriving) {
    SoundCues cues;
    Recorder out;
    cues.update(driving(3), kDt, out);
    EXPECT_TRUE(out.engine_running);
    CueInput walking;
    walking.on_foot = true;
    cues.update(walking, kDt, out);
    EXPECT_FALSE(out.engine_running);
}

}  // namespace
}  // namespace limo::render
