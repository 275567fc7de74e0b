#include "engine/render/mesh.h"

#include <cmath>

#include "engine/core/log.h"

namespace ember {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t addVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back({p, glm::normalize(n), uv});
    return uint32_t(m.vertices.size() - 1);
}

// Front faces wind counter-clockwise on screen. In our left-handed frame that
// means cross(c - a, b - a) points out of the surface; the vertex normals say
// which side is out, so every builder can list corners in any order.
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    const Vec3 facing = glm::cross(m.vertices[c].position - pa, m.vertices[b].position - pa);
    const Vec3 outward = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(facing, outward) < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void addQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// A flat disc facing `normal` (up or down) at height y: the polygon of its
// rim cut from one corner, two triangles fewer than a fan round the middle
// and the same pixels (normal, colour and texture coordinates are the same
// flat or linear across it either way).
void addCap(Mesh& m, float radius, float y, float normalY, int segments) {
    const Vec3 n(0.f, normalY, 0.f);
    const uint32_t first = uint32_t(m.vertices.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2.f * kPi * float(i) / float(segments);
        const float x = std::cos(a), z = std::sin(a);
        addVertex(m, Vec3(x * radius, y, z * radius), n, Vec2(0.5f + 0.5f * x, 0.5f - 0.5f * z));
    }
    for (int i = 1; i + 1 < segments; ++i) addTriangle(m, first, first + i, first + i + 1);
}

// A band of rings around the y axis; ring r has radius radii[r] at height
// heights[r] and the given outward normal slope (normal = (cos, ny, sin) scaled).
struct Ring {
    float radius, y, normalRadial, normalY, v;
};

