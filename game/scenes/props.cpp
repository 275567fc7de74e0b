#include "game/scenes/props.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/level_layouts.h"

namespace ember::props {
namespace {

struct Meshes {
    std::shared_ptr<Mesh> unitBox = Mesh::box(Vec3(1.f));
    std::shared_ptr<Mesh> trunk = Mesh::cylinder(0.25f, 3.f, 8);
    std::shared_ptr<Mesh> crown = Mesh::cone(1.8f, 5.f, 10);
    std::shared_ptr<Mesh> roof = Mesh::cone(0.75f, 1.f, 4);
    std::shared_ptr<Mesh> pole = Mesh::cylinder(0.18f, 1.f, 6);
    std::shared_ptr<Mesh> cable = Mesh::cylinder(0.05f, 1.f, 4);
};

const Meshes& meshes() {
    static const Meshes m;
    return m;
}

uint8_t channel(float v) {
    return uint8_t(clamp01(v) * 255.f + 0.5f);
}

std::shared_ptr<Texture> makeTexture(int size, Vec3 (*shade)(int, int, int)) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec3 c = shade(x, y, size);
            uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = channel(c.x);
            p[1] = channel(c.y);
            p[2] = channel(c.z);
            p[3] = 255;
        }
    return std::make_shared<Texture>(size, size, std::move(px));
}

float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 1023u) / 1023.f;
}

MeshRenderer& look(SceneObject& o, std::shared_ptr<Mesh> mesh, Vec4 colour) {
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.colour = colour;
    return r;
}

SceneObject& block(World& world, SceneObject& parent, const std::string& name, Vec3 centre,
                   Vec3 size, Vec4 colour) {
    SceneObject& o = world.create(name, &parent);
    o.setPosition(centre);
    o.setLocalScale(size);
    look(o, meshes().unitBox, colour);
    return o;
}

// A cylinder mesh between two points (poles, cables, lattice members).
SceneObject& strut(World& world, SceneObject& parent, std::shared_ptr<Mesh> mesh, Vec3 a, Vec3 b,
                   Vec4 colour) {
    SceneObject& o = world.create("Strut", &parent);
    const Vec3 d = b - a;
    const float length = glm::length(d);
    o.setPosition((a + b) * 0.5f);
    // Cylinders stand along y; turn y onto the strut.
    const Vec3 axis = glm::cross(kUp, d / std::max(length, 1e-4f));
    const float s = glm::length(axis);
    if (s > 1e-5f)
        o.setRotation(glm::angleAxis(std::atan2(s, glm::dot(kUp, d / length)), axis / s));
    o.setLocalScale({1.f, length, 1.f});
    look(o, std::move(mesh), colour);
    return o;
}

SceneObject& hurdleVolume(World& world, SceneObject& parent, Vec3 centre, Vec3 size, float yaw) {
    SceneObject& v = world.create("HurdleVolume", &parent);
    v.setTag("HurdleHeli");
    v.setPosition(centre);
    v.setEulerAngles({0.f, yaw, 0.f});
    auto& box = v.add<BoxCollider>();
    box.setSize(size);
    box.setTrigger(true);
    return v;
}

const Vec4 kWarningRed{0.85f, 0.16f, 0.12f, 1.f};
const Vec4 kSteel{0.55f, 0.57f, 0.6f, 1.f};
const Vec4 kCraneYellow{0.95f, 0.72f, 0.1f, 1.f};

}  // namespace

std::shared_ptr<const Texture> grassTexture() {
    static const auto t = makeTexture(64, [](int x, int y, int) {
        const float n = hash(x, y) * 0.25f + hash(x / 4, y / 4) * 0.2f;
        return Vec3(0.85f + n, 0.9f + n, 0.8f + n * 0.5f) * 0.85f;
    });
    return t;
}

std::shared_ptr<const Texture> helipadTexture() {
    static const auto t = makeTexture(128, [](int x, int y, int size) {
        const float u = (float(x) + 0.5f) / float(size) - 0.5f,
                    v = (float(y) + 0.5f) / float(size) - 0.5f;
        const float r = std::sqrt(u * u + v * v);
        const bool ring = r > 0.36f && r < 0.42f;
        // The H of a helipad.
        const bool bar = std::fabs(v) < 0.04f && std::fabs(u) < 0.16f;
        const bool legs = std::fabs(std::fabs(u) - 0.14f) < 0.04f && std::fabs(v) < 0.22f;
        if (ring || bar || legs) return Vec3(0.95f, 0.95f, 0.92f) / 0.4f;
        return Vec3(1.f) * (0.9f + 0.1f * hash(x, y));
    });
    return t;
}

