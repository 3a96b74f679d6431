#include "platform/packages/point_box_cast.h"

#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cfloat>
#include <cmath>

// Bullet 3.24's btGjkConvexCast::calcTimeOfImpact, btGjkPairDetector::getClosestPointsNonVirtual and
// btVoronoiSimplexSolver, written out for one case: shape A a point (no support but its centre, no margin,
// no rotation), shape B a box at rest. Every floating-point operation that feeds the answer is Bullet's, in
// Bullet's order, with Bullet's inline vector code (the same headers), so the answer is the same to the bit;
// tests/packages/point_box_cast_test.cpp holds it against Bullet's own cast. What is left out cannot change
// it here: virtual calls, debug drawing, the 2D case, the penetration solver (the cast passes none), the
// libCCD intersection test that starts every query (only the penetration solver reads its answer), the last
// check of the contact normal against the original one (both come from the same support points, so
// they never differ); for a box that is not turned, the turning by its identity basis (see Box); and the two
// supports that decide whether to turn the contact normal round, where a cheaper sign that no rounding can
// sway decides it (see closest_points).

namespace limo::packages {

namespace {

constexpr btScalar kRelError2 = btScalar(1.0e-6);         // REL_ERROR2 of single precision
constexpr btScalar kEqualVertex = 0.0001f;                // VORONOI_DEFAULT_EQUAL_VERTEX_THRESHOLD
constexpr btScalar kMaxDistanceSquared = BT_LARGE_FLOAT;  // ClosestPointInput's default
constexpr int kMaxGjkSteps = 1000;
constexpr int kMaxCastSteps = 32;  // MAX_ITERATIONS of single precision
constexpr btScalar kCastRadius = btScalar(0.001);
constexpr btScalar kTurnSlack = 1e-4f;

// The box's support vertex without margin in its own frame (btConvexShape's non-virtual switch).
btVector3 support(const btVector3& half, const btVector3& dir) {
    return btVector3(btFsels(dir.x(), half.x(), -half.x()), btFsels(dir.y(), half.y(), -half.y()),
                     btFsels(dir.z(), half.z(), -half.z()));
}

// btVoronoiSimplexSolver: the closest point to the origin of a simplex of up to four points of the
// Minkowski difference, with the matching points on A and on B.
class Simplex {
  public:
    void reset() {
        valid_ = false;
        count_ = 0;
        needs_update_ = true;
        last_w_ = btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        bc_.reset();
    }

    void add(const btVector3& w, const btVector3& p, const btVector3& q) {
        last_w_ = w;
        needs_update_ = true;
        w_[count_] = w;
        p_[count_] = p;
        q_[count_] = q;
        ++count_;
    }

    bool closest(btVector3& v) {
        const bool found = update();
        v = v_;
        return found;
    }

    bool contains(const btVector3& w) const {
        bool found = false;
        for (int i = 0; i < count_; ++i) {
            if (w_[i].distance2(w) <= kEqualVertex) {
                found = true;
                break;
            }
        }
        if (w == last_w_) return true;
        return found;
    }

    bool full() const { return count_ == 4; }

    void points(btVector3& p1, btVector3& p2) {
        update();
        p1 = p1_;
        p2 = p2_;
    }

  private:
    void remove(int index) {
        --count_;
        w_[index] = w_[count_];
        p_[index] = p_[count_];
        q_[index] = q_[count_];
    }

    void reduce(const btUsageBitfield& used) {
        if (count_ >= 4 && !used.usedVertexD) remove(3);
        if (count_ >= 3 && !used.usedVertexC) remove(2);
        if (count_ >= 2 && !used.usedVertexB) remove(1);
        if (count_ >= 1 && !used.usedVertexA) remove(0);
    }

    bool update();
    static bool closest_on_triangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                    const btVector3& c, btSubSimplexClosestResult& result);
    static int outside_of_plane(const btVector3& p, const btVector3& a, const btVector3& b,
                                const btVector3& c, const btVector3& d);
    static bool closest_on_tetrahedron(const btVector3& p, const btVector3& a, const btVector3& b,
                                       const btVector3& c, const btVector3& d,
                                       btSubSimplexClosestResult& result);

