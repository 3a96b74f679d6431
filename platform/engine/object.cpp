/*
 * Keeps a tree of objects whose placement is stored relative to the parent and turned into world
 * values by walking up the parents on each read, so moving a parent needs no update below it.
 * Whether an object is active is worked out by the same kind of walk. Changing the active flag or
 * the parent compares that effective state before and after, and the engine starts or stops the
 * subtree only when it differs, the scene is loaded and the object is no template.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace limo::engine {

GameObject::GameObject(Scene& scene, std::string name, bool is_template)
    : scene_(&scene), name_(std::move(name)), is_template_(is_template), alive_(std::make_shared<char>(0)) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::set_layer(int layer) {
    assert(layer >= 0 && layer <= 31 && "layers are numbered 0 to 31");
    layer_ = layer;
}

bool GameObject::active_in_hierarchy() const {
    if (is_template_) return false;
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

void GameObject::set_active(bool active) {
    if (active == active_self_) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so only the
    // flag is stored and no subtree is started or stopped.
    bool was = active_in_hierarchy();
    active_self_ = active;
    engine().findable_changed();
    const bool now = active_in_hierarchy();
    if (was != now) engine().activity_changed(*this);
    if (is_template_ || !scene_->loaded() || destroy_pending_ || was == now) return;
    if (now)
        engine().activate_subtree(*this);
    else
        engine().deactivate_subtree(*this);
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->position() + parent_->rotation().rotate(local_position_) : local_position_;
}

Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void GameObject::set_position(Vec3 world) {
    // Undoes position(): with the parent at (10, 0, 0) turned 90 degrees about Y, world (15, 0, 0)
    // leaves (5, 0, 0), which turns back to local (0, 0, 5). inverse() only negates x, y and z, so
    // the parent's rotation must have unit length.
    local_position_ = parent_ ? parent_->rotation().inverse().rotate(world - parent_->position()) : world;
    bump_transform();
}

void GameObject::set_rotation(Quat world) {
    local_rotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world.normalized();
    bump_transform();
}

void GameObject::set_position_and_rotation(Vec3 world, Quat rotation) {
    set_position(world);
    set_rotation(rotation);
}

void GameObject::set_local_position(Vec3 p) {
    local_position_ = p;
    bump_transform();
}

void GameObject::set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    bump_transform();
}

void GameObject::bump_transform() {
    ++transform_version_;
}

std::uint64_t GameObject::transform_version() const {
    std::uint64_t v = 0;
    // A sum over the parents lets one move show in all descendants: counters 2 here and 3 on the
    // parent give 5, then 6 once the parent moves.
    for (const GameObject* o = this; o; o = o->parent_) v += o->transform_version_;
    return v;
}

GameObject& GameObject::child(std::size_t index) const {
    assert(index < children_.size() &&
           "child index out of range: the scene does not have the layout the code expects");
    return *children_[index];
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    // For "a/b" the first pass finds "a" and leaves "b"; the second finds "b" and empties the
    // path. An empty path returns this object.
    while (!path.empty() && at) {
        auto slash = path.find('/');
        at = at->find_child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject& GameObject::create_child(std::string name) {
    return scene_->make(std::move(name), this, is_template_);
}

void GameObject::set_parent(GameObject* parent) {
    if (parent == parent_) return;
    assert((!parent || (parent->scene_ == scene_ && parent->is_template_ == is_template_)) &&
           "an object can only be moved under a parent of its own scene");
    // A cycle would make the walks up the parents endless.
    for (const GameObject* p = parent; p; p = p->parent_)
        assert(p != this && "an object cannot become its own descendant");
    // Must be read while the old parent is still linked.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    bool was = active_in_hierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    engine().findable_changed();
    const bool now = active_in_hierarchy();
    if (was != now) engine().activity_changed(*this);
    // Needs the new parent linked, and comes before activation so that components start at the
    // final placement.
    set_position_and_rotation(world_pos, world_rot);
    if (is_template_ || !scene_->loaded()) return;
    if (was != now) {
        if (now)
            engine().activate_subtree(*this);
        else
            engine().deactivate_subtree(*this);
    }
}

void GameObject::attach(std::unique_ptr<Component> component, Cloner clone, bool wants_frame) {
    component->object_ = this;
    component->wants_frame_ = wants_frame;
    // Stays valid after the move, since only the owning pointer changes hands.
    Component& c = *component;
    components_.push_back({std::move(component), clone});
    if (!is_template_) engine().on_component_attached(c);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

}  // namespace limo::engine
