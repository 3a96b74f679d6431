#include "platform/render/sound_cues.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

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

// The added sound of what the game says happened, when it has one of its own here (a crash has its own
// rule; the ringtone is the game's clip; the level's end has its panel).
std::optional<Cue> cue_for(media::GameEvent event) {
    switch (event) {
        case media::GameEvent::GaugeTick:
            return Cue::GaugeTick;
        case media::GameEvent::GaugeFull:
            return Cue::GaugeFull;
        case media::GameEvent::DoorOpened:
        case media::GameEvent::DoorClosed:
            return Cue::Door;
        case media::GameEvent::PassengerIn:
            return Cue::PickUp;
        case media::GameEvent::Crash:
        case media::GameEvent::PhoneRinging:
        case media::GameEvent::LevelComplete:
        case media::GameEvent::LevelFailed:
            break;
    }
    return std::nullopt;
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

void SoundCues::crash(EffectsOut& out) {
    // A crash the game reports just after the bump that was one is the same crash.
    if (time_ - last_crash_ <= 1.0) return;
    last_crash_ = time_;
    speeds_.clear();
    out.cue(Cue::Crash);
}

void SoundCues::update(const CueInput& in, float dt, EffectsOut& out) {
    time_ += std::max(dt, 0.0f);
    out.engine(in.driving && !in.quiet, in.speed, in.throttle);
    const auto heard = std::exchange(heard_, {});
    for (media::GameEvent e : heard) {
        if (e == media::GameEvent::Crash)
            crash(out);
        else if (auto c = cue_for(e))
            out.cue(*c);
    }
    if (!started_) {
        started_ = true;
        last_ = in;
        out.squeal(0);
        return;
    }

    float squeal = 0;
    if (in.driving && last_.driving && dt > 0) {
        const float sideways = std::abs(in.speed * turned(last_.heading, in.heading) / dt);
        if (std::abs(in.speed) > 6) squeal = std::clamp((sideways - kSquealFrom) / 8.0f, 0.0f, 1.0f);
        speeds_.emplace_back(time_, std::abs(in.speed));
        while (!speeds_.empty() && speeds_.front().first < time_ - kCrashWindow) speeds_.pop_front();
        const float fastest = std::max_element(speeds_.begin(), speeds_.end(), [](auto& a, auto& b) {
                                  return a.second < b.second;
                              })->second;
        if (fastest - std::abs(in.speed) > kCrashSpeedLoss) crash(out);
    } else {
        speeds_.clear();
    }
    out.squeal(in.quiet ? 0 : squeal);
    last_ = in;
}

}  // namespace limo::render