    int count_ = 0;
    btVector3 w_[4], p_[4], q_[4];  // Bullet keeps room for five; GJK never adds a fifth
    btVector3 p1_, p2_, v_, last_w_;
    bool valid_ = false;
    btSubSimplexClosestResult bc_;
    bool needs_update_ = true;
};

// Inlined into the GJK loop, which calls it at every step (GCC would keep it apart for its size).
[[gnu::always_inline]] inline bool Simplex::update() {
    if (!needs_update_) return valid_;
    bc_.reset();
    needs_update_ = false;
    const btVector3 origin(btScalar(0.), btScalar(0.), btScalar(0.));
    switch (count_) {
        case 0:
            valid_ = false;
            break;
        case 1:
            p1_ = p_[0];
            p2_ = q_[0];
            v_ = p1_ - p2_;
            bc_.reset();
            bc_.setBarycentricCoordinates(btScalar(1.), btScalar(0.), btScalar(0.), btScalar(0.));
            valid_ = bc_.isValid();
            break;
        case 2: {
            const btVector3& from = w_[0];
            const btVector3& to = w_[1];
            const btVector3 diff = origin - from;
            const btVector3 v = to - from;
            btScalar t = v.dot(diff);
            if (t > 0) {
                const btScalar dot_vv = v.dot(v);
                if (t < dot_vv) {
                    t /= dot_vv;
                    bc_.m_usedVertices.usedVertexA = true;
                    bc_.m_usedVertices.usedVertexB = true;
                } else {
                    t = 1;
                    bc_.m_usedVertices.usedVertexB = true;
                }
            } else {
                t = 0;
                bc_.m_usedVertices.usedVertexA = true;
            }
            bc_.setBarycentricCoordinates(1 - t, t);
            p1_ = p_[0] + t * (p_[1] - p_[0]);
            p2_ = q_[0] + t * (q_[1] - q_[0]);
            v_ = p1_ - p2_;
            reduce(bc_.m_usedVertices);
            valid_ = bc_.isValid();
            break;
        }
        case 3: {
            closest_on_triangle(origin, w_[0], w_[1], w_[2], bc_);
            const btScalar* bc = bc_.m_barycentricCoords;
            p1_ = p_[0] * bc[0] + p_[1] * bc[1] + p_[2] * bc[2];
            p2_ = q_[0] * bc[0] + q_[1] * bc[1] + q_[2] * bc[2];
            v_ = p1_ - p2_;
            reduce(bc_.m_usedVertices);
            valid_ = bc_.isValid();
            break;
        }
        case 4: {
            if (!closest_on_tetrahedron(origin, w_[0], w_[1], w_[2], w_[3], bc_)) {
                // The origin inside (or on) the tetrahedron: penetration, unless it is flat.
                if (bc_.m_degenerate) {
                    valid_ = false;
                } else {
                    valid_ = true;
                    v_.setValue(btScalar(0.), btScalar(0.), btScalar(0.));
                }
                break;
            }
            const btScalar* bc = bc_.m_barycentricCoords;
            p1_ = p_[0] * bc[0] + p_[1] * bc[1] + p_[2] * bc[2] + p_[3] * bc[3];
            p2_ = q_[0] * bc[0] + q_[1] * bc[1] + q_[2] * bc[2] + q_[3] * bc[3];
            v_ = p1_ - p2_;
            reduce(bc_.m_usedVertices);
            valid_ = bc_.isValid();
            break;
        }
        default:
            valid_ = false;
    }
    return valid_;
}

// Inlined into the GJK loop as update() is.
[[gnu::always_inline]] inline bool Simplex::closest_on_triangle(const btVector3& p, const btVector3& a,
                                                                const btVector3& b, const btVector3& c,
                                                                btSubSimplexClosestResult& result) {
    result.m_usedVertices.reset();

    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = p - a;
    const btScalar d1 = ab.dot(ap);
    const btScalar d2 = ac.dot(ap);
    if (d1 <= btScalar(0.0) && d2 <= btScalar(0.0)) {
        result.m_closestPointOnSimplex = a;
        result.m_usedVertices.usedVertexA = true;
        result.setBarycentricCoordinates(1, 0, 0);
        return true;
    }

    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp);
    const btScalar d4 = ac.dot(bp);
    if (d3 >= btScalar(0.0) && d4 <= d3) {
        result.m_closestPointOnSimplex = b;
        result.m_usedVertices.usedVertexB = true;
        result.setBarycentricCoordinates(0, 1, 0);
        return true;
    }

    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= btScalar(0.0) && d1 >= btScalar(0.0) && d3 <= btScalar(0.0)) {
        const btScalar v = d1 / (d1 - d3);
        result.m_closestPointOnSimplex = a + v * ab;
        result.m_usedVertices.usedVertexA = true;
        result.m_usedVertices.usedVertexB = true;
        result.setBarycentricCoordinates(1 - v, v, 0);
        return true;
    }

    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp);
    const btScalar d6 = ac.dot(cp);
    if (d6 >= btScalar(0.0) && d5 <= d6) {
        result.m_closestPointOnSimplex = c;
        result.m_usedVertices.usedVertexC = true;
        result.setBarycentricCoordinates(0, 0, 1);
        return true;
    }

    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= btScalar(0.0) && d2 >= btScalar(0.0) && d6 <= btScalar(0.0)) {
        const btScalar w = d2 / (d2 - d6);
        result.m_closestPointOnSimplex = a + w * ac;
        result.m_usedVertices.usedVertexA = true;
        result.m_usedVertices.usedVertexC = true;
        result.setBarycentricCoordinates(1 - w, 0, w);
        return true;
    }

    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= btScalar(0.0) && (d4 - d3) >= btScalar(0.0) && (d5 - d6) >= btScalar(0.0)) {
        const btScalar w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        result.m_closestPointOnSimplex = b + w * (c - b);
        result.m_usedVertices.usedVertexB = true;
        result.m_usedVertices.usedVertexC = true;
        result.setBarycentricCoordinates(0, 1 - w, w);
        return true;
    }

    const btScalar denom = btScalar(1.0) / (va + vb + vc);
    const btScalar v = vb * denom;
    const btScalar w = vc * denom;
    result.m_closestPointOnSimplex = a + ab * v + ac * w;
    result.m_usedVertices.usedVertexA = true;
    result.m_usedVertices.usedVertexB = true;
    result.m_usedVertices.usedVertexC = true;
    result.setBarycentricCoordinates(1 - v - w, v, w);
    return true;
}

