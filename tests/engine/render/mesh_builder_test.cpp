// Procedural meshes: every builder gives unit normals, triangles wound to
// face along their normals, indices in range and the bounds of its size.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "engine/render/mesh.h"

namespace ember::testing {
namespace {

// Every builder runs through one parameterised test that walks its triangles and compares its
// bounds with figures worked out by hand. Solid shapes also go through a count of how often each
// edge is used, and the last two tests pin single terrain samples. A case holds a callable, not a
// mesh, so building happens inside the test that checks it.
struct BuilderCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> build;
    Vec3 boundsMin, boundsMax;
};

class MeshBuilder : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilder, NormalsWindingAndBounds) {
    const auto mesh = GetParam().build();
    // Both checks must stop the test: an empty mesh would pass the loops below unchecked, and a
    // count not divisible by three would read past the end.
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (const Vertex& v : mesh->vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        ASSERT_LT(std::max({a, b, c}), mesh->vertices.size());
        const Vec3 pa = mesh->vertices[a].position;
        // Counter-clockwise on screen in a left-handed frame faces along cross(c - a, b - a).
        const Vec3 facing =
            glm::cross(mesh->vertices[c].position - pa, mesh->vertices[b].position - pa);
        // Corner normals on a curved shape differ from the face's own, so only the side they lean
        // to together counts. A triangle with a zero cross product fails too.
        const Vec3 normals =
            mesh->vertices[a].normal + mesh->vertices[b].normal + mesh->vertices[c].normal;
        EXPECT_GT(glm::dot(facing, normals), 0.f) << "triangle " << t / 3;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh->boundsMin[i], GetParam().boundsMin[i], 1e-3f) << "axis " << i;
        EXPECT_NEAR(mesh->boundsMax[i], GetParam().boundsMax[i], 1e-3f) << "axis " << i;
    }
}

// Three rows of four heights, 2 * column + row: 0 2 4 6, then 1 3 5 7, then 2 4 6 8.
std::vector<float> slope() {
    std::vector<float> h;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) h.push_back(float(c) * 2.f + float(r));
    return h;
}

// Terrain starts at its corner, not its middle: 4 by 3 samples 2 apart span 6 by 4, and slope()
// peaks at 8. Round shapes use segment counts divisible by four, so a ring with a corner on the x
// axis has one on z too and reaches its full radius on both.
INSTANTIATE_TEST_SUITE_P(
    Render, MeshBuilder,
    ::testing::Values(BuilderCase{"box", [] { return Mesh::box(Vec3(2.f, 4.f, 6.f)); },
                                  Vec3(-1.f, -2.f, -3.f), Vec3(1.f, 2.f, 3.f)},
                      BuilderCase{"sphere", [] { return Mesh::sphere(1.5f, 16); }, Vec3(-1.5f),
                                  Vec3(1.5f)},
                      BuilderCase{"cylinder", [] { return Mesh::cylinder(0.5f, 3.f, 12); },
                                  Vec3(-0.5f, -1.5f, -0.5f), Vec3(0.5f, 1.5f, 0.5f)},
                      BuilderCase{"cone", [] { return Mesh::cone(1.f, 2.f, 8); },
                                  Vec3(-1.f, -1.f, -1.f), Vec3(1.f, 1.f, 1.f)},
                      BuilderCase{"capsule", [] { return Mesh::capsule(0.5f, 3.f, 16); },
                                  Vec3(-0.5f, -1.5f, -0.5f), Vec3(0.5f, 1.5f, 0.5f)},
                      BuilderCase{"plane", [] { return Mesh::plane(4.f, 2.f); },
                                  Vec3(-2.f, 0.f, -1.f), Vec3(2.f, 0.f, 1.f)},
                      BuilderCase{"terrain", [] { return Mesh::terrain(4, 3, 2.f, slope()); },
                                  Vec3(0.f, 0.f, 0.f), Vec3(6.f, 8.f, 4.f)}),
    [](const auto& info) { return std::string(info.param.name); });

