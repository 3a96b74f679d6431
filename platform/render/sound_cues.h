#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/game_events.h"

namespace limo::render {

// The sounds the window adds to the game's own, each on its event.
enum class Cue { Crash, GaugeTick, GaugeFull, Door, PickUp };
const char* cue_name(Cue cue);

// Where the added sounds go: the window's mixer, or a recorder in tests.
class EffectsOut {
  public:
    virtual ~EffectsOut() = default;
    virtual void cue(Cue cue) = 0;
    // The engine's loop while the player drives: follows the speed (m/s) and the throttle (0..1).
    virtual void engine(bool running, float speed, float throttle) = 0;
    // Tyre squeal, 0 (none) to 1 (hard cornering).
    virtual void squeal(float amount) = 0;
    // A clip the game itself played (after the sound switch had its say), for listeners.
    virtual void source_played(const std::string& /*clip*/) {}
};

// What the cues follow each frame, read from what the camera follows.
struct CueInput {
    bool driving = false;  // the camera follows a car the player drives
    float speed = 0;       // the car's speed, m/s
    float heading = 0;     // the car's heading, radians
    float throttle = 0;    // 0..1
    bool quiet = false;    // the game stands still (paused, an ad over it): no engine, no squeal
};

// Turns what the game says happened, and the driven car's motion, into added sounds: a crash is the game
// saying so or a sudden loss of speed, squeal is hard cornering (speed times turning rate), the gauge
// ticks and chimes as the game says, a door sounds when the player gets in or out, a chime when the
// passengers get in.
class SoundCues {
  public:
    // An event the game published; its sound plays at the next update.
    void hear(media::GameEvent event) { heard_.push_back(event); }
    void update(const CueInput& in, float dt, EffectsOut& out);
    // Forgets the last frame (a new scene).
    void reset();
    // Seconds since the last crash (large when none).
    double since_crash() const { return time_ - last_crash_; }

    static constexpr float kCrashSpeedLoss = 6.0f;  // m/s lost within kCrashWindow
    static constexpr float kCrashWindow = 0.15f;    // seconds
    static constexpr float kSquealFrom = 7.0f;      // m/s² of sideways acceleration

  private:
    bool started_ = false;
    CueInput last_;
    double time_ = 0;
    double last_crash_ = -1e9;
    std::deque<std::pair<double, float>> speeds_;  // recent (time, speed) while driving
    std::vector<media::GameEvent> heard_;          // since the last update
    void crash(EffectsOut& out);
};

}  // namespace limo::render
