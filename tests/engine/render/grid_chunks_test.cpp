// A large height grid in chunks with coarser levels: every level covers its
// chunk exactly with upward faces, keeps every height along the grid's outer
// edge, and a chunk fully eased into its next level meets a neighbour drawn
// at that level without a crack, on the CPU and on the screen.
#include "engine/render/grid_chunks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "window_world.h"

namespace ember::testing {
namespace {

constexpr int kSide = 65;  // 64 cells: 8 chunks of 8 cells a side, three levels
constexpr float kCell = 2.f;

std::vector<float> hills(int side) {
    std::vector<float> h;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            h.push_back(3.f * std::sin(float(c) * 0.9f) * std::cos(float(r) * 0.7f) +
                        1.5f * std::sin(float(c * r) * 0.05f));
    return h;
}

struct Chunked {
    std::shared_ptr<Mesh> mesh = Mesh::terrain(kSide, kSide, kCell, hills(kSide));
    std::vector<GpuGridVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshChunk> chunks;
    int levels = 0;
    float diagonal = 0.f;
    bool built = false;

    explicit Chunked(std::vector<uint8_t> hidden = {}) {
        mesh->gridHidden = std::move(hidden);
        std::vector<GpuVertex> all(mesh->vertices.size());
        for (size_t i = 0; i < all.size(); ++i) all[i].vertex = mesh->vertices[i];
        built = buildGridChunks(*mesh, all, vertices, indices, chunks, levels, diagonal);
    }
    // The triangles of one chunk's level as vertex indices.
    std::vector<uint32_t> triangles(const MeshChunk& c, int level) const {
        const ChunkRun& run = c.levels[size_t(level)];
        const size_t first = run.byteOffset / sizeof(uint32_t);
        return {indices.begin() + ptrdiff_t(first),
                indices.begin() + ptrdiff_t(first + size_t(run.count))};
    }
    // The triangles of one chunk's level that are hidden from above.
    std::vector<uint32_t> hiddenTriangles(const MeshChunk& c, int level) const {
        const ChunkRun& run = c.hidden[size_t(level)];
        const size_t first = run.byteOffset / sizeof(uint32_t);
        return {indices.begin() + ptrdiff_t(first),
                indices.begin() + ptrdiff_t(first + size_t(run.count))};
    }
    // Where a vertex is drawn, fully eased into the next level or not.
    Vec3 at(uint32_t i, bool eased) const {
        Vec3 p = vertices[i].base.vertex.position;
        if (eased) p.y = vertices[i].morph[3];
        return p;
    }
    // The triangles closing one side's seam at a level.
    std::vector<uint32_t> seam(const MeshChunk& c, int level, int side) const {
        const ChunkRun& run = c.seams[size_t(level)][size_t(side)];
        const size_t first = run.byteOffset / sizeof(uint32_t);
        return {indices.begin() + ptrdiff_t(first),
                indices.begin() + ptrdiff_t(first + size_t(run.count))};
    }
};

TEST(GridChunks, EveryLevelCoversItsChunkWithUpwardFaces) {
    const Chunked g;
    ASSERT_TRUE(g.built);
    ASSERT_EQ(g.levels, 3);
    ASSERT_EQ(g.chunks.size(), 64u);
    const float chunkArea = (8.f * kCell) * (8.f * kCell);
    const int fullTriangles = 8 * 8 * 2;
    for (const MeshChunk& c : g.chunks) {
        for (int level = 0; level < g.levels; ++level) {
            const std::vector<uint32_t> t = g.triangles(c, level);
            ASSERT_FALSE(t.empty());
            float area = 0.f;
            for (size_t k = 0; k < t.size(); k += 3) {
                const Vec3 a = g.at(t[k], false), b = g.at(t[k + 1], false),
                           d = g.at(t[k + 2], false);
                // Front faces wind as the engine's meshes: cross(c - a, b - a) out.
                const float up = glm::cross(d - a, b - a).y;
                EXPECT_GT(up, 0.f);
                area += 0.5f * up;
            }
            EXPECT_NEAR(area, chunkArea, 1e-2f) << "level " << level;
            if (level > 0) {
                EXPECT_LT(t.size() / 3, size_t(fullTriangles)) << "level " << level;
            } else {
                EXPECT_EQ(t.size() / 3, size_t(fullTriangles));
            }
        }
    }
}

// Cells hidden behind something opaque are left out of a level only where
// the whole coarser cell they ease into is hidden too; the levels leave out
// no other triangle.
TEST(GridChunks, HiddenCellsAreLeftOutWhereTheCellTheyEaseIntoIsHidden) {
    struct Case {
        const char* name;
        int x, z, size;                 // the hidden block of cells
        std::array<size_t, 3> leftOut;  // triangles left out per level
    };
    const Case cases[] = {
        {"one cell", 3, 3, 1, {0, 0, 0}},
        {"two aligned", 4, 4, 2, {8, 0, 0}},
        {"four off the coarse cells", 2, 2, 4, {32, 0, 0}},
        {"four aligned", 8, 8, 4, {32, 8, 2}},
        {"eight aligned", 16, 16, 8, {128, 32, 8}},
    };
    const Chunked plain;
    ASSERT_TRUE(plain.built);
    auto count = [](const Chunked& g, int level) {
        size_t n = 0;
        for (const MeshChunk& c : g.chunks) n += g.triangles(c, level).size() / 3;
        return n;
    };
    constexpr int kCells = kSide - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> hidden(size_t(kCells * kCells), 0);
        for (int z = c.z; z < c.z + c.size; ++z)
            for (int x = c.x; x < c.x + c.size; ++x) hidden[size_t(z * kCells + x)] = 1;
        const Chunked g(hidden);
        ASSERT_TRUE(g.built);
        ASSERT_EQ(g.levels, 3);
        for (int level = 0; level < g.levels; ++level) {
            EXPECT_EQ(count(plain, level) - count(g, level), c.leftOut[size_t(level)])
                << "level " << level;
            // Those left out are the hidden run, for an eye below the hiding.
            size_t hiddenRun = 0;
            for (const MeshChunk& chunk : g.chunks)
                hiddenRun += g.hiddenTriangles(chunk, level).size() / 3;
            EXPECT_EQ(hiddenRun, c.leftOut[size_t(level)]) << "level " << level;
            // Every triangle drawn lies outside the block or reaches out of it.
            for (const MeshChunk& chunk : g.chunks) {
                const std::vector<uint32_t> t = g.triangles(chunk, level);
                for (size_t k = 0; k < t.size(); k += 3) {
                    Vec3 lo(1e9f), hi(-1e9f);
                    for (size_t v = 0; v < 3; ++v) {
                        lo = glm::min(lo, g.at(t[k + v], false));
                        hi = glm::max(hi, g.at(t[k + v], false));
                    }
                    const bool inside = lo.x >= float(c.x) * kCell && lo.z >= float(c.z) * kCell &&
                                        hi.x <= float(c.x + c.size) * kCell &&
                                        hi.z <= float(c.z + c.size) * kCell;
                    const int region = level + 1 < g.levels ? 2 << level : 1 << level;
                    EXPECT_FALSE(inside && c.size >= region && c.x % region == 0 &&
                                 c.z % region == 0)
                        << "level " << level;
                }
            }
        }
    }
}

// A chunk's seam on each side against a coarser neighbour: slivers with no
// area at rest, on that side, reaching every other border point to where it
// eases to; none along the grid's own edge or at the coarsest level. The
// neighbour it names lies across that side.
TEST(GridChunks, SeamsCloseEachSideToTheNeighbourAcrossIt) {
    const Chunked g;
    ASSERT_TRUE(g.built);
    const float edge = 64.f * kCell;
    for (size_t k = 0; k < g.chunks.size(); ++k) {
        const MeshChunk& c = g.chunks[k];
        const float line[4] = {c.boundsMin.z, c.boundsMax.x, c.boundsMax.z, c.boundsMin.x};
        for (int side = 0; side < 4; ++side) {
            const bool alongX = side % 2 == 0, inner = line[side] > 0.f && line[side] < edge;
            const int n = c.neighbours[size_t(side)];
            ASSERT_EQ(n >= 0, inner) << "chunk " << k << " side " << side;
            if (inner) {
                const MeshChunk& other = g.chunks[size_t(n)];
                const float facing[4] = {other.boundsMax.z, other.boundsMin.x, other.boundsMin.z,
                                         other.boundsMax.x};
                EXPECT_FLOAT_EQ(facing[side], line[side]);
            }
            for (int level = 0; level < g.levels; ++level) {
                const std::vector<uint32_t> t = g.seam(c, level, side);
                const size_t points = inner && level + 1 < g.levels ? size_t(4 >> level) : 0;
                ASSERT_EQ(t.size(), points * 6) << "chunk " << k << " level " << level;
                // Where the level's own vertices ease to on that side.
                std::map<int, float> eased;
                for (uint32_t i : g.triangles(c, level)) {
                    const Vec3 p = g.at(i, false);
                    if (std::fabs((alongX ? p.z : p.x) - line[side]) < 1e-4f)
                        eased[int(std::lround((alongX ? p.x : p.z) / kCell))] = g.at(i, true).y;
                }
                for (size_t j = 0; j < t.size(); j += 3) {
                    const Vec3 a = g.at(t[j], false), b = g.at(t[j + 1], false),
                               d = g.at(t[j + 2], false);
                    EXPECT_LT(glm::length(glm::cross(d - a, b - a)), 1e-4f);
                    for (const Vec3& p : {a, b, d}) {
                        EXPECT_FLOAT_EQ(alongX ? p.z : p.x, line[side]);
                        const int cell = int(std::lround((alongX ? p.x : p.z) / kCell));
                        ASSERT_TRUE(eased.count(cell));
                        EXPECT_FLOAT_EQ(p.y, eased.at(cell)) << "cell " << cell;
                    }
                }
            }
        }
    }
}

// Grid points (in cells) of a level's vertices on a line, sorted along it.
std::map<int, Vec3> pointsOn(const Chunked& g, const MeshChunk& c, int level, bool eased,
                             bool alongX, float line) {
    std::map<int, Vec3> out;
    for (uint32_t i : g.triangles(c, level)) {
        const Vec3 p = g.at(i, eased);
        const float across = alongX ? p.z : p.x;
        if (std::fabs(across - line) > 1e-4f) continue;
        out[int(std::lround((alongX ? p.x : p.z) / kCell))] = p;
    }
    return out;
}

TEST(GridChunks, AFullyEasedChunkLiesOnItsCoarserNeighboursEdge) {
    const Chunked g;
    ASSERT_TRUE(g.built);
    // Neighbours side by side along x (chunk k and k + 1) and along z (k and k + 8).
    for (int level = 0; level + 1 < g.levels; ++level) {
        for (size_t k = 0; k < g.chunks.size(); ++k) {
            for (bool alongZ : {false, true}) {
                const size_t n = alongZ ? k + 8 : k + 1;
                if (n >= g.chunks.size() || (!alongZ && k % 8 == 7)) continue;
                const MeshChunk &fine = g.chunks[k], &coarse = g.chunks[n];
                const float line = alongZ ? coarse.boundsMin.z : coarse.boundsMin.x;
                // The shared border runs along x when the neighbour is along z.
                const auto finePoints = pointsOn(g, fine, level, true, alongZ, line);
                const auto coarsePoints = pointsOn(g, coarse, level + 1, false, alongZ, line);
                ASSERT_GE(coarsePoints.size(), 2u);
                EXPECT_EQ(finePoints.size(), size_t(8 / (1 << level) + 1));
                for (const auto& [cell, p] : finePoints) {
                    // On the straight edge between the coarse points either side.
                    auto next = coarsePoints.lower_bound(cell);
                    ASSERT_NE(next, coarsePoints.end());
                    if (next->first == cell) {
                        EXPECT_FLOAT_EQ(p.y, next->second.y) << "cell " << cell;
                        continue;
                    }
                    ASSERT_NE(next, coarsePoints.begin());
                    auto before = std::prev(next);
                    const float t =
                        float(cell - before->first) / float(next->first - before->first);
                    EXPECT_NEAR(p.y, before->second.y + (next->second.y - before->second.y) * t,
                                1e-5f)
                        << "level " << level << " cell " << cell;
                }
            }
        }
    }
}

TEST(GridChunks, CoarseLevelsKeepEveryHeightAlongTheGridsEdge) {
    const Chunked g;
    ASSERT_TRUE(g.built);
    for (size_t k = 0; k < 8; ++k) {  // the row of chunks along z = 0
        const MeshChunk& c = g.chunks[k];
        const auto full = pointsOn(g, c, 0, false, true, 0.f);
        for (int level = 1; level < g.levels; ++level) {
            // Fully eased or not, the edge stays where another mesh meets it.
            for (bool eased : {false, true}) {
                const auto coarse = pointsOn(g, c, level, eased, true, 0.f);
                ASSERT_EQ(coarse.size(), full.size()) << "level " << level;
                for (const auto& [cell, p] : full) EXPECT_FLOAT_EQ(coarse.at(cell).y, p.y);
            }
        }
    }
}

TEST(GridChunks, MeshesThatAreNoWholeGridAreLeftAlone) {
    auto box = Mesh::box();
    std::vector<GpuVertex> all(box->vertices.size());
    std::vector<GpuGridVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshChunk> chunks;
    int levels = 0;
    float diagonal = 0.f;
    EXPECT_FALSE(buildGridChunks(*box, all, vertices, indices, chunks, levels, diagonal));
    auto cut = Mesh::terrain(kSide, kSide, kCell, hills(kSide));
    cut->indices.resize(cut->indices.size() - 3);  // no longer two triangles per cell
    all.resize(cut->vertices.size());
    EXPECT_FALSE(buildGridChunks(*cut, all, vertices, indices, chunks, levels, diagonal));
}

// Seen from above with the far parts at the coarsest level and the middle
// easing, no pixel of the clear colour shows through the ground; also with
// distances out of order and too close together, which the renderer spaces.
// The hidden cells are left out for an eye above the height they are hidden
// from, and drawn for one below it: a flat grid with a hidden square, seen
// from above and from below its hiding height (both above the grid).
TEST(GridChunks, HiddenCellsShowOnlyToAnEyeBelowTheirHidingHeight) {
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below ? "eye below" : "eye above");
        std::string error;
        auto world = makeWindowWorld(160, 120, &error);
        ASSERT_TRUE(world) << error;
        const int side = 129;
        SceneObject& cam = world->create("Camera");
        cam.setPosition(Vec3(128.f, below ? 20.f : 40.f, 60.f));
        cam.lookAt(Vec3(128.f, 0.f, 128.f));
        cam.add<Camera>(CameraDef{
            .fieldOfView = 60.f, .clearColour = Vec4(1.f, 0.f, 1.f, 1.f), .clearToSky = false});
        world->create("Sun").add<Light>();
        auto& look = world->create("Ground").add<MeshRenderer>();
        auto mesh = Mesh::terrain(side, side, 2.f, std::vector<float>(size_t(side * side), 0.f));
        const int cells = side - 1;
        mesh->gridHidden.assign(size_t(cells * cells), 0);
        for (int z = 48; z < 80; ++z)
            for (int x = 48; x < 80; ++x) mesh->gridHidden[size_t(z * cells + x)] = 1;
        mesh->gridHiddenFrom = 30.f;
        look.mesh = mesh;
        look.material.colour = Vec4(0.3f, 0.6f, 0.3f, 1.f);
        world->frame();
        const Frame f = lastFrame(*world);
        ASSERT_EQ(f.width, 160);
        // The middle of the view looks at the hidden square's middle.
        const uint8_t* p = f.at(80, 60);
        const bool clear = p[0] > 200 && p[1] < 60 && p[2] > 200;
        EXPECT_EQ(clear, !below);
        // The ground around it is drawn either way.
        const uint8_t* q = f.at(80, 110);
        EXPECT_FALSE(q[0] > 200 && q[1] < 60 && q[2] > 200);
    }
}

