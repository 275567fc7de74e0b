// Bullet shapes for the collider components, scaled by their object's scale.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

// Turns a collider component plus its object's scale into a Bullet shape, with the shape's
// placement in the object's frame left in the collider's Impl. buildColliderShape clears the old
// result, rejects unusable scales and picks a branch by the collider's type; terrain and mesh also
// fill buffers in Impl that the Bullet shape keeps pointing at. Terrain further fills
// HeightGridTops, whose clearAbove lets a segment test skip the ray test when the path passes over
// the ground. Scale signs are dropped for the shapes' dimensions, which is why this helper
// compares magnitudes.
float largest(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

// A capsule's cross-section must stay round, so the larger of the two scales across the axis sets
// the radius. With radius 0.5, height 2, axis 1 and scale (1, 2, 3), the radius becomes 1.5 and
// the straight part 4 - 3 = 1. When the caps alone exceed the scaled height, the straight part
// stops at 0 and a sphere remains.
std::unique_ptr<btCollisionShape> capsule(const CapsuleCollider& c, const Vec3& s) {
    const int axis = c.axis();
    const float radial = axis == 0   ? largest(s.y, s.z)
                         : axis == 1 ? largest(s.x, s.z)
                                     : largest(s.x, s.y);
    const float radius = c.radius() * radial;
    // The height is end to end, caps included; Bullet wants the straight part.
    const float straight = std::max(0.f, c.height() * std::abs(s[axis]) - 2.f * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}

std::unique_ptr<btCollisionShape> terrain(const TerrainCollider& t, const Vec3& s,
                                          Collider::Impl& impl) {
    // Bullet's height field stores a pointer to the heights, not a copy, so they live in impl as
    // long as the shape does. The previous shape is already gone here, so nothing still reads the
    // old buffer.
    impl.heights = t.heights();
    // Needs at least one height; buildColliderShape turns an empty grid away first.
    const auto [lo, hi] = std::minmax_element(impl.heights.begin(), impl.heights.end());
    const float minH = *lo, maxH = *hi;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        t.columns(), t.rows(), impl.heights.data(), minH, maxH, 1, false);
    // The field is built with samples one unit apart, so the cell size goes into the x and z
    // scaling.
    shape->setLocalScaling(
        btVector3(t.cellSize() * std::abs(s.x), std::abs(s.y), t.cellSize() * std::abs(s.z)));
    shape->buildAccelerator();
    // Uses the same middle height and scaling as the shape, so the tops are in the frame
    // clearAbove expects.
    impl.tops.build(impl.heights, t.columns(), t.rows(), (minH + maxH) * 0.5f,
                    shape->getLocalScaling());
    // Bullet centres the grid on its bounding box; our grid starts at the
    // object's origin.
    const Vec3 gridCentre(float(t.columns() - 1) * 0.5f * t.cellSize() * s.x,
                          (minH + maxH) * 0.5f * s.y,
                          float(t.rows() - 1) * 0.5f * t.cellSize() * s.z);
    // Added to the scaled centre already stored there. Five columns with cell size 2 at scale 1
    // shift x by 2 * 2 = 4, and heights from 0 to 10 shift y by 5.
    impl.local.setOrigin(impl.local.getOrigin() + toBt(gridCentre));
    return shape;
}

std::unique_ptr<btCollisionShape> mesh(const MeshCollider& m, const Vec3& s, Collider::Impl& impl) {
    impl.triangles = std::make_unique<btTriangleMesh>(true, false);
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    // An incomplete last triple is dropped: 7 indices give 2 triangles. The indices are used
    // directly, so each must lie within the vertices.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        impl.triangles->addTriangle(toBt(v[idx[i]]), toBt(v[idx[i + 1]]), toBt(v[idx[i + 2]]),
                                    false);
    // The shape refers to impl.triangles without owning it, so the triangles must outlive the
    // shape.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(impl.triangles.get(), true);
    shape->setLocalScaling(btVector3(std::abs(s.x), std::abs(s.y), std::abs(s.z)));
    return shape;
}

}  // namespace

// An empty top array is the signal for "no culling": the early returns, or a grid with a single
// row or column, leave it empty and clearAbove then answers false.
void HeightGridTops::build(const std::vector<float>& heights, int columns, int rows,
                           float midHeight, const btVector3& scale) {
    cellsX = std::max(columns - 1, 0);
    cellsZ = std::max(rows - 1, 0);
    top.clear();
    if (heights.size() < size_t(columns) * size_t(rows)) return;  // never culls
    if (!(scale.x() > 0.f) || !(scale.z() > 0.f)) return;
    perCellX = 1.f / scale.x();
    perCellZ = 1.f / scale.z();
    top.assign(size_t(cellsX) * size_t(cellsZ), 0.f);
    auto at = [&](int x, int z) { return heights[size_t(z) * size_t(columns) + size_t(x)]; };
    for (int z = 0; z < cellsZ; ++z)
        for (int x = 0; x < cellsX; ++x) {
            // The surface between four corners is made of flat triangles, so it cannot rise above
            // the highest corner.
            const float highest = std::max(std::max(at(x, z), at(x + 1, z)),
                                           std::max(at(x, z + 1), at(x + 1, z + 1)));
            // Heights become relative to the shape's middle: with midHeight 5 and y scale 2, a
            // corner at 8 is stored as 6.
            top[size_t(z) * size_t(cellsX) + size_t(x)] = (highest - midHeight) * scale.y();
        }
}

