#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace limo::engine {
class GameObject;
}

namespace limo::packages {

using TweenValue = std::variant<int, float, double, std::string>;
// Named arguments, in the order given: {{"x", 1.2f}, {"y", 1.2f}, {"speed", 4}, {"looptype", "pingpong"}}.
using TweenArgs = std::vector<std::pair<std::string, TweenValue>>;

// Moves its object's world position to a target in game time. Arguments: "x", "y", "z" (target; an
// axis not given keeps its start value), "speed" (units per second) or "time" (seconds), "delay"
// (seconds), "looptype" ("none", "loop": jump back and go again, "pingpong": back and forth forever).
// A malformed argument is logged once and ignored.
class MoveTween : public engine::Component {
  public:
    enum class LoopType { None, Loop, PingPong };

    // Starts a move tween on `object` from where it stands now; an earlier tween of the object is replaced.
    static MoveTween& move_to(engine::GameObject& object, const TweenArgs& args);

    engine::Vec3 start_position() const { return from_; }
    engine::Vec3 target_position() const { return to_; }
    LoopType loop_type() const { return loop_; }
    double duration() const { return duration_; }
    bool running() const { return running_; }
    void stop() { running_ = false; }
    void time_state(std::vector<double>& out) const override { out.push_back(elapsed_); }

    void on_frame() override;

  private:
    void configure(const TweenArgs& args);

    engine::Vec3 from_;
    engine::Vec3 to_;
    LoopType loop_ = LoopType::None;
    double duration_ = 1.0;
    double delay_ = 0;
    double elapsed_ = 0;
    bool running_ = false;
};

}  // namespace limo::packages
