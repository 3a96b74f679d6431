/*
 * Creates and looks up the objects of a scene, and replaces the active scene with another from the
 * build list. Load requests are only recorded: activate_pending later runs or collects the
 * preparation step and passes its result to swap_to, which builds the new scene before unloading
 * the old one. Objects are owned by flat lists in their scene, while parent and child links are
 * plain pointers. A persistent scene outside the build list takes over objects that must survive a
 * change.
 */
#include "platform/engine/scene.h"

#include <fmt/format.h>

#include "platform/engine/compat.h"
#include "platform/engine/engine.h"

namespace limo::engine {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

GameObject& Scene::create(std::string name, GameObject* parent) {
    return make(std::move(name), parent, false);
}

GameObject& Scene::create_template(std::string name) {
    return make(std::move(name), nullptr, true);
}

GameObject& Scene::make(std::string name, GameObject* parent, bool is_template) {
    assert((!parent || &parent->scene() == this) && "a child is made in its parent's scene");
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), is_template));
    GameObject& obj = *owned;
    // The parent only links to the child; ownership goes to the scene's list below, whatever the
    // depth.
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(&obj);
    }
    // Templates stay out of objects_, so roots and find cannot return them, and making one does
    // not report a hierarchy change.
    if (is_template) {
        templates_.push_back(std::move(owned));
    } else {
        objects_.push_back(std::move(owned));
        engine_.hierarchy_changed();
    }
    return obj;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->parent() && !o->destroy_pending()) out.push_back(o.get());
    return out;
}

