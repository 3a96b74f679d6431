/*
 * Compares each frame's input with the one before and sends the resulting sounds to an EffectsOut.
 * The engine and squeal levels go out every frame, while cues fire on changes. After a reset the
 * first update only records its input, so a new scene triggers no cues by itself.
 */
#include "platform/render/sound_cues.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace limo::render {

namespace {

// The heading's change, wrapped to -pi..pi.
float turned(float from, float to) {
    constexpr float kPi = std::numbers::pi_v<float>;
    // From 3.0 to -3.0 the plain difference is -6; adding 2 pi gives about 0.28, the short way
    // round.
    float d = to - from;
    while (d > kPi) d -= 2 * kPi;
    while (d < -kPi) d += 2 * kPi;
    return d;
}

}  // namespace

const char* cue_name(Cue cue) {
    switch (cue) {
        case Cue::Crash:
            return "crash";
        case Cue::GaugeTick:
            return "gauge tick";
        case Cue::GaugeFull:
            return "gauge full";
        case Cue::Door:
            return "door";
        case Cue::PickUp:
            return "pick-up";
    }
    return "";
}

// The clock and the last crash time are kept, so since_crash carries on across scenes.
void SoundCues::reset() {
    started_ = false;
    speeds_.clear();
}

void SoundCues::update(const CueInput& in, float dt, EffectsOut& out) {
    time_ += std::max(dt, 0.0f);
    out.engine(in.driving && !in.quiet, in.speed, in.throttle);
    if (!started_) {
        started_ = true;
        last_ = in;
        out.squeal(0);
        return;
    }

    float squeal = 0;
    if (in.driving && last_.driving && dt > 0) {
        // At 20 m/s, turning 0.01 radians in 0.02 s gives 10 m/s², and so a squeal of (10 - 7) / 8
        // = 0.375.
        const float sideways = std::abs(in.speed * turned(last_.heading, in.heading) / dt);
        if (std::abs(in.speed) > 6) squeal = std::clamp((sideways - kSquealFrom) / 8.0f, 0.0f, 1.0f);
        // Adding the current speed before pruning means the search below always has an entry.
        speeds_.emplace_back(time_, std::abs(in.speed));
        while (!speeds_.empty() && speeds_.front().first < time_ - kCrashWindow) speeds_.pop_front();
        const float fastest = std::max_element(speeds_.begin(), speeds_.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->second;
        // Falling from 15 to 8 m/s within the window loses 7 and counts as a crash. The one-second
        // gap, shared with the game's own crash flag below, keeps one impact from sounding twice.
        if (fastest - std::abs(in.speed) > kCrashSpeedLoss && time_ - last_crash_ > 1.0) {
            last_crash_ = time_;
            speeds_.clear();
            out.cue(Cue::Crash);
        }
    } else {
        speeds_.clear();
    }
    if (in.crashed && !last_.crashed && time_ - last_crash_ > 1.0) {
        last_crash_ = time_;
        out.cue(Cue::Crash);
    }
    out.squeal(in.quiet ? 0 : squeal);

    // Getting in or out: the player changes from walking to driving or back.
    if ((in.driving && last_.on_foot) || (in.on_foot && last_.driving)) out.cue(Cue::Door);

    // Only a rising fill sounds: 0.19 to 0.21 ticks once, and reaching full chimes in place of the
    // tick.
    if (in.gauge && last_.gauge && *in.gauge > *last_.gauge) {
        if (*in.gauge >= 0.999f && *last_.gauge < 0.999f)
            out.cue(Cue::GaugeFull);
        else if (std::floor(*in.gauge * 10) > std::floor(*last_.gauge * 10))
            out.cue(Cue::GaugeTick);
    }

    // A passenger who walked up to the car is gone into it.
    if (in.walkers < last_.walkers && in.driving) out.cue(Cue::PickUp);
    last_ = in;
}

}  // namespace limo::render
