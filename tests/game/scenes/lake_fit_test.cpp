// The lake keeps only the triangles of its square where the ground, at any
// of the levels of detail it is drawn with, can dip to the water; every
// triangle it leaves out lies under ground wherever the eye is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/landscape.h"

namespace ember {
namespace {

// Level 3's shipped play scene, one frame in.
struct ShippedPlay {
    World world;
    explicit ShippedPlay(const std::string& assets) : world(configFor(assets)) {
        TestDriver driver(world);
        registerGameScenes(world);
        GameController::Instance(world).SelectedLevel = 3;
        world.loadScene("PlayScene");
        driver.runFrames(1);
    }
    static WorldConfig configFor(const std::string& assets) {
        WorldConfig config;
        config.assetsDir = assets;
        return config;
    }
};

// The ground drawn with every `step`th height, at a world point: the grid's
// triangles split either way (the lower of the two), so no level's
// diagonal can hide a dip.
float groundAt(const std::vector<float>& heights, const WorldSettings& s, Vec3 origin, int step,
               float x, float z) {
    const float size = s.cellSize * float(step);
    const float gx = (x - origin.x) / size, gz = (z - origin.z) / size;
    const int c = int(std::floor(gx)), r = int(std::floor(gz));
    const float u = gx - float(c), v = gz - float(r);
    auto h = [&](int dc, int dr) {
        return heights[size_t((r + dr) * step) * size_t(s.columns) + size_t((c + dc) * step)];
    };
    const float one = u >= v ? h(0, 0) + u * (h(1, 0) - h(0, 0)) + v * (h(1, 1) - h(1, 0))
                             : h(0, 0) + u * (h(1, 1) - h(0, 1)) + v * (h(0, 1) - h(0, 0));
    const float other =
        u + v <= 1.f ? h(0, 0) + u * (h(1, 0) - h(0, 0)) + v * (h(0, 1) - h(0, 0))
                     : h(1, 1) + (1.f - u) * (h(0, 1) - h(1, 1)) + (1.f - v) * (h(1, 0) - h(1, 1));
    return std::min(one, other);
}

using Triangle = std::tuple<uint32_t, uint32_t, uint32_t>;

TEST(LakeFit, LeftOutTrianglesLieUnderTheGroundAtEveryLevelAndTheRestAreTheSquares) {
    const std::string assets = std::string(EMBER_SOURCE_DIR) + "/assets";
    const WorldSettings s = loadWorldSettings(assets + "/world/world.json");
    // A flat pad on the shore, as a level's site makes one.
    TerrainShape shape(s);
    shape.addFlatPad(s.lakeCentre + Vec2(s.lakeRadius, 0.f), 14.f);
    const auto square = lakeMesh(s, shape, false);
    const auto fitted = lakeMesh(s, shape, true);

    // The same vertices and colours; the kept triangles are the square's.
    ASSERT_EQ(fitted->vertices.size(), square->vertices.size());
    ASSERT_EQ(fitted->colours, square->colours);
    std::set<Triangle> all, kept;
    for (size_t t = 0; t + 2 < square->indices.size(); t += 3)
        all.insert({square->indices[t], square->indices[t + 1], square->indices[t + 2]});
    for (size_t t = 0; t + 2 < fitted->indices.size(); t += 3)
        kept.insert({fitted->indices[t], fitted->indices[t + 1], fitted->indices[t + 2]});
    for (const Triangle& t : kept) EXPECT_TRUE(all.count(t));
    // Most of the square lies under the shore.
    EXPECT_LT(kept.size() * 10, all.size() * 6);
    EXPECT_GT(kept.size() * 10, all.size() * 2);

    // Across each left-out triangle, on a half-metre lattice, the ground
    // stands above the water at every level.
    const std::vector<float> heights = shape.grid();
    const Vec3 origin = shape.origin();
    int sampled = 0;
    for (const Triangle& t : all) {
        if (kept.count(t)) continue;
        const Vec3 a =
            square->vertices[std::get<0>(t)].position + Vec3(s.lakeCentre.x, 0.f, s.lakeCentre.y);
        const Vec3 b =
            square->vertices[std::get<1>(t)].position + Vec3(s.lakeCentre.x, 0.f, s.lakeCentre.y);
        const Vec3 c =
            square->vertices[std::get<2>(t)].position + Vec3(s.lakeCentre.x, 0.f, s.lakeCentre.y);
        const int n = int(glm::length(b - a) / 0.5f) + 1;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; i + j <= n; ++j) {
                const Vec3 p =
                    a + (b - a) * (float(i) / float(n)) + (c - a) * (float(j) / float(n));
                for (int step : {1, 2, 4}) {
                    const float ground = groundAt(heights, s, origin, step, p.x, p.z);
                    ASSERT_GT(ground, s.waterLevel) << p.x << " " << p.z << " step " << step;
                }
                ++sampled;
            }
    }
    EXPECT_GT(sampled, 1000);

