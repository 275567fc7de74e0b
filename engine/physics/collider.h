#pragma once
// Collision shapes. A collider on an object with a RigidBody (or on a child of
// it: a compound) moves with the body; without one it is static. A trigger
// collider reports entry and exit instead of colliding.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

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
    Collider();
    Collider(const Collider& other);
    ~Collider() override;
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;
    void shapeChanged();

  private:
    bool trigger_ = false;
    Vec3 center_{0.f};
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
  public:
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);

  private:
    Vec3 size_{1.f};
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);

  private:
    float radius_ = 0.5f;
};

// Axis 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
  public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    int axis() const { return axis_; }
    void setShape(float radius, float height, int axis = 1);

  private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int axis_ = 1;
};

class CylinderCollider : public ComponentOf<CylinderCollider, Collider> {
  public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setShape(float radius, float height);  // along local y

  private:
    float radius_ = 0.5f;
    float height_ = 1.f;
};

// A height grid: columns along x, rows along z, `cellSize` apart, heights in
// world units; the object's position is the grid's (0, 0) corner at height 0.
class TerrainCollider : public ComponentOf<TerrainCollider, Collider> {
  public:
    void setHeights(int columns, int rows, float cellSize, std::vector<float> heights);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    float heightAt(float localX, float localZ) const;  // bilinear

  private:
    int columns_ = 0;
    int rows_ = 0;
    float cellSize_ = 1.f;
    std::vector<float> heights_;
};

// Static triangle mesh (never on a moving body).
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
  public:
    void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

  private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace ember
