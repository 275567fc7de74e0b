#include "game/scenes/landscape.h"

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sky.h"
#include "game/scenes/ground_look.h"
#include "game/scenes/props.h"

namespace ember {
namespace {

float hashAt(int x, int z, uint32_t salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffu) / 65535.f;
}

// Smooth value noise in [0, 1] with features `size` metres across.
float patches(float x, float z, float size, uint32_t salt) {
    x /= size;
    z /= size;
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = int(fx), iz = int(fz);
    auto smooth = [](float t) { return t * t * (3.f - 2.f * t); };
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = hashAt(ix, iz, salt), b = hashAt(ix + 1, iz, salt);
    const float c = hashAt(ix, iz + 1, salt), d = hashAt(ix + 1, iz + 1, salt);
    return blend(blend(a, b, tx), blend(c, d, tx), tz);
}

// The ground's colour at a world point with the given height and steepness
// (rise per metre): grass shades and dirt by patches, sand along the water,
// rock on steep slopes and hilltops.
Vec3 groundColour(const GroundLook& g, const WorldSettings& s, float x, float z, float height,
                  float steepness) {
    const float shade = patches(x, z, g.patchSize, 1u) * 0.7f + patches(x, z, 9.f, 2u) * 0.3f;
    Vec3 c = blend(g.grass, g.grassLight, glm::smoothstep(0.3f, 0.75f, shade));
    const float bare = patches(x, z, g.patchSize * 0.6f, 3u);
    c = blend(c, g.dirt, glm::smoothstep(1.f - g.dirtShare, 1.f - g.dirtShare * 0.5f, bare));
    const float aboveWater = height - s.waterLevel;
    c = blend(g.shore, c, glm::smoothstep(g.shoreHeight * 0.5f, g.shoreHeight, aboveWater));
    const float rocky = std::max(glm::smoothstep(g.rockSlope * 0.7f, g.rockSlope, steepness),
                                 glm::smoothstep(g.rockHeight, g.rockHeight + 6.f, height));
    c = blend(c, g.rock, rocky);
    // A little grain so no two neighbouring cells are quite alike.
    return c * (0.94f + 0.08f * hashAt(int(std::floor(x)), int(std::floor(z)), 4u));
}

void paintGround(Mesh& mesh, const GroundLook& g, const WorldSettings& s, Vec3 origin) {
    mesh.colours.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        const Vec3 n = glm::normalize(v.normal);
        const float steepness = std::sqrt(std::max(1.f - n.y * n.y, 0.f)) / std::max(n.y, 0.05f);
        const Vec3 at = v.position + origin;
        mesh.colours[i] = Vec4(groundColour(g, s, at.x, at.z, at.y, steepness), 1.f);
    }
}

bool nearAny(Vec2 p, const std::vector<Vec2>& points, float radius) {
    for (const Vec2& q : points)
        if (glm::length(p - q) < radius) return true;
    return false;
}

SceneObject& buildTerrain(World& world, const WorldSettings& s, const GroundLook& g,
                          const TerrainShape& shape) {
    SceneObject& terrain = world.create("Terrain");
    terrain.setTag("Ground");
    terrain.setPosition(shape.origin());
    const std::vector<float> heights = shape.grid();
    terrain.add<TerrainCollider>(TerrainColliderDef{
        .columns = s.columns, .rows = s.rows, .cellSize = s.cellSize, .heights = heights});
    auto& look = terrain.add<MeshRenderer>();
    auto mesh = Mesh::terrain(s.columns, s.rows, s.cellSize, heights);
    paintGround(*mesh, g, s, shape.origin());
    mesh->gridChunks = s.chunks;
    mesh->gridHidden = groundUnderTheLake(s, heights, shape.origin());
    mesh->gridHiddenFrom = s.waterLevel - shape.origin().y;
    look.mesh = mesh;
    look.detailDistances = s.detailDistances;
    look.detailEaseFrom = s.detailEaseFrom;
    return terrain;
}