void addBand(Mesh& m, const std::vector<Ring>& rings, int segments) {
    const uint32_t first = uint32_t(m.vertices.size());
    for (const Ring& r : rings) {
        for (int i = 0; i <= segments; ++i) {
            const float u = float(i) / float(segments);
            const float a = 2.f * kPi * u;
            const float x = std::cos(a), z = std::sin(a);
            Vec3 n(x * r.normalRadial, r.normalY, z * r.normalRadial);
            if (glm::dot(n, n) < 1e-12f) n = Vec3(0.f, r.normalY >= 0.f ? 1.f : -1.f, 0.f);
            addVertex(m, Vec3(x * r.radius, r.y, z * r.radius), n, Vec2(u, r.v));
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + uint32_t(r) * stride + i;
            const uint32_t b = a + stride;
            // Skip the degenerate half of quads touching a pole.
            if (rings[r].radius > 0.f) addTriangle(m, a, a + 1, b + 1);
            if (rings[r + 1].radius > 0.f) addTriangle(m, a, b + 1, b);
        }
    }
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m) {
    m->computeBounds();
    return m;
}

}  // namespace

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.f);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::shared_ptr<Mesh> Mesh::box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.f, 1.f}) {
            Vec3 n(0.f);
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            uint32_t corner[4];
            const float us[4] = {-1.f, 1.f, 1.f, -1.f}, vs[4] = {-1.f, -1.f, 1.f, 1.f};
            for (int k = 0; k < 4; ++k) {
                Vec3 p(0.f);
                p[axis] = sign * h[axis];
                p[u] = us[k] * h[u];
                p[v] = vs[k] * h[v];
                corner[k] = addVertex(*m, p, n, Vec2(0.5f + 0.5f * us[k], 0.5f - 0.5f * vs[k]));
            }
            addQuad(*m, corner[0], corner[1], corner[2], corner[3]);
        }
    }
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments) {
    segments = std::max(segments, 3);
    const int rings = std::max(segments / 2, 2);
    auto m = std::make_shared<Mesh>();
    std::vector<Ring> band;
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        const float polar = kPi * t;  // 0 at the bottom pole
        const float s = std::sin(polar), c = -std::cos(polar);
        band.push_back({r == 0 || r == rings ? 0.f : radius * s, radius * c, s, c, 1.f - t});
    }
    addBand(*m, band, segments);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments, bool caps) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    addBand(*m, {{radius, -h, 1.f, 0.f, 1.f}, {radius, h, 1.f, 0.f, 0.f}}, segments);
    if (caps) {
        addCap(*m, radius, h, 1.f, segments);
        addCap(*m, radius, -h, -1.f, segments);
    }
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    // The side's normal leans up by the slope of the side.
    const float len = std::sqrt(height * height + radius * radius);
    const float radial = len > 0.f ? height / len : 1.f, up = len > 0.f ? radius / len : 0.f;
    // One apex vertex per side, all at the tip, so each side triangle keeps
    // its own normal there and the sides meet with no gap and no slivers.
    addBand(*m, {{radius, -h, radial, up, 1.f}, {0.f, h, radial, up, 0.f}}, segments);
    addCap(*m, radius, -h, -1.f, segments);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
    segments = std::max(segments, 4);
    auto m = std::make_shared<Mesh>();
    const float half = std::max(height * 0.5f - radius, 0.f);
    const int cap = std::max(segments / 4, 2);
    std::vector<Ring> band;
    const float total = 2.f * half + 2.f * radius;
    auto v = [&](float y) { return total > 0.f ? 0.5f - y / total : 0.5f; };
    for (int r = 0; r <= cap; ++r) {  // bottom hemisphere, pole first
        const float polar = 0.5f * kPi * float(r) / float(cap);
        const float s = std::sin(polar), c = -std::cos(polar);
        const float y = -half + radius * c;
        band.push_back({r == 0 ? 0.f : radius * s, y, s, c, v(y)});
    }
    for (int r = 0; r <= cap; ++r) {  // top hemisphere, equator first
        const float polar = 0.5f * kPi + 0.5f * kPi * float(r) / float(cap);
        const float s = std::sin(polar), c = -std::cos(polar);
        const float y = half + radius * c;
        band.push_back({r == cap ? 0.f : radius * s, y, s, c, v(y)});
    }
    addBand(*m, band, segments);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::plane(float width, float length) {
    auto m = std::make_shared<Mesh>();
    const float w = width * 0.5f, l = length * 0.5f;
    const Vec3 n = kUp;
    const uint32_t a = addVertex(*m, Vec3(-w, 0.f, -l), n, Vec2(0.f, 1.f));
    const uint32_t b = addVertex(*m, Vec3(w, 0.f, -l), n, Vec2(1.f, 1.f));
    const uint32_t c = addVertex(*m, Vec3(w, 0.f, l), n, Vec2(1.f, 0.f));
    const uint32_t d = addVertex(*m, Vec3(-w, 0.f, l), n, Vec2(0.f, 0.f));
    addQuad(*m, a, b, c, d);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::terrain(int columns, int rows, float cellSize,
                                    const std::vector<float>& heights) {
    auto m = std::make_shared<Mesh>();
    if (columns < 2 || rows < 2) {
        logError("terrain mesh: needs at least 2x2 heights, got ", columns, "x", rows);
        return finish(m);
    }
    const size_t expected = size_t(columns) * size_t(rows);
    if (heights.size() != expected)
        logError("terrain mesh: ", columns, "x", rows, " needs ", expected, " heights, got ",
                 heights.size(), "; missing ones are 0");
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, columns - 1);
        r = std::clamp(r, 0, rows - 1);
        const size_t i = size_t(r) * size_t(columns) + size_t(c);
        return i < heights.size() ? heights[i] : 0.f;
    };
    m->vertices.reserve(expected);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Central differences; one-sided at the edges.
            const float dx = (h(c + 1, r) - h(c - 1, r)) /
                             (float(std::min(c + 1, columns - 1) - std::max(c - 1, 0)) * cellSize);
            const float dz = (h(c, r + 1) - h(c, r - 1)) /
                             (float(std::min(r + 1, rows - 1) - std::max(r - 1, 0)) * cellSize);
            addVertex(*m, Vec3(float(c) * cellSize, h(c, r), float(r) * cellSize),
                      Vec3(-dx, 1.f, -dz),
                      Vec2(float(c) / float(columns - 1), 1.f - float(r) / float(rows - 1)));
        }
    }
    m->indices.reserve(size_t(columns - 1) * size_t(rows - 1) * 6);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const uint32_t a = uint32_t(r * columns + c);
            addQuad(*m, a, a + 1, a + 1 + uint32_t(columns), a + uint32_t(columns));
        }
    }
    m->gridColumns = columns;
    m->gridRows = rows;
    return finish(m);
}

}  // namespace ember
