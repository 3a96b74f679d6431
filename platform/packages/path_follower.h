#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace limo::engine {
class GameObject;
}

namespace limo::packages {

// Walks its object along a path of world points at `speed` once started, facing along the path, and
// raises its end-of-path event once when it reaches the last point.
class PathFollower : public engine::Component {
  public:
    struct Command {
        std::string name;
        std::function<void()> action;
    };

    std::vector<engine::Vec3> points;
    float speed = 2.0f;  // units per second of game time
    bool face_along_path = true;
    bool start_on_enable = false;
    std::vector<Command> on_path_end;  // commands bound by the scene

    // Takes the points from the positions of `path`'s children, in order.
    void set_points_from(const engine::GameObject& path);
    // Binds a command to the end-of-path event.
    PathFollower& bind_end(std::string name, std::function<void()> action);

    // Starts walking from the object's current position towards point 0, then the rest.
    void start();
    void stop();
    bool running() const { return running_; }
    bool finished() const { return finished_; }
    // Index of the point it walks towards.
    std::size_t next_point() const { return next_; }

    void on_enabled() override;
    void on_frame() override;

  private:
    bool running_ = false;
    bool finished_ = false;
    std::size_t next_ = 0;
};

}  // namespace limo::packages