// Solids are closed: every edge, by its corners' positions, is shared by
// exactly two triangles (no gaps), and no triangle is a sliver of no area.
TEST(MeshBuilder, SolidsAreClosedWithoutSlivers) {
    struct Solid {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    };
    // Plane and terrain are left out: they are open sheets, whose border edges belong to one
    // triangle.
    const Solid solids[] = {{"box", Mesh::box(Vec3(2.f, 4.f, 6.f))},
                            {"sphere", Mesh::sphere(1.5f, 16)},
                            {"cylinder", Mesh::cylinder(0.5f, 3.f, 12)},
                            {"thin cylinder", Mesh::cylinder(0.05f, 1.f, 4)},
                            {"cone", Mesh::cone(1.8f, 5.f, 8)},
                            {"pyramid", Mesh::cone(0.75f, 1.f, 4)},
                            {"capsule", Mesh::capsule(0.5f, 3.f, 16)}};
    for (const Solid& solid : solids) {
        SCOPED_TRACE(solid.name);
        const Mesh& m = *solid.mesh;
        // Vertices at the same place may differ in their normals, so corners are matched by
        // position to a thousandth: x = 1.5 becomes 1500.
        auto key = [&](uint32_t i) {
            const Vec3 p = glm::round(m.vertices[i].position * 1e3f);
            return std::array<int, 3>{int(p.x), int(p.y), int(p.z)};
        };
        std::map<std::pair<std::array<int, 3>, std::array<int, 3>>, int> edges;
        const float size = glm::length(m.boundsMax - m.boundsMin);
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t* i = &m.indices[t];
            const Vec3 a = m.vertices[i[0]].position, b = m.vertices[i[1]].position,
                       c = m.vertices[i[2]].position;
            // The cross product's length is twice the area. The limit grows with the squared
            // diagonal to suit any size: for the 2 by 4 by 6 box that is 56, so the limit is
            // 0.0056.
            EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 1e-4f * size * size)
                << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k) {
                auto from = key(i[k]), to = key(i[(k + 1) % 3]);
                // Neighbours wound the same way walk their shared edge in opposite directions, so
                // the ends are sorted to count under one key.
                if (to < from) std::swap(from, to);
                ++edges[{from, to}];
            }
        }
        for (const auto& [edge, uses] : edges) EXPECT_EQ(uses, 2);
    }
}

TEST(MeshBuilder, TerrainNormalsFollowTheSlope) {
    // Height rises 2 per cell (1 m) along x: the surface leans back against +x.
    const auto mesh = Mesh::terrain(4, 3, 1.f, slope());
    ASSERT_EQ(mesh->vertices.size(), 12u);
    const Vec3 n = mesh->vertices[5].normal;  // an inner sample
    // Sample 5 is row 1, column 1. Height there is 2x + z, so the normal runs along (-2, 1, -1),
    // whose length is the root of 6.
    EXPECT_NEAR(n.x, -2.f / std::sqrt(6.f), 1e-4f);
    EXPECT_NEAR(n.y, 1.f / std::sqrt(6.f), 1e-4f);
    EXPECT_NEAR(n.z, -1.f / std::sqrt(6.f), 1e-4f);
    EXPECT_EQ(mesh->vertices[5].position, Vec3(1.f, 3.f, 1.f));
}

TEST(MeshBuilder, TerrainWithTooFewHeightsIsFlatWhereMissing) {
    const auto mesh = Mesh::terrain(3, 3, 1.f, {5.f});
    ASSERT_EQ(mesh->vertices.size(), 9u);
    EXPECT_EQ(mesh->vertices[0].position.y, 5.f);
    EXPECT_EQ(mesh->vertices[8].position.y, 0.f);
    // A single sample along one side leaves no cell to fill, so there are no triangles.
    EXPECT_TRUE(Mesh::terrain(1, 5, 1.f, {})->indices.empty());
}

}  // namespace
}  // namespace ember::testing
