#include "engine/core/math.h"

#include <cmath>

namespace ember {

Quat slerpClamped(const Quat& a, const Quat& b, float t) {
    Quat target = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(glm::slerp(a, target, clamp01(t)));
}

Quat fromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    // Roll is applied first, so it sits rightmost.
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

static float positiveDegrees(float radians) {
    float d = glm::degrees(radians);
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    return d;
}

Vec3 toEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // R = Ry(yaw) * Rx(pitch) * Rz(roll); read the angles off the matrix.
    // glm is column-major: m[col][row].
    const glm::mat3 m = glm::mat3_cast(q);
    const float sinPitch = -m[2][1];
    const float cosPitch = std::hypot(m[2][0], m[2][2]);
    const float pitch = std::atan2(sinPitch, cosPitch);
    float yaw, roll;
    // Only at a truly vertical pitch do yaw and roll turn about the same
    // axis; an earlier cut-off would lose the roll of a steep climb.
    if (cosPitch > 1e-6f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        yaw = std::atan2(-m[0][2], m[0][0]);  // roll folded into yaw
        roll = 0.f;
    }
    return {positiveDegrees(pitch), positiveDegrees(yaw), positiveDegrees(roll)};
}

float wrapAngle(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // Looking straight along the up vector: any right vector will do.
    r = glm::length(r) < 1e-6f ? kRight : glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace ember