// 1 when p and d lie on opposite sides of the plane through a, b and c, -1 when d lies (nearly) in it.
int Simplex::outside_of_plane(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c,
                              const btVector3& d) {
    const btVector3 normal = (b - a).cross(c - a);
    const btScalar sign_p = (p - a).dot(normal);
    const btScalar sign_d = (d - a).dot(normal);
    if (sign_d * sign_d < (btScalar(1e-4) * btScalar(1e-4))) return -1;
    return sign_p * sign_d < btScalar(0.);
}

bool Simplex::closest_on_tetrahedron(const btVector3& p, const btVector3& a, const btVector3& b,
                                     const btVector3& c, const btVector3& d,
                                     btSubSimplexClosestResult& result) {
    btSubSimplexClosestResult face;

    result.m_closestPointOnSimplex = p;
    result.m_usedVertices.reset();
    result.m_usedVertices.usedVertexA = true;
    result.m_usedVertices.usedVertexB = true;
    result.m_usedVertices.usedVertexC = true;
    result.m_usedVertices.usedVertexD = true;

    const int outside_abc = outside_of_plane(p, a, b, c, d);
    const int outside_acd = outside_of_plane(p, a, c, d, b);
    const int outside_adb = outside_of_plane(p, a, d, b, c);
    const int outside_bdc = outside_of_plane(p, b, d, c, a);

    if (outside_abc < 0 || outside_acd < 0 || outside_adb < 0 || outside_bdc < 0) {
        result.m_degenerate = true;
        return false;
    }
    if (!outside_abc && !outside_acd && !outside_adb && !outside_bdc) return false;

    // Each face the point lies outside of, and which corners of the tetrahedron (0 to 3 for a to d) its
    // three corners are: the nearest face's closest point, corners used and weights are the answer.
    btScalar best = FLT_MAX;
    auto try_face = [&](int outside, const btVector3& x, const btVector3& y, const btVector3& z,
                        const int(&corner)[3]) {
        if (!outside) return;
        closest_on_triangle(p, x, y, z, face);
        const btVector3 q = face.m_closestPointOnSimplex;
        const btScalar dist = (q - p).dot(q - p);
        if (!(dist < best)) return;
        best = dist;
        result.m_closestPointOnSimplex = q;
        // Bullet keeps these as one-bit fields.
        const unsigned short face_used[3] = {face.m_usedVertices.usedVertexA, face.m_usedVertices.usedVertexB,
                                             face.m_usedVertices.usedVertexC};
        unsigned short used[4] = {0, 0, 0, 0};
        btScalar weight[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            used[corner[k]] = face_used[k];
            weight[corner[k]] = face.m_barycentricCoords[k];
        }
        result.m_usedVertices.reset();
        result.m_usedVertices.usedVertexA = used[0];
        result.m_usedVertices.usedVertexB = used[1];
        result.m_usedVertices.usedVertexC = used[2];
        result.m_usedVertices.usedVertexD = used[3];
        result.setBarycentricCoordinates(weight[0], weight[1], weight[2], weight[3]);
    };
    try_face(outside_abc, a, b, c, {0, 1, 2});
    try_face(outside_acd, a, c, d, {0, 2, 3});
    try_face(outside_adb, a, d, b, {0, 3, 1});
    try_face(outside_bdc, b, d, c, {1, 3, 2});
    return true;
}

