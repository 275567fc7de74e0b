#pragma once
// The six planes of a camera's view volume, for skipping boxes it cannot see.
#include <array>

#include "engine/core/math.h"

namespace ember {

class Frustum {
  public:
    // Planes of a GL clip-space view-projection matrix (depth -1..1).
    explicit Frustum(const Mat4& viewProjection) {
        const Mat4 m = glm::transpose(viewProjection);  // rows as columns
        planes_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    }

    // False only when the box lies wholly outside one plane.
    bool intersects(const Vec3& boxMin, const Vec3& boxMax) const {
        for (const Vec4& p : planes_) {
            const Vec3 far(p.x >= 0.f ? boxMax.x : boxMin.x, p.y >= 0.f ? boxMax.y : boxMin.y,
                           p.z >= 0.f ? boxMax.z : boxMin.z);
            if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.f) return false;
        }
        return true;
    }

  private:
    std::array<Vec4, 6> planes_;
};

// The world-space box around a local box moved by a transform.
inline void transformBounds(const Mat4& m, const Vec3& lo, const Vec3& hi, Vec3& outMin,
                            Vec3& outMax) {
    const Vec3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const Vec3 c = Vec3(m * Vec4(centre, 1.f));
    const Vec3 e = glm::abs(Vec3(m[0])) * half.x + glm::abs(Vec3(m[1])) * half.y +
                   glm::abs(Vec3(m[2])) * half.z;
    outMin = c - e;
    outMax = c + e;
}

}  // namespace ember
