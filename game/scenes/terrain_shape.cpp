/*
 * Computes ground height as a pure function of the settings and the pads added so far. Hashed
 * lattice values are smoothed into noise, four layers of noise make the hills, and the rim, lake
 * and helipad reshape them before the pads level their own spots. Since each pad changes later
 * results, pads have to be added before the grid is taken or props are placed by height.
 */
#include "game/scenes/terrain_shape.h"

#include <cmath>

namespace ember {
namespace {

float smooth(float t) {
    return t * t * (3.f - 2.f * t);
}

}  // namespace

TerrainShape::TerrainShape(const WorldSettings& settings) : settings_(settings) {}

// The level is read before the pad is stored, so it includes earlier pads but not this one.
// `radius` must be above 0, as height() divides by it.
void TerrainShape::addFlatPad(Vec2 centre, float radius) {
    pads_.push_back({centre, radius, height(centre.x, centre.y)});
}

// Unsigned arithmetic wraps by definition, so negative coordinates hash as well as positive ones.
// The low 16 bits give a value from 0 to 1.
float TerrainShape::lattice(int x, int z) const {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + settings_.seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffu) / 65535.f;
}

float TerrainShape::noise(float x, float z) const {
    // floor, not a plain cast, keeps cells continuous below zero: x = -0.3 falls in cell -1 at
    // 0.7, where a cast would give cell 0.
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = int(fx), iz = int(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = lattice(ix, iz), b = lattice(ix + 1, iz);
    const float c = lattice(ix, iz + 1), d = lattice(ix + 1, iz + 1);
    return blend(blend(a, b, tx), blend(c, d, tx), tz);
}

float TerrainShape::rawHeight(float x, float z) const {
    float h = 0.f, amplitude = 1.f, total = 0.f;
    float scale = 1.f / settings_.hillScale;
    for (int octave = 0; octave < 4; ++octave) {
        h += amplitude * noise(x * scale + 17.f * float(octave), z * scale - 31.f * float(octave));
        total += amplitude;
        amplitude *= 0.45f;
        scale *= 2.1f;
    }
    // Dividing by the total weight brings the sum back to 0 to 1. With a hillHeight of 22 the
    // hills then run from -7.7 to 14.3.
    h = (h / total - 0.35f) * settings_.hillHeight;

    // Rising rim towards the map edge keeps the world feeling enclosed.
    const float edge = std::max(std::fabs(x) / halfWidth(), std::fabs(z) / halfLength());
    // The rise starts three quarters of the way out and reaches one full hillHeight at the border.
    if (edge > 0.75f) h += (edge - 0.75f) * 4.f * settings_.hillHeight;

    const float lake = glm::length(Vec2(x, z) - settings_.lakeCentre) / settings_.lakeRadius;
    if (lake < 1.f) h -= settings_.lakeDepth * smooth(1.f - lake);

    // The helipad sits on level ground.
    const float pad = glm::length(Vec2(x, z)) / settings_.flattenRadius;
    // Height is 0 up to flattenRadius and returns to the hills by 1.6 times that: with 22, level
    // to 22 and untouched from 35.2 outwards.
    if (pad < 1.6f) h = blend(0.f, h, smooth(clamp01((pad - 1.f) / 0.6f)));
    return h;
}

float TerrainShape::height(float x, float z) const {
    float h = rawHeight(x, z);
    for (const Pad& p : pads_) {
        const float d = glm::length(Vec2(x, z) - p.centre) / p.radius;
        // Pads apply in the order they were added, so where two overlap the later one has the last
        // word.
        if (d < 1.6f) h = blend(p.height, h, smooth(clamp01((d - 1.f) / 0.6f)));
    }
    return h;
}

std::vector<float> TerrainShape::grid() const {
    std::vector<float> heights(size_t(settings_.columns) * size_t(settings_.rows));
    const Vec3 o = origin();
    for (int r = 0; r < settings_.rows; ++r)
        for (int c = 0; c < settings_.columns; ++c)
            heights[size_t(r) * size_t(settings_.columns) + size_t(c)] =
                height(o.x + float(c) * settings_.cellSize, o.z + float(r) * settings_.cellSize);
    return heights;
}

Vec3 TerrainShape::origin() const {
    return {-halfWidth(), 0.f, -halfLength()};
}

bool TerrainShape::inside(float x, float z, float margin) const {
    return std::fabs(x) <= halfWidth() - margin && std::fabs(z) <= halfLength() - margin;
}

}  // namespace ember
