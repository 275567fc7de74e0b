#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

bool positive(float v) {
    return std::isfinite(v) && v > 0.f;
}

}  // namespace

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Collider::Collider() : impl_(std::make_unique<Impl>()) {}
Collider::Collider(const Collider& other)
    : Component(other),
      friction(other.friction),
      bounciness(other.bounciness),
      trigger_(other.trigger_),
      center_(other.center_),
      impl_(std::make_unique<Impl>()) {}
Collider::~Collider() = default;

void Collider::onAttach() {
    world().subsystem<PhysicsWorld>().impl().addCollider(*this);
}

void Collider::onDetach() {
    if (impl_->physics) impl_->physics->removeCollider(*this);
}

void Collider::onActiveChanged(bool) {
    shapeChanged();
}

void Collider::shapeChanged() {
    impl_->dirty = true;
    if (impl_->physics) impl_->physics->markDirty();
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    if (!isFinite(c)) {
        logError("collider on '", object().name(),
                 "': centre is not a finite number; kept as it was");
        return;
    }
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(const Vec3& s) {
    if (!positive(s.x) || !positive(s.y) || !positive(s.z)) {
        logError("box collider on '", object().name(), "': size (", s.x, ", ", s.y, ", ", s.z,
                 ") must be positive; kept as it was");
        return;
    }
    size_ = s;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (!positive(r)) {
        logError("sphere collider on '", object().name(), "': radius ", r,
                 " must be positive; kept as it was");
        return;
    }
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setShape(float radius, float height, int axis) {
    if (!positive(radius) || !std::isfinite(height) || height < 0.f || axis < 0 || axis > 2) {
        logError("capsule collider on '", object().name(), "': radius ", radius, ", height ",
                 height, ", axis ", axis, " is not a capsule; kept as it was");
        return;
    }
    radius_ = radius;
    height_ = height;
    axis_ = axis;
    shapeChanged();
}

void CylinderCollider::setShape(float radius, float height) {
    if (!positive(radius) || !positive(height)) {
        logError("cylinder collider on '", object().name(), "': radius ", radius, ", height ",
                 height, " must be positive; kept as it was");
        return;
    }
    radius_ = radius;
    height_ = height;
    shapeChanged();
}

void TerrainCollider::setHeights(int columns, int rows, float cellSize,
                                 std::vector<float> heights) {
    bool finite = true;
    for (float h : heights) finite = finite && std::isfinite(h);
    if (columns < 2 || rows < 2 || !positive(cellSize) || !finite ||
        heights.size() != size_t(columns) * size_t(rows)) {
        logError("terrain collider on '", object().name(), "': ", columns, " x ", rows,
                 " grid, cell ", cellSize, ", ", heights.size(), " heights",
                 finite ? "" : " (not all finite)", " is not a height grid; kept as it was");
        return;
    }
    columns_ = columns;
    rows_ = rows;
    cellSize_ = cellSize;
    heights_ = std::move(heights);
    shapeChanged();
}

float TerrainCollider::heightAt(float localX, float localZ) const {
    if (columns_ < 2 || rows_ < 2) return 0.f;
    const float gx = clamp(localX / cellSize_, 0.f, float(columns_ - 1));
    const float gz = clamp(localZ / cellSize_, 0.f, float(rows_ - 1));
    const int x0 = std::min(int(gx), columns_ - 2);
    const int z0 = std::min(int(gz), rows_ - 2);
    const float fx = gx - float(x0);
    const float fz = gz - float(z0);
    auto h = [&](int x, int z) { return heights_[size_t(z) * size_t(columns_) + size_t(x)]; };
    const float near = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * fx;
    const float far = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * fx;
    return near + (far - near) * fz;
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    bool valid = !indices.empty() && indices.size() % 3 == 0;
    for (uint32_t i : indices) valid = valid && i < vertices.size();
    for (const Vec3& v : vertices) valid = valid && isFinite(v);
    if (!valid) {
        logError("mesh collider on '", object().name(), "': ", vertices.size(), " vertices and ",
                 indices.size(), " indices are not a triangle mesh; kept as it was");
        return;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

}  // namespace ember
