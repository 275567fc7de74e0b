#include "engine/render/grid_chunks.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace ember {

namespace {

// A height grid in chunks of whole cells, each chunk with its own runs of
// vertices at every level of detail: level L keeps the heights on every
// (2^L)th row and column. A coarse chunk keeps every height along the
// grid's outer edge, where another mesh may meet it, and fans its outermost
// cells onto them. Each vertex also carries the shape the next coarser level
// gives its spot (the midpoint of the coarse cell's edge or diagonal it lies
// on), so the renderer can ease a chunk into its coarser level before it
// switches: at full ease the two are the same surface, and along a border
// with a coarser neighbour the finer chunk lies exactly on the coarse edges.
class GridChunker {
  public:
    GridChunker(const Mesh& mesh, const std::vector<GpuVertex>& all)
        : mesh_(mesh), all_(all), columns_(mesh.gridColumns), rows_(mesh.gridRows) {}

    // False when the mesh is no whole grid.
    bool build(std::vector<GpuGridVertex>& vertices, std::vector<uint32_t>& indices,
               std::vector<MeshChunk>& chunks, int& levels, float& diagonal) {
        if (columns_ < 2 || rows_ < 2 ||
            size_t(columns_) * size_t(rows_) != mesh_.vertices.size() ||
            mesh_.indices.size() != size_t(columns_ - 1) * size_t(rows_ - 1) * 6)
            return false;
        const int cellsX = columns_ - 1, cellsZ = rows_ - 1;
        // The mesh's number of chunks a side (eight by default, as other
        // large meshes); whole coarse cells each, and a level only where the
        // grid is at least eight of its cells across.
        const int perSide = std::clamp(mesh_.gridChunks, 1, std::min(cellsX, cellsZ));
        levels = 1;
        while (levels < kDetailLevels) {
            const int step = 1 << levels;
            if (cellsX % step || cellsZ % step || cellsX < step * 8 || cellsZ < step * 8) break;
            ++levels;
        }
        const int coarsest = 1 << (levels - 1);
        auto chunkCells = [&](int cells) {
            const int per = (cells + perSide - 1) / perSide;
            return (per + coarsest - 1) / coarsest * coarsest;
        };
        const int chunkX = chunkCells(cellsX), chunkZ = chunkCells(cellsZ);
        diagonal = 0.f;
        for (int z0 = 0; z0 < cellsZ; z0 += chunkZ)
            for (int x0 = 0; x0 < cellsX; x0 += chunkX) {
                const int x1 = std::min(x0 + chunkX, cellsX), z1 = std::min(z0 + chunkZ, cellsZ);
                MeshChunk c{0, 0, position(x0, z0), position(x0, z0), {}};
                for (int level = 0; level < levels; ++level) {
                    const ChunkRun run =
                        addRun(x0, z0, x1, z1, level, levels, vertices, indices, c.boundsMin,
                               c.boundsMax, c.seams[size_t(level)], c.hidden[size_t(level)]);
                    c.levels[size_t(level)] = run;
                }
                // Chunks go row by row: the neighbours at -z, +x, +z, -x.
                const int row = (cellsX + chunkX - 1) / chunkX, k = int(chunks.size());
                const int ix = x0 / chunkX, iz = z0 / chunkZ;
                c.neighbours = {iz > 0 ? k - row : -1, x1 < cellsX ? k + 1 : -1,
                                z1 < cellsZ ? k + row : -1, ix > 0 ? k - 1 : -1};
                c.count = c.levels[0].count;
                c.byteOffset = c.levels[0].byteOffset;
                diagonal = std::max(diagonal, glm::length(c.boundsMax - c.boundsMin));
                chunks.push_back(c);
            }
        return true;
    }

  private:
    uint32_t at(int x, int z) const { return uint32_t(z * columns_ + x); }
    Vec3 position(int x, int z) const { return mesh_.vertices[at(x, z)].position; }
    // Whether every cell of the block of `size` cells a side holding (x, z)
    // is hidden: a cell's vertices ease only towards heights of the coarser
    // cell around it, which then all lie within hidden cells.
    bool hidden(int x, int z, int size) const {
        const int cellsX = columns_ - 1, cellsZ = rows_ - 1;
        if (mesh_.gridHidden.size() != size_t(cellsX) * size_t(cellsZ)) return false;
        const int x0 = x / size * size, z0 = z / size * size;
        for (int cz = z0; cz < std::min(z0 + size, cellsZ); ++cz)
            for (int cx = x0; cx < std::min(x0 + size, cellsX); ++cx)
                if (!mesh_.gridHidden[size_t(cz) * size_t(cellsX) + size_t(cx)]) return false;
        return true;
    }
    bool onEdge(int x, int z) const {
        return x == 0 || z == 0 || x == columns_ - 1 || z == rows_ - 1;
    }

