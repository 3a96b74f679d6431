#include "platform/packages/vehicle_controller.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/packages/point_box_cast.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace limo::packages {

namespace {

// Wheel rays see solid ground only: never the car's own chassis, never a trigger volume.
//
// The answer is exactly the one of btCollisionWorld::rayTest with Bullet's precise (GJK) cast, which the car
// was tuned on; only the search around the cast is lighter. Bullet's broadphase casts against every object
// whose broadphase box the ray crosses (by its slab test, which a leaf passes exactly when it passes on the
// leaf's own box) and keeps the first strictly closest hit. Here each such object is cast against on its own
// and the closest hit wins; the order between objects only matters when two of them give the very same
// fraction, and then Bullet's own search answers instead. A convex object is cast against directly; a
// compound is skipped when the ray comes nowhere near any of its parts, and goes through Bullet otherwise.
class GroundRaycaster : public btVehicleRaycaster {
  public:
    GroundRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis), tree_(dynamic_cast<btDbvtBroadphase*>(world.getBroadphase())) {
        point_.setMargin(0);
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        if (!listed_) list_candidates();
        Closest closest = each_ ? cast_each(from, to) : cast_bullet(from, to);
        if (!closest.hasHit()) return nullptr;
        result.m_hitPointInWorld = closest.m_hitPointWorld;
        result.m_hitNormalInWorld = closest.m_hitNormalWorld.normalized();
        result.m_distFraction = closest.m_closestHitFraction;
        return const_cast<btCollisionObject*>(closest.m_collisionObject);
    }

    // Called before the wheels of every step are cast: what near_parts learnt about the compounds around
    // the car, and the objects a ray may hit, hold only while nothing in the world moves, is added or goes.
    void new_step() {
        nearby_.shape = nullptr;
        listed_ = false;
    }

  private:
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        Closest(const btVector3& f, const btVector3& t, const btCollisionObject* self)
            : ClosestRayResultCallback(f, t), self_(self) {
            // The default sub-simplex cast loses centimetres against a large ground slab.
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject* self_;
    };

    Closest cast_bullet(const btVector3& from, const btVector3& to) const {
        Closest closest(from, to, &chassis_);
        world_.rayTest(from, to, closest);
        return closest;
    }

