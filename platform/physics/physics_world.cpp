/*
 * Mirrors the engine's colliders and rigidbodies as Bullet bodies, steps them, and turns the
 * resulting contacts into component events and ray hits. Adding a component only records it and
 * marks the world dirty; the Bullet side is built at the next sync, which the step, the ray cast
 * and the body lookup run first. Each Bullet body's user pointer leads to an Entry, through which
 * a contact or ray hit finds its Collider again. After a step, dynamic poses go back to the game
 * objects, the touching pairs are compared with the previous step's, and the differences are
 * queued as events and delivered last, when handlers may change the world.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace limo::physics {

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// Collision groups: statics never test against statics, kinematic bodies only against dynamic bodies
// and triggers, triggers against everything.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 16;
// Bullet pairs two bodies only when each one's mask holds the other's group. A static's mask (~2)
// accepts a kinematic's group 4, but the kinematic's mask (1 | 16 = 17) lacks 2, so the two never
// meet.
constexpr int kMaskAll = -1;

// Contact points this close count as touching; resting contacts hover around zero.
constexpr btScalar kTouchDistance = 0.01f;

// Leaves out the object's scale, which the Bullet shapes and offsets carry instead: see make_shape
// and scaled_center.
btTransform pose_of(const GameObject& o) {
    return btTransform(to_bt(o.rotation().normalized()), to_bt(o.position()));
}

// Multiplies the scales axis by axis from the object up to its root, taking magnitudes so that a
// mirrored object still gets positive sizes: -2 under a parent of 3 gives 6.
Vec3 world_scale(const GameObject& o) {
    Vec3 s{1, 1, 1};
    for (const GameObject* p = &o; p; p = p->parent()) {
        Vec3 l = p->local_scale();
        s = {s.x * std::abs(l.x), s.y * std::abs(l.y), s.z * std::abs(l.z)};
    }
    return s;
}

std::unique_ptr<btCollisionShape> make_shape(const Collider& c) {
    Vec3 s = world_scale(c.object());
    switch (c.kind()) {
        // Bullet takes half extents: a size of 2 at scale 3 becomes 3. The floor of 0.005 keeps a
        // flat or zero-sized box from degenerating.
        case Collider::Kind::Box: {
            Vec3 size = static_cast<const BoxCollider&>(c).size;
            return std::make_unique<btBoxShape>(btVector3(std::max(size.x * s.x * 0.5f, 0.005f),
                                                          std::max(size.y * s.y * 0.5f, 0.005f),
                                                          std::max(size.z * s.z * 0.5f, 0.005f)));
        }
        // A sphere can't stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) gives
        // 1.5.
        case Collider::Kind::Sphere: {
            float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
            return std::make_unique<btSphereShape>(std::max(r, 0.005f));
        }
        // Bullet's capsule height runs between the cap centres, so both caps come off the total:
        // height 2 with radius 0.5 passes 1. A height below twice the radius passes 0, which
        // leaves a sphere.
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            float r = std::max(cap.radius * std::max(s.x, s.z), 0.005f);
            float h = cap.height * s.y;
            return std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
        }
    }
    return nullptr;
}

// Offset in world units but still along the object's own axes. Callers multiply it in to the right
// of the pose, so the object's rotation turns it.
Vec3 scaled_center(const Collider& c) {
    Vec3 s = world_scale(c.object());
    return {c.center.x * s.x, c.center.y * s.y, c.center.z * s.z};
}

}  // namespace

// One Bullet object: a single collider without a body (static or trigger), or a rigidbody made of the
// solid colliders it carries (a compound, child index = index in `parts`).
struct Entry {
    // Exactly one of `single` and `body` is set, and it decides how the entry resolves its
    // collider and object.
    Collider* single = nullptr;
    Rigidbody* body = nullptr;
    // remove_collider sets a slot to null rather than erasing it, so the indices still match the
    // compound's children until the next rebuild.
    std::vector<Collider*> parts;
    // The compound doesn't own its children, so they are kept alive here. Members are destroyed in
    // reverse order: first the Bullet body, then the shape it points to, then these.
    std::vector<std::unique_ptr<btCollisionShape>> part_shapes;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rb;
    // The object's transform version when its pose was last exchanged with Bullet; a different
    // version means that something else has moved the object since.
    std::uint64_t seen_version = ~std::uint64_t{0};
    // Taken before the solver changes the velocities, as the speed of an impact can't be read
    // afterwards. Stays zero for single colliders.
    btVector3 velocity_before_step{0, 0, 0};

    // Null means the hit can't be assigned: the index is out of range or the collider has left the
    // world. A single collider ignores the index.
    Collider* collider_for(int child_index) const {
        if (single) return single;
        if (child_index < 0 || static_cast<std::size_t>(child_index) >= parts.size()) return nullptr;
        return parts[static_cast<std::size_t>(child_index)];
    }
    GameObject& object() const { return single ? single->object() : body->object(); }
    bool dynamic() const { return body && !body->is_kinematic && !body->is_static; }
};

// Serials in ascending order, so a pair has one key whichever way round Bullet reports it: 7 with
// 3 and 3 with 7 both give {3, 7}.
struct PairKey {
    std::uint64_t lo, hi;
    auto operator<=>(const PairKey&) const = default;
};

struct Touch {
    Collider* a = nullptr;  // the collider with the lower serial
    Collider* b = nullptr;
    std::uint64_t serial_a = 0, serial_b = 0;
    bool trigger = false;
    Vec3 point;
    Vec3 normal_on_b;  // from b towards a
    float relative_speed = 0;
    bool has_body = false;
};

enum class EventKind { Enter, Stay, Exit, Collide };

// Carries serials beside the pointers because a collider may leave the world while the event
// waits. Serials are never reused, so looking one up tells whether the pointer may still be
// followed.
struct Event {
    EventKind kind;
    Collider* target;
    std::uint64_t target_serial;
    Collider* other;
    std::uint64_t other_serial;
    Collision collision;
};

struct PhysicsWorld::Impl {
    engine::Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Shared by colliders and bodies. Starts at 1 because 0 marks a collider that isn't in the
    // world.
    std::uint64_t next_serial = 1;
    std::uint64_t steps = 0;
    std::map<std::uint64_t, Collider*> colliders;  // registered, by serial
    std::map<std::uint64_t, Rigidbody*> bodies;    // registered, by serial
    std::map<const Rigidbody*, std::uint64_t> body_serial;
    std::map<std::uint64_t, std::unique_ptr<Entry>> singles;       // by collider serial
    std::map<std::uint64_t, std::unique_ptr<Entry>> body_entries;  // by body serial
    // The pairs found by the last step, less those whose collider has left since. The next step
    // compares its own pairs with these.
    std::map<PairKey, Touch> touching;
    bool dirty = false;
    // True while Bullet is stepping; sync then does nothing, so a query made from inside the step
    // can't add or remove bodies under the solver.
    bool in_simulation = false;
    int delivering = 0;
    std::deque<Event> queue;

    explicit Impl(engine::Engine& e) : engine(e) { world.setGravity(btVector3(0, -9.81f, 0)); }

    // The entry maps are declared after the world and so die before it; without this the world
    // would be left pointing at freed bodies.
    ~Impl() {
        for (auto& [s, e] : singles) world.removeRigidBody(e->rb.get());
        for (auto& [s, e] : body_entries) world.removeRigidBody(e->rb.get());
    }

    bool registered(std::uint64_t serial) const { return serial != 0 && colliders.count(serial) != 0; }

    // Finds the nearest registered Rigidbody, from the collider's object upwards. One that isn't
    // in the world is passed over and the search goes on to the parents.
    Rigidbody* owner_body(const Collider& c) const {
        for (const GameObject* o = &c.object(); o; o = o->parent())
            if (auto* b = o->get_component<Rigidbody>(); b && b->in_world_) return b;
        return nullptr;
    }

    // Bullet keeps the entry's address, so an entry must not move; the maps hold entries by
    // unique_ptr for that reason.
    void add_to_world(Entry& e, int group, int mask) {
        e.rb->setUserPointer(&e);
        world.addRigidBody(e.rb.get(), group, mask);
    }

    std::unique_ptr<Entry> make_single(Collider& c) {
        auto e = std::make_unique<Entry>();
        e->single = &c;
        e->shape = make_shape(c);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e->shape.get());
        info.m_friction = 0.5f;
        e->rb = std::make_unique<btRigidBody>(info);
        // A trigger still produces contacts, which collect() reads, but the solver doesn't push on
        // them. It is kept awake because Bullet skips a pair when both sides sleep, and static
        // bodies sleep.
        if (c.is_trigger) {
            e->rb->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
            e->rb->setActivationState(DISABLE_DEACTIVATION);
        } else {
            e->rb->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        // Placed before it is added, since Bullet computes the broadphase box from the pose it
        // finds then.
        place_single(*e);
        add_to_world(*e, c.is_trigger ? kGroupTrigger : kGroupStatic,
                     c.is_trigger ? kMaskAll : ~kGroupStatic);
        return e;
    }

    void place_single(Entry& e) {
        btTransform t = pose_of(e.single->object()) *
                        btTransform(btQuaternion::getIdentity(), to_bt(scaled_center(*e.single)));
        e.rb->setWorldTransform(t);
        // Setting both transforms keeps Bullet from deriving a velocity out of the jump between
        // the old pose and the new one.
        e.rb->setInterpolationWorldTransform(t);
        e.seen_version = e.single->object().transform_version();
    }

    // Builds the body's compound from `parts`, for a new entry as well as a changed one. An
    // existing body leaves the world while its shape and mass change, then returns with the
    // velocities it had, so gaining or losing a part doesn't stop it.
    void reshape_body(Entry& e, std::vector<Collider*> parts) {
        bool in_world = e.rb != nullptr;
        btVector3 v(0, 0, 0), w(0, 0, 0);
        if (in_world) {
            v = e.rb->getLinearVelocity();
            w = e.rb->getAngularVelocity();
            world.removeRigidBody(e.rb.get());
        }
        Rigidbody& b = *e.body;
        // With its bounding volume tree, a ray or a contact tests only the parts whose boxes it reaches.
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        btTransform body_pose = pose_of(b.object());
        for (Collider* c : parts) {
            shapes.push_back(make_shape(*c));
            // The part's pose as seen from the body: with an unrotated body at (10, 0, 0) and a
            // part at (10, 1, 2), the child sits at (0, 1, 2) plus its centre offset.
            btTransform local = body_pose.inverse() * pose_of(c->object()) *
                                btTransform(btQuaternion::getIdentity(), to_bt(scaled_center(*c)));
            compound->addChildShape(local, shapes.back().get());
        }
        // Bullet takes mass 0 as immovable, so a dynamic body gets at least 0.001 even when its
        // mass is set to 0.
        float mass = b.is_kinematic || b.is_static ? 0.0f : std::max(b.mass, 0.001f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            // An empty compound has no extent to derive inertia from, so the mass itself serves on
            // each axis; the body can then still turn.
            if (parts.empty())
                inertia = btVector3(1, 1, 1) * mass;
            else
                compound->calculateLocalInertia(mass, inertia);
        }
        // Damping, friction, restitution and pose are taken over only on the first build.
        if (!e.rb) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
            info.m_linearDamping = b.linear_damping;
            info.m_angularDamping = b.angular_damping;
            info.m_friction = b.friction;
            info.m_restitution = b.restitution;
            e.rb = std::make_unique<btRigidBody>(info);
            e.rb->setWorldTransform(body_pose);
            e.rb->setInterpolationWorldTransform(body_pose);
            e.seen_version = b.object().transform_version();
        } else {
            // Keeps the same btRigidBody, so a pointer from bullet_body() survives a change of
            // parts. The mass must be set before the world inertia tensor is derived from it.
            e.rb->setCollisionShape(compound.get());
            e.rb->setMassProps(mass, inertia);
            e.rb->updateInertiaTensor();
        }
        if (b.is_static) {
            e.rb->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        } else {
            if (b.is_kinematic) e.rb->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            // Never sleeps; a sleeping body would have to be woken by hand before it reacted to a
            // new force or velocity.
            e.rb->setActivationState(DISABLE_DEACTIVATION);
        }
        e.shape = std::move(compound);  // the old compound goes only after Bullet has let go of it
        e.part_shapes = std::move(shapes);
        e.parts = std::move(parts);
        // A static body meets only what the simulation moves: never a trigger, which would hold it inside
        // for good.
        if (b.is_static)
            add_to_world(e, kGroupStatic, kGroupDynamic);
        else
            add_to_world(e, b.is_kinematic ? kGroupKinematic : kGroupDynamic,
                         b.is_kinematic ? (kGroupDynamic | kGroupTrigger) : kMaskAll);
        e.rb->setLinearVelocity(v);
        e.rb->setAngularVelocity(w);
    }

    // Sorts the registered colliders into bodies and singles, then builds what is new and reshapes
    // the bodies whose parts changed. Untouched entries keep their Bullet objects.
    void rebuild() {
        dirty = false;
        std::map<std::uint64_t, std::vector<Collider*>> wanted_parts;
        // Gives every body a list, if only an empty one, so a body without colliders is simulated
        // too.
        for (auto& [bs, b] : bodies) wanted_parts[bs];
        for (auto& [serial, c] : colliders) {
            Rigidbody* owner = c->is_trigger ? nullptr : owner_body(*c);
            if (owner) {
                wanted_parts[body_serial.at(owner)].push_back(c);
                // The collider stood alone until a body took it over; left in place, its single
                // would collide as a second copy.
                if (auto it = singles.find(serial); it != singles.end()) {
                    world.removeRigidBody(it->second->rb.get());
                    singles.erase(it);
                }
            } else if (!singles.count(serial)) {
                singles[serial] = make_single(*c);
            }
        }
        // Colliders are visited in serial order, so an unchanged body yields an equal list and is
        // skipped. A slot nulled by remove_collider makes the lists differ: {A, null, C} against
        // {A, C}.
        for (auto& [bs, parts] : wanted_parts) {
            auto& slot = body_entries[bs];
            if (!slot) {
                slot = std::make_unique<Entry>();
                slot->body = bodies.at(bs);
            } else if (slot->parts == parts && slot->rb) {
                continue;
            }
            reshape_body(*slot, parts);
        }
    }

    // Brings Bullet up to date with the engine. The rebuild comes first so that the pose checks
    // run on the entries that now exist.
    void sync() {
        if (in_simulation) return;
        if (dirty) rebuild();
        for (auto& [s, e] : singles) {
            if (e->single->object().transform_version() == e->seen_version) continue;
            place_single(*e);
            // Without this, a ray cast between two steps would look for the collider in its old
            // broadphase box.
            world.updateSingleAabb(e->rb.get());
        }
        for (auto& [s, e] : body_entries) {
            GameObject& o = e->body->object();
            if (o.transform_version() == e->seen_version) continue;
            btTransform t = pose_of(o);
            e->rb->setWorldTransform(t);
            e->rb->setInterpolationWorldTransform(t);
            // Also refreshes the world inertia tensor for the new rotation. The velocity stays, so
            // a body moved by game code keeps its motion.
            if (e->dynamic()) e->rb->setCenterOfMassTransform(t);
            e->seen_version = o.transform_version();
            world.updateSingleAabb(e->rb.get());
        }
    }

    // Reduces Bullet's contacts to one Touch for each pair of colliders. The first close enough
    // contact supplies the point, normal and speed; further ones of the same pair are skipped.
    std::map<PairKey, Touch> collect() {
        std::map<PairKey, Touch> found;
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto* e0 = static_cast<Entry*>(m->getBody0()->getUserPointer());
            auto* e1 = static_cast<Entry*>(m->getBody1()->getUserPointer());
            if (!e0 || !e1 || e0 == e1) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                // Bullet also keeps points that are still apart: a distance of 0.02 is skipped,
                // while -0.003, a slight overlap, counts.
                if (p.getDistance() > kTouchDistance) continue;
                // For a compound, the contact's index is that of the child shape, which picks the
                // part that was hit.
                Collider* c0 = e0->collider_for(p.m_index0);
                Collider* c1 = e1->collider_for(p.m_index1);
                if (!c0 || !c1 || !registered(c0->serial_) || !registered(c1->serial_)) continue;
                bool swapped = c0->serial_ > c1->serial_;
                PairKey key{std::min(c0->serial_, c1->serial_), std::max(c0->serial_, c1->serial_)};
                if (found.count(key)) continue;
                Touch t;
                t.a = swapped ? c1 : c0;
                t.b = swapped ? c0 : c1;
                t.serial_a = key.lo;
                t.serial_b = key.hi;
                t.trigger = c0->is_trigger || c1->is_trigger;
                t.has_body = e0->body || e1->body;
                t.point = from_bt(p.getPositionWorldOnB());
                // Bullet's normal points from body 1 towards body 0.
                Vec3 n = from_bt(p.m_normalWorldOnB);
                // Say body 0's collider has serial 9 and body 1's has 4. Then `a` is body 1's,
                // Bullet's normal runs from a to b, and it is negated to point towards a.
                t.normal_on_b = swapped ? -n : n;
                btVector3 rel = e0->velocity_before_step - e1->velocity_before_step;
                // Only the part of the velocity along the normal counts: a body at (3, 0, 4)
                // hitting a resting one whose normal lies along X gives 3. Spin is not included.
                t.relative_speed = std::abs(float(rel.dot(p.m_normalWorldOnB)));
                found[key] = t;
            }
        }
        return found;
    }

    // Queues one event for each side, naming the other collider, with the normal pointing towards
    // the receiver. Both colliders must still be alive here; remove_collider drops its pairs from
    // `touching` so that this holds for exits.
    void push_pair_events(EventKind kind, const Touch& t) {
        Collision to_a{t.b, &t.b->attached_object(), t.point, t.normal_on_b, t.relative_speed};
        Collision to_b{t.a, &t.a->attached_object(), t.point, -t.normal_on_b, t.relative_speed};
        queue.push_back({kind, t.a, t.serial_a, t.b, t.serial_b, to_a});
        queue.push_back({kind, t.b, t.serial_b, t.a, t.serial_a, to_b});
    }

    static void deliver_to(GameObject& o, const Event& ev) {
        if (o.destroy_pending() || !o.active_in_hierarchy()) return;
        // The count is read again on each pass because a handler may add or remove components.
        for (std::size_t i = 0; i < o.component_count(); ++i) {
            engine::Component& c = o.component(i);
            if (!c.was_created()) continue;
            switch (ev.kind) {
                case EventKind::Enter:
                    c.on_trigger_enter(*ev.other);
                    break;
                case EventKind::Stay:
                    c.on_trigger_stay(*ev.other);
                    break;
                case EventKind::Exit:
                    c.on_trigger_exit(*ev.other);
                    break;
                case EventKind::Collide:
                    c.on_collision(ev.collision);
                    break;
            }
        }
    }

    // Delivers until the queue is empty. A handler that removes a collider ends up here again;
    // that inner call returns at once and the outer loop delivers the new events in their turn, so
    // flushes don't nest.
    void flush() {
        if (delivering > 0) return;
        ++delivering;
        while (!queue.empty()) {
            Event ev = queue.front();
            queue.pop_front();
            if (!registered(ev.target_serial)) continue;
            // Only an exit may name a collider that has left the world (it is why the exit happens).
            if (ev.kind != EventKind::Exit && !registered(ev.other_serial)) continue;
            GameObject& own = ev.target->object();
            GameObject& attached = ev.target->attached_object();
            deliver_to(own, ev);
            // The first round of handlers may have removed the target, and its body's object with
            // it, so the serial is checked again before that object is used.
            if (&attached != &own && registered(ev.target_serial)) deliver_to(attached, ev);
        }
        --delivering;
    }

    void step(double seconds) {
        sync();
        for (auto& [s, e] : body_entries) e->velocity_before_step = e->rb->getLinearVelocity();
        in_simulation = true;
        // With no substeps allowed, Bullet advances exactly once by the given time instead of
        // gathering it into fixed steps of its own.
        world.stepSimulation(btScalar(seconds), 0, btScalar(seconds));
        in_simulation = false;
        ++steps;
        for (auto& [s, e] : body_entries) {
            // Only dynamic bodies write their pose back; for static and kinematic ones the game
            // object leads and sync copies its pose to Bullet.
            if (!e->dynamic()) continue;
            const btTransform& t = e->rb->getWorldTransform();
            GameObject& o = e->body->object();
            o.set_position_and_rotation(from_bt(t.getOrigin()), from_bt(t.getRotation()));
            // Records the version this write produced, otherwise the next sync would take it for
            // an outside move.
            e->seen_version = o.transform_version();
        }

        std::map<PairKey, Touch> now = collect();
        // The order of the loops is the order of delivery: enters, stays, exits, collisions. A
        // trigger pair that starts touching gets its enter and its first stay in the same step.
        for (auto& [k, t] : now)
            if (t.trigger && !touching.count(k)) push_pair_events(EventKind::Enter, t);
        for (auto& [k, t] : now)
            if (t.trigger) push_pair_events(EventKind::Stay, t);
        for (auto& [k, t] : touching)
            if (t.trigger && !now.count(k)) push_pair_events(EventKind::Exit, t);
        // Reported on first contact only; a body that rests on another gets no further collision
        // until they have parted for at least one step.
        for (auto& [k, t] : now)
            if (!t.trigger && t.has_body && !touching.count(k)) push_pair_events(EventKind::Collide, t);
        // Must come before the flush: a handler that removes a collider edits `touching`, and a
        // later assignment would bring the removed pair back.
        touching = std::move(now);
        flush();
    }
};

PhysicsWorld::PhysicsWorld(engine::Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    // The listener holds `this`, so the world has to stay alive for as long as the engine runs
    // fixed steps.
    engine.add_fixed_step_listener([this](double seconds) { step(seconds); });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double seconds) {
    impl_->step(seconds);
}
void PhysicsWorld::sync() {
    impl_->sync();
}
std::uint64_t PhysicsWorld::steps() const {
    return impl_->steps;
}
// Hands out the world without a sync, so recent additions and moves may not be in it yet.
btDiscreteDynamicsWorld& PhysicsWorld::bullet_world() {
    return impl_->world;
}

engine::Vec3 PhysicsWorld::gravity() const {
    return from_bt(impl_->world.getGravity());
}

// Bullet keeps gravity on each body as well as on the world. Bodies added later take the world's
// value as they are added.
void PhysicsWorld::set_gravity(engine::Vec3 g) {
    impl_->world.setGravity(to_bt(g));
    for (auto& [s, e] : impl_->body_entries)
        if (e->dynamic()) e->rb->setGravity(to_bt(g));
}

// Does nothing for a collider already in the world. One that returns gets a new serial, so events
// still queued for its earlier stay don't reach it.
void PhysicsWorld::add_collider(Collider& collider) {
    if (collider.serial_ != 0) return;
    collider.serial_ = impl_->next_serial++;
    impl_->colliders[collider.serial_] = &collider;
    impl_->dirty = true;
}

// Unlike adding, this takes effect at once, because the collider may be about to be destroyed and
// nothing may keep pointing at it.
void PhysicsWorld::remove_collider(Collider& collider) {
    std::uint64_t serial = collider.serial_;
    if (serial == 0) return;
    Impl& m = *impl_;
    m.colliders.erase(serial);
    collider.serial_ = 0;
    if (auto it = m.singles.find(serial); it != m.singles.end()) {
        m.world.removeRigidBody(it->second->rb.get());
        m.singles.erase(it);
    }
    // The child shape stays in the compound until the next rebuild; the null slot makes contacts
    // and rays on it count for nothing.
    for (auto& [bs, e] : m.body_entries)
        for (Collider*& part : e->parts)
            if (part == &collider) part = nullptr;
    m.dirty = true;
    // Whatever it was inside of (or held inside it) sees it leave.
    for (auto it = m.touching.begin(); it != m.touching.end();) {
        const Touch& t = it->second;
        if (t.serial_a == serial || t.serial_b == serial) {
            // Only the side that stays is told, and only for triggers; a solid pair ends without
            // an event.
            if (t.trigger) {
                bool leaving_is_a = t.serial_a == serial;
                Collider* stays = leaving_is_a ? t.b : t.a;
                std::uint64_t stays_serial = leaving_is_a ? t.serial_b : t.serial_a;
                m.queue.push_back({EventKind::Exit, stays, stays_serial, &collider, serial, {}});
            }
            it = m.touching.erase(it);
        } else {
            ++it;
        }
    }
    m.flush();
}

void PhysicsWorld::add_body(Rigidbody& body) {
    if (body.in_world_) return;
    body.in_world_ = true;
    std::uint64_t serial = impl_->next_serial++;
    impl_->bodies[serial] = &body;
    impl_->body_serial[&body] = serial;
    impl_->dirty = true;
}

// The body's colliders stay registered. The next rebuild hands them to a body further up, or makes
// them static singles if there is none.
void PhysicsWorld::remove_body(Rigidbody& body) {
    if (!body.in_world_) return;
    Impl& m = *impl_;
    body.in_world_ = false;
    std::uint64_t serial = m.body_serial.at(&body);
    m.body_serial.erase(&body);
    m.bodies.erase(serial);
    if (auto it = m.body_entries.find(serial); it != m.body_entries.end()) {
        if (it->second->rb) m.world.removeRigidBody(it->second->rb.get());
        m.body_entries.erase(it);
    }
    m.dirty = true;
}

// Null for a body that isn't in the world. The sync builds a body added since the last step, so it
// can be used right away.
btRigidBody* PhysicsWorld::bullet_body(const Rigidbody& body) {
    auto it = impl_->body_serial.find(&body);
    if (it == impl_->body_serial.end()) return nullptr;
    sync();
    auto e = impl_->body_entries.find(it->second);
    return e == impl_->body_entries.end() ? nullptr : e->second->rb.get();
}

namespace {

// Keeps the nearest accepted hit. Returning the current closest fraction rejects a candidate and
// leaves the ray as long as it was; returning the new fraction shortens it, so Bullet passes over
// what lies farther.
struct RayFilter : btCollisionWorld::RayResultCallback {
    const RaycastOptions& options;
    Collider* hit_collider = nullptr;
    btVector3 from, to, hit_point, hit_normal;

    RayFilter(const RaycastOptions& o, const btVector3& f, const btVector3& t) : options(o), from(f), to(t) {}

    // Leaves out the ignored object together with everything below it, so a ray cast from inside a
    // car can skip the colliders on its children.
    bool ignored(const Collider& c) const {
        if (!options.ignore) return false;
        for (const GameObject* o = &c.object(); o; o = o->parent())
            if (o == options.ignore) return true;
        return &c.attached_object() == options.ignore;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        auto* e = static_cast<Entry*>(r.m_collisionObject->getUserPointer());
        if (!e) return m_closestHitFraction;
        // For a compound, Bullet reports the child index in the triangle field; a single collider
        // may come without shape info, and 0 does for it.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = e->collider_for(child);
        if (!c) return m_closestHitFraction;
        if (c->is_trigger && !options.hit_triggers) return m_closestHitFraction;
        if ((options.layer_mask & layer_bit(c->object().layer())) == 0) return m_closestHitFraction;
        if (ignored(*c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit_collider = c;
        // A normal given in the body's local space is turned into world space by the body's
        // rotation.
        hit_normal = normal_in_world ? r.m_hitNormalLocal
                                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit_point.setInterpolate3(from, to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float length,
                                                std::uint32_t layer_mask) {
    RaycastOptions options;
    options.layer_mask = layer_mask;
    return raycast(origin, direction, length, options);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float length,
                                                const RaycastOptions& options) {
    // `length` is in world units whatever the direction's own length: (0, 0, 5) with length 10
    // ends 10 units away. A zero direction or a length of 0 or less hits nothing.
    Vec3 dir = direction.normalized();
    if (length <= 0 || dir.length() == 0) return std::nullopt;
    sync();
    btVector3 from = to_bt(origin), to = to_bt(origin + dir * length);
    RayFilter filter(options, from, to);
    // Precise against large shapes (the road slab), where the default cast is off by centimetres.
    filter.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, filter);
    if (!filter.hit_collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = filter.hit_collider;
    hit.point = from_bt(filter.hit_point);
    hit.normal = from_bt(filter.hit_normal.normalized());
    // The fraction is measured along the whole ray, so 0.25 of a 20 unit ray is a distance of 5.
    hit.distance = float(filter.m_closestHitFraction) * length;
    return hit;
}

}  // namespace limo::physics
