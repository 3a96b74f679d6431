/*
 * Turns a list of named arguments into a straight-line move and plays it frame by frame. move_to
 * reuses a tween already on the object or adds one, then configure settles the target, duration
 * and loop type. on_frame works out the position from the total elapsed time, not from the
 * previous position, so frame length does not bend the path. Configuring again restarts the clock
 * from where the object now stands.
 */
#include "platform/packages/move_tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/engine.h"

namespace limo::packages {

namespace {

// A string gives nullopt, which configure rejects for every argument but looptype.
std::optional<double> number(const TweenValue& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

MoveTween& MoveTween::move_to(engine::GameObject& object, const TweenArgs& args) {
    MoveTween* tween = object.get_component<MoveTween>();
    if (!tween) tween = &object.add_component<MoveTween>();
    tween->configure(args);
    return *tween;
}

void MoveTween::configure(const TweenArgs& args) {
    from_ = object().position();
    to_ = from_;
    loop_ = LoopType::None;
    delay_ = 0;
    elapsed_ = 0;
    std::optional<double> speed, time;
    for (const auto& [name, value] : args) {
        std::optional<double> n = number(value);
        const std::string* text = std::get_if<std::string>(&value);
        if (name == "looptype") {
            std::string type = text ? lower(*text) : "";
            if (type == "none")
                loop_ = LoopType::None;
            else if (type == "loop")
                loop_ = LoopType::Loop;
            else if (type == "pingpong")
                loop_ = LoopType::PingPong;
            else
                log("MoveTween: looptype must be none, loop or pingpong; ignored");
            continue;
        }
        if (!n) {
            log("MoveTween: argument \"" + name + "\" needs a number; ignored");
            continue;
        }
        if (name == "x")
            to_.x = float(*n);
        else if (name == "y")
            to_.y = float(*n);
        else if (name == "z")
            to_.z = float(*n);
        else if (name == "speed")
            speed = *n;
        else if (name == "time")
            time = *n;
        else if (name == "delay")
            delay_ = std::max(0.0, *n);
        else
            log("MoveTween: unknown argument \"" + name + "\"; ignored");
    }
    // Measured after the loop because the axes may come after speed in the list. A given time wins
    // over speed; speed 4 over distance 2 lasts 0.5 seconds.
    const double distance = engine::distance(from_, to_);
    if (time)
        duration_ = std::max(0.0, *time);
    else if (speed && *speed > 0)
        duration_ = distance / *speed;
    else
        duration_ = 1.0;
    running_ = true;
}

void MoveTween::on_frame() {
    if (!running_) return;
    elapsed_ += engine().time().delta;
    const double t = elapsed_ - delay_;
    if (t < 0) return;
    // A zero duration counts as complete, which avoids dividing by zero and puts the object at the
    // target.
    double phase = duration_ > 0 ? t / duration_ : 1.0;
    double along = 1.0;
    switch (loop_) {
        case LoopType::None:
            along = std::min(phase, 1.0);
            if (phase >= 1.0) running_ = false;
            break;
        case LoopType::Loop:
            along = duration_ > 0 ? phase - std::floor(phase) : 1.0;
            break;
        case LoopType::PingPong: {
            if (duration_ <= 0) break;
            // Phase 1.25 is a quarter of the way back, so along becomes 0.75.
            double cycle = std::fmod(phase, 2.0);
            along = cycle <= 1.0 ? cycle : 2.0 - cycle;
            break;
        }
    }
    object().set_position(engine::lerp(from_, to_, static_cast<float>(along)));
}

}  // namespace limo::packages
