#pragma once

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexCast.h>
#include <LinearMath/btTransform.h>

namespace limo::packages {

// Bullet's GJK cast specialised for a point against a box, exact to the bit: the answer of btGjkConvexCast
// with a btVoronoiSimplexSolver (as btCollisionWorld::rayTestSingle runs it) for a btSphereShape(0) without
// margin moving without rotation from `from` to `to`, against `box` standing still at `pose`. Returns whether
// it hits and then writes the fraction, normal and hit point into `result`, reading only its allowed
// penetration, as Bullet does; it draws nothing.
bool cast_point_box(const btVector3& from, const btVector3& to, const btBoxShape& box,
                    const btTransform& pose, btConvexCast::CastResult& result);

}  // namespace limo::packages
