/*
 * Builds the scenery out of simple meshes: trees, houses, burning sites and hurdles, together with
 * the grass and helipad textures. Colours and sizes come from a Looks value that loadLooks fills
 * from a file over built-in defaults. The visible pieces share a single set of unit meshes and are
 * stretched by their scale, while collision comes from a few plain boxes and cylinders added
 * separately. A change to a shape therefore needs a matching change to its collider.
 */
#include "game/scenes/props.h"

#include <cmath>
#include <string>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/shapes.h"

namespace ember::props {
namespace {

// The shared meshes. Most measure 1 along y, and several 1 across, so an object's scale is
// directly its size; trunk and crown have real sizes and are scaled through the tree.
struct Meshes {
    std::shared_ptr<Mesh> unitBox = Mesh::box(Vec3(1.f));
    // Both ends of a trunk are hidden, in the ground and inside the crown.
    std::shared_ptr<Mesh> trunk = Mesh::cylinder(0.25f, 3.f, 6, false);
    std::shared_ptr<Mesh> crown = Mesh::cone(1.8f, 5.f, 8);
    // Four sides make the cone a pyramid; SiteKit::pyramid depends on this radius for its fit.
    std::shared_ptr<Mesh> roof = Mesh::cone(0.75f, 1.f, 4);
    std::shared_ptr<Mesh> gable = gableRoof();
    std::shared_ptr<Mesh> tank = Mesh::cylinder(0.5f, 1.f, 10);
    std::shared_ptr<Mesh> cap = Mesh::cone(0.5f, 1.f, 10);
    std::shared_ptr<Mesh> pole = Mesh::cylinder(0.18f, 1.f, 6);
    std::shared_ptr<Mesh> cable = Mesh::cylinder(0.05f, 1.f, 4);
};

// Built on first use and kept for the rest of the run, so a thousand trees still share one trunk
// mesh.
const Meshes& meshes() {
    static const Meshes m;
    return m;
}

// Rounds to the nearest step, so 0.5 becomes 128. Values outside 0 to 1 are clamped first, which
// lets the shade functions overshoot.
uint8_t channel(float v) {
    return uint8_t(clamp01(v) * 255.f + 0.5f);
}

// Asks shade once per pixel and makes each pixel opaque. It takes a plain function pointer, so a
// lambda passed here cannot capture; the size comes in as the third argument instead.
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

// Repeatable noise from 0 to 1 in 1024 steps: the same pair gives the same value on every run. The
// arithmetic is unsigned, so large products wrap and negative coordinates are allowed.
float hash(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 1023u) / 1023.f;
}

// Gives an object its mesh and colour. The renderer is returned so that a caller can go on to
// change the material.
MeshRenderer& look(SceneObject& o, std::shared_ptr<Mesh> mesh, Vec4 colour) {
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.colour = colour;
    return r;
}

SceneObject& block(World& world, SceneObject& parent, const std::string& name, Vec3 centre,
                   Vec3 size, Vec4 colour) {
    SceneObject& o = world.create(name, &parent);
    // The centre is in world coordinates here, unlike SiteKit::box, which works in the site's own
    // frame.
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
    // The mesh is 1 long and centred, so it goes to the midpoint and is stretched along y by this
    // length.
    const float length = glm::length(d);
    o.setPosition((a + b) * 0.5f);
    // Cylinders stand along y; turn y onto the strut.
    const Vec3 axis = glm::cross(kUp, d / std::max(length, 1e-4f));
    const float s = glm::length(axis);
    // A strut straight up or down has no axis. It stays upright, which suits both directions
    // because a cylinder looks the same either way up.
    if (s > 1e-5f)
        o.setRotation(glm::angleAxis(std::atan2(s, glm::dot(kUp, d / length)), axis / s));
    o.setLocalScale({1.f, length, 1.f});
    look(o, std::move(mesh), colour);
    return o;
}

// The part of a hurdle that can be hit: an unseen trigger box with the tag "HurdleHeli". Blocks
// and struts have no collider, so a hurdle without such a volume would be mere decoration.
SceneObject& hurdleVolume(World& world, SceneObject& parent, Vec3 centre, Vec3 size, float yaw) {
    SceneObject& v = world.create("HurdleVolume", &parent);
    v.setTag("HurdleHeli");
    v.setPosition(centre);
    v.setEulerAngles({0.f, yaw, 0.f});
    v.add<BoxCollider>(BoxColliderDef{.size = size, .trigger = true});
    return v;
}

}  // namespace

