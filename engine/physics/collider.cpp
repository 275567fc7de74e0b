/*
 * Holds the shape parameters of each collider kind and tells the physics world when they change.
 * Values given at construction are stored unchecked; attaching checks them, replaces a bad
 * definition with a usable or empty one, and only then registers the collider. The setters that
 * take numbers work the other way round: a bad value is logged and refused whole, so the previous
 * shape stays. Accepted changes end in shapeChanged(), which raises flags here and leaves the
 * rebuilding to code that reads them.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

// The finite test matters for infinity, which would pass v > 0; NaN fails either way.
bool positive(float v) {
    return std::isfinite(v) && v > 0.f;
}

}  // namespace

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Collider::Collider(Vec3 center, bool trigger, ColliderSurface surface)
    : friction(surface.friction),
      bounciness(surface.bounciness),
      trigger_(trigger),
      center_(center),
      impl_(std::make_unique<Impl>()) {}
// The copy gets an Impl of its own, so it shares neither the dirty flag nor the link to a physics
// world with the original.
Collider::Collider(const Collider& other)
    : Component(other),
      friction(other.friction),
      bounciness(other.bounciness),
      trigger_(other.trigger_),
      center_(other.center_),
      impl_(std::make_unique<Impl>()) {}
Collider::~Collider() = default;

void Collider::onAttach() {
    if (!isFinite(center_)) {
        logError("collider on '", object().name(), "': centre is not a finite number; at 0");
        center_ = Vec3(0.f);
    }
    // Must come before addCollider, so that the physics world never receives an unchecked shape.
    // It can't move into the constructor: the derived part doesn't exist yet there, and the log
    // messages need the owning object.
    checkDefinition();
    world().subsystem<PhysicsWorld>().impl().addCollider(*this);
}

void Collider::onDetach() {
    // The link may be null, in which case there is nothing to take out.
    if (impl_->physics) impl_->physics->removeCollider(*this);
}

// Switching on and switching off are handled alike: both just mark the collider for another look,
// so the flag's value isn't needed.
void Collider::onActiveChanged(bool) {
    shapeChanged();
}

// Both levels are marked: the flag here says which collider changed, the one on the physics world
// that something did. Without a physics link only the local flag is set.
void Collider::shapeChanged() {
    impl_->dirty = true;
    if (impl_->physics) impl_->physics->markDirty();
}

void Collider::setTrigger(bool trigger) {
    // Setting the same value again costs nothing; the other setters mark the shape dirty even when
    // the value is equal.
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

BoxCollider::BoxCollider(const BoxColliderDef& def)
    : ComponentOf(def.center, def.trigger, def.surface), size_(def.size) {}

// One bad side replaces all three: (4, 0, 2) becomes (1, 1, 1), not (4, 1, 2).
void BoxCollider::checkDefinition() {
    const Vec3 s = size_;
    if (positive(s.x) && positive(s.y) && positive(s.z)) return;
    logError("box collider on '", object().name(), "': size (", s.x, ", ", s.y, ", ", s.z,
             ") must be positive; a unit box instead");
    size_ = Vec3(1.f);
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

SphereCollider::SphereCollider(const SphereColliderDef& def)
    : ComponentOf(def.center, def.trigger, def.surface), radius_(def.radius) {}

void SphereCollider::checkDefinition() {
    if (positive(radius_)) return;
    logError("sphere collider on '", object().name(), "': radius ", radius_,
             " must be positive; 0.5 instead");
    radius_ = 0.5f;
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

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : ComponentOf(def.center, def.trigger, def.surface),
      radius_(def.radius),
      height_(def.height),
      axis_(def.axis) {}

// A height of 0 is accepted here, unlike for the cylinder. The axis is an index from 0 to 2. If
// one value fails, all three are reset, so radius 3 with height -1 ends as radius 0.5, height 2,
// axis 1.
void CapsuleCollider::checkDefinition() {
    if (positive(radius_) && std::isfinite(height_) && height_ >= 0.f && axis_ >= 0 && axis_ <= 2)
        return;
    logError("capsule collider on '", object().name(), "': radius ", radius_, ", height ", height_,
             ", axis ", axis_, " is not a capsule; the default one instead");
    radius_ = 0.5f;
    height_ = 2.f;
    axis_ = 1;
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

CylinderCollider::CylinderCollider(const CylinderColliderDef& def)
    : ComponentOf(def.center, def.trigger, def.surface), radius_(def.radius), height_(def.height) {}

void CylinderCollider::checkDefinition() {
    if (positive(radius_) && positive(height_)) return;
    logError("cylinder collider on '", object().name(), "': radius ", radius_, ", height ", height_,
             " must be positive; the default one instead");
    radius_ = 0.5f;
    height_ = 1.f;
}

// Both values are checked before either is stored, so a refused call can't leave a new radius
// beside an old height.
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

namespace {
// The count must match exactly: 3 columns by 2 rows needs 6 heights. The size_t casts keep the
// product from overflowing int, and the >= 2 tests run first, so a negative count never reaches
// them.
bool isHeightGrid(int columns, int rows, float cellSize, const std::vector<float>& heights,
                  bool& finite) {
    // Set apart from the result so the caller's message can tell bad heights from bad dimensions.
    finite = true;
    for (float h : heights) finite = finite && std::isfinite(h);
    return columns >= 2 && rows >= 2 && positive(cellSize) && finite &&
           heights.size() == size_t(columns) * size_t(rows);
}
}  // namespace

TerrainCollider::TerrainCollider(TerrainColliderDef def)
    : ComponentOf(Vec3(0.f), false, def.surface),
      columns_(def.columns),
      rows_(def.rows),
      cellSize_(def.cellSize),
      heights_(std::move(def.heights)) {}

// A wholly empty definition is legal and passes without a message.
void TerrainCollider::checkDefinition() {
    if (columns_ == 0 && rows_ == 0 && heights_.empty()) return;  // the shape says it is empty
    bool finite = true;
    if (isHeightGrid(columns_, rows_, cellSize_, heights_, finite)) return;
    logError("terrain collider on '", object().name(), "': ", columns_, " x ", rows_,
             " grid, cell ", cellSize_, ", ", heights_.size(), " heights",
             finite ? "" : " (not all finite)", " is not a height grid; it does not collide");
    // Zero counts also make heightAt() return 0 instead of indexing the emptied array.
    columns_ = rows_ = 0;
    heights_.clear();
}

// An empty grid is refused here, so this can't be used to clear a terrain.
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

// Bilinear height at a point in the collider's own space, where sample (0, 0) lies at x = 0, z =
// 0. Points outside the grid take the height of the nearest edge.
float TerrainCollider::heightAt(float localX, float localZ) const {
    if (columns_ < 2 || rows_ < 2) return 0.f;
    const float gx = clamp(localX / cellSize_, 0.f, float(columns_ - 1));
    const float gz = clamp(localZ / cellSize_, 0.f, float(rows_ - 1));
    // Capped at the last but one sample because x0 + 1 is read too. With 3 columns and cell size
    // 2, localX 4 gives gx = 2, x0 = 1 and fx = 1, which yields column 2 exactly without reading
    // past the row.
    const int x0 = std::min(int(gx), columns_ - 2);
    const int z0 = std::min(int(gz), rows_ - 2);
    const float fx = gx - float(x0);
    const float fz = gz - float(z0);
    // Heights are stored row by row, with x running fastest.
    auto h = [&](int x, int z) { return heights_[size_t(z) * size_t(columns_) + size_t(x)]; };
    const float near = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * fx;
    const float far = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * fx;
    return near + (far - near) * fz;
}

namespace {
// Three indices make a triangle, so the count must be a multiple of 3, and none at all is not a
// mesh.
bool isTriangleMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices) {
    bool valid = !indices.empty() && indices.size() % 3 == 0;
    // With 3 vertices the highest legal index is 2; an empty vertex list fails on the first index.
    for (uint32_t i : indices) valid = valid && i < vertices.size();
    for (const Vec3& v : vertices) valid = valid && isFinite(v);
    return valid;
}
}  // namespace

MeshCollider::MeshCollider(MeshColliderDef def)
    : ComponentOf(Vec3(0.f), false, def.surface),
      vertices_(std::move(def.vertices)),
      indices_(std::move(def.indices)) {}

// No indices means an empty mesh, accepted silently. A bad mesh is reduced to that same state.
void MeshCollider::checkDefinition() {
    if (indices_.empty() || isTriangleMesh(vertices_, indices_)) return;
    logError("mesh collider on '", object().name(), "': ", vertices_.size(), " vertices and ",
             indices_.size(), " indices are not a triangle mesh; it does not collide");
    vertices_.clear();
    indices_.clear();
}

// The arguments are checked and logged before being moved from. Unlike at attach, an empty index
// list is refused.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    if (!isTriangleMesh(vertices, indices)) {
        logError("mesh collider on '", object().name(), "': ", vertices.size(), " vertices and ",
                 indices.size(), " indices are not a triangle mesh; kept as it was");
        return;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

}  // namespace ember