// A wide plain around the playing field, from the field's edge out into the
// fog, so the world has no edge in sight. It carries no collider: nothing
// flies that far.
void buildPlain(World& world, const WorldSettings& s, const GroundLook& g,
                const TerrainShape& shape) {
    if (g.plainWidth <= 0.f) return;
    const float hw = shape.halfWidth(), hl = shape.halfLength();
    // The field's rim, walked once round at the terrain's own vertices so the
    // two meshes meet without gaps.
    std::vector<Vec2> rim;
    for (int c = 0; c < s.columns - 1; ++c) rim.push_back({-hw + float(c) * s.cellSize, -hl});
    for (int r = 0; r < s.rows - 1; ++r) rim.push_back({hw, -hl + float(r) * s.cellSize});
    for (int c = s.columns - 1; c > 0; --c) rim.push_back({-hw + float(c) * s.cellSize, hl});
    for (int r = s.rows - 1; r > 0; --r) rim.push_back({-hw, -hl + float(r) * s.cellSize});
    auto mesh = std::make_shared<Mesh>();
    const float rings[] = {0.f, 0.12f, 0.4f, 1.f};
    constexpr int kRings = 4;
    const size_t n = rim.size();
    // Only the rim itself needs every point, to meet the field's edge; from
    // the first ring out, a hundred metres beyond the rim and in the haze,
    // every fourth of them shapes the same plain: the long thin triangles
    // running out to the horizon are what a software rasteriser pays most
    // for.
    constexpr int kFineRings = 1;
    const size_t coarse = n % 4 == 0 ? 4 : 1;
    std::vector<uint32_t> ringStart;
    for (int k = 0; k < kRings; ++k) {
        const float t = rings[k];
        ringStart.push_back(uint32_t(mesh->vertices.size()));
        const size_t step = k < kFineRings ? 1 : coarse;
        for (size_t i = 0; i < n; i += step) {
            const Vec2& p = rim[i];
            // Out from the field along the direction of its nearest side, and
            // down from the rim's rise to gentle ground.
            const Vec2 side = std::fabs(p.x) / hw > std::fabs(p.y) / hl
                                  ? Vec2(p.x > 0.f ? 1.f : -1.f, 0.f)
                                  : Vec2(0.f, p.y > 0.f ? 1.f : -1.f);
            const Vec2 q = p + glm::normalize(side + glm::normalize(p) * 0.6f) * (t * g.plainWidth);
            // Rolling on from the rim's own height, in long low swells.
            const float rimHeight = shape.height(p.x, p.y);
            const float y = rimHeight + (patches(q.x, q.y, 160.f, 5u) - 0.5f) * s.hillHeight * t;
            mesh->vertices.push_back({Vec3(q.x, y, q.y), Vec3(0.f, 1.f, 0.f), Vec2(0.f)});
            mesh->colours.push_back(
                Vec4(groundColour(g, s, q.x, q.y, s.waterLevel + 5.f, 0.f), 1.f));
        }
    }
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 p0 = mesh->vertices[a].position, p1 = mesh->vertices[b].position,
                   p2 = mesh->vertices[c].position;
        // Faces up, whichever way round the rim was walked (front faces wind
        // as the engine's meshes: cross(c - a, b - a) out).
        const bool up = glm::cross(p2 - p0, p1 - p0).y > 0.f;
        mesh->indices.insert(mesh->indices.end(), {a, up ? b : c, up ? c : b});
    };
    for (int k = 0; k + 1 < kRings; ++k) {
        const size_t inner = k < kFineRings ? 1 : coarse, outer = k + 1 < kFineRings ? 1 : coarse;
        const size_t innerCount = n / inner, outerCount = n / outer;
        auto in = [&](size_t i) { return ringStart[size_t(k)] + uint32_t(i % innerCount); };
        auto out = [&](size_t i) { return ringStart[size_t(k + 1)] + uint32_t(i % outerCount); };
        const size_t per = outer / inner;
        if (per == 1) {
            for (size_t i = 0; i < innerCount; ++i) {
                triangle(in(i), in(i + 1), out(i + 1));
                triangle(in(i), out(i + 1), out(i));
            }
            continue;
        }
        // Each outer segment fans onto the inner points it spans: the first
        // half onto its start, the second onto its end.
        for (size_t j = 0; j < outerCount; ++j) {
            for (size_t s = 0; s < per; ++s) {
                const size_t i = j * per + s;
                triangle(in(i), in(i + 1), s < (per + 1) / 2 ? out(j) : out(j + 1));
            }
            triangle(in(j * per + (per + 1) / 2), out(j + 1), out(j));
        }
    }
    // Face normals averaged onto the vertices, for the sun's light.
    std::vector<Vec3> normals(mesh->vertices.size(), Vec3(0.f));
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t* i = &mesh->indices[t];
        const Vec3 a = mesh->vertices[i[0]].position, b = mesh->vertices[i[1]].position,
                   c = mesh->vertices[i[2]].position;
        Vec3 f = glm::cross(b - a, c - a);
        if (f.y < 0.f) f = -f;
        for (int k = 0; k < 3; ++k) normals[i[k]] += f;
    }
    for (size_t i = 0; i < normals.size(); ++i)
        mesh->vertices[i].normal = glm::normalize(normals[i] + Vec3(0.f, 1e-6f, 0.f));
    mesh->computeBounds();
    SceneObject& plain = world.create("Plain");
    auto& look = plain.add<MeshRenderer>();
    look.mesh = mesh;
}

