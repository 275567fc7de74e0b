#include "game/scenes/landscape.h"

#include <random>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sky.h"
#include "game/scenes/props.h"

namespace ember {
namespace {

bool nearAny(Vec2 p, const std::vector<Vec2>& points, float radius) {
    for (const Vec2& q : points)
        if (glm::length(p - q) < radius) return true;
    return false;
}

SceneObject& buildTerrain(World& world, const WorldSettings& s, const TerrainShape& shape) {
    SceneObject& terrain = world.create("Terrain");
    terrain.setTag("Ground");
    terrain.setPosition(shape.origin());
    const std::vector<float> heights = shape.grid();
    terrain.add<TerrainCollider>().setHeights(s.columns, s.rows, s.cellSize, heights);
    auto& look = terrain.add<MeshRenderer>();
    look.mesh = Mesh::terrain(s.columns, s.rows, s.cellSize, heights);
    look.material.colour = Vec4(0.42f, 0.58f, 0.30f, 1.f);
    look.material.texture = props::grassTexture();
    return terrain;
}

void buildWater(World& world, const WorldSettings& s) {
    SceneObject& water = world.create("Lake");
    water.setPosition({s.lakeCentre.x, s.waterLevel, s.lakeCentre.y});
    auto& look = water.add<MeshRenderer>();
    look.mesh = Mesh::plane(s.lakeRadius * 2.4f, s.lakeRadius * 2.4f);
    look.material.colour = s.waterColour;
    look.material.blend = BlendMode::alpha;
    look.material.emissive = Vec3(0.05f, 0.08f, 0.12f);
}

SceneObject& buildHelipad(World& world, const WorldSettings& s, Vec3& top) {
    // Not tagged "Ground": standing on the pad is not a crash.
    SceneObject& pad = world.create("Helipad");
    pad.setPosition({0.f, s.helipadSize.y * 0.5f - 0.2f, 0.f});
    pad.add<BoxCollider>().setSize(s.helipadSize);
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
    auto& light = sun.add<Light>();
    light.colour = s.sunColour;
    light.intensity = s.sunIntensity;
    light.ambient = s.ambient;
    auto& sky = sun.add<Sky>();
    sky.top = s.skyTop;
    sky.horizon = s.skyHorizon;
    sky.fogColour = s.fogColour;
    sky.fogStart = s.fogStart;
    sky.fogEnd = s.fogEnd;
}

}  // namespace

Landscape buildLandscape(World& world, const WorldSettings& settings,
                         const std::vector<Vec2>& keepClear) {
    Landscape land;
    land.shape = std::make_shared<TerrainShape>(settings);
    for (const Vec2& p : keepClear) land.shape->addFlatPad(p, 14.f);
    land.terrain = &buildTerrain(world, settings, *land.shape);
    buildWater(world, settings);
    land.helipad = &buildHelipad(world, settings, land.helipadTop);
    std::vector<Vec2> clear = keepClear;
    clear.push_back(Vec2(0.f));
    buildForest(world, settings, *land.shape, clear);
    buildTown(world, settings, *land.shape, clear);
    buildSun(world, settings);
    return land;
}

}  // namespace ember
