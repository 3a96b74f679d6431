#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace limo::engine {

class Scene;

// An object of a scene (or a template: an asset that is cloned into scenes and never runs itself).
// It is active in the scene when it and all its parents are active.
class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    // Shows or hides the object; runs enabled/disabled (and created, the first time) on what changes.
    void set_active(bool active);

    // World position and rotation, through the parent.
    Vec3 position() const;
    Quat rotation() const;
    void set_position(Vec3 world);
    void set_rotation(Quat world);
    void set_position_and_rotation(Vec3 world, Quat rotation);
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    // Local scale (used by what draws the object and sizes colliders; not by the hierarchy maths).
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) { local_scale_ = s; }
    Vec3 forward() const { return rotation().forward(); }
    // Grows whenever the transform of this object or a parent is set from outside.
    std::uint64_t transform_version() const;

    GameObject* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject& child(std::size_t index) const;
    const std::vector<GameObject*>& children() const { return children_; }
    // The direct child of that name, or null.
    GameObject* find_child(std::string_view name) const;
    // A descendant by a path of names separated by '/', or null.
    GameObject* find(std::string_view path) const;
    // Makes a new child object (in the same scene, or a template part when this is a template).
    GameObject& create_child(std::string name);
    // Moves this object under another parent (null: to the scene's root), keeping its world placement.
    void set_parent(GameObject* parent);

    template <class T, class... Args>
    T& add_component(Args&&... args);
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    // The first component of type T on this object or its descendants (depth first).
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    std::size_t component_count() const { return components_.size(); }
    Component& component(std::size_t index) const { return *components_[index].component; }

    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    bool is_template() const { return is_template_; }
    // True once destroy has been asked for (the object goes at the end of the frame).
    bool destroy_pending() const { return destroy_pending_; }
    Weak<GameObject> handle() { return {alive_, this}; }
    template <class T>
    static Weak<T> weak(T* component);
    // Path of names from the scene root, for messages.
    std::string path() const;

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class SceneManager;
    friend struct ScenePlace;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    struct Slot {
        std::unique_ptr<Component> component;
        Cloner clone;
    };

    GameObject(Scene& scene, std::string name, bool is_template);
    void attach(std::unique_ptr<Component> component, Cloner clone, bool wants_frame);
    void bump_transform();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool is_template_ = false;
    bool destroy_pending_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_{1, 1, 1};
    std::uint64_t transform_version_ = 0;
    std::size_t scene_place_ = 0;  // place in its scene's list
    std::vector<Slot> components_;
    std::shared_ptr<const void> alive_;
};

// Where an object sits in its scene's list (see Scene).
struct ScenePlace {
    static std::size_t& of(GameObject& o) { return o.scene_place_; }
};

namespace detail {
template <class T>
std::unique_ptr<Component> clone_component(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        assert(!"this component type cannot be copied, so a template holding it cannot be cloned");
        return nullptr;
    }
}
template <class T>
constexpr bool overrides_frame() {
    return !std::is_same_v<decltype(&T::on_frame), decltype(&Component::on_frame)>;
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), &detail::clone_component<T>, detail::overrides_frame<T>());
    return ref;
}

template <class T>
T* GameObject::get_component() const {
    for (auto& slot : components_)
        if (auto* c = dynamic_cast<T*>(slot.component.get())) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (auto& slot : components_)
        if (auto* c = dynamic_cast<T*>(slot.component.get())) out.push_back(c);
    return out;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* c = get_component<T>()) return c;
    for (auto* child : children_)
        if (auto* c = child->get_component_in_children<T>(include_inactive)) return c;
    return nullptr;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* c = o->get_component<T>()) return c;
    return nullptr;
}

template <class T>
Weak<T> GameObject::weak(T* component) {
    if (!component) return {};
    return {component->object().alive_, component};
}

}  // namespace limo::engine