    // The objects Bullet's search would cast a wheel ray against whatever the ray (not the chassis, no
    // trigger volume, through the ray's filter), in the world's order, with their broadphase boxes.
    void list_candidates() {
        listed_ = true;
        candidates_.clear();
        // Past a few dozen objects, walking Bullet's broadphase tree is cheaper than visiting them all.
        each_ = tree_ && world_.getNumCollisionObjects() <= kMostObjects;
        if (!each_) return;
        const Closest filter(btVector3(0, 0, 0), btVector3(0, 0, 0), &chassis_);
        const btCollisionObjectArray& objects = world_.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
            if (!proxy || !filter.needsCollision(proxy)) continue;
            candidates_.push_back({o, {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()}});
        }
    }

    Closest cast_each(const btVector3& from, const btVector3& to) {
        btTransform from_pose, to_pose;
        from_pose.setIdentity();
        from_pose.setOrigin(from);
        to_pose.setIdentity();
        to_pose.setOrigin(to);
        // The ray as Bullet's broadphase sees it.
        btVector3 dir = to - from;
        dir.normalize();
        btVector3 inverse;
        unsigned signs[3];
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < 0;
        }
        const btScalar lambda_max = dir.dot(to - from);

        Closest best(from, to, &chassis_);
        bool tie = false;
        for (const Candidate& candidate : candidates_) {
            btScalar tmin = 1;
            if (!btRayAabb2(from, inverse, signs, candidate.bounds, tmin, 0, lambda_max)) continue;
            btCollisionObject* o = candidate.object;
            Closest hit(from, to, &chassis_);
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape->isConvex()) {
                cast_convex(*o, static_cast<const btConvexShape&>(*shape), from_pose, to_pose, hit);
            } else if (!shape->isCompound() ||
                       near_parts(*o, *static_cast<btCompoundShape*>(o->getCollisionShape()), from_pose,
                                  to_pose)) {
                btCollisionWorld::rayTestSingle(from_pose, to_pose, o, shape, o->getWorldTransform(), hit);
            }
            if (!hit.hasHit()) continue;
            if (hit.m_closestHitFraction < best.m_closestHitFraction || !best.hasHit()) {
                best = hit;
                tie = false;
            } else if (hit.m_closestHitFraction == best.m_closestHitFraction) {
                tie = true;
            }
        }
        return tie ? cast_bullet(from, to) : best;
    }

    // Bullet's cast of a ray against one convex object, as in btCollisionWorld::rayTestSingle.
    void cast_convex(const btCollisionObject& o, const btConvexShape& shape, const btTransform& from,
                     const btTransform& to, Closest& closest) const {
        const btTransform& pose = o.getWorldTransform();
        btConvexCast::CastResult cast;
        cast.m_fraction = closest.m_closestHitFraction;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // The same cast, written out for a box: the road and the ground are boxes.
            const auto& box = static_cast<const btBoxShape&>(shape);
            if (!cast_point_box(from.getOrigin(), to.getOrigin(), box, pose, cast)) return;
        } else {
            btVoronoiSimplexSolver simplex;
            btGjkConvexCast caster(&point_, &shape, &simplex);
            if (!caster.calcTimeOfImpact(from, to, pose, pose, cast)) return;
        }
        if (cast.m_normal.length2() <= btScalar(0.0001)) return;
        if (!(cast.m_fraction < closest.m_closestHitFraction)) return;
        cast.m_normal.normalize();
        btCollisionWorld::LocalRayResult hit(&o, nullptr, cast.m_normal, cast.m_fraction);
        closest.addSingleResult(hit, true);
    }

    // False only when the ray passes far from the box of every part, in the compound's own frame as
    // Bullet reckons it there: then Bullet's search of the compound's tree reaches no part at all. The first
    // wheel of a step also notes which parts come within kWheelReach of its ray; the other wheels' rays,
    // when their boxes lie within that reach, need test only those parts.
    bool near_parts(const btCollisionObject& o, btCompoundShape& shape, const btTransform& from,
                    const btTransform& to) {
        if (!shape.getDynamicAabbTree()) return true;
        const btTransform& pose = o.getWorldTransform();
        const btVector3 a = pose.inverseTimes(from).getOrigin(), b = pose.inverseTimes(to).getOrigin();
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        btVector3 size = lo.absolute();
        size.setMax(hi.absolute());
        const btScalar grow = kPartMargin + kPartSlack * size[size.maxAxis()];
        lo -= btVector3(grow, grow, grow);
        hi += btVector3(grow, grow, grow);
        const btCompoundShapeChild* parts = shape.getNumChildShapes() > 0 ? shape.getChildList() : nullptr;
        auto touches = [&](int i, const btVector3& min, const btVector3& max) {
            const btDbvtNode* leaf = parts[i].m_node;
            return !leaf || TestAabbAgainstAabb2(min, max, leaf->volume.Mins(), leaf->volume.Maxs());
        };
        if (!nearby_.shape) {
            const btVector3 reach(kWheelReach, kWheelReach, kWheelReach);
            nearby_ = Nearby{&shape, lo - reach, hi + reach};
            for (int i = 0; i < shape.getNumChildShapes() && nearby_.listed; ++i) {
                if (!touches(i, nearby_.lo, nearby_.hi)) continue;
                if (nearby_.count == kMostNearby)
                    nearby_.listed = false;
                else
                    nearby_.parts[nearby_.count++] = i;
            }
        }
        // A part whose box the ray's box overlaps overlaps every larger box too.
        const bool within = nearby_.shape == &shape && nearby_.listed && nearby_.lo.x() <= lo.x() &&
                            nearby_.lo.y() <= lo.y() && nearby_.lo.z() <= lo.z() &&
                            hi.x() <= nearby_.hi.x() && hi.y() <= nearby_.hi.y() && hi.z() <= nearby_.hi.z();
        const int count = within ? nearby_.count : shape.getNumChildShapes();
        for (int k = 0; k < count; ++k)
            if (touches(within ? nearby_.parts[k] : k, lo, hi)) return true;
        return false;
    }

    // How far beyond any rounding of Bullet's slab test a part's box is grown, in units and as a share of
    // the coordinates.
    static constexpr btScalar kPartMargin = 0.05f;
    static constexpr btScalar kPartSlack = 1e-4f;
    static constexpr int kMostObjects = 64;
    static constexpr btScalar kWheelReach = 4;  // from one wheel's ray to any other's, and more
    static constexpr int kMostNearby = 8;

    // The parts of one compound that come within kWheelReach of the first wheel's ray of a step, the box
    // around that ray in the compound's frame, and whether they are all listed.
    struct Nearby {
        const btCompoundShape* shape = nullptr;
        btVector3 lo, hi;
        bool listed = true;
        int count = 0;
        int parts[kMostNearby] = {};
    };

    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    btDbvtBroadphase* tree_;
    btSphereShape point_{0};  // the ray's "shape" in the cast: a point without margin
    Nearby nearby_;
    struct Candidate {
        btCollisionObject* object;
        btVector3 bounds[2];
    };
    std::vector<Candidate> candidates_;
    bool listed_ = false;
    bool each_ = false;
};

