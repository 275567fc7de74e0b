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
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float sinPitch = clamp(-m[2][1], -1.f, 1.f);
    const float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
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
