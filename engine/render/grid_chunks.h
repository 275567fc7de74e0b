#pragma once
// A large height grid (Mesh::terrain) cut into chunks for the renderer, each
// with coarser versions of itself for parts of the grid far from the eye.
#include <cstdint>
#include <vector>

#include "engine/render/gpu_cache.h"

namespace ember {

// False when the mesh is not a whole grid as Mesh::terrain builds it. On
// success each chunk's levels index `indices`, every level its own run of
// `vertices`; `levels` is how many levels were built (coarser ones need the
// grid to divide into them) and `diagonal` the longest diagonal of a chunk.
bool buildGridChunks(const Mesh& mesh, const std::vector<GpuVertex>& all,
                     std::vector<GpuGridVertex>& vertices, std::vector<uint32_t>& indices,
                     std::vector<MeshChunk>& chunks, int& levels, float& diagonal);

}  // namespace ember
