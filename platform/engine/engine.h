#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/gap_list.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/subscription.h"

namespace limo::engine {

// Game time. Frame time is the unscaled frame time times the time scale; a scale of 0 freezes play,
// fixed steps, delayed calls and timed waits (a wait for the next frame still resumes).
struct Time {
    static constexpr double kFixedStep = 0.02;

    double delta = 0;           // game seconds of this frame
    double unscaled_delta = 0;  // real seconds of this frame
    double time = 0;            // game seconds since the engine started
    double unscaled_time = 0;   // real seconds since the engine started
    float time_scale = 1;
    std::uint64_t frame = 0;  // number of the frame being run (the first frame is 1)
};

struct EngineOptions {
    // Where stored settings live; ":memory:" keeps them in memory only.
    std::filesystem::path prefs_path = ":memory:";
    // Folder for caches (remote configuration); empty means none.
    std::filesystem::path data_dir;
    // Background scene preparation is awaited at the next frame, so runs are repeatable frame by frame.
    bool deterministic_loads = true;
    std::uint64_t seed = 1;
    // Adds the log's sinks before anything logs (the stored settings open right after it), so they see
    // every line.
    std::function<void(Log&)> attach_log;
};

// One key per type, for the engine's tables of services and of find_first's answers: hashed as a pointer,
// where a std::type_index hashes the type's whole name on every look-up.
using TypeKey = const void*;
template <class T>
struct TypeTag {
    static constexpr char tag = 0;
};
template <class T>
TypeKey type_key() {
    return &TypeTag<T>::tag;
}

// The engine: objects, the frame loop, time, delayed calls, routines, scenes, stored settings and the log.
//
// One frame, in this order:
//   1. activate a scene whose load finished and may activate
//   2. drain the main-thread queue
//   3. start the components that have not started yet (in creation order)
//   4. fixed steps of 0.02 s of game time, as many as the accumulated time allows (physics and its events)
//   5. frame tick of every active, enabled component
//   6. delayed calls that are due, then routines that are due
//   7. end of frame: destroy what was destroyed
//   8. frame-end listeners, in the order they subscribed: the platform services' end-of-frame work (the ad
//      networks hand out loads that are due, the keyboard forgets this frame's presses) and, with
//      deterministic loads, the wait for awaited results from other threads (see post_awaited)
class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame of `unscaled_seconds` real time.
    void frame(double unscaled_seconds);
    // Runs `count` frames of 1/60 s each, as the headless runner does.
    void run_frames(int count);
    static constexpr double kHeadlessFrame = 1.0 / 60.0;

    const Time& time() const { return time_; }
    // True while a frame runs: input that arrives then comes from the game itself, not from outside.
    bool in_frame() const { return in_frame_; }
    void set_time_scale(float scale);
    float time_scale() const { return time_.time_scale; }

    Log& log() { return log_; }
    Prefs& prefs() { return *prefs_; }
    SceneManager& scenes() { return scenes_; }
    AssetCache& assets() { return assets_; }
    const EngineOptions& options() const { return options_; }

    // A platform service of this engine, made on first use (constructed from Engine& when it can be).
    template <class T>
    T& service();
    template <class T>
    T* find_service() const;

    // Queues `fn` to run on the main thread at step 2 of the next frame. Safe from any thread.
    void post(std::function<void()> fn);
    // A post for the one outcome of work on another thread. With deterministic loads, the first frame end
    // after this call waits (at most `longest`) until the outcome is posted, so it runs at step 2 of the
    // next frame whatever the thread's speed, as a background scene load is awaited; otherwise plain post.
    std::function<void(std::function<void()>)> post_awaited(std::chrono::steady_clock::duration longest);

    // Clones a template (or any object) at a world position and rotation into the active scene.
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
    // Destroys an object and its children at the end of the frame.
    void destroy(GameObject& object);

    // The first created component of type T, in creation order, whose object is active.
    template <class T>
    T* find_first() const;
    template <class T>
    std::vector<T*> find_all() const;
    // The first active object with that name, in creation order.
    GameObject* find_object(std::string_view name) const;

    // Work that waits for game time, in the order it was scheduled: every pending delayed call (with its
    // name) and every waiting routine (with an empty name), each with the game time it is due.
    struct PendingWork {
        const Component* owner = nullptr;
        std::string_view name;
        double due = 0;
        bool next_frame = false;  // a routine waiting for the next frame only
    };
    std::vector<PendingWork> pending_work() const;

    // Platform systems hook into the frame: fixed steps (step 4) and the end of the frame (step 8). A
    // frame-end listener runs until its subscription is dropped.
    void add_fixed_step_listener(std::function<void(double step)> fn);
    Subscription add_frame_end_listener(std::function<void()> fn);

    // Internal to the engine module: lifecycle plumbing used by objects, components, scenes and routines.
    void on_component_attached(Component& c);
    void activate_subtree(GameObject& root);
    void deactivate_subtree(GameObject& root);
    void component_enabled_changed(Component& c);
    // Whether an object of the subtree is active in the scene may have changed (it or a parent was shown,
    // hidden or moved): its components' places among those that tick are brought up to date.
    void activity_changed(GameObject& root);
    // What find_first can see has changed: an object shown, hidden or moved under another parent.
    void findable_changed() {
        ++findable_version_;
        ++hierarchy_version_;
    }
    // The scenes' objects changed without changing what find_first sees: an object made, or moved into the
    // kept-alive scene.
    void hierarchy_changed() { ++hierarchy_version_; }
    // Grows whenever an object is made, shown, hidden, moved, kept alive or destroyed, or a component is
    // created: what depends only on the scenes' trees (the UI's draw order) holds while it stands still.
    std::uint64_t hierarchy_version() const { return hierarchy_version_; }
    void awaken_scene(Scene& scene);
    void unload_scene(Scene& scene);
    void schedule_delayed(Component& owner, std::string name, double seconds, std::function<void()> fn);
    void cancel_delayed(const Component& owner, std::string_view name);
    void cancel_all_delayed(const Component& owner);
    bool has_delayed(const Component& owner, std::string_view name) const;
    RoutineId start_routine(Component& owner, Routine routine);
    void stop_routine(RoutineId id);
    bool routine_running(RoutineId id) const;
    void wait_routine(RoutineId id, double seconds, bool next_frame_only);