// True means the segment cannot touch the grid; false only means that a ray test must decide. The
// segment is treated as a box at its lowest height, so one that dips elsewhere along its way may
// be refused needlessly but not passed wrongly.
bool HeightGridTops::clearAbove(const btVector3& from, const btVector3& to) const {
    // Generous against rounding: a path this close is left to the ray test.
    constexpr float kHeightSlack = 0.01f, kCellSlack = 0.01f;
    // A long path over many cells is cheaper to ray test than to look over.
    constexpr int kMostCells = 16;
    if (top.empty()) return false;
    const btVector3 lo(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                       std::min(from.z(), to.z()));
    const float hiX = std::max(from.x(), to.x()), hiZ = std::max(from.z(), to.z());
    // Must come before the conversions to int below, which are undefined for NaN and infinity.
    if (!std::isfinite(lo.x()) || !std::isfinite(lo.y()) || !std::isfinite(lo.z()) ||
        !std::isfinite(hiX) || !std::isfinite(hiZ))
        return false;
    // Cell coordinates: the grid's corner sits half the grid from the middle.
    const float x0 = lo.x() * perCellX + float(cellsX) * 0.5f - kCellSlack;
    // With 4 cells of size 2, x = 1 maps to 0.5 + 2 = 2.5, and the slack makes it 2.51.
    const float x1 = hiX * perCellX + float(cellsX) * 0.5f + kCellSlack;
    const float z0 = lo.z() * perCellZ + float(cellsZ) * 0.5f - kCellSlack;
    const float z1 = hiZ * perCellZ + float(cellsZ) * 0.5f + kCellSlack;
    if (x1 < 0.f || z1 < 0.f || x0 > float(cellsX) || z0 > float(cellsZ)) return true;  // beside it
    const int cx0 = int(std::max(x0, 0.f));
    // Limited as a float first, since a far end could overflow int. A path reaching the far edge
    // gives cellsX itself, which the outer min brings back to the last cell.
    const int cx1 = std::min(int(std::min(x1, float(cellsX))), cellsX - 1);
    const int cz0 = int(std::max(z0, 0.f));
    const int cz1 = std::min(int(std::min(z1, float(cellsZ))), cellsZ - 1);
    if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kMostCells) return false;
    for (int z = cz0; z <= cz1; ++z)
        for (int x = cx0; x <= cx1; ++x)
            if (top[size_t(z) * size_t(cellsX) + size_t(x)] + kHeightSlack >= lo.y()) return false;
    return true;
}

// On false, impl.shape is null, whichever check failed.
bool buildColliderShape(Collider& c, const Vec3& scale) {
    Collider::Impl& impl = *c.impl();
    // The shape goes before the triangles it points at.
    impl.shape.reset();
    impl.triangles.reset();
    impl.tops = {};
    impl.local.setIdentity();
    impl.local.setOrigin(toBt(c.center() * scale));
    const std::string& name = c.object().name();
    if (!isFinite(scale) || scale.x == 0.f || scale.y == 0.f || scale.z == 0.f) {
        logError("collider on '", name, "' has a zero scale; it does not collide");
        return false;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        // Bullet takes half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
        impl.shape = std::make_unique<btBoxShape>(toBt(glm::abs(box->size() * scale) * 0.5f));
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        const float s = std::max(largest(scale.x, scale.y), std::abs(scale.z));
        impl.shape = std::make_unique<btSphereShape>(sphere->radius() * s);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        impl.shape = capsule(*cap, scale);
    } else if (auto* cyl = dynamic_cast<CylinderCollider*>(&c)) {
        const float radial = largest(scale.x, scale.z);
        impl.shape = std::make_unique<btCylinderShape>(
            btVector3(cyl->radius() * radial, cyl->height() * 0.5f * std::abs(scale.y),
                      cyl->radius() * radial));
    } else if (auto* t = dynamic_cast<TerrainCollider*>(&c)) {
        if (t->heights().empty()) {
            logError("terrain collider on '", name, "' has no heights; it does not collide");
            return false;
        }
        impl.shape = terrain(*t, scale, impl);
    } else if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
        if (m->indices().empty()) {
            logError("mesh collider on '", name, "' has no triangles; it does not collide");
            return false;
        }
        impl.shape = mesh(*m, scale, impl);
    }
    return impl.shape != nullptr;
}

}  // namespace ember
