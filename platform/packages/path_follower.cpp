/*
 * Moves an object through a list of points by spending a distance budget each frame, which may
 * carry it past several points at once. start resets progress to the first point; when on_frame
 * runs out of points, it ends the walk and runs the bound commands.
 */
#include "platform/packages/path_follower.h"

#include "platform/engine/engine.h"

namespace limo::packages {

void PathFollower::set_points_from(const engine::GameObject& path) {
    points.clear();
    for (const engine::GameObject* child : path.children()) points.push_back(child->position());
}

PathFollower& PathFollower::bind_end(std::string name, std::function<void()> action) {
    on_path_end.push_back({std::move(name), std::move(action)});
    return *this;
}

void PathFollower::start() {
    running_ = true;
    finished_ = false;
    next_ = 0;
}

void PathFollower::stop() {
    running_ = false;
}

void PathFollower::on_enabled() {
    // Enabling restarts a stopped walk from point 0, but not a finished one.
    if (start_on_enable && !running_ && !finished_) start();
}

void PathFollower::on_frame() {
    if (!running_) return;
    engine::GameObject& o = object();
    float budget = speed * static_cast<float>(engine().time().delta);
    engine::Vec3 at = o.position();
    engine::Vec3 heading;
    while (budget > 0 && next_ < points.size()) {
        engine::Vec3 to_point = points[next_] - at;
        float d = to_point.length();
        if (d > 1e-6f) heading = to_point / d;
        if (d <= budget) {
            at = points[next_];
            // With budget 1 and a point 0.4 away, 0.6 is left for the next leg.
            budget -= d;
            ++next_;
        } else {
            at += heading * budget;
            budget = 0;
        }
    }
    // A purely vertical or absent heading leaves the rotation alone.
    if (face_along_path && (heading.x != 0 || heading.z != 0))
        o.set_position_and_rotation(at, engine::Quat::look_along(heading));
    else
        o.set_position(at);
    if (next_ < points.size()) return;
    // Settled before the commands run, so a start() made by one is not overwritten.
    running_ = false;
    finished_ = true;
    // A command may start another walk or hide this object; run a copy.
    auto commands = on_path_end;
    for (auto& command : commands)
        if (command.action) command.action();
}

}  // namespace limo::packages