// The lowest the ground can be drawn anywhere over a box of the xz plane
// (world metres), at any of its levels of detail: every height, every 2nd,
// every 4th (the coarsest the renderer builds). Each level lies above the
// lowest corner of its cells the box touches, and easing between two levels
// stays between them. Off the grid nothing hides anything: minus infinity.
float lowestGround(const std::vector<float>& heights, const WorldSettings& s, Vec3 origin, Vec2 lo,
                   Vec2 hi) {
    float lowest = std::numeric_limits<float>::infinity();
    for (int step = 1; step <= 4; step *= 2) {
        const float size = s.cellSize * float(step);
        const int c0 = int(std::floor((lo.x - origin.x) / size)) * step;
        const int c1 = int(std::floor((hi.x - origin.x) / size) + 1) * step;
        const int r0 = int(std::floor((lo.y - origin.z) / size)) * step;
        const int r1 = int(std::floor((hi.y - origin.z) / size) + 1) * step;
        if (c0 < 0 || r0 < 0 || c1 >= s.columns || r1 >= s.rows)
            return -std::numeric_limits<float>::infinity();
        for (int r = r0; r <= r1; r += step)
            for (int c = c0; c <= c1; c += step)
                lowest = std::min(lowest, heights[size_t(r) * size_t(s.columns) + size_t(c)]);
    }
    return lowest;
}

// How far past the water's level the ground must stay for the lake and the
// ground to keep out of each other's way: within it, depth rounding decides
// which shows.
constexpr float kClear = 0.05f;

// The lake is opaque, shaded lighter over its shallows and darker over the
// deep middle from the ground beneath it: it reads as water with depth, and
// hides the lake bed instead of blending over it, which a software
// rasteriser pays for on every pixel of the lake.
void buildWater(World& world, const WorldSettings& s, const TerrainShape& shape) {
    SceneObject& water = world.create("Lake");
    water.setPosition({s.lakeCentre.x, s.waterLevel, s.lakeCentre.y});
    auto& look = water.add<MeshRenderer>();
    look.mesh = lakeMesh(s, shape, true);
    look.material.colour = Vec4(1.f);
    look.material.emissive = Vec3(0.05f, 0.08f, 0.12f);
}

}  // namespace

namespace {

float lakeSquareSize(const WorldSettings& s) {
    return s.lakeRadius * 2.4f;
}

}  // namespace

