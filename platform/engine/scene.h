#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/gap_list.h"
#include "platform/engine/object.h"

namespace limo::engine {

class Engine;

// The objects of a scene, in the order they were made.
using ObjectList = GapList<std::unique_ptr<GameObject>, GameObject, ScenePlace>;

// A loaded scene: its objects in the order they were made, and the templates it owns.
class Scene {
  public:
    Scene(Engine& engine, std::string name, int build_index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Position in the build list, or -1 for the scene that holds kept-alive objects.
    int build_index() const { return build_index_; }
    Engine& engine() const { return engine_; }

    // Makes a new object at the root (or under `parent`). Objects made while the scene is being built
    // run their hooks when the build is over; objects made later run them at once.
    GameObject& create(std::string name, GameObject* parent = nullptr);
    // Makes a template: an object that is never part of play, only cloned (Engine::instantiate).
    GameObject& create_template(std::string name);

    std::vector<GameObject*> roots() const;
    const ObjectList& objects() const { return objects_; }
    // An object by a path of names from a root ("Canvas/Pause/Resume"), or null.
    GameObject* find(std::string_view path) const;
    // True once the build is over and the scene takes part in play.
    bool loaded() const { return loaded_; }

    // What the scene's preparation step produced (see SceneDefinition), or null.
    template <class T>
    const T* prepared() const {
        return std::any_cast<T>(&prepared_);
    }

  private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;

    GameObject& make(std::string name, GameObject* parent, bool is_template);

    Engine& engine_;
    std::string name_;
    int build_index_;
    bool loaded_ = false;
    std::any prepared_;
    ObjectList objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
};

// One entry of the build list. `prepare` runs off the main thread during an asynchronous load (reading
// map data, building meshes) and must touch nothing but its own data; `build` makes the objects.
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
    std::function<std::any()> prepare;
};

// A scene load in the background. Progress climbs to 0.9 while preparing and holds there until the
// activation is allowed; then the scene replaces the current one on a later frame, progress reads 1
// and done turns true.
class AsyncLoad {
  public:
    float progress() const { return progress_.load(); }
    bool is_done() const { return done_; }
    bool allow_activation() const { return allow_activation_; }
    void set_allow_activation(bool allow) { allow_activation_ = allow; }
    // True when the scene name was not in the build list; such a load never progresses.
    bool failed() const { return failed_; }
    const std::string& scene_name() const { return name_; }

  private:
    friend class SceneManager;
    std::string name_;
    int index_ = -1;
    std::atomic<float> progress_{0.0f};
    bool done_ = false;
    bool allow_activation_ = true;
    bool failed_ = false;
    bool prepared_ = false;
    std::any data_;
    std::future<std::any> future_;
};

// The build list and the scene changes. Every change takes effect at the start of a frame.
class SceneManager {
  public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Appends a scene to the build list; its position is the number of scenes added before it.
    void add(SceneDefinition definition);
    std::size_t count() const { return definitions_.size(); }
    std::optional<int> index_of(std::string_view name) const;
    const std::string& name_at(int index) const { return definitions_.at(index).name; }

    // Replaces the current scene at the start of the next frame. An unknown name or position is
    // refused with one log line and the current scene keeps running; returns false then.
    bool load(std::string_view name);
    bool load(int index);
    // Starts a background load (see AsyncLoad). An unknown name gives a failed load and one log line.
    std::shared_ptr<AsyncLoad> load_async(std::string_view name);

    Scene* active() const { return active_.get(); }
    // Name of the active scene, or the empty text before the first load.
    std::string active_name() const;
    // The scene that holds kept-alive objects; it is never unloaded.
    Scene& persistent() { return *persistent_; }
    // Keeps a root object (with its children) alive across scene loads.
    void keep_alive(GameObject& root);

    // Frame step 1: activates a pending scene. Called by the engine.
    void activate_pending();
    // Destroys every scene (engine shut-down).
    void unload_all();

  private:
    void swap_to(int index, std::any prepared);
    void refuse(std::string_view what);

    Engine& engine_;
    std::vector<SceneDefinition> definitions_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<int> pending_immediate_;
    std::vector<std::shared_ptr<AsyncLoad>> async_loads_;
};

}  // namespace limo::engine