void tree(World& world, SceneObject& parent, Vec3 foot, float scale) {
    SceneObject& t = world.create("Tree", &parent);
    t.setTag("Ground");  // flying into the forest is a crash
    t.setPosition(foot);
    t.setLocalScale(Vec3(scale));
    t.add<CylinderCollider>().setShape(1.2f, 7.5f);
    t.get<CylinderCollider>()->setCenter({0.f, 3.75f, 0.f});
    SceneObject& trunk = world.create("Trunk", &t);
    trunk.setLocalPosition({0.f, 1.5f, 0.f});
    look(trunk, meshes().trunk, {0.42f, 0.3f, 0.18f, 1.f});
    SceneObject& crown = world.create("Crown", &t);
    crown.setLocalPosition({0.f, 5.f, 0.f});
    const float shade = 0.8f + 0.2f * hash(int(foot.x * 10.f), int(foot.z * 10.f));
    look(crown, meshes().crown, {0.16f * shade, 0.42f * shade, 0.18f * shade, 1.f});
}

void house(World& world, SceneObject& parent, Vec3 foot, float yawDegrees, int variant) {
    static const Vec4 walls[] = {{0.9f, 0.86f, 0.76f, 1.f},
                                 {0.8f, 0.62f, 0.5f, 1.f},
                                 {0.75f, 0.78f, 0.8f, 1.f},
                                 {0.92f, 0.8f, 0.55f, 1.f}};
    static const Vec4 roofs[] = {
        {0.6f, 0.2f, 0.15f, 1.f}, {0.3f, 0.3f, 0.34f, 1.f}, {0.45f, 0.28f, 0.2f, 1.f}};
    const Vec3 size(6.f + float(variant % 3), 4.f + float(variant % 2) * 2.f, 7.f);
    SceneObject& h = world.create("House", &parent);
    h.setTag("Ground");
    h.setPosition(foot);
    h.setEulerAngles({0.f, yawDegrees, 0.f});
    auto& collider = h.add<BoxCollider>();
    collider.setSize(size + Vec3(0.f, 2.f, 0.f));
    collider.setCenter({0.f, (size.y + 2.f) * 0.5f, 0.f});
    SceneObject& body = world.create("Walls", &h);
    body.setLocalPosition({0.f, size.y * 0.5f, 0.f});
    body.setLocalScale(size);
    look(body, meshes().unitBox, walls[variant % 4]);
    SceneObject& roof = world.create("Roof", &h);
    roof.setLocalPosition({0.f, size.y, 0.f});
    roof.setLocalEulerAngles({0.f, 45.f, 0.f});
    roof.setLocalScale({size.x * 0.95f, 2.5f, size.z * 0.95f});
    look(roof, meshes().roof, roofs[variant % 3]);
}

SceneObject& burningSite(World& world, SceneObject& parent, Vec3 foot, const std::string& kind) {
    Vec3 size(8.f, 5.f, 9.f);
    Vec4 colour(0.55f, 0.45f, 0.38f, 1.f);
    if (kind == "barn") {
        size = {10.f, 6.f, 14.f};
        colour = {0.62f, 0.2f, 0.14f, 1.f};
    } else if (kind == "warehouse") {
        size = {16.f, 7.f, 12.f};
        colour = {0.5f, 0.52f, 0.55f, 1.f};
    }
    SceneObject& site = world.create("BurningSite", &parent);
    site.setPosition(foot);
    auto& collider = site.add<BoxCollider>();
    collider.setSize(size + Vec3(2.f, 3.f, 2.f));  // the flames above the roof take water too
    collider.setCenter({0.f, (size.y + 3.f) * 0.5f, 0.f});
    SceneObject& walls = world.create("Walls", &site);
    walls.setLocalPosition({0.f, size.y * 0.5f, 0.f});
    walls.setLocalScale(size);
    look(walls, meshes().unitBox, colour);
    SceneObject& roof = world.create("Roof", &site);
    roof.setLocalPosition({0.f, size.y, 0.f});
    roof.setLocalEulerAngles({0.f, 45.f, 0.f});
    roof.setLocalScale({size.x, 2.5f, size.z});
    look(roof, meshes().roof, {0.18f, 0.14f, 0.12f, 1.f});  // charred
    return site;
}

