#pragma once

#include <cmath>

namespace limo::engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;

// A point or direction in world units (metres). Y is up, Z is forward.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
};

constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// A rotation as a unit quaternion.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    constexpr Quat operator*(Quat o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    constexpr bool operator==(const Quat&) const = default;
    constexpr Quat inverse() const { return {w, -x, -y, -z}; }

    // Rotates a vector by this rotation.
    constexpr Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    constexpr Vec3 forward() const { return rotate({0, 0, 1}); }
    constexpr Vec3 right() const { return rotate({1, 0, 0}); }
    constexpr Vec3 up() const { return rotate({0, 1, 0}); }

    static Quat axis_angle(Vec3 axis, float radians) {
        Vec3 a = axis.normalized();
        float s = std::sin(radians * 0.5f);
        return {std::cos(radians * 0.5f), a.x * s, a.y * s, a.z * s};
    }
    // Rotation about Y (heading) in degrees, the usual way to place things on the map.
    static Quat yaw(float degrees) { return axis_angle({0, 1, 0}, degrees * kDegToRad); }
    // Euler angles in degrees, applied Z, then X, then Y.
    static Quat euler(float pitch, float yaw_deg, float roll) {
        return yaw(yaw_deg) * axis_angle({1, 0, 0}, pitch * kDegToRad) *
               axis_angle({0, 0, 1}, roll * kDegToRad);
    }
    // A rotation whose forward axis points along `dir` (Y stays up).
    static Quat look_along(Vec3 dir) {
        if (dir.x == 0 && dir.z == 0) return {};
        return yaw(std::atan2(dir.x, dir.z) / kDegToRad);
    }
    Quat normalized() const {
        float l = std::sqrt(w * w + x * x + y * y + z * z);
        return l > 1e-9f ? Quat{w / l, x / l, y / l, z / l} : Quat{};
    }
};

// Heading of a rotation about Y in degrees.
inline float yaw_degrees(Quat q) {
    Vec3 f = q.forward();
    return std::atan2(f.x, f.z) / kDegToRad;
}

}  // namespace limo::engine