Looks loadLooks(const std::string& path) {
    Looks looks;
    const DataNode root = DataFile::load(path).root();
    const DataNode sites = root.object("burningSites");
    for (const std::string& kind : sites.keys()) {
        const DataNode site = sites.object(kind);
        // Each kind starts from fresh defaults, so a value left out in one site is not carried
        // over from the one before. An entry for a kind already in the map replaces it whole.
        SiteLook look;
        look.size = site.vec3("size", look.size, 1.f, 200.f);
        look.walls = site.vec4("walls", look.walls, 0.f, 1.f);
        look.roof = site.vec4("roof", look.roof, 0.f, 1.f);
        look.trim = site.vec4("trim", look.trim, 0.f, 1.f);
        looks.sites[kind] = look;
    }
    const DataNode trees = root.object("trees");
    looks.trunk = trees.vec4("trunk", looks.trunk, 0.f, 1.f);
    looks.crown = trees.vec4("crown", looks.crown, 0.f, 1.f);
    const DataNode houses = root.object("houses");
    // Reads a flat list of numbers as colours: 8 numbers make two, 6 are refused with a warning. A
    // missing or refused list keeps the default, so the result is empty just when the default is,
    // and house relies on a list with at least one colour.
    auto colours = [](const DataNode& from, const char* key, std::vector<Vec4> def) {
        const std::vector<float> flat = from.numbers(key, {}, 0.f, 1.f);
        if (flat.empty()) return def;
        if (flat.size() % 4 != 0) {
            from.warn(key, "is not a list of RGBA colours (four numbers each); kept the default");
            return def;
        }
        std::vector<Vec4> out;
        for (size_t i = 0; i < flat.size(); i += 4)
            out.emplace_back(flat[i], flat[i + 1], flat[i + 2], flat[i + 3]);
        return out;
    };
    looks.houseWalls = colours(houses, "walls", looks.houseWalls);
    looks.houseRoofs = colours(houses, "roofs", looks.houseRoofs);
    const DataNode hurdles = root.object("hurdles");
    looks.pole = hurdles.vec4("pole", looks.pole, 0.f, 1.f);
    looks.cable = hurdles.vec4("cable", looks.cable, 0.f, 1.f);
    looks.steel = hurdles.vec4("steel", looks.steel, 0.f, 1.f);
    looks.warning = hurdles.vec4("warning", looks.warning, 0.f, 1.f);
    // Goes up to 10 where the colours stop at 1, because it is used as light given off and not as
    // a surface colour.
    looks.beaconGlow = hurdles.vec3("beaconGlow", looks.beaconGlow, 0.f, 10.f);
    looks.crane = hurdles.vec4("crane", looks.crane, 0.f, 1.f);
    looks.counterweight = hurdles.vec4("counterweight", looks.counterweight, 0.f, 1.f);
    return looks;
}

std::shared_ptr<const Texture> grassTexture() {
    static const auto t = makeTexture(64, [](int x, int y, int) {
        // Fine grain for each pixel plus coarser patches: the whole-number division gives blocks
        // of 4 by 4 pixels the same value. Together they add at most 0.45, and what passes 1 is
        // clamped by channel.
        const float n = hash(x, y) * 0.25f + hash(x / 4, y / 4) * 0.2f;
        return Vec3(0.85f + n, 0.9f + n, 0.8f + n * 0.5f) * 0.85f;
    });
    return t;
}