// The lake's square reaches well past the shore, and it is drawn before the
// ground: the rasteriser would fill the whole square and then the shore's
// ground over it. Fitted, the square keeps only the triangles of cells where
// the ground can dip to the water; the others are hidden wherever the eye
// is. Cutting the cells finer to follow the shore closer costs more in
// triangles than it saves in pixels.
std::shared_ptr<Mesh> lakeMesh(const WorldSettings& s, const TerrainShape& shape, bool fitted) {
    const float size = lakeSquareSize(s);
    constexpr int kCells = 12;
    auto mesh = Mesh::terrain(kCells + 1, kCells + 1, size / float(kCells),
                              std::vector<float>(size_t(kCells + 1) * size_t(kCells + 1), 0.f));
    const Vec3 deep = Vec3(s.waterColour) * 0.62f;
    const Vec3 shallow = glm::min(Vec3(s.waterColour) * 0.9f + Vec3(0.05f, 0.1f, 0.06f), Vec3(1.f));
    mesh->colours.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        Vertex& v = mesh->vertices[i];
        v.position -= Vec3(size * 0.5f, 0.f, size * 0.5f);
        const float depth = s.waterLevel - shape.height(v.position.x + s.lakeCentre.x,
                                                        v.position.z + s.lakeCentre.y);
        mesh->colours[i] = Vec4(blend(shallow, deep, depth / 5.f), 1.f);
    }
    if (fitted) {
        const std::vector<float> heights = shape.grid();
        // Kept a little above the water: where the ground only just clears
        // it, depth rounding decides which shows, as it did before.
        std::vector<uint32_t> kept;
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            Vec2 lo(1e30f), hi(-1e30f);
            for (size_t k = 0; k < 3; ++k) {
                const Vec3& p = mesh->vertices[mesh->indices[t + k]].position;
                lo = glm::min(lo, Vec2(p.x, p.z) + s.lakeCentre);
                hi = glm::max(hi, Vec2(p.x, p.z) + s.lakeCentre);
            }
            if (lowestGround(heights, s, shape.origin(), lo, hi) > s.waterLevel + kClear) continue;
            kept.insert(kept.end(), mesh->indices.begin() + ptrdiff_t(t),
                        mesh->indices.begin() + ptrdiff_t(t + 3));
        }
        mesh->indices = std::move(kept);
    }
    // Only its triangles: the renderer draws it whole, never by grid levels.
    mesh->gridColumns = mesh->gridRows = 0;
    mesh->computeBounds();
    return mesh;
}

// A cell lies under the lake when its every corner is below the water by
// the margin and it lies inside the lake's square: there the fitted lake
// keeps every triangle over it, as the ground dips under each one's box.
std::vector<uint8_t> groundUnderTheLake(const WorldSettings& s, const std::vector<float>& heights,
                                        Vec3 origin) {
    const int cellsX = s.columns - 1, cellsZ = s.rows - 1;
    std::vector<uint8_t> hidden(size_t(cellsX) * size_t(cellsZ), 0);
    const float half = 0.5f * lakeSquareSize(s);
    for (int r = 0; r < cellsZ; ++r)
        for (int c = 0; c < cellsX; ++c) {
            const Vec2 lo = Vec2(origin.x, origin.z) + Vec2(float(c), float(r)) * s.cellSize;
            const Vec2 hi = lo + Vec2(s.cellSize);
            if (glm::any(glm::lessThan(lo, s.lakeCentre - half)) ||
                glm::any(glm::greaterThan(hi, s.lakeCentre + half)))
                continue;
            bool below = true;
            for (int k = 0; k < 4; ++k) {
                const size_t at = size_t(r + (k >> 1)) * size_t(s.columns) + size_t(c + (k & 1));
                below = below && heights[at] + origin.y < s.waterLevel - kClear;
            }
            hidden[size_t(r) * size_t(cellsX) + size_t(c)] = below ? 1 : 0;
        }
    return hidden;
}

