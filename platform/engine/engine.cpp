#include "platform/engine/engine.h"

#include <fmt/format.h>
#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <mutex>

namespace limo::engine {

namespace {
// Game time is summed frame by frame in double precision; this absorbs the rounding of that sum so a
// wait of exactly 2 s does not slip by one frame.
constexpr double kTimeEpsilon = 1e-9;

// Objects of a subtree in pre-order.
void collect(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (auto* c : root.children()) collect(*c, out);
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), scenes_(*this) {
    if (options_.attach_log) options_.attach_log(log_);
    prefs_ = std::make_unique<Prefs>(options_.prefs_path, log_);
}

Engine::~Engine() {
    // Scenes go while the routines and services still exist, so whatever their teardown reaches is
    // still there.
    scenes_.unload_all();
    // The coroutines are held by plain handles, so those left over have to be destroyed by hand.
    for (auto& [id, st] : routines_) st.handle.destroy();
    routines_.clear();
    // service_order_ is then emptied from the back, so its last entry goes first.
    services_.clear();
    while (!service_order_.empty()) service_order_.pop_back();
}

void Engine::set_time_scale(float scale) {
    // A negative scale becomes 0: game time can stand still but not run backwards.
    time_.time_scale = std::max(0.0f, scale);
}

void Engine::run_frames(int count) {
    for (int i = 0; i < count; ++i) frame(kHeadlessFrame);
}

void Engine::frame(double unscaled_seconds) {
    time_.frame++;
    time_.unscaled_delta = unscaled_seconds;
    time_.unscaled_time += unscaled_seconds;
    // Only delta and time are scaled: at a scale of 0.5, a frame of 0.02 s adds 0.02 to
    // unscaled_time and 0.01 to time.
    time_.delta = unscaled_seconds * time_.time_scale;
    time_.time += time_.delta;
    in_frame_ = true;

    // 1. Scene changes happen here and nowhere else, so no component sees a half-swapped world.
    scenes_.activate_pending();

    // 2. Results handed over by other threads.
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard lock(queue_mutex_);
        // Swapping lets the functions run without the lock, so one that calls post does not
        // deadlock; what it posts waits for the next frame.
        queued.swap(queue_);
    }
    for (auto& fn : queued) fn();

    // 3. Start.
    start_pending();

    // 4. Fixed steps.
    fixed_accumulator_ += time_.delta;
    // A delta of two and a half steps runs two of them and leaves half a step for the next frame;
    // a short frame may run none.
    while (fixed_accumulator_ + kTimeEpsilon >= Time::kFixedStep) {
        fixed_accumulator_ -= Time::kFixedStep;
        for (auto& listener : fixed_listeners_) listener(Time::kFixedStep);
    }

    // 5. Frame tick.
    tick_components();

    // 6. Delayed calls, then routines.
    run_delayed();
    run_routines();

    // 7. Deletes last, so everything above could still reach what it destroyed this frame.
    destroy_pending_objects();

