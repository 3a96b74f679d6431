#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace limo::physics {
class Collider;
struct Collision;
}  // namespace limo::physics

namespace limo::engine {

class Engine;
class GameObject;
class Routine;
using RoutineId = std::uint64_t;

// Base of every component. A component overrides only the hooks it needs; the engine calls them in the
// order written down in engine.h. Copying a component (when a template is cloned) copies its fields and
// its enabled switch, never its runtime state.
class Component {
  public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& object() const { return *object_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    // Switches the component on or off; runs the enabled/disabled hook when its object is active.
    void set_enabled(bool on);
    // True when the component is enabled and its object is active in the scene.
    bool is_active_and_enabled() const;
    bool was_created() const { return created_; }
    bool was_started() const { return started_; }

    // Adds the values this component keeps that move with game time (a count-down, a tween's clock) to
    // `out`, for a hash of the run's state; most components keep none beyond their object's pose.
    virtual void time_state(std::vector<double>& out) const { (void)out; }

    // Lifecycle hooks, called by the engine and by the physics world.
    virtual void on_created() {}
    virtual void on_enabled() {}
    virtual void on_started() {}
    virtual void on_frame() {}
    virtual void on_trigger_enter(physics::Collider& /*other*/) {}
    virtual void on_trigger_stay(physics::Collider& /*other*/) {}
    virtual void on_trigger_exit(physics::Collider& /*other*/) {}
    virtual void on_collision(const physics::Collision& /*collision*/) {}
    virtual void on_disabled() {}
    virtual void on_destroyed() {}

    // Runs `fn` once `seconds` of game time have passed, on a later frame. Runs even if the object has
    // been deactivated or the component disabled meanwhile; dropped when the component is destroyed.
    void invoke(std::string name, double seconds, std::function<void()> fn);
    // Cancels every pending delayed call of that name.
    void cancel_invoke(std::string_view name);
    void cancel_all_invokes();
    bool is_invoking(std::string_view name) const;

    // Starts a timed routine: it runs at once up to its first suspension. It stops when the object is
    // deactivated or destroyed.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    bool routine_running(RoutineId id) const;

    // Writes one line to the debug log.
    void log(std::string_view line) const;

  private:
    friend class Engine;
    friend class GameObject;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool wants_frame_ = false;
    std::uint64_t creation_index_ = 0;
    std::size_t created_place_ = 0;  // places in the engine's lists
    std::size_t ticking_place_ = 0;
    std::vector<RoutineId> routines_;
};

}  // namespace limo::engine