// Cameras a little apart round the seams at every chunk size: the odd pixel
// a rasteriser's rounding leaves between a finer and a coarser chunk shows
// at one spot and not at the next.
struct CrackCase {
    std::vector<float> distances;
    int chunks;  // a side
    Vec2 shift;  // of the camera across the ground, metres
    std::vector<float> easeFrom = {};
};
class GroundCracks : public ::testing::TestWithParam<CrackCase> {};

TEST_P(GroundCracks, NoneShowThroughTheDrawnGround) {
    std::string error;
    auto world = makeWindowWorld(240, 240, &error);
    ASSERT_TRUE(world) << error;
    const int side = 129;
    SceneObject& cam = world->create("Camera");
    const CrackCase& param = GetParam();
    cam.setPosition(Vec3(128.f + param.shift.x, 70.f, -10.f + param.shift.y));
    cam.lookAt(Vec3(128.f, 0.f, 150.f));
    cam.add<Camera>(CameraDef{
        .fieldOfView = 60.f, .clearColour = Vec4(1.f, 0.f, 1.f, 1.f), .clearToSky = false});
    world->create("Sun").add<Light>();
    SceneObject& ground = world->create("Ground");
    auto& look = ground.add<MeshRenderer>();
    std::vector<float> h;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            h.push_back(9.f * std::sin(float(c) * 0.45f) * std::cos(float(r) * 0.55f));
    auto mesh = Mesh::terrain(side, side, 2.f, h);
    mesh->gridChunks = param.chunks;
    look.mesh = mesh;
    look.material.colour = Vec4(0.3f, 0.6f, 0.3f, 1.f);
    look.detailDistances = param.distances;
    look.detailEaseFrom = param.easeFrom;
    world->frame();
    const Frame f = lastFrame(*world);
    ASSERT_EQ(f.width, 240);
    // Rows well below the ground's far edge, from about 85 m out to 210 m:
    // all ground, at every level and through both easing bands.
    int cracks = 0, rows = 0;
    for (int y = 105; y < f.height; ++y, ++rows)
        for (int x = 0; x < f.width; ++x) {
            const uint8_t* p = f.at(x, y);
            if (p[0] > 200 && p[1] < 60 && p[2] > 200) ++cracks;
        }
    EXPECT_GT(rows, 0);
    EXPECT_EQ(cracks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    GridChunks, GroundCracks,
    ::testing::Values(CrackCase{{90.f, 170.f}, 8, {}}, CrackCase{{120.f, 60.f}, 8, {}},
                      CrackCase{{70.f, 75.f}, 8, {}}, CrackCase{{120.f, 60.f}, 8, {0.f, -2.f}},
                      CrackCase{{100.f, 150.f}, 8, {0.f, -2.f}}, CrackCase{{70.f, 75.f}, 16, {}},
                      CrackCase{{80.f, 130.f}, 16, {0.05f, 0.f}},
                      CrackCase{{50.f, 60.f}, 16, {0.1f, 0.f}}, CrackCase{{40.f, 60.f}, 32, {}},
                      // Easing asked to start too early: pushed out.
                      CrackCase{{90.f, 170.f}, 16, {}, {10.f, 20.f}},
                      CrackCase{{70.f, 75.f}, 8, {}, {60.f, 65.f}}));

}  // namespace
}  // namespace ember::testing