    // 8. Frame-end listeners.
    frame_end_listeners_->run();
    in_frame_ = false;
}

void Engine::post(std::function<void()> fn) {
    std::lock_guard lock(queue_mutex_);
    queue_.push_back(std::move(fn));
}

void Engine::add_fixed_step_listener(std::function<void(double)> fn) {
    fixed_listeners_.push_back(std::move(fn));
}

Subscription Engine::add_frame_end_listener(std::function<void()> fn) {
    return {frame_end_listeners_, frame_end_listeners_->add(std::move(fn))};
}

namespace {
// Holds an awaited outcome between its thread and the main thread.
struct AwaitedOutcome {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> outcome;
    bool waiting = true;
    std::uint64_t listener = 0;
};
}  // namespace

std::function<void(std::function<void()>)> Engine::post_awaited(std::chrono::steady_clock::duration longest) {
    // Here the outcome runs in whichever frame follows its arrival, so the frame depends on thread
    // timing.
    if (!options_.deterministic_loads) return [this](std::function<void()> fn) { post(std::move(fn)); };

    auto awaited = std::make_shared<AwaitedOutcome>();
    // Blocks the end of the frame until the outcome arrives or longest has passed. An outcome that
    // comes in time is posted here and runs in the following frame, however fast its thread was.
    awaited->listener = frame_end_listeners_->add([this, awaited, longest] {
        {
            std::unique_lock lock(awaited->mutex);
            // The condition is tested before sleeping, so an outcome that arrived earlier in the
            // frame is not missed.
            awaited->posted.wait_for(lock, longest, [&] { return !awaited->outcome.empty(); });
            // After a timeout this sends a late outcome straight to post, since nothing reads the
            // list again.
            awaited->waiting = false;
            for (auto& fn : awaited->outcome) post(std::move(fn));
            awaited->outcome.clear();
        }
        frame_end_listeners_->remove(awaited->listener);
    });
    return [this, awaited](std::function<void()> fn) {
        // Both sides take this mutex before the queue's mutex inside post; keep that order, or the
        // two threads can deadlock.
        std::lock_guard lock(awaited->mutex);
        if (!awaited->waiting) {
            post(std::move(fn));
            return;
        }
        awaited->outcome.push_back(std::move(fn));
        awaited->posted.notify_all();
    };
}

// ---- lifecycle -------------------------------------------------------------------------------------------

void Engine::create_component(Component& c) {
    c.created_ = true;
    c.creation_index_ = next_creation_index_++;
    findable_changed();
    created_.push_back(&c);
    to_start_.push_back(&c);
    if (c.wants_frame_) {
        ticking_.push_back(&c);
        ticks_.push_back(nullptr);  // not started yet
    }
    c.on_created();
}

void Engine::on_component_attached(Component& c) {
    GameObject& obj = c.object();
    // Creation is put off while a clone is being built, the scene is not loaded or the object is
    // hidden; activate_subtree or awaken_scene creates the component later.
    if (constructing_ > 0 || !obj.scene().loaded() || obj.destroy_pending() || !obj.active_in_hierarchy())
        return;
    create_component(c);
    // Read again because on_created may have switched off the component or hidden its object.
    if (c.enabled_ && obj.active_in_hierarchy()) c.on_enabled();
}

void Engine::activate_subtree(GameObject& root) {
    std::vector<GameObject*> objects;
    collect(root, objects);
    for (GameObject* o : objects) {
        if (!o->active_in_hierarchy()) continue;
        // Indexed against the current size, because a hook may add components and move the
        // vector's storage.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i].component;
            if (!o->active_in_hierarchy()) break;
            // Creation happens once, while on_enabled runs at each activation.
            if (!c.created_) create_component(c);
            if (c.enabled_ && !c.destroyed_ && o->active_in_hierarchy()) c.on_enabled();
        }
    }
}

void Engine::deactivate_subtree(GameObject& root) {
    std::vector<GameObject*> objects;
    collect(root, objects);
    for (GameObject* o : objects) {
        // Children that were hidden already were disabled when they were hidden.
        bool was_active = true;
        // The walk stops below root, whose own flag is not looked at. With A under root and B
        // under A, a hidden A makes B's walk find it off, and B is skipped.
        for (GameObject* p = o; p && p != &root; p = p->parent_)
            if (!p->active_self_) was_active = false;
        if (!was_active) continue;
        for (auto& slot : o->components_) {
            Component& c = *slot.component;
            if (!c.created_ || c.destroyed_) continue;
            // Routines stop even on a switched-off component, while on_disabled runs only on an
            // enabled one.
            auto ids = c.routines_;
            for (RoutineId id : ids) stop_routine(id);
            if (c.enabled_) c.on_disabled();
        }
    }
}

bool Engine::ticks_now(const Component& c) {
    return c.started_ && !c.destroyed_ && c.is_active_and_enabled();
}

void Engine::update_ticking(Component& c) {
    if (ticking_.holds(c)) ticks_[c.ticking_place_] = ticks_now(c) ? &c : nullptr;
}

void Engine::activity_changed(GameObject& root) {
    std::vector<GameObject*> objects;
    collect(root, objects);
    for (GameObject* o : objects)
        for (auto& slot : o->components_) update_ticking(*slot.component);
}

void Engine::component_enabled_changed(Component& c) {
    ++enabled_version_;
    update_ticking(c);
    if (!c.object().active_in_hierarchy() || !c.object().scene().loaded()) return;
    if (c.enabled_)
        c.on_enabled();
    else
        c.on_disabled();
}

void Engine::awaken_scene(Scene& scene) {
    scene.loaded_ = true;
    // A snapshot: a created hook may move its object to the kept-alive scene (taking it out of this list),
    // and objects made from here on run their hooks at once.
    std::vector<GameObject*> objects;
    objects.reserve(scene.objects_.size());
    for (auto& o : scene.objects_) objects.push_back(o.get());
    for (GameObject* o : objects) {
        if (!o->active_in_hierarchy() || o->destroy_pending()) continue;
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            Component& c = *o->components_[k].component;
            // An earlier hook may have created this component already, for example by activating
            // its object.
            if (c.created_ || !o->active_in_hierarchy()) continue;
            create_component(c);
            if (c.enabled_ && o->active_in_hierarchy()) c.on_enabled();
        }
    }
}