std::shared_ptr<const Texture> helipadTexture() {
    static const auto t = makeTexture(128, [](int x, int y, int size) {
        // Measured from the middle of the pad in parts of its width, so the marking keeps its
        // shape at another texture size.
        const float u = (float(x) + 0.5f) / float(size) - 0.5f,
                    v = (float(y) + 0.5f) / float(size) - 0.5f;
        const float r = std::sqrt(u * u + v * v);
        const bool ring = r > 0.36f && r < 0.42f;
        // The H of a helipad.
        const bool bar = std::fabs(v) < 0.04f && std::fabs(u) < 0.16f;
        // The uprights run from 0.10 to 0.18 on either side; the bar reaches 0.16 and so overlaps
        // both.
        const bool legs = std::fabs(std::fabs(u) - 0.14f) < 0.04f && std::fabs(v) < 0.22f;
        if (ring || bar || legs) return Vec3(0.95f, 0.95f, 0.92f) / 0.4f;
        return Vec3(1.f) * (0.9f + 0.1f * hash(x, y));
    });
    return t;
}

void tree(World& world, SceneObject& parent, Vec3 foot, float scale, const Looks& looks) {
    SceneObject& t = world.create("Tree", &parent);
    t.setTag("Ground");  // flying into the forest is a crash
    t.setPosition(foot);
    t.setLocalScale(Vec3(scale));
    // The height covers the tree from the foot to the crown's tip: the crown is 5 high around y =
    // 5 and ends at 7.5. Its radius lies between those of trunk and crown, so the outermost edge
    // of the crown can be brushed.
    t.add<CylinderCollider>(
        CylinderColliderDef{.radius = 1.2f, .height = 7.5f, .center = {0.f, 3.75f, 0.f}});
    SceneObject& trunk = world.create("Trunk", &t);
    trunk.setLocalPosition({0.f, 1.5f, 0.f});
    look(trunk, meshes().trunk, looks.trunk);
    SceneObject& crown = world.create("Crown", &t);
    crown.setLocalPosition({0.f, 5.f, 0.f});
    // Varies the crown between 80 and 100 percent brightness by its place in tenths of a unit, so
    // neighbouring trees differ yet a tree looks the same each time the scene is built. The alpha
    // stays as given.
    const float shade = 0.8f + 0.2f * hash(int(foot.x * 10.f), int(foot.z * 10.f));
    look(crown, meshes().crown, Vec4(Vec3(looks.crown) * shade, looks.crown.w));
}

void house(World& world, SceneObject& parent, Vec3 foot, float yawDegrees, int variant,
           const Looks& looks) {
    const std::vector<Vec4>& walls = looks.houseWalls;
    const std::vector<Vec4>& roofs = looks.houseRoofs;
    // The variant picks width, height and colours by remainders: variant 5 is 8 wide and 6 high
    // and, with four wall colours, takes the one at index 1.
    const Vec3 size(6.f + float(variant % 3), 4.f + float(variant % 2) * 2.f, 7.f);
    SceneObject& h = world.create("House", &parent);
    h.setTag("Ground");
    h.setPosition(foot);
    h.setEulerAngles({0.f, yawDegrees, 0.f});
    // Two units higher than the walls to take in part of the roof: walls of 4 get a box of 6
    // centred at 3, which still starts at the ground.
    h.add<BoxCollider>(BoxColliderDef{.size = size + Vec3(0.f, 2.f, 0.f),
                                      .center = {0.f, (size.y + 2.f) * 0.5f, 0.f}});
    SceneObject& body = world.create("Walls", &h);
    body.setLocalPosition({0.f, size.y * 0.5f, 0.f});
    body.setLocalScale(size);
    look(body, meshes().unitBox, walls[size_t(variant) % walls.size()]);
    SceneObject& roof = world.create("Roof", &h);
    roof.setLocalPosition({0.f, size.y, 0.f});
    roof.setLocalScale({size.x * 1.1f, 2.6f, size.z * 1.05f});
    look(roof, meshes().gable, roofs[size_t(variant) % roofs.size()]);
}

namespace {

// The pieces a burning site is put together from, in the site's own frame
// (y up from its foot, z along its length).
struct SiteKit {
    // The kit holds references, so world, site and look must outlive it; burningSite uses it
    // within one call.
    World& world;
    SceneObject& site;
    const SiteLook& look;