    // The shipped play scene shows the fitted lake.
    ShippedPlay play(assets);
    World& world = play.world;
    SceneObject* lake = world.findByName("Lake");
    ASSERT_NE(lake, nullptr);
    EXPECT_LT(lake->get<MeshRenderer>()->mesh->indices.size(), square->indices.size());
}

// Whether a point of the xz plane lies in a triangle's xz shadow (edges in).
bool overTriangle(Vec2 p, Vec3 a, Vec3 b, Vec3 c) {
    auto side = [](Vec2 p, Vec3 u, Vec3 v) {
        return (v.x - u.x) * (p.y - u.z) - (v.z - u.z) * (p.x - u.x);
    };
    const float d0 = side(p, a, b), d1 = side(p, b, c), d2 = side(p, c, a);
    const float eps = 1e-4f;
    return (d0 >= -eps && d1 >= -eps && d2 >= -eps) || (d0 <= eps && d1 <= eps && d2 <= eps);
}

// The ground cells the grid's levels may leave out lie below the water, all
// of each under the fitted lake's kept triangles, so the opaque water hides
// them from every eye above it.
TEST(LakeFit, GroundLeftOutUnderTheLakeIsBelowTheWaterAndUnderKeptWater) {
    const std::string assets = std::string(EMBER_SOURCE_DIR) + "/assets";
    const WorldSettings s = loadWorldSettings(assets + "/world/world.json");
    TerrainShape shape(s);
    shape.addFlatPad(s.lakeCentre + Vec2(s.lakeRadius, 0.f), 14.f);
    const auto fitted = lakeMesh(s, shape, true);
    const std::vector<float> heights = shape.grid();
    const Vec3 origin = shape.origin();
    const std::vector<uint8_t> hidden = groundUnderTheLake(s, heights, origin);
    const int cellsX = s.columns - 1, cellsZ = s.rows - 1;
    ASSERT_EQ(hidden.size(), size_t(cellsX) * size_t(cellsZ));
    const Vec3 centre(s.lakeCentre.x, s.waterLevel, s.lakeCentre.y);
    int count = 0;
    for (int r = 0; r < cellsZ; ++r)
        for (int c = 0; c < cellsX; ++c) {
            if (!hidden[size_t(r) * size_t(cellsX) + size_t(c)]) continue;
            ++count;
            for (int k = 0; k < 4; ++k)
                ASSERT_LT(heights[size_t(r + (k >> 1)) * size_t(s.columns) + size_t(c + (k & 1))],
                          s.waterLevel);
            // A lattice over the cell, its edges included.
            for (int i = 0; i <= 4; ++i)
                for (int j = 0; j <= 4; ++j) {
                    const Vec2 p =
                        Vec2(origin.x, origin.z) +
                        (Vec2(float(c), float(r)) + Vec2(float(i), float(j)) / 4.f) * s.cellSize;
                    bool covered = false;
                    for (size_t t = 0; t + 2 < fitted->indices.size() && !covered; t += 3)
                        covered = overTriangle(
                            p, fitted->vertices[fitted->indices[t]].position + centre,
                            fitted->vertices[fitted->indices[t + 1]].position + centre,
                            fitted->vertices[fitted->indices[t + 2]].position + centre);
                    ASSERT_TRUE(covered) << p.x << " " << p.y;
                }
        }
    // The lake's deep middle: many cells.
    EXPECT_GT(count, 100);

    // The shipped play scene's ground leaves them out.
    ShippedPlay play(assets);
    World& world = play.world;
    SceneObject* terrain = world.findByName("Terrain");
    ASSERT_NE(terrain, nullptr);
    const std::vector<uint8_t>& shipped = terrain->get<MeshRenderer>()->mesh->gridHidden;
    EXPECT_GT(std::count(shipped.begin(), shipped.end(), uint8_t(1)), 100);
}

}  // namespace
}  // namespace ember