void Engine::start_pending() {
    const std::pair looking{findable_version_, enabled_version_};
    if (looking == start_looked_) return;
    start_looked_ = looking;
    for (std::size_t i = 0; i < to_start_.size(); ++i) {
        Component* c = to_start_[i];
        if (c->started_ || c->destroyed_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        update_ticking(*c);
        c->on_started();
    }
    std::erase_if(to_start_, [](Component* c) { return c->started_ || c->destroyed_; });
}

void Engine::tick_components() {
    // Components made during the ticks wait for the next frame (they have not started). One that a tick
    // enables or disables is seen as it is when its turn comes.
    const std::size_t count = ticks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = ticks_[i];
        assert(c == (ticking_.slot(i) && ticks_now(*ticking_.slot(i)) ? ticking_.slot(i) : nullptr));
        if (c) c->on_frame();
    }
}

// ---- cloning and destroying ------------------------------------------------------------------------------

GameObject& Engine::clone_tree(const GameObject& source, Scene& scene, GameObject* parent) {
    GameObject& copy = scene.make(source.name_, parent, false);
    copy.tag_ = source.tag_;
    copy.layer_ = source.layer_;
    copy.active_self_ = source.active_self_;
    copy.local_position_ = source.local_position_;
    copy.local_rotation_ = source.local_rotation_;
    copy.local_scale_ = source.local_scale_;
    for (auto& slot : source.components_) {
        // Each slot carries its clone function, which is handed to the copy so that it can be
        // cloned in turn.
        auto cloned = slot.clone(*slot.component);
        if (cloned) copy.attach(std::move(cloned), slot.clone, slot.component->wants_frame_);
    }
    for (auto* child : source.children_) clone_tree(*child, scene, &copy);
    return copy;
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    Scene* scene = scenes_.active() ? scenes_.active() : &scenes_.persistent();
    // Holds the hooks back until the whole tree is copied and placed, so on_created finds its
    // children and final position. A counter, so that nested holds add up.
    ++constructing_;
    GameObject& root = clone_tree(original, *scene, nullptr);
    --constructing_;
    root.set_position_and_rotation(position, rotation);
    if (scene->loaded() && constructing_ == 0 && root.active_in_hierarchy()) activate_subtree(root);
    return root;
}

void Engine::destroy(GameObject& object) {
    if (object.destroy_pending_) return;
    std::vector<GameObject*> objects;
    collect(object, objects);
    // The whole subtree is marked at once, which hides it from find_object, but only its root is
    // queued; the descendants are collected again when it is deleted.
    for (auto* o : objects) o->destroy_pending_ = true;
    findable_changed();
    to_destroy_.push_back(&object);
}

void Engine::mark_destroyed(GameObject& object) {
    for (auto& slot : object.components_) {
        Component& c = *slot.component;
        auto ids = c.routines_;
        for (RoutineId id : ids) stop_routine(id);
        c.destroyed_ = true;
        update_ticking(c);
    }
    object.destroy_pending_ = true;
    object.alive_.reset();
    findable_changed();
}

void Engine::run_destroy_hooks(const std::vector<GameObject*>& objects) {
    // The hooks go in rounds over the whole set, all on_disabled before the first on_destroyed,
    // and components are marked only afterwards. A hook can therefore still reach the other
    // objects that go with it.
    for (GameObject* o : objects) {
        if (!o->active_in_hierarchy()) continue;
        for (auto& slot : o->components_)
            if (slot.component->created_ && !slot.component->destroyed_ && slot.component->enabled_)
                slot.component->on_disabled();
    }
    // Hidden and disabled components get on_destroyed too, provided they were created.
    for (GameObject* o : objects)
        for (auto& slot : o->components_)
            if (slot.component->created_ && !slot.component->destroyed_) slot.component->on_destroyed();
    // Gathered before mark_destroyed sets the flag that this filter tests.
    std::vector<Component*> destroyed;
    for (GameObject* o : objects)
        for (auto& slot : o->components_)
            if (slot.component->created_ && !slot.component->destroyed_)
                destroyed.push_back(slot.component.get());
    for (GameObject* o : objects) mark_destroyed(*o);
    unlist(destroyed);
}