// btPointCollector: keeps the contact of least distance it is given, over all the queries of a cast.
struct Contact {
    btVector3 normal;
    btVector3 point;
    btScalar distance = btScalar(BT_LARGE_FLOAT);
    bool found = false;

    void add(const btVector3& n, const btVector3& p, btScalar d) {
        if (d < distance) {
            found = true;
            normal = n;
            point = p;
            distance = d;
        }
    }
};

struct Box {
    btVector3 half;  // without margin
    btScalar margin;
    // Not turned (an identity basis, whose zeros may carry either sign) and without a zero half extent. Then
    // turning a finite direction into the box's frame changes at most the sign of a zero component, which
    // the support's >= 0 test does not tell apart, and turning a vertex back changes nothing: both steps can
    // be left out.
    bool upright;
    btScalar reach;  // 4 |half|_1 + |margin|: more than any support vertex adds to a coordinate

    // The support vertex along `dir` (in the frame of `pose`), placed by `pose`:
    // pose(support(half, dir * pose.getBasis())).
    btVector3 support_at(const btVector3& dir, const btTransform& pose) const {
        if (upright && std::isfinite(dir.x()) && std::isfinite(dir.y()) && std::isfinite(dir.z()))
            return support(half, dir) + pose.getOrigin();
        return pose(support(half, dir * pose.getBasis()));
    }
};

// btGjkPairDetector::getClosestPointsNonVirtual for the point at `at` and the box at `pose`.
void closest_points(const btVector3& at, const btTransform& pose, const Box& box, Simplex& simplex,
                    Contact& out) {
    const btVector3 offset = (at + pose.getOrigin()) * btScalar(0.5);
    btTransform local_a;
    local_a.setIdentity();
    local_a.setOrigin(at);
    local_a.getOrigin() -= offset;
    btTransform local_b = pose;
    local_b.getOrigin() -= offset;
    const btScalar margin_a = btScalar(0.);
    const btScalar margin = margin_a + box.margin;

    // The point's support vertex is its centre whatever the direction.
    const btVector3 p_world = local_a(btVector3(0, 0, 0));
    btVector3 axis(0, 1, 0);
    btScalar squared_distance = BT_LARGE_FLOAT;
    bool check_simplex = false;
    simplex.reset();
    for (int step = 0;;) {
        const btVector3 q_world = box.support_at(axis, local_b);
        const btVector3 w = p_world - q_world;
        const btScalar delta = axis.dot(w);
        if ((delta > btScalar(0.0)) && (delta * delta > squared_distance * kMaxDistanceSquared)) {
            check_simplex = true;
            break;
        }
        if (simplex.contains(w)) {
            check_simplex = true;
            break;
        }
        const btScalar f0 = squared_distance - delta;
        const btScalar f1 = squared_distance * kRelError2;
        if (f0 <= f1) {
            check_simplex = true;
            break;
        }
        simplex.add(w, p_world, q_world);
        btVector3 next;
        if (!simplex.closest(next)) {
            check_simplex = true;
            break;
        }
        if (next.length2() < kRelError2) {
            axis = next;
            check_simplex = true;
            break;
        }
        const btScalar previous = squared_distance;
        squared_distance = next.length2();
        if (previous - squared_distance <= SIMD_EPSILON * previous) {
            check_simplex = true;
            break;
        }
        axis = next;
        if (step++ > kMaxGjkSteps) break;
        if (simplex.full()) break;
    }
    if (!check_simplex) return;

    btVector3 on_a, on_b;
    simplex.points(on_a, on_b);
    btVector3 normal = axis;
    const btScalar len2 = axis.length2();
    if (!(len2 > SIMD_EPSILON * SIMD_EPSILON)) return;
    const btScalar rlen = btScalar(1.) / btSqrt(len2);
    normal *= rlen;
    const btScalar s = btSqrt(squared_distance);
    on_b += axis * (box.margin / s);
    const btScalar distance = ((btScalar(1.) / rlen) - margin);
    if (!((distance < 0) || (distance * distance < kMaxDistanceSquared))) return;

    // Bullet turns the normal round when the box reaches farther against it than along it: when d1 > d0
    // below. The supports along n and -n are opposite corners, but in components where n turned into the
    // box's frame is zero, and those add nothing; so d1 - d0 is 2 n.(o - p) in exact arithmetic, o the box's
    // centre. The rounding of the operations below stays under 64 * 2^-24 of size, a bound of every
    // coordinate they meet; when 2 n.(o - p) is further than kTurnSlack (about 1700 * 2^-24) of size from
    // zero, its sign answers, and only nearer zero are d0 and d1 worked out.
    const btScalar lean = 2 * normal.dot(local_b.getOrigin() - p_world);
    const btScalar size = btFabs(p_world.x()) + btFabs(p_world.y()) + btFabs(p_world.z()) +
                          btFabs(local_b.getOrigin().x()) + btFabs(local_b.getOrigin().y()) +
                          btFabs(local_b.getOrigin().z()) + box.reach;
    bool turn = lean > 0;
    if (!(btFabs(lean) > kTurnSlack * size)) {
        const btVector3 back = -normal;
        const btScalar d1 = back.dot(p_world - box.support_at(back, local_b)) - margin;
        const btScalar d0 = normal.dot(p_world - box.support_at(normal, local_b)) - margin;
        turn = d1 > d0;
    }
    if (turn) normal *= -1;
    out.add(normal, on_b + offset, distance);
}

}  // namespace

