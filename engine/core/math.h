#pragma once
// Math vocabulary shared by the engine and the game.
// Frame: left-handed, y up, x right, z forward. Euler angles are degrees,
// applied as roll about forward, then pitch about right, then yaw about up.
#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ember {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};

inline float clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float clamp01(float v) {
    return clamp(v, 0.f, 1.f);
}

// a + (b - a) * clamp(t, 0, 1)
inline float blend(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 blend(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

// Spherical blend of rotations, factor clamped to [0, 1], shortest path.
Quat slerpClamped(const Quat& a, const Quat& b, float t);

// Euler degrees (x = pitch, y = yaw, z = roll) to a rotation and back.
Quat fromEuler(const Vec3& degrees);
Vec3 toEuler(const Quat& q);  // each angle in [0, 360)

// Angle in degrees wrapped to (-180, 180].
float wrapAngle(float degrees);

Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

inline Vec3 rotate(const Quat& q, const Vec3& v) {
    return q * v;
}

}  // namespace ember