// For "Canvas/Pause/Resume" the head is "Canvas" and "Pause/Resume" goes to GameObject::find. When
// several roots share the head name, the search goes on until one of them contains the rest.
GameObject* Scene::find(std::string_view path) const {
    auto slash = path.find('/');
    auto head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent() || o->name() != head || o->destroy_pending()) continue;
        if (slash == std::string_view::npos) return o.get();
        if (auto* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    persistent_ = std::make_unique<Scene>(engine, "DontDestroyOnLoad", -1);
    // This scene never goes through swap_to, so it is marked as loaded here.
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::add(SceneDefinition definition) {
    assert(!index_of(definition.name) && "two scenes of the build list share a name");
    definitions_.push_back(std::move(definition));
}

std::optional<int> SceneManager::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        if (definitions_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::string SceneManager::active_name() const {
    return active_ ? active_->name() : std::string{};
}

void SceneManager::refuse(std::string_view what) {
    engine_.log().write(
        fmt::format("Scene {} is not in the build list; staying in \"{}\"", what, active_name()));
}

// True means the request was recorded, not that the scene changed. A second call before the next
// activate_pending replaces the first.
bool SceneManager::load(std::string_view name) {
    auto index = index_of(name);
    if (!index) {
        refuse(fmt::format("\"{}\"", name));
        return false;
    }
    pending_immediate_ = *index;
    return true;
}

bool SceneManager::load(int index) {
    if (index < 0 || index >= static_cast<int>(definitions_.size())) {
        refuse(fmt::format("number {}", index));
        return false;
    }
    pending_immediate_ = index;
    return true;
}

// Never returns null: an unknown name gives a handle that is already failed and is not queued.
std::shared_ptr<AsyncLoad> SceneManager::load_async(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    op->name_ = std::string(name);
    auto index = index_of(name);
    if (!index) {
        op->failed_ = true;
        refuse(fmt::format("\"{}\"", name));
        return op;
    }
    op->index_ = *index;
    // std::async keeps its own copy of the function. Without a preparation step the load counts as
    // prepared at once.
    if (auto& prepare = definitions_[*index].prepare)
        op->future_ = std::async(LIMO_THREADS ? std::launch::async : std::launch::deferred, prepare);
    else
        op->prepared_ = true;
    async_loads_.push_back(op);
    return op;
}

void SceneManager::activate_pending() {
    bool swapped = false;
    if (pending_immediate_) {
        int index = *pending_immediate_;
        // Cleared before any scene code runs, so a failed preparation is not retried and a load
        // requested during the swap stays pending for the next call.
        pending_immediate_.reset();
        std::any data;
        bool ok = true;
        if (auto& prepare = definitions_[index].prepare) {
            try {
                data = prepare();
            } catch (const std::exception& e) {
                engine_.log().write(fmt::format("Scene \"{}\" could not be prepared ({}); staying in \"{}\"",
                                                definitions_[index].name, e.what(), active_name()));
                ok = false;
            }
        }
        if (ok) {
            swap_to(index, std::move(data));
            swapped = true;
        }
    }

    for (auto& op : async_loads_) {
        if (op->prepared_ || !op->future_.valid()) continue;
        // Without threads the preparation runs here, on the frame loop.
        if (engine_.options().deterministic_loads || !LIMO_THREADS) op->future_.wait();
        // A deferred future never reports ready until wait has run it, so unthreaded loads depend
        // on the wait above.
        if (op->future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        try {
            // get rethrows what the preparation threw and leaves the future invalid.
            op->data_ = op->future_.get();
            op->prepared_ = true;
        } catch (const std::exception& e) {
            engine_.log().write(fmt::format("Scene \"{}\" could not be prepared ({}); staying in \"{}\"",
                                            op->name_, e.what(), active_name()));
            op->failed_ = true;
        }
    }
    for (auto& op : async_loads_) {
        if (op->prepared_ && !op->failed_) op->progress_ = std::max(op->progress_.load(), 0.9f);
    }
    // The caller's shared handle still reports the failure after the queue drops it.
    std::erase_if(async_loads_, [](const auto& op) { return op->failed_; });

    if (swapped) return;  // one scene change per frame
    for (auto it = async_loads_.begin(); it != async_loads_.end(); ++it) {
        // Copying the pointer keeps the load alive past the erase. The erase comes before the swap
        // because scene code may queue another load and reallocate the vector.
        auto op = *it;
        if (!op->prepared_ || !op->allow_activation_) continue;
        async_loads_.erase(it);
        swap_to(op->index_, std::move(op->data_));
        op->progress_ = 1.0f;
        op->done_ = true;
        return;
    }
}

void SceneManager::swap_to(int index, std::any prepared) {
    // A scene change is a moment the player expects progress to be saved: another chance for a store that
    // could not take this session's changes.
    engine_.prefs().flush();
    // A reference into definitions_, so a build function must not add scenes: growth could move
    // the entry.
    const auto& def = definitions_[index];
    auto next = std::make_unique<Scene>(engine_, def.name, index);
    // Set before the build, which may read it through prepared().
    next->prepared_ = std::move(prepared);
    try {
        if (def.build) def.build(*next);
    } catch (const std::exception& e) {
        engine_.log().write(fmt::format("Scene \"{}\" could not be built ({}); staying in \"{}\"", def.name,
                                        e.what(), active_name()));
        // The half-built scene is destroyed here and the active one has not been touched.
        return;
    }
    if (active_) {
        engine_.unload_scene(*active_);
        active_.reset();
    }
    // Assigned before waking, so hooks that ask for the active scene get the new one.
    active_ = std::move(next);
    engine_.awaken_scene(*active_);
}

void SceneManager::keep_alive(GameObject& root) {
    assert(!root.parent() && "only a root object can be kept alive across loads");
    assert(!root.is_template() && "templates live with their scene");
    Scene& from = root.scene();
    if (&from == persistent_.get()) return;
    std::vector<GameObject*> subtree{&root};
    // Walks by index because the vector grows during the loop. A root with children A and B, where
    // A has child C, gives root, A, B, C.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->children()) subtree.push_back(c);
    for (auto* o : subtree) {
        if (!from.objects_.holds(*o)) continue;
        persistent_->objects_.push_back(from.objects_.take(*o));
        o->scene_ = persistent_.get();
    }
    engine_.hierarchy_changed();
}

void SceneManager::unload_all() {
    // Dropping the last handle to a threaded load blocks until its preparation ends.
    async_loads_.clear();
    if (active_) {
        engine_.unload_scene(*active_);
        active_.reset();
    }
    if (persistent_) {
        engine_.unload_scene(*persistent_);
        // The persistent scene is emptied but not destroyed, so persistent() stays valid.
        persistent_->objects_.clear();
        persistent_->templates_.clear();
    }
}

}  // namespace limo::engine
