/*
 * Passes a component's delayed calls, routines and log lines on to its engine, which it reaches
 * through object_. The component must be attached to an object before any of these calls, since
 * engine() follows that pointer unchecked.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace limo::engine {

Engine& Component::engine() const {
    return object_->engine();
}

void Component::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Before creation only the flag changes; the engine reads it when it creates the component and
    // runs on_enabled then.
    if (object_ && created_ && !destroyed_) engine().component_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

void Component::invoke(std::string name, double seconds, std::function<void()> fn) {
    engine().schedule_delayed(*this, std::move(name), seconds, std::move(fn));
}

void Component::cancel_invoke(std::string_view name) {
    engine().cancel_delayed(*this, name);
}

void Component::cancel_all_invokes() {
    engine().cancel_all_delayed(*this);
}

bool Component::is_invoking(std::string_view name) const {
    return engine().has_delayed(*this, name);
}

RoutineId Component::start_routine(Routine routine) {
    return engine().start_routine(*this, std::move(routine));
}

void Component::stop_routine(RoutineId id) {
    engine().stop_routine(id);
}

void Component::stop_all_routines() {
    // A copy, because stopping a routine can erase its id from routines_ during the loop.
    auto ids = routines_;
    for (RoutineId id : ids) engine().stop_routine(id);
}

bool Component::routine_running(RoutineId id) const {
    return engine().routine_running(id);
}

void Component::log(std::string_view line) const {
    engine().log().write(line);
}

}  // namespace limo::engine
