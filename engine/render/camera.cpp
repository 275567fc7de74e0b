/*
 * Derives a camera's matrices and picking rays from its scene object's pose and its public fields.
 * Nothing is cached, so a changed field or a resized target shows in the next call. The projection
 * takes its shape from aspect(), which depends on targetSize(), and screenPointToDirection()
 * inverts the same two matrices.
 */
#include "engine/render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"

namespace ember {

Vec2 Camera::targetSize() const {
    if (targetTexture) return Vec2(float(targetTexture->width()), float(targetTexture->height()));
    return world().gui().screenSize();
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.f) return aspectOverride_;
    // A left-half viewport (0, 0, 0.5, 1) on 1920x1080 gives 960 / 1080, about 0.89.
    const Vec2 size = targetSize() * Vec2(viewport.z, viewport.w);
    // A minimised window reports no size; keep the projection finite.
    if (size.x <= 0.f || size.y <= 0.f) return 1.f;
    return size.x / size.y;
}

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    const Vec3 eye = o.position();
    return glm::lookAtLH(eye, eye + o.forward(), o.up());
}

Mat4 Camera::projectionMatrix() const {
    const float nearZ = std::max(nearPlane, 1e-4f);
    // Keeps far beyond near; equal planes would divide by zero in the projection.
    const float farZ = std::max(farPlane, nearZ * 1.001f);
    const float fov = glm::radians(clamp(fieldOfView, 0.1f, 179.f));
    return glm::perspectiveLH_NO(fov, aspect(), nearZ, farZ);
}

Vec3 Camera::screenPointToDirection(Vec2 screen) const {
    const Vec2 size = targetSize();
    const Vec2 origin(viewport.x * size.x, viewport.y * size.y);
    const Vec2 extent(std::max(viewport.z * size.x, 1.f), std::max(viewport.w * size.y, 1.f));
    // Screen y runs down but the viewport runs up. On a full 800x600 view, pixel (0, 0) becomes
    // ndc (-1, 1).
    const float fromBottom = size.y - screen.y;
    const Vec2 ndc((screen.x - origin.x) / extent.x * 2.f - 1.f,
                   (fromBottom - origin.y) / extent.y * 2.f - 1.f);
    const Mat4 inverse = glm::inverse(projectionMatrix() * viewMatrix());
    // Depths -1 and 1 are the near and far planes in the NO projection used above.
    Vec4 nearPoint = inverse * Vec4(ndc, -1.f, 1.f);
    Vec4 farPoint = inverse * Vec4(ndc, 1.f, 1.f);
    const Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    return glm::normalize(b - a);
}

void Camera::onAttach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->join(*this);
}

void Camera::onDetach() {
    if (auto* r = world().findSubsystem<Renderer>()) r->leave(*this);
}

}  // namespace ember