float clamp_unit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// The car's presence in the Bullet world: an action run inside every physics step, which applies the
// current input (with the top speed) and then moves Bullet's ray-cast vehicle.
class VehicleRig : public btActionInterface {
  public:
    VehicleRig(VehicleController& owner, btDiscreteDynamicsWorld& world) : owner_(owner), world_(world) {
        world_.addAction(this);
    }
    ~VehicleRig() override { world_.removeAction(this); }

    void updateAction(btCollisionWorld* collision_world, btScalar step) override {
        auto* body = owner_.object().get_component<physics::Rigidbody>();
        btRigidBody* chassis = body ? body->bullet_body() : nullptr;
        if (!chassis || chassis->getInvMass() == 0) {
            vehicle_.reset();
            return;
        }
        if (!vehicle_ || chassis != chassis_) build(*chassis);
        if (asleep_ && !stays_asleep(*chassis, step)) {
            asleep_ = false;
            still_steps_ = 0;
        }
        if (asleep_) {
            hold(*chassis);
            return;
        }
        // The velocity this step moved the car with: the wheels' impulses below only act on the next one.
        const btVector3& v = chassis->getLinearVelocity();
        owner_.step_velocity_ = {float(v.x()), float(v.y()), float(v.z())};
        still_steps_ = at_rest(*chassis) ? still_steps_ + 1 : 0;
        apply_input(*chassis);
        raycaster_->new_step();
        vehicle_->updateAction(collision_world, step);
        if (still_steps_ >= kStepsToSleep) {
            asleep_ = true;
            held_ = chassis->getWorldTransform();
            hold(*chassis);
        }
    }
    void debugDraw(btIDebugDraw*) override {}

    bool wheel_on_ground(int wheel) const {
        if (!vehicle_ || wheel < 0 || wheel >= vehicle_->getNumWheels()) return false;
        return vehicle_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
    }

  private:
    // A car at rest with nothing pressed sleeps: it holds its pose and casts no wheel, until something is
    // pressed, the game moves it or gives it a speed, or something pushes it.
    static constexpr int kStepsToSleep = 50;        // one second at rest
    static constexpr btScalar kRestSpeed = 0.02f;   // units per second
    static constexpr btScalar kRestTurn = 0.02f;    // radians per second
    static constexpr btScalar kMovedApart = 0.02f;  // units a step's fall under gravity never reaches

    bool no_input() const {
        const VehicleController& c = owner_;
        const VehicleInput in = c.can_control ? c.wanted_ : VehicleInput{0, 1, 0};
        return in.throttle == 0 && in.steer == 0;
    }

