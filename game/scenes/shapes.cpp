#include "game/scenes/shapes.h"

namespace ember {

std::shared_ptr<Mesh> taperedBox(Vec3 front, Vec2 frontHalf, Vec3 back, Vec2 backHalf) {
    auto m = std::make_shared<Mesh>();
    auto corner = [&](bool atFront, int sx, int sy) {
        const Vec3 c = atFront ? front : back;
        const Vec2 h = atFront ? frontHalf : backHalf;
        return c + Vec3(float(sx) * h.x, float(sy) * h.y, 0.f);
    };
    const Vec3 middle = (front + back) * 0.5f;
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, (a + b + c + d) * 0.25f - middle) < 0.f) {
            std::swap(b, d);
            n = -n;
        }
        n = glm::normalize(n);
        const uint32_t first = uint32_t(m->vertices.size());
        for (const Vec3& p : {a, b, c, d}) m->vertices.push_back({p, n, Vec2(0.f)});
        // Front faces wind as the engine's meshes do: cross(c - a, b - a)
        // points out.
        m->indices.insert(m->indices.end(),
                          {first, first + 2, first + 1, first, first + 3, first + 2});
    };
    face(corner(true, -1, -1), corner(true, 1, -1), corner(true, 1, 1), corner(true, -1, 1));
    face(corner(false, -1, -1), corner(false, -1, 1), corner(false, 1, 1), corner(false, 1, -1));
    face(corner(true, -1, 1), corner(true, 1, 1), corner(false, 1, 1), corner(false, -1, 1));
    face(corner(true, -1, -1), corner(false, -1, -1), corner(false, 1, -1), corner(true, 1, -1));
    face(corner(true, 1, -1), corner(false, 1, -1), corner(false, 1, 1), corner(true, 1, 1));
    face(corner(true, -1, -1), corner(true, -1, 1), corner(false, -1, 1), corner(false, -1, -1));
    m->computeBounds();
    return m;
}

std::shared_ptr<Mesh> gableRoof() {
    // A tapered box along z whose far face is only a ridge line, stood up:
    // the eaves at z 0 become the bottom, the ridge at z 1 the top.
    auto m = taperedBox({0.f, 0.f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f, 1.f}, {0.001f, 0.5f});
    for (Vertex& v : m->vertices) {
        v.position = Vec3(v.position.x, v.position.z, -v.position.y);
        v.normal = Vec3(v.normal.x, v.normal.z, -v.normal.y);
    }
    m->computeBounds();
    return m;
}

}  // namespace ember