namespace {

SceneObject& buildHelipad(World& world, const WorldSettings& s, Vec3& top) {
    // Not tagged "Ground": standing on the pad is not a crash.
    SceneObject& pad = world.create("Helipad");
    pad.setPosition({0.f, s.helipadSize.y * 0.5f - 0.2f, 0.f});
    pad.add<BoxCollider>(BoxColliderDef{.size = s.helipadSize});
    auto& look = pad.add<MeshRenderer>();
    look.mesh = Mesh::box(s.helipadSize);
    look.material.colour = s.helipadColour;
    look.material.texture = props::helipadTexture();
    top = {0.f, s.helipadSize.y - 0.2f, 0.f};
    return pad;
}

void buildForest(World& world, const WorldSettings& s, const TerrainShape& shape,
                 const std::vector<Vec2>& keepClear) {
    std::mt19937 random(s.forestSeed);
    std::uniform_real_distribution<float> across(-shape.halfWidth(), shape.halfWidth());
    std::uniform_real_distribution<float> along(-shape.halfLength(), shape.halfLength());
    std::uniform_real_distribution<float> size(0.8f, 1.4f);
    SceneObject& forest = world.create("Forest");
    int planted = 0;
    for (int attempt = 0; attempt < s.trees * 4 && planted < s.trees; ++attempt) {
        const Vec2 p(across(random), along(random));
        if (!shape.inside(p.x, p.y, 12.f) || nearAny(p, keepClear, s.forestClearRadius)) continue;
        if (glm::length(p - s.lakeCentre) < s.lakeRadius * 0.95f) continue;
        if (glm::length(p - s.townCentre) < s.townRadius) continue;
        props::tree(world, forest, Vec3(p.x, shape.height(p.x, p.y), p.y), size(random), s.props);
        ++planted;
    }
}

void buildTown(World& world, const WorldSettings& s, const TerrainShape& shape,
               const std::vector<Vec2>& keepClear) {
    std::mt19937 random(s.townSeed);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    SceneObject& town = world.create("Town");
    int built = 0;
    for (int attempt = 0; attempt < s.houses * 6 && built < s.houses; ++attempt) {
        // Houses on a loose street grid so the town reads as a town.
        const Vec2 cell(std::round(unit(random) * 4.f), std::round(unit(random) * 4.f));
        const Vec2 p =
            s.townCentre + cell * (s.townRadius / 4.f) + Vec2(unit(random), unit(random)) * 2.f;
        if (!shape.inside(p.x, p.y, 15.f) || nearAny(p, keepClear, 20.f)) continue;
        bool taken = false;
        for (SceneObject* other : town.children())
            if (glm::length(Vec2(other->position().x, other->position().z) - p) < 9.f) taken = true;
        if (taken) continue;
        const float yaw = (cell.x + cell.y) * 0.f + (unit(random) > 0.f ? 0.f : 90.f);
        props::house(world, town, Vec3(p.x, shape.height(p.x, p.y), p.y), yaw, built, s.props);
        ++built;
    }
}

void buildSun(World& world, const WorldSettings& s) {
    SceneObject& sun = world.create("Sun");
    sun.setEulerAngles(s.sunEuler);
    sun.add<Light>(
        LightDef{.colour = s.sunColour, .intensity = s.sunIntensity, .ambient = s.ambient});
    auto& sky = sun.add<Sky>();
    sky.top = s.skyTop;
    sky.horizon = s.skyHorizon;
    sky.fogColour = s.fogColour;
    sky.fogStart = s.fogStart;
    sky.fogEnd = s.fogEnd;
    sky.groundToHorizon = true;  // the plain runs out into the fog
}

}  // namespace

Landscape buildLandscape(World& world, const WorldSettings& settings,
                         const std::vector<Vec2>& keepClear) {
    Landscape land;
    land.shape = std::make_shared<TerrainShape>(settings);
    for (const Vec2& p : keepClear) land.shape->addFlatPad(p, 14.f);
    const GroundLook ground = loadGroundLook(world.assetPath("world/ground.json"));
    land.terrain = &buildTerrain(world, settings, ground, *land.shape);
    buildPlain(world, settings, ground, *land.shape);
    buildWater(world, settings, *land.shape);
    land.helipad = &buildHelipad(world, settings, land.helipadTop);
    std::vector<Vec2> clear = keepClear;
    clear.push_back(Vec2(0.f));
    buildForest(world, settings, *land.shape, clear);
    buildTown(world, settings, *land.shape, clear);
    buildSun(world, settings);
    return land;
}

}  // namespace ember