void Engine::destroy_pending_objects() {
    // A destroy hook may destroy further objects; they land in to_destroy_ and go in this same
    // frame.
    while (!to_destroy_.empty()) {
        auto roots = std::move(to_destroy_);
        to_destroy_.clear();
        std::vector<GameObject*> objects;
        for (auto* r : roots) collect(*r, objects);
        run_destroy_hooks(objects);
        for (auto* r : roots)
            if (r->parent_) std::erase(r->parent_->children_, r);
        // Freed in the order they were made, as a whole scene is, once nothing above can reach them.
        std::sort(objects.begin(), objects.end(), [](const GameObject* a, const GameObject* b) {
            return std::pair(a->scene_, a->scene_place_) < std::pair(b->scene_, b->scene_place_);
        });
        std::vector<std::unique_ptr<GameObject>> freed;
        freed.reserve(objects.size());
        for (GameObject* o : objects)
            if (o->scene_->objects_.holds(*o)) freed.push_back(o->scene_->objects_.take(*o));
        // Noted now, because scene_ cannot be read once the objects are freed. Each scene is
        // listed once.
        std::vector<Scene*> scenes;
        for (auto& o : freed)
            if (std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end())
                scenes.push_back(o->scene_);
        freed.clear();
        for (Scene* scene : scenes) scene->objects_.close_gaps();
    }
}

void Engine::unload_scene(Scene& scene) {
    std::vector<GameObject*> objects;
    for (auto& o : scene.objects_) objects.push_back(o.get());
    run_destroy_hooks(objects);
    // The hooks of these objects have just run, so a later pass must not find them in the queue
    // again.
    std::erase_if(to_destroy_, [&scene](GameObject* o) { return &o->scene() == &scene; });
    scene.loaded_ = false;
}

// Takes destroyed components out of the engine's lists. The lists of every component cost the same
// whatever their length; what waits to start or is delayed is short.
void Engine::unlist(const std::vector<Component*>& destroyed) {
    for (Component* c : destroyed) {
        if (created_.holds(*c)) created_.take(*c);
        if (ticking_.holds(*c)) ticking_.take(*c);
    }
    created_.close_gaps();
    if (auto places =
            ticking_.close_gaps([this](std::size_t from, std::size_t to) { ticks_[to] = ticks_[from]; }))
        ticks_.resize(*places);
    auto gone = [](Component* c) { return c->destroyed_; };
    if (!to_start_.empty()) std::erase_if(to_start_, gone);
    std::erase_if(delayed_, [](const Delayed& d) { return d.owner->destroyed_; });
}

GameObject* Engine::find_object(std::string_view name) const {
    // The active scene is searched first, so its object wins when both scenes have one of that
    // name.
    for (Scene* scene : {scenes_.active(), &const_cast<SceneManager&>(scenes_).persistent()}) {
        if (!scene) continue;
        for (auto& o : scene->objects_)
            if (o->name_ == name && !o->destroy_pending_ && o->active_in_hierarchy()) return o.get();
    }
    return nullptr;
}

// ---- delayed calls ---------------------------------------------------------------------------------------

void Engine::schedule_delayed(Component& owner, std::string name, double seconds, std::function<void()> fn) {
    delayed_.push_back(
        {next_seq_++, &owner, std::move(name), time_.time + seconds, time_.frame + 1, std::move(fn), false});
    delayed_due_from_ = std::min(delayed_due_from_, delayed_.back().due);
}

void Engine::cancel_delayed(const Component& owner, std::string_view name) {
    for (auto& d : delayed_)
        if (d.owner == &owner && d.name == name) d.cancelled = true;
    delayed_due_from_ = kLookNextFrame;  // the next frame sweeps the cancelled calls out
}

void Engine::cancel_all_delayed(const Component& owner) {
    for (auto& d : delayed_)
        if (d.owner == &owner) d.cancelled = true;
    delayed_due_from_ = kLookNextFrame;
}

bool Engine::has_delayed(const Component& owner, std::string_view name) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.owner == &owner && d.name == name && !d.cancelled; });
}