    SceneObject& box(const char* name, Vec3 centre, Vec3 size, Vec4 colour) const {
        SceneObject& o = world.create(name, &site);
        o.setLocalPosition(centre);
        o.setLocalScale(size);
        // Needs the full name because the member look hides the function of the same name.
        ember::props::look(o, meshes().unitBox, colour);
        return o;
    }
    // Walls standing on the ground, centred at (x, z).
    void walls(Vec3 at, Vec3 size, Vec4 colour) const {
        // Callers give the foot of the walls, and the box is centred, so it is raised by half its
        // height.
        box("Walls", at + Vec3(0.f, size.y * 0.5f, 0.f), size, colour);
    }
    // A pitched roof over walls whose top is at `at`; the ridge runs along z,
    // or along x when `across`.
    void gable(Vec3 at, Vec3 size, Vec4 colour, bool across = false) const {
        SceneObject& o = world.create("Roof", &site);
        o.setLocalPosition(at);
        if (across) o.setLocalEulerAngles({0.f, 90.f, 0.f});
        // Size is meant in the site's axes even when turned. For {20, 3, 10} across, the scale is
        // 10 by 3 by 20, and the quarter turn then brings the 20 onto x.
        o.setLocalScale(across ? Vec3(size.z, size.y, size.x) : size);
        ember::props::look(o, meshes().gable, colour);
    }
    // A four-sided spire or hipped top standing at `at`.
    void pyramid(Vec3 at, Vec3 size, Vec4 colour) const {
        SceneObject& o = world.create("Spire", &site);
        o.setLocalPosition(at + Vec3(0.f, size.y * 0.5f, 0.f));
        // The four-sided cone has its corners on the axes; the eighth of a turn lines its sides up
        // with the walls. Scale acts before the turn, along the diagonals, so x and z of the size
        // should be equal.
        o.setLocalEulerAngles({0.f, 45.f, 0.f});
        // The base has sides of 0.75 times the root of 2, about 1.06; with the factor 0.95 they
        // come to nearly 1, so size is the real footprint.
        o.setLocalScale({size.x * 0.95f, size.y, size.z * 0.95f});
        ember::props::look(o, meshes().roof, colour);
    }
    // An upright tank with a conical top, standing at `at`.
    void tank(Vec3 at, float radius, float height, Vec4 colour, Vec4 top) const {
        SceneObject& body = world.create("Tank", &site);
        body.setLocalPosition(at + Vec3(0.f, height * 0.5f, 0.f));
        body.setLocalScale({radius * 2.f, height, radius * 2.f});
        ember::props::look(body, meshes().tank, colour);
        SceneObject& cap = world.create("TankTop", &site);
        // The cap is 0.6 of the radius high and centred half of that above the tank, so its base
        // meets the rim. Radius 3 and height 4 give a cap from 4 to 5.8.
        cap.setLocalPosition(at + Vec3(0.f, height + radius * 0.3f, 0.f));
        cap.setLocalScale({radius * 2.f, radius * 0.6f, radius * 2.f});
        ember::props::look(cap, meshes().cap, top);
    }
    // A log or bale lying along x.
    void log(Vec3 at, float radius, float length, Vec4 colour) const {
        // Cylinders stand along y, so a quarter turn about z lays them along x. The position is
        // the log's centre: a y equal to the radius rests it on the ground.
        SceneObject& o = world.create("Log", &site);
        o.setLocalPosition(at);
        o.setLocalEulerAngles({0.f, 0.f, 90.f});
        o.setLocalScale({radius * 2.f, length, radius * 2.f});
        ember::props::look(o, meshes().tank, colour);
    }
    // A darker tone of the walls for doors and windows, opaque whatever the walls' alpha is.
    Vec4 dark() const { return Vec4(Vec3(look.walls) * 0.3f, 1.f); }
};

// Each level's site, recognisable by its name; the building stands in the
// site's size, extras beside it.
void buildSite(const SiteKit& k, const std::string& kind) {
    // The front of a building faces +z. Doors, windows and signs are thin boxes just outside that
    // wall, so their faces do not coincide with it and flicker. Sizes given as parts of s follow
    // the site's size; plain numbers stay fixed.
    const Vec3 s = k.look.size;
    const Vec4 walls = k.look.walls, roof = k.look.roof, trim = k.look.trim, dark = k.dark();
    const float top = s.y;
    if (kind == "farmhouse") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.1f, s.y * 0.6f, s.z * 1.05f}, roof);
        k.box("Chimney", {s.x * 0.25f, top + s.y * 0.45f, -s.z * 0.25f}, {0.8f, 1.8f, 0.8f}, trim);
        k.walls({0.f, 0.f, s.z * 0.6f}, {s.x * 0.5f, s.y * 0.45f, s.z * 0.2f}, trim);  // porch
        k.box("Door", {0.f, 1.1f, s.z * 0.5f + 0.05f}, {1.2f, 2.2f, 0.1f}, dark);
    } else if (kind == "haybarn") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.15f, s.y * 0.75f, s.z * 1.05f}, roof);
        k.box("DoorFrame", {0.f, s.y * 0.4f, s.z * 0.5f + 0.05f}, {s.x * 0.55f, s.y * 0.75f, 0.12f},
              trim);
        // Set further out than its frame: the frame ends 0.11 before the wall and the door 0.17,
        // so the door shows in front.
        k.box("Door", {0.f, s.y * 0.38f, s.z * 0.5f + 0.12f}, {s.x * 0.42f, s.y * 0.65f, 0.1f},
              dark);
        // Two bales lie on the ground 1.9 apart, and the third rests between them at 0.95 and 1.6
        // higher.
        for (int i = 0; i < 3; ++i)
            k.log({s.x * 0.5f + 1.6f, 0.9f + (i == 2 ? 1.6f : 0.f),
                   -s.z * 0.2f + (i == 1 ? 1.9f : 0.f) + (i == 2 ? 0.95f : 0.f)},
                  0.9f, 2.f, trim);
    } else if (kind == "sawmill") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.1f, s.y * 0.45f, s.z * 1.05f}, roof);
        SceneObject& stack = k.box("Stack", {-s.x * 0.3f, top + 2.5f, -s.z * 0.3f},
                                   {0.9f, 5.f + s.y * 0.3f, 0.9f}, dark);
        stack.setLocalScale({0.9f, 5.f, 0.9f});
        // A stack of 3, 2 and 1 logs. Each row moves by about half the spacing of 0.95, so its
        // logs lie over the gaps below.
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 3 - row; ++i)
                k.log({s.x * 0.5f + 2.2f, 0.45f + float(row) * 0.8f,
                       -2.f + float(i) * 0.95f + float(row) * 0.47f},
                      0.45f, s.x * 0.6f, trim);
    } else if (kind == "chapel") {
        // The nave takes the rear 80 percent of the length, from -0.5 to 0.3 of s.z, which leaves
        // room for the tower in front.
        k.walls({0.f, 0.f, -s.z * 0.1f}, {s.x, s.y, s.z * 0.8f}, walls);
        k.gable({0.f, top, -s.z * 0.1f}, {s.x * 1.1f, s.y * 0.8f, s.z * 0.85f}, roof);
        // The tower at the front with its steeple.
        const float tower = s.x * 0.4f;
        k.walls({0.f, 0.f, s.z * 0.38f}, {tower, s.y * 1.7f, tower}, walls);
        // Starts at the tower's top, 1.7 wall heights up, and ends at 3.
        k.pyramid({0.f, s.y * 1.7f, s.z * 0.38f}, {tower * 1.1f, s.y * 1.3f, tower * 1.1f}, roof);
        k.box("Cross", {0.f, s.y * 3.2f, s.z * 0.38f}, {0.15f, 1.4f, 0.15f}, trim);
        k.box("Cross", {0.f, s.y * 3.3f, s.z * 0.38f}, {0.7f, 0.15f, 0.15f}, trim);
        k.box("Door", {0.f, 1.2f, s.z * 0.38f + tower * 0.5f + 0.05f}, {1.1f, 2.4f, 0.1f}, dark);
    } else if (kind == "warehouse") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.04f, s.y * 0.25f, s.z * 1.04f}, roof, true);
        // Each door is 0.2 of the width, which leaves gaps of 0.1 between them.
        for (float x : {-0.3f, 0.f, 0.3f})
            k.box("LoadingDoor", {s.x * x, s.y * 0.3f, s.z * 0.5f + 0.05f},
                  {s.x * 0.2f, s.y * 0.55f, 0.1f}, dark);
        k.box("Sign", {0.f, s.y * 0.8f, s.z * 0.5f + 0.08f}, {s.x * 0.6f, s.y * 0.14f, 0.1f}, trim);
    } else if (kind == "watertower") {
        k.walls({0.f, 0.f, 0.f}, s, walls);  // the pump house
        k.gable({0.f, top, 0.f}, {s.x * 1.1f, s.y * 0.5f, s.z * 1.05f}, roof);
        const Vec3 foot(s.x * 0.5f + 4.5f, 0.f, 0.f);
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the side in x and bit 1 the side in z, so 0 to 3 give the four
            // corners. The legs stand about 2.5 from the middle, under the tank's radius of 3.
            const Vec3 leg = foot + Vec3((i & 1) ? 1.8f : -1.8f, 0.f, (i & 2) ? 1.8f : -1.8f);
            k.box("Leg", leg + Vec3(0.f, 5.f, 0.f), {0.35f, 10.f, 0.35f}, dark);
        }
        // Stands on the legs, which are 10 high; the two numbers must change together.
        k.tank(foot + Vec3(0.f, 10.f, 0.f), 3.f, 4.f, trim, roof);
    } else if (kind == "school") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.05f, s.y * 0.35f, s.z * 1.06f}, roof, true);
        // Two rows of five windows, at 0.3 and 0.7 of the height, spread evenly from -0.36 to 0.36
        // of the width.
        for (int floor = 0; floor < 2; ++floor)
            for (int i = 0; i < 5; ++i)
                k.box("Window",
                      {s.x * (-0.36f + 0.18f * float(i)), s.y * (0.3f + 0.4f * float(floor)),
                       s.z * 0.5f + 0.05f},
                      {s.x * 0.1f, s.y * 0.18f, 0.1f}, dark);
        k.walls({0.f, top + s.y * 0.3f, 0.f}, {2.f, 2.2f, 2.f}, trim);  // bell tower
        k.pyramid({0.f, top + s.y * 0.3f + 2.2f, 0.f}, {2.4f, 2.2f, 2.4f}, roof);
    } else if (kind == "depot") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        // A flat roof: 0.4 thick and centred 0.2 above the walls, so it rests on them.
        k.box("RoofSlab", {0.f, top + 0.2f, 0.f}, {s.x * 1.06f, 0.4f, s.z * 1.06f}, roof);
        for (float x : {-0.33f, 0.f, 0.33f})
            k.box("BayDoor", {s.x * x, s.y * 0.38f, s.z * 0.5f + 0.05f},
                  {s.x * 0.26f, s.y * 0.72f, 0.1f}, trim);
        k.tank({s.x * 0.5f + 2.5f, 0.f, -s.z * 0.2f}, 1.6f, 3.f, trim, roof);
    } else if (kind == "townhall") {
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.05f, s.y * 0.3f, s.z * 1.05f}, roof, true);
        for (int i = 0; i < 4; ++i) {
            SceneObject& column = k.world.create("Column", &k.site);
            // The columns are centred at 0.4 of the height and 0.8 of it high, so they stand on
            // the ground and end where the porch roof begins.
            column.setLocalPosition(
                {s.x * (-0.3f + 0.2f * float(i)), s.y * 0.4f, s.z * 0.5f + 1.f});
            column.setLocalScale({0.7f, s.y * 0.8f, 0.7f});
            look(column, meshes().tank, trim);
        }
        k.gable({0.f, s.y * 0.8f, s.z * 0.5f + 1.f}, {s.x * 0.75f, s.y * 0.25f, 2.4f}, trim, true);
        k.walls({0.f, top, -s.z * 0.1f}, {2.6f, s.y * 0.9f, 2.6f}, trim);  // clock tower
        // The tower is 2.6 deep, so 1.35 from its middle puts the 0.1 thick clock flat against its
        // front.
        k.box("Clock", {0.f, top + s.y * 0.6f, -s.z * 0.1f + 1.35f}, {1.5f, 1.5f, 0.1f}, dark);
        k.pyramid({0.f, top + s.y * 0.9f, -s.z * 0.1f}, {3.f, 2.5f, 3.f}, roof);
    } else if (kind == "refinery") {
        // Tanks round a control shed, pipes between them and a flare stack.
        k.walls({0.f, 0.f, 0.f}, {s.x * 0.45f, s.y * 0.5f, s.z * 0.35f}, walls);
        for (int i = 0; i < 3; ++i) {
            // Steps of 2.1 radians, about 120 degrees, spread the three tanks round the shed on an
            // ellipse that follows the site's width and length. Their heights rise from 0.9 to 1.2
            // of s.y.
            const float a = 2.1f * float(i) + 0.4f;
            const Vec3 at(std::cos(a) * s.x * 0.42f, 0.f, std::sin(a) * s.z * 0.42f);
            k.tank(at, s.x * 0.18f, s.y * (0.9f + 0.15f * float(i)), trim, roof);
        }
        k.box("Pipe", {0.f, s.y * 0.35f, 0.f}, {s.x * 0.9f, 0.5f, 0.5f}, dark);
        k.box("Pipe", {0.f, s.y * 0.35f, 0.f}, {0.5f, 0.5f, s.z * 0.9f}, dark);
        // Centred at half its height of 2.2 wall heights, so it starts at the ground.
        k.box("Stack", {-s.x * 0.45f, s.y * 1.1f, s.z * 0.4f}, {0.7f, s.y * 2.2f, 0.7f}, dark);
    } else {
        // A plain house: walls and a pitched roof.
        k.walls({0.f, 0.f, 0.f}, s, walls);
        k.gable({0.f, top, 0.f}, {s.x * 1.1f, s.y * 0.55f, s.z * 1.05f}, roof);
        k.box("Door", {0.f, 1.1f, s.z * 0.5f + 0.05f}, {1.2f, 2.2f, 0.1f}, dark);
    }
}

}  // namespace

