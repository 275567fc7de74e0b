#pragma once
// Collision shapes. A collider on an object with a RigidBody (or on a child of
// it: a compound) moves with the body; without one it is static. A trigger
// collider reports entry and exit instead of colliding.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

// Every collider is added with its complete definition, e.g.
//   object.add<BoxCollider>(BoxColliderDef{.size = {2, 1, 4}, .trigger = true});
// It takes effect when it joins the scene, like every component (component.h).
// Values that make no shape are logged, naming the object, and replaced by
// the default.
struct ColliderSurface {
    float friction = 0.5f;
    float bounciness = 0.f;
};

struct BoxColliderDef {
    Vec3 size{1.f};
    Vec3 center{0.f};
    bool trigger = false;
    ColliderSurface surface{};
};

struct SphereColliderDef {
    float radius = 0.5f;
    Vec3 center{0.f};
    bool trigger = false;
    ColliderSurface surface{};
};

// Axis 0 = x, 1 = y, 2 = z; the height is end to end, caps included.
struct CapsuleColliderDef {
    float radius = 0.5f;
    float height = 2.f;
    int axis = 1;
    Vec3 center{0.f};
    bool trigger = false;
    ColliderSurface surface{};
};

// Along local y.
struct CylinderColliderDef {
    float radius = 0.5f;
    float height = 1.f;
    Vec3 center{0.f};
    bool trigger = false;
    ColliderSurface surface{};
};

// A height grid: columns along x, rows along z, `cellSize` apart, heights in
// world units, row by row; the object's position is the grid's (0, 0)
// corner at height 0.
struct TerrainColliderDef {
    int columns = 0;
    int rows = 0;
    float cellSize = 1.f;
    std::vector<float> heights{};
    ColliderSurface surface{};
};

struct MeshColliderDef {
    std::vector<Vec3> vertices{};
    std::vector<uint32_t> indices{};
    ColliderSurface surface{};
};

class Collider : public Component {
  public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    float friction = 0.5f;
    float bounciness = 0.f;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  protected:
    Collider(Vec3 center, bool trigger, ColliderSurface surface);
    Collider(const Collider& other);
    ~Collider() override;
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;
    void shapeChanged();
    // Replaces definition values that make no shape, with a log line.
    virtual void checkDefinition() {}

  private:
    bool trigger_ = false;
    Vec3 center_{0.f};
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
  public:
    explicit BoxCollider(const BoxColliderDef& def = {});
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);

  private:
    void checkDefinition() override;
    Vec3 size_{1.f};
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
  public:
    explicit SphereCollider(const SphereColliderDef& def = {});
    float radius() const { return radius_; }
    void setRadius(float r);

  private:
    void checkDefinition() override;
    float radius_ = 0.5f;
};

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
  public:
    explicit CapsuleCollider(const CapsuleColliderDef& def = {});
    float radius() const { return radius_; }
    float height() const { return height_; }
    int axis() const { return axis_; }
    void setShape(float radius, float height, int axis = 1);

  private:
    void checkDefinition() override;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int axis_ = 1;
};

class CylinderCollider : public ComponentOf<CylinderCollider, Collider> {
  public:
    explicit CylinderCollider(const CylinderColliderDef& def = {});
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setShape(float radius, float height);  // along local y

  private:
    void checkDefinition() override;
    float radius_ = 0.5f;
    float height_ = 1.f;
};

class TerrainCollider : public ComponentOf<TerrainCollider, Collider> {
  public:
    explicit TerrainCollider(TerrainColliderDef def = {});
    void setHeights(int columns, int rows, float cellSize, std::vector<float> heights);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    float heightAt(float localX, float localZ) const;  // bilinear

  private:
    void checkDefinition() override;
    int columns_ = 0;
    int rows_ = 0;
    float cellSize_ = 1.f;
    std::vector<float> heights_;
};

// Static triangle mesh (never on a moving body).
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
  public:
    explicit MeshCollider(MeshColliderDef def = {});
    void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

  private:
    void checkDefinition() override;
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace ember