void Engine::run_delayed() {
    if (time_.time + kTimeEpsilon < delayed_due_from_) return;  // nothing can be due yet
    std::vector<std::pair<double, std::uint64_t>> due;
    double later = kNeverDue;
    for (auto& d : delayed_) {
        if (d.cancelled) continue;
        if (time_.frame >= d.not_before_frame && time_.time + kTimeEpsilon >= d.due)
            due.emplace_back(d.due, d.seq);
        else
            later = std::min(later, d.due);
    }
    delayed_due_from_ = later;  // the calls below may schedule earlier ones
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const std::uint64_t seq = entry.second;
        auto it =
            std::find_if(delayed_.begin(), delayed_.end(), [seq](const Delayed& d) { return d.seq == seq; });
        if (it == delayed_.end() || it->cancelled) continue;
        if (it->owner->destroyed_) {
            delayed_due_from_ = kLookNextFrame;
            continue;
        }
        it->cancelled = true;  // consumed: the call may schedule the same name again
        auto fn = std::move(it->fn);
        fn();
    }
    std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });
}

std::vector<Engine::PendingWork> Engine::pending_work() const {
    // Delayed calls and routine waits share one sequence, so both come out in the order they were scheduled.
    std::vector<std::pair<std::uint64_t, PendingWork>> found;
    for (const auto& d : delayed_)
        if (!d.cancelled) found.push_back({d.seq, {d.owner, d.name, d.due, false}});
    for (const auto& [id, st] : routines_)
        if (st.waiting && !st.stopped)
            found.push_back({st.wait_seq, {st.owner, {}, st.due, st.next_frame_only}});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PendingWork> out;
    out.reserve(found.size());
    for (auto& [seq, work] : found) out.push_back(work);
    return out;
}

// ---- routines --------------------------------------------------------------------------------------------

RoutineId Engine::start_routine(Component& owner, Routine routine) {
    // From here the engine owns the coroutine, so each way out must either destroy the handle or
    // store it.
    auto handle = routine.release();
    if (!handle) return 0;
    if (owner.destroyed_ || !owner.object().active_in_hierarchy()) {
        handle.destroy();
        log_.write(fmt::format("Routine not started: object \"{}\" is inactive", owner.object().path()));
        return 0;
    }
    RoutineId id = next_routine_id_++;
    handle.promise().engine = this;
    handle.promise().id = id;
    routines_.emplace(id, RoutineState{handle, &owner});
    owner.routines_.push_back(id);
    // The routine is registered before it first runs, because a wait in its body looks up its
    // entry. It may also finish in here, and the id returned then names a routine that is no
    // longer running.
    resume(id);
    return id;
}

void Engine::resume(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    // st is used again after the resume, so routines_ must keep its references valid while the
    // body starts other routines.
    RoutineState& st = it->second;
    st.waiting = false;
    st.running = true;
    st.handle.resume();
    st.running = false;
    // A routine that was stopped while running is destroyed here, once it has suspended.
    if (st.stopped || st.handle.done()) finish_routine(id);
}

void Engine::finish_routine(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    it->second.handle.destroy();
    if (Component* owner = it->second.owner; !owner->destroyed_) std::erase(owner->routines_, id);
    routines_.erase(it);
}

void Engine::stop_routine(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    if (it->second.running) {
        it->second.stopped = true;  // it is on the stack right now; it goes when it next suspends
        return;
    }
    finish_routine(id);
}

bool Engine::routine_running(RoutineId id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second.stopped;
}

void Engine::wait_routine(RoutineId id, double seconds, bool next_frame_only) {
    auto& st = routines_.at(id);
    st.waiting = true;
    st.next_frame_only = next_frame_only;
    st.due = time_.time + seconds;
    st.not_before_frame = time_.frame + 1;
    st.wait_seq = next_seq_++;
    routines_due_from_ = std::min(routines_due_from_, next_frame_only ? kLookNextFrame : st.due);
}

void Engine::run_routines() {
    if (time_.time + kTimeEpsilon < routines_due_from_) return;  // no wait can be over yet
    std::vector<std::pair<std::uint64_t, RoutineId>> due;
    double later = kNeverDue;
    for (auto& [id, st] : routines_) {
        if (!st.waiting || st.stopped) continue;
        if (time_.frame >= st.not_before_frame && (st.next_frame_only || time_.time + kTimeEpsilon >= st.due))
            due.emplace_back(st.wait_seq, id);
        else
            later = std::min(later, st.next_frame_only ? kLookNextFrame : st.due);
    }
    routines_due_from_ = later;  // the routines resumed below may wait again
    std::sort(due.begin(), due.end());
    for (auto [seq, id] : due) {
        auto it = routines_.find(id);
        if (it == routines_.end() || !it->second.waiting || it->second.wait_seq != seq) continue;
        resume(id);
    }
}

}  // namespace limo::engine
