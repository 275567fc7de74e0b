#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"

namespace ember {

enum class BlendMode { opaque, alpha, additive };

struct Material {
    Vec4 colour{1.f};
    std::shared_ptr<const Texture> texture;
    Vec3 emissive{0.f};
    bool lit = true;
    BlendMode blend = BlendMode::opaque;
};

// Draws a mesh at its object's transform.
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool castsBlobShadow = false;  // a soft dark disc on the ground below
    float blobShadowRadius = 2.f;
    // For a large height grid (Mesh::terrain): distances from the eye beyond
    // which its parts are drawn with every 2nd, then every 4th height. Empty:
    // full detail everywhere. The surface eases into the coarser shape over
    // a band before each distance, so nothing pops; consecutive distances
    // need at least a chunk's diagonal between them (see GpuCache).
    std::vector<float> detailDistances;
    // Metres from the eye where the surface starts easing into each coarser
    // level; a missing entry: 60 % of the level's distance. A start is moved
    // out to where no finer neighbour of a chunk still reaches.
    std::vector<float> detailEaseFrom;

  protected:
    void onAttach() override;
    void onDetach() override;
};

// The scene's sun: direction from the object's forward axis.
// The sun: its complete definition, given when it is added.
struct LightDef {
    Vec3 colour{1.f, 0.97f, 0.9f};
    float intensity = 1.f;
    Vec3 ambient{0.35f, 0.38f, 0.45f};
};

class Light : public ComponentOf<Light> {
  public:
    explicit Light(const LightDef& def = {})
        : colour(def.colour), intensity(def.intensity), ambient(def.ambient) {}
    Vec3 colour;
    float intensity;
    Vec3 ambient;

  protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace ember