bool cast_point_box(const btVector3& from, const btVector3& to, const btBoxShape& box,
                    const btTransform& pose, btConvexCast::CastResult& result) {
    const btVector3& half = box.getImplicitShapeDimensions();
    const bool upright = pose.getBasis() == btMatrix3x3::getIdentity() && half.x() != 0 && half.y() != 0 &&
                         half.z() != 0 && std::isfinite(half.x()) && std::isfinite(half.y()) &&
                         std::isfinite(half.z());
    const btScalar reach =
        4 * (btFabs(half.x()) + btFabs(half.y()) + btFabs(half.z())) + btFabs(box.getMargin());
    const Box shape{half, box.getMargin(), upright, reach};
    const btVector3 lin_vel_a = to - from;
    const btVector3 lin_vel_b = pose.getOrigin() - pose.getOrigin();
    const btVector3 r = lin_vel_a - lin_vel_b;

    Simplex simplex;
    Contact contact;
    btVector3 at = from;
    btTransform box_at = pose;  // Bullet moves the box "from its pose to its pose" along with the point
    closest_points(at, box_at, shape, simplex, contact);
    if (!contact.found) return false;

    btScalar lambda = btScalar(0.);
    btScalar last_lambda = lambda;
    btVector3 c = contact.point;
    btVector3 n = contact.normal;
    btScalar dist = contact.distance;
    int steps = 0;
    while (dist > kCastRadius) {
        if (++steps > kMaxCastSteps) return false;
        const btScalar projected_velocity = r.dot(n);
        const btScalar d_lambda = dist / (projected_velocity);
        lambda = lambda - d_lambda;
        if (lambda > btScalar(1.)) return false;
        if (lambda < btScalar(0.)) return false;
        if (lambda <= last_lambda) return false;
        last_lambda = lambda;

        at.setInterpolate3(from, to, lambda);
        box_at.getOrigin().setInterpolate3(pose.getOrigin(), pose.getOrigin(), lambda);
        closest_points(at, box_at, shape, simplex, contact);
        if (contact.distance < btScalar(0.)) {
            result.m_fraction = last_lambda;
            result.m_normal = contact.normal;
            result.m_hitPoint = contact.point;
            return true;
        }
        c = contact.point;
        n = contact.normal;
        dist = contact.distance;
    }
    if (n.dot(r) >= -result.m_allowedPenetration) return false;
    result.m_fraction = lambda;
    result.m_normal = n;
    result.m_hitPoint = c;
    return true;
}

}  // namespace limo::packages