void hurdle(World& world, SceneObject& parent, const HurdleLayout& h,
            float (*groundAt)(const void*, float, float), const void* ground) {
    auto at = [&](Vec2 p, float above) {
        return Vec3(p.x, groundAt(ground, p.x, p.y) + above, p.y);
    };
    SceneObject& root = world.create("Hurdle", &parent);
    switch (h.kind) {
        case HurdleLayout::Kind::powerline: {
            const Vec3 a = at(h.from, 0.f), b = at(h.to, 0.f);
            const Vec3 topA = a + Vec3(0.f, h.height, 0.f), topB = b + Vec3(0.f, h.height, 0.f);
            strut(world, root, meshes().pole, a, topA, {0.4f, 0.32f, 0.25f, 1.f});
            strut(world, root, meshes().pole, b, topB, {0.4f, 0.32f, 0.25f, 1.f});
            for (float drop : {0.f, -1.2f, -2.4f})
                strut(world, root, meshes().cable, topA + Vec3(0.f, drop, 0.f),
                      topB + Vec3(0.f, drop, 0.f), {0.12f, 0.12f, 0.12f, 1.f});
            const Vec3 mid = (topA + topB) * 0.5f - Vec3(0.f, 1.2f, 0.f);
            const Vec3 d = topB - topA;
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            hurdleVolume(world, root, mid, {1.6f, 4.f, glm::length(d)}, yaw);
            break;
        }
        case HurdleLayout::Kind::tower: {
            const Vec3 foot = at(h.at, 0.f);
            const float w = 3.f;
            for (int i = 0; i < 4; ++i) {
                const Vec3 corner = foot + Vec3((i & 1) ? w : -w, 0.f, (i & 2) ? w : -w);
                strut(world, root, meshes().pole, corner,
                      foot + Vec3(0.f, h.height, 0.f) + (corner - foot) * 0.25f, kSteel);
            }
            for (float y = h.height * 0.25f; y < h.height; y += h.height * 0.25f)
                block(world, root, "Band", foot + Vec3(0.f, y, 0.f), {w * 1.4f, 0.4f, w * 1.4f},
                      y > h.height * 0.7f ? kWarningRed : kSteel);
            block(world, root, "Beacon", foot + Vec3(0.f, h.height + 0.5f, 0.f), Vec3(0.8f),
                  kWarningRed)
                .get<MeshRenderer>()
                ->material.emissive = {0.8f, 0.1f, 0.05f};
            hurdleVolume(world, root, foot + Vec3(0.f, h.height * 0.5f, 0.f),
                         {w * 2.f + 1.f, h.height + 1.f, w * 2.f + 1.f}, 0.f);
            break;
        }
        case HurdleLayout::Kind::crane: {
            const Vec3 foot = at(h.at, 0.f);
            const float yaw = glm::radians(h.yaw);
            const Vec3 jib(std::sin(yaw), 0.f, std::cos(yaw));
            block(world, root, "Mast", foot + Vec3(0.f, h.height * 0.5f, 0.f),
                  {1.5f, h.height, 1.5f}, kCraneYellow);
            const Vec3 top = foot + Vec3(0.f, h.height, 0.f);
            SceneObject& arm =
                block(world, root, "Jib", top + jib * 9.f, {1.f, 1.f, 26.f}, kCraneYellow);
            arm.setEulerAngles({0.f, h.yaw, 0.f});
            block(world, root, "Counterweight", top - jib * 5.f + Vec3(0.f, -0.8f, 0.f), Vec3(2.5f),
                  {0.3f, 0.3f, 0.32f, 1.f});
            strut(world, root, meshes().cable, top + jib * 16.f,
                  top + jib * 16.f - Vec3(0.f, h.height * 0.6f, 0.f), {0.1f, 0.1f, 0.1f, 1.f});
            hurdleVolume(world, root, foot + Vec3(0.f, h.height * 0.5f, 0.f),
                         {2.5f, h.height + 1.f, 2.5f}, 0.f);
            hurdleVolume(world, root, top + jib * 9.f, {2.f, 2.5f, 27.f}, h.yaw);
            break;
        }
    }
}

}  // namespace ember::props