SceneObject& burningSite(World& world, SceneObject& parent, Vec3 foot, const std::string& kind,
                         const Looks& looks) {
    // A kind without an entry keeps these defaults and is logged, so the level still gets a site
    // to put out.
    SiteLook chosen;
    if (auto it = looks.sites.find(kind); it != looks.sites.end())
        chosen = it->second;
    else
        logError("props: no burning building of kind '", kind, "'; a plain one burns instead");
    // The collider is larger than the building: a size of 10 by 6 by 12 gives 12 by 9 by 14,
    // centred at 4.5 so that it starts at the foot. The fire emitters in the play scene are sized
    // from this box as well.
    const Vec3 size = chosen.size;
    SceneObject& site = world.create("BurningSite", &parent);
    site.setPosition(foot);
    // The flames above the roof take water too.
    site.add<BoxCollider>(BoxColliderDef{.size = size + Vec3(2.f, 3.f, 2.f),
                                         .center = {0.f, (size.y + 3.f) * 0.5f, 0.f}});
    buildSite(SiteKit{world, site, chosen}, kind);
    return site;
}

// Builds one obstacle from visible pieces and one or two trigger volumes. Heights count from the
// ground, which groundAt looks up with the pointer in ground passed through untouched. The pieces
// are placed in world coordinates, so the root object stays where it was created.
void hurdle(World& world, SceneObject& parent, const HurdleLayout& h,
            float (*groundAt)(const void*, float, float), const void* ground, const Looks& looks) {
    auto at = [&](Vec2 p, float above) {
        return Vec3(p.x, groundAt(ground, p.x, p.y) + above, p.y);
    };
    SceneObject& root = world.create("Hurdle", &parent);
    switch (h.kind) {
        case HurdleLayout::Kind::powerline: {
            const Vec3 a = at(h.from, 0.f), b = at(h.to, 0.f);
            const Vec3 topA = a + Vec3(0.f, h.height, 0.f), topB = b + Vec3(0.f, h.height, 0.f);
            strut(world, root, meshes().pole, a, topA, looks.pole);
            strut(world, root, meshes().pole, b, topB, looks.pole);
            // Three cables, 1.2 apart, run from pole to pole below the tops.
            for (float drop : {0.f, -1.2f, -2.4f})
                strut(world, root, meshes().cable, topA + Vec3(0.f, drop, 0.f),
                      topB + Vec3(0.f, drop, 0.f), looks.cable);
            // Centred on the middle cable. With its height of 4 the volume covers from 0.8 above
            // the pole tops to 3.2 below them, so it is possible to fly underneath.
            const Vec3 mid = (topA + topB) * 0.5f - Vec3(0.f, 1.2f, 0.f);
            const Vec3 d = topB - topA;
            // The volume is long in z, and this yaw turns z onto the line: a line along x gives 90
            // degrees.
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            hurdleVolume(world, root, mid, {1.6f, 4.f, glm::length(d)}, yaw);
            break;
        }
        case HurdleLayout::Kind::tower: {
            const Vec3 foot = at(h.at, 0.f);
            const float w = 3.f;
            for (int i = 0; i < 4; ++i) {
                // The legs start 3 out from the middle and lean in to a quarter of that, 0.75, at
                // the top.
                const Vec3 corner = foot + Vec3((i & 1) ? w : -w, 0.f, (i & 2) ? w : -w);
                strut(world, root, meshes().pole, corner,
                      foot + Vec3(0.f, h.height, 0.f) + (corner - foot) * 0.25f, looks.steel);
            }
            // Bands at a quarter, half and three quarters of the height. For a tower of 20 they
            // sit at 5, 10 and 15, and the one at 15 is above 14 and takes the warning colour.
            for (float y = h.height * 0.25f; y < h.height; y += h.height * 0.25f)
                block(world, root, "Band", foot + Vec3(0.f, y, 0.f), {w * 1.4f, 0.4f, w * 1.4f},
                      y > h.height * 0.7f ? looks.warning : looks.steel);
            block(world, root, "Beacon", foot + Vec3(0.f, h.height + 0.5f, 0.f), Vec3(0.8f),
                  looks.warning)
                .get<MeshRenderer>()
                ->material.emissive = looks.beaconGlow;
            // A straight box as wide as the foot plus half a unit on each side, so near the top it
            // is wider than the tower. It ends half a unit above the given height.
            hurdleVolume(world, root, foot + Vec3(0.f, h.height * 0.5f, 0.f),
                         {w * 2.f + 1.f, h.height + 1.f, w * 2.f + 1.f}, 0.f);
            break;
        }
        case HurdleLayout::Kind::crane: {
            const Vec3 foot = at(h.at, 0.f);
            const float yaw = glm::radians(h.yaw);
            // The direction of the arm, from the angle in radians; the rotations below take h.yaw
            // in degrees. A yaw of 90 points the arm along +x.
            const Vec3 jib(std::sin(yaw), 0.f, std::cos(yaw));
            block(world, root, "Mast", foot + Vec3(0.f, h.height * 0.5f, 0.f),
                  {1.5f, h.height, 1.5f}, looks.crane);
            const Vec3 top = foot + Vec3(0.f, h.height, 0.f);
            // The arm is 26 long and centred 9 out from the mast, so it reaches 22 forward and 4
            // back, towards the counterweight.
            SceneObject& arm =
                block(world, root, "Jib", top + jib * 9.f, {1.f, 1.f, 26.f}, looks.crane);
            arm.setEulerAngles({0.f, h.yaw, 0.f});
            block(world, root, "Counterweight", top - jib * 5.f + Vec3(0.f, -0.8f, 0.f), Vec3(2.5f),
                  looks.counterweight);
            // The load cable hangs from a point 16 out and is 0.6 of the crane's height long, so
            // its end stays above the foot's level.
            strut(world, root, meshes().cable, top + jib * 16.f,
                  top + jib * 16.f - Vec3(0.f, h.height * 0.6f, 0.f), looks.cable);
            hurdleVolume(world, root, foot + Vec3(0.f, h.height * 0.5f, 0.f),
                         {2.5f, h.height + 1.f, 2.5f}, 0.f);
            // The arm needs a volume of its own, turned with it; a single box round mast and arm
            // would also block the open air below the arm.
            hurdleVolume(world, root, top + jib * 9.f, {2.f, 2.5f, 27.f}, h.yaw);
            break;
        }
    }
}

}  // namespace ember::props