    bool at_rest(const btRigidBody& chassis) const {
        if (!no_input()) return false;
        for (int i = 0; i < vehicle_->getNumWheels(); ++i)
            if (!vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) return false;
        return chassis.getLinearVelocity().length() < kRestSpeed &&
               chassis.getAngularVelocity().length() < kRestTurn;
    }

    // Since the last hold, the step has only let the held car fall under gravity, unless it was moved,
    // pushed or turned.
    bool stays_asleep(const btRigidBody& chassis, btScalar step) const {
        if (!no_input()) return false;
        const btVector3& v = chassis.getLinearVelocity();
        const btVector3 fall = chassis.getGravity() * step;
        return (v - fall).length() < kRestSpeed && chassis.getAngularVelocity().length() < kRestTurn &&
               (chassis.getWorldTransform().getOrigin() - held_.getOrigin()).length() < kMovedApart &&
               chassis.getWorldTransform().getBasis() == held_.getBasis();
    }

    void hold(btRigidBody& chassis) {
        chassis.setWorldTransform(held_);
        chassis.setInterpolationWorldTransform(held_);
        chassis.setLinearVelocity(btVector3(0, 0, 0));
        chassis.setAngularVelocity(btVector3(0, 0, 0));
        chassis.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        chassis.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        owner_.step_velocity_ = {};
        apply_input(chassis);
    }

    void build(btRigidBody& chassis) {
        chassis_ = &chassis;
        asleep_ = false;
        still_steps_ = 0;
        const VehicleController& c = owner_;
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = c.suspension_stiffness;
        tuning.m_suspensionCompression = c.suspension_compression;
        tuning.m_suspensionDamping = c.suspension_damping;
        tuning.m_frictionSlip = c.friction_slip;
        tuning.m_maxSuspensionTravelCm = c.suspension_rest * 100.0f * 1.5f;
        float mass = 1.0f / float(chassis.getInvMass());
        tuning.m_maxSuspensionForce = mass * 9.81f * 4.0f;
        raycaster_ = std::make_unique<GroundRaycaster>(world_, chassis);
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
        vehicle_->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        const btVector3 mounts[4] = {{-c.half_track, c.mount_height, c.front_axle},
                                     {c.half_track, c.mount_height, c.front_axle},
                                     {-c.half_track, c.mount_height, c.rear_axle},
                                     {c.half_track, c.mount_height, c.rear_axle}};
        for (int i = 0; i < 4; ++i) {
            btWheelInfo& w =
                vehicle_->addWheel(mounts[i], down, axle, c.suspension_rest, c.wheel_radius, tuning, i < 2);
            w.m_rollInfluence = 0.1f;
        }
        chassis.setActivationState(DISABLE_DEACTIVATION);
    }

    void apply_input(btRigidBody& chassis) {
        VehicleController& c = owner_;
        // Without control the car ignores its driver and holds the brake.
        VehicleInput in = c.can_control ? c.wanted_ : VehicleInput{0, 1, 0};
        in.throttle = clamp_unit(in.throttle);
        in.steer = clamp_unit(in.steer);
        in.brake = std::clamp(in.brake, 0.0f, 1.0f);
        const btVector3 forward = chassis.getWorldTransform().getBasis() * btVector3(0, 0, 1);
        const float speed = float(chassis.getLinearVelocity().dot(forward));

        float engine = in.throttle * c.max_engine_force;
        float brake = in.brake * c.max_brake_force;
        // Pressing against the motion brakes first, as drivers expect.
        if (in.throttle != 0 && speed * in.throttle < -0.5f) {
            brake = std::max(brake, std::abs(in.throttle) * c.max_brake_force);
            engine = 0;
        }
        const float limit = in.throttle >= 0 ? c.top_speed : c.top_speed * 0.4f;
        if (std::abs(speed) >= limit && speed * engine > 0) engine = 0;
        if (brake > 0) engine = 0;
        if (in.throttle == 0 && brake == 0) brake = c.idle_brake;

        for (int i = 0; i < 4; ++i) {
            vehicle_->applyEngineForce(i >= 2 ? engine * 0.5f : 0.0f, i);
            vehicle_->setBrake(brake, i);
        }
        const float steer = in.steer * c.max_steer_degrees * engine::kDegToRad;
        vehicle_->setSteeringValue(steer, 0);
        vehicle_->setSteeringValue(steer, 1);
        c.applied_ = in;

        // The top speed holds even downhill or when pushed.
        btVector3 v = chassis.getLinearVelocity();
        const float along = float(v.dot(forward));
        if (along > c.top_speed) chassis.setLinearVelocity(v - forward * (along - c.top_speed));
    }