    // The vertex at (x, z) for a level whose next coarser level has cells
    // `coarse` wide; 0 when this is the coarsest level.
    GpuGridVertex vertex(int x, int z, int coarse) const {
        GpuGridVertex v{all_[at(x, z)], {}, {}};
        int ax = x, az = z, bx = x, bz = z;
        if (coarse > 0 && !onEdge(x, z)) {
            const int half = coarse / 2;
            if (x % coarse) ax -= half, bx += half;
            if (z % coarse) az -= half, bz += half;
        }
        const GpuVertex &a = all_[at(ax, az)], &b = all_[at(bx, bz)];
        const Vec3 n = glm::normalize(a.vertex.normal + b.vertex.normal);
        v.morph[0] = n.x;
        v.morph[1] = n.y;
        v.morph[2] = n.z;
        v.morph[3] = 0.5f * (a.vertex.position.y + b.vertex.position.y);
        if (ax == bx && az == bz) v.morph[3] = a.vertex.position.y;
        for (int k = 0; k < 4; ++k)
            v.morphRgba[k] = uint8_t((int(a.rgba[k]) + int(b.rgba[k]) + 1) / 2);
        return v;
    }

    // One cell of `step` grid cells a side at `level`: two triangles, or,
    // along the grid's edge where a finer neighbour's heights must be met,
    // its outline fanned from a corner.
    template <class Triangle>
    void addCell(int x, int z, int step, int level, Triangle& triangle) {
        const int xe = x + step, ze = z + step;
        const bool fine[4] = {level > 0 && z == 0, level > 0 && xe == columns_ - 1,
                              level > 0 && ze == rows_ - 1, level > 0 && x == 0};
        if (!fine[0] && !fine[1] && !fine[2] && !fine[3]) {
            // Split along the same diagonal as the grid's own cells.
            triangle(x, z, xe, z, xe, ze);
            triangle(x, z, xe, ze, x, ze);
            return;
        }
        // The cell's outline with every height along the grid's edge,
        // fanned from a corner between two coarse sides.
        const int cx[4] = {x, xe, xe, x}, cz[4] = {z, z, ze, ze};
        ring_.clear();
        for (int side = 0; side < 4; ++side) {
            const int nx = cx[(side + 1) % 4], nz = cz[(side + 1) % 4];
            const int n = fine[side] ? step : 1;
            for (int k = 0; k < n; ++k)
                ring_.push_back(
                    {cx[side] + (nx - cx[side]) * k / n, cz[side] + (nz - cz[side]) * k / n});
        }
        int centre = 0;
        for (int corner = 0; corner < 4; ++corner)
            if (!fine[corner] && !fine[(corner + 3) % 4]) centre = corner;
        // The corner's place in the outline.
        size_t from = 0;
        for (size_t k = 0; k < ring_.size(); ++k)
            if (ring_[k].x == cx[centre] && ring_[k].y == cz[centre]) from = k;
        for (size_t k = 1; k + 1 < ring_.size(); ++k) {
            const glm::ivec2 p = ring_[(from + k) % ring_.size()],
                             q = ring_[(from + k + 1) % ring_.size()];
            triangle(cx[centre], cz[centre], p.x, p.y, q.x, q.y);
        }
    }