  private:
    struct Delayed {
        std::uint64_t seq;
        Component* owner;
        std::string name;
        double due;
        std::uint64_t not_before_frame;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct RoutineState {
        Routine::Handle handle;
        Component* owner;
        bool waiting = false;
        bool next_frame_only = false;
        double due = 0;
        std::uint64_t not_before_frame = 0;
        std::uint64_t wait_seq = 0;
        bool running = false;
        bool stopped = false;
    };

    struct CreatedPlace {
        static std::size_t& of(Component& c) { return c.created_place_; }
    };
    struct TickingPlace {
        static std::size_t& of(Component& c) { return c.ticking_place_; }
    };

    void create_component(Component& c);
    void start_pending();
    void tick_components();
    void run_delayed();
    void run_routines();
    void resume(RoutineId id);
    void finish_routine(RoutineId id);
    void destroy_pending_objects();
    void mark_destroyed(GameObject& object);
    void run_destroy_hooks(const std::vector<GameObject*>& objects);
    GameObject& clone_tree(const GameObject& source, Scene& scene, GameObject* parent);
    void unlist(const std::vector<Component*>& destroyed);
    template <class T>
    static bool findable(const Component* c);

    EngineOptions options_;
    Log log_;
    std::unique_ptr<Prefs> prefs_;
    Time time_;
    bool in_frame_ = false;
    double fixed_accumulator_ = 0;
    std::uint64_t next_creation_index_ = 1;
    std::uint64_t next_seq_ = 1;
    RoutineId next_routine_id_ = 1;

    GapList<Component*, Component, CreatedPlace> created_;  // every created component, in creation order
    std::vector<Component*> to_start_;
    // Whether a waiting component may start depends only on what findable_changed and enabling count;
    // while neither has moved since the last look, the list is not looked at again.
    std::uint64_t enabled_version_ = 1;
    std::pair<std::uint64_t, std::uint64_t> start_looked_{0, 0};
    // Every created component that has a frame tick, in creation order, and beside it, place by place, the
    // same component while it ticks (started, enabled, active in the scene, not destroyed) or null: a frame
    // reads only this dense list, never the objects and their parents.
    GapList<Component*, Component, TickingPlace> ticking_;
    std::vector<Component*> ticks_;
    static bool ticks_now(const Component& c);
    void update_ticking(Component& c);
    int constructing_ = 0;  // > 0 while a clone is being assembled: its hooks wait until it is whole
    std::vector<Delayed> delayed_;
    std::unordered_map<RoutineId, RoutineState> routines_;
    // No delayed call and no routine's wait is due before these game times, so a frame before them need
    // not look at the lists; kLookNextFrame makes the next frame look (a wait for the next frame, a
    // cancelled call to sweep out).
    static constexpr double kNeverDue = std::numeric_limits<double>::infinity();
    static constexpr double kLookNextFrame = -std::numeric_limits<double>::infinity();
    double delayed_due_from_ = kNeverDue;
    double routines_due_from_ = kNeverDue;
    std::vector<GameObject*> to_destroy_;
    // find_first's last answer per type, good while nothing it depends on has changed since.
    struct FirstFound {
        std::uint64_t version = 0;
        void* found = nullptr;
    };
    std::uint64_t findable_version_ = 1;
    std::uint64_t hierarchy_version_ = 1;
    mutable std::unordered_map<TypeKey, FirstFound> first_found_;

    std::mutex queue_mutex_;
    std::vector<std::function<void()>> queue_;

    std::vector<std::function<void(double)>> fixed_listeners_;
    std::shared_ptr<ListenerList> frame_end_listeners_ = std::make_shared<ListenerList>();

    AssetCache assets_;
    std::unordered_map<TypeKey, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> service_order_;
    SceneManager scenes_;  // declared last: scenes go first on shut-down, while services still exist
};

template <class T>
T& Engine::service() {
    auto it = services_.find(type_key<T>());
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>)
        made = std::make_shared<T>(*this);
    else
        made = std::make_shared<T>();
    services_[type_key<T>()] = made;
    service_order_.push_back(made);
    return *made;
}

template <class T>
T* Engine::find_service() const {
    auto it = services_.find(type_key<T>());
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
bool Engine::findable(const Component* c) {
    return !c->destroyed_ && !c->object().destroy_pending() && c->object().active_in_hierarchy();
}

template <class T>
T* Engine::find_first() const {
    FirstFound& memo = first_found_[type_key<T>()];
    if (memo.version == findable_version_) return static_cast<T*>(memo.found);
    T* found = nullptr;
    for (Component* c : created_)
        if (auto* t = dynamic_cast<T*>(c); t && findable<T>(c)) {
            found = t;
            break;
        }
    memo = {findable_version_, found};
    return found;
}

template <class T>
std::vector<T*> Engine::find_all() const {
    std::vector<T*> out;
    for (Component* c : created_)
        if (auto* t = dynamic_cast<T*>(c); t && findable<T>(c)) out.push_back(t);
    return out;
}

}  // namespace limo::engine