    VehicleController& owner_;
    btDiscreteDynamicsWorld& world_;
    btRigidBody* chassis_ = nullptr;
    std::unique_ptr<GroundRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    int still_steps_ = 0;
    bool asleep_ = false;
    btTransform held_;
};

VehicleController::VehicleController(const VehicleController& other)
    : Component(other),
      can_control(other.can_control),
      keyboard_input(other.keyboard_input),
      top_speed(other.top_speed),
      max_engine_force(other.max_engine_force),
      max_brake_force(other.max_brake_force),
      idle_brake(other.idle_brake),
      max_steer_degrees(other.max_steer_degrees),
      half_track(other.half_track),
      front_axle(other.front_axle),
      rear_axle(other.rear_axle),
      mount_height(other.mount_height),
      wheel_radius(other.wheel_radius),
      suspension_rest(other.suspension_rest),
      suspension_stiffness(other.suspension_stiffness),
      suspension_damping(other.suspension_damping),
      suspension_compression(other.suspension_compression),
      friction_slip(other.friction_slip),
      camera(other.camera) {}

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

float VehicleController::speed() const {
    return rig_ ? velocity().length() : 0.0f;
}

float VehicleController::forward_speed() const {
    return rig_ ? engine::dot(velocity(), object().forward()) : 0.0f;
}

engine::Vec3 VehicleController::velocity() const {
    return step_velocity_;
}

bool VehicleController::wheel_on_ground(int wheel) const {
    return rig_ && rig_->wheel_on_ground(wheel);
}

void VehicleController::on_enabled() {
    rig_ = std::make_unique<VehicleRig>(*this, engine().service<physics::PhysicsWorld>().bullet_world());
}

void VehicleController::on_disabled() {
    rig_.reset();
}

void VehicleController::on_frame() {
    wanted_ = read_input();
}

VehicleInput VehicleController::read_input() const {
    if (autopilot_) return autopilot_(*this);
    if (!keyboard_input) return {};
    // With a scene manager, only the player's car listens to the player (the others are parked).
    if (auto* manager = VehicleSceneManager::find(engine()); manager && manager->player_vehicle() != this)
        return {};
    // A controller in use drives on its analogue values; its mirrored keys would only give full locks.
    if (auto* pad = engine().find_service<media::Gamepad>(); pad && pad->has_input()) {
        using Axis = media::Gamepad::Axis;
        VehicleInput in;
        // The stick pulled back reverses, so a pad alone can back out of a wall.
        in.throttle = pad->shaped(Axis::RightTrigger) - std::max(pad->shaped(Axis::LeftY), 0.0f);
        in.steer = pad->shaped(Axis::LeftX);
        in.brake = pad->shaped(Axis::LeftTrigger);
        return in;
    }
    auto* keys = engine().find_service<media::Keyboard>();
    if (!keys) return {};
    using media::Key;
    auto axis = [&](Key plus, Key plus2, Key minus, Key minus2) {
        return float((keys->held(plus) || keys->held(plus2)) ? 1 : 0) -
               float((keys->held(minus) || keys->held(minus2)) ? 1 : 0);
    };
    VehicleInput in;
    in.throttle = axis(Key::W, Key::Up, Key::S, Key::Down);
    in.steer = axis(Key::D, Key::Right, Key::A, Key::Left);
    in.brake = keys->held(Key::Space) ? 1.0f : 0.0f;
    return in;
}

}  // namespace limo::packages