    ChunkRun addRun(int x0, int z0, int x1, int z1, int level, int levels,
                    std::vector<GpuGridVertex>& vertices, std::vector<uint32_t>& indices, Vec3& lo,
                    Vec3& hi, std::array<ChunkRun, 4>& seams, ChunkRun& hiddenRun) {
        const int step = 1 << level, coarse = level + 1 < levels ? step * 2 : 0;
        const uint32_t first = uint32_t(vertices.size());
        local_.assign(size_t(x1 - x0 + 1) * size_t(z1 - z0 + 1), UINT32_MAX);
        auto index = [&](int x, int z) {
            uint32_t& slot = local_[size_t(z - z0) * size_t(x1 - x0 + 1) + size_t(x - x0)];
            if (slot == UINT32_MAX) {
                slot = uint32_t(vertices.size()) - first;
                vertices.push_back(vertex(x, z, coarse));
                lo = glm::min(lo, position(x, z));
                hi = glm::max(hi, position(x, z));
            }
            return slot;
        };
        ChunkRun run{0, indices.size() * sizeof(uint32_t)};
        ChunkRun* into = &run;
        auto triangle = [&](int ax, int az, int bx, int bz, int cx, int cz) {
            // Front faces wind as the engine's meshes: cross(c - a, b - a) points up.
            const Vec3 a = position(ax, az), b = position(bx, bz), c = position(cx, cz);
            const bool up = glm::cross(c - a, b - a).y > 0.f;
            const uint32_t ia = index(ax, az), ib = index(bx, bz), ic = index(cx, cz);
            indices.insert(indices.end(),
                           {first + ia, first + (up ? ib : ic), first + (up ? ic : ib)});
            into->count += 3;
        };
        // The cells in view from everywhere, then in a run of their own those
        // hidden only from eyes above the mesh's `gridHiddenFrom`.
        for (const bool hiddenPass : {false, true}) {
            if (hiddenPass) {
                hiddenRun = {0, indices.size() * sizeof(uint32_t)};
                into = &hiddenRun;
            }
            for (int z = z0; z < z1; z += step)
                for (int x = x0; x < x1; x += step)
                    if (hidden(x, z, level + 1 < levels ? 2 * step : step) == hiddenPass)
                        addCell(x, z, step, level, triangle);
        }
        // Fully eased, each border point between two of a coarser
        // neighbour's lies on that neighbour's edge, yet the rasteriser
        // rounds the two sides apart and now and then a pixel of what is
        // behind shows through. A sliver from the neighbour's edge to where
        // the point eases to, in both windings, closes the seam. Each side's
        // slivers are a run of their own, drawn only next to a coarser
        // neighbour: anywhere else they would have no area and only cost
        // their setup.
        auto sliver = [&](int ax, int az, int tx, int tz, int bx, int bz, ChunkRun& seam) {
            GpuGridVertex t = vertex(tx, tz, coarse);
            t.base.vertex.position.y = t.morph[3];
            t.base.vertex.normal = Vec3(t.morph[0], t.morph[1], t.morph[2]);
            std::copy(std::begin(t.morphRgba), std::end(t.morphRgba), t.base.rgba);
            const uint32_t it = uint32_t(vertices.size());
            vertices.push_back(t);
            const uint32_t ia = first + index(ax, az), ib = first + index(bx, bz);
            indices.insert(indices.end(), {ia, it, ib, ia, ib, it});
            seam.count += 6;
        };
        for (int side = 0; side < 4; ++side) {
            ChunkRun& seam = seams[size_t(side)];
            seam = {0, indices.size() * sizeof(uint32_t)};
            // Sides -z, +x, +z, -x; none along the grid's own edge.
            const bool alongX = side % 2 == 0;
            const int line = side == 0 ? z0 : side == 1 ? x1 : side == 2 ? z1 : x0;
            if (coarse == 0 || line == 0 || line == (alongX ? rows_ : columns_) - 1) continue;
            if (alongX) {
                for (int x = x0 + step; x < x1; x += coarse)
                    sliver(x - step, line, x, line, x + step, line, seam);
            } else {
                for (int z = z0 + step; z < z1; z += coarse)
                    sliver(line, z - step, line, z, line, z + step, seam);
            }
        }
        return run;
    }

    const Mesh& mesh_;
    const std::vector<GpuVertex>& all_;
    int columns_, rows_;
    std::vector<uint32_t> local_;
    std::vector<glm::ivec2> ring_;
};

}  // namespace

bool buildGridChunks(const Mesh& mesh, const std::vector<GpuVertex>& all,
                     std::vector<GpuGridVertex>& vertices, std::vector<uint32_t>& indices,
                     std::vector<MeshChunk>& chunks, int& levels, float& diagonal) {
    return GridChunker(mesh, all).build(vertices, indices, chunks, levels, diagonal);
}

}  // namespace ember
