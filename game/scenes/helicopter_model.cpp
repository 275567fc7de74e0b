#include "game/scenes/helicopter_model.h"

#include <array>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace ember {
namespace {

SceneObject& part(World& world, SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                  Vec3 at, Vec3 scale, Vec4 tint) {
    SceneObject& o = world.create(name, &parent);
    o.setLocalPosition(at);
    o.setLocalScale(scale);
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.colour = tint;
    return o;
}

}  // namespace

SkinCatalogue loadSkins(const std::string& path) {
    SkinCatalogue c;
    const DataNode root = DataFile::load(path).root();
    constexpr std::array<std::string_view, 2> tails{"stripe", "body"};
    for (const DataNode& s : root.list("skins")) {
        SkinLook look;
        look.name = s.text("name", look.name);
        look.body = s.vec4("body", look.body, 0.f, 1.f);
        look.stripe = s.vec4("stripe", look.stripe, 0.f, 1.f);
        look.glass = s.vec4("glass", look.glass, 0.f, 1.f);
        look.stripedTail = s.choice("tail", "stripe", tails) == "stripe";
        c.skins.push_back(look);
    }
    // The store sells exactly three helicopters.
    if (c.skins.size() != SkinCatalogue::count) {
        root.error("skins",
                   concat("holds ", c.skins.size(), " skins; the store has ", SkinCatalogue::count,
                          c.skins.size() < SkinCatalogue::count
                              ? ", the missing ones fly the built-in look"
                              : ", the ones after that are not offered"));
        c.skins.resize(SkinCatalogue::count);
    }
    const DataNode f = root.object("flight");
    FlightSetup& flight = c.flight;
    flight.mass = f.number("mass", flight.mass, 1.f, 100000.f);
    flight.linearDrag = f.number("linearDrag", flight.linearDrag, 0.f, 100.f);
    flight.angularDrag = f.number("angularDrag", flight.angularDrag, 0.f, 100.f);
    flight.bodySize = f.vec3("bodySize", flight.bodySize, 0.1f, 100.f);
    return c;
}

HelicopterModel buildHelicopterModel(World& world, SceneObject& root, const SkinLook& look,
                                     const FlightSetup& flight) {
    static const auto sphere = Mesh::sphere(0.5f, 18);
    static const auto box = Mesh::box(Vec3(1.f));
    static const auto cylinder = Mesh::cylinder(0.5f, 1.f, 12);
    static const auto cone = Mesh::cone(0.5f, 1.f, 12);
    const Vec3 s = flight.bodySize;
    const Vec4 dark(0.12f, 0.12f, 0.13f, 1.f);
    HelicopterModel m;
    m.root = &root;

    SceneObject& body = world.create("Model", &root);
    // The shadow on the ground tells the pilot how high the helicopter is.
    auto& fuselage =
        *part(world, body, "Fuselage", sphere, {0.f, 0.f, 0.3f}, {s.x, s.y, s.z * 0.62f}, look.body)
             .get<MeshRenderer>();
    fuselage.castsBlobShadow = true;
    fuselage.blobShadowRadius = s.z * 0.65f;
    part(world, body, "Stripe", sphere, {0.f, -0.05f, 0.3f}, {s.x * 1.02f, s.y * 0.3f, s.z * 0.6f},
         look.stripe);
    part(world, body, "Cabin", sphere, {0.f, 0.25f, 1.3f}, {s.x * 0.8f, s.y * 0.65f, s.z * 0.3f},
         look.glass)
        .get<MeshRenderer>()
        ->material.emissive = Vec3(0.05f, 0.08f, 0.1f);
    part(world, body, "TailBoom", box, {0.f, 0.25f, -s.z * 0.55f}, {0.35f, 0.4f, s.z * 0.7f},
         look.stripedTail ? look.stripe : look.body);
    part(world, body, "Fin", box, {0.f, 0.85f, -s.z * 0.88f}, {0.12f, 1.3f, 0.8f}, look.body);
    for (float side : {-1.f, 1.f}) {
        part(world, body, "Skid", cylinder, {side * s.x * 0.45f, -s.y * 0.62f, 0.3f},
             {0.12f, s.z * 0.7f, 0.12f}, dark)
            .setLocalEulerAngles({90.f, 0.f, 0.f});
        part(world, body, "Strut", box, {side * s.x * 0.4f, -s.y * 0.45f, 0.8f},
             {0.08f, 0.4f, 0.08f}, dark);
        part(world, body, "Strut", box, {side * s.x * 0.4f, -s.y * 0.45f, -0.3f},
             {0.08f, 0.4f, 0.08f}, dark);
    }
    part(world, body, "Mast", cylinder, {0.f, s.y * 0.55f, 0.3f}, {0.25f, 0.5f, 0.25f}, dark);

    // The rotors spin about their local y (main) and x (tail).
    m.mainRotor = &world.create("MainRotor", &root);
    m.mainRotor->setLocalPosition({0.f, s.y * 0.8f, 0.3f});
    part(world, *m.mainRotor, "Blade", box, Vec3(0.f), {0.3f, 0.05f, s.z * 1.7f}, dark);
    part(world, *m.mainRotor, "Blade", box, Vec3(0.f), {s.z * 1.7f, 0.05f, 0.3f}, dark);
    m.tailRotor = &world.create("TailRotor", &root);
    m.tailRotor->setLocalPosition({0.22f, 0.9f, -s.z * 0.9f});
    part(world, *m.tailRotor, "Blade", box, Vec3(0.f), {0.04f, 1.4f, 0.15f}, dark);
    part(world, *m.tailRotor, "Blade", box, Vec3(0.f), {0.04f, 0.15f, 1.4f}, dark);

    m.nozzle = &world.create("HoseNozzle", &root);
    m.nozzle->setLocalPosition({0.f, -s.y * 0.55f, 1.4f});
    // Ahead and down: the pilot sprays while closing in on the fire.
    m.nozzle->setLocalEulerAngles({35.f, 0.f, 0.f});
    part(world, *m.nozzle, "Pipe", cylinder, Vec3(0.f), {0.18f, 0.6f, 0.18f}, dark)
        .setLocalEulerAngles({90.f, 0.f, 0.f});

    m.arrow = &world.create("DirectionArrow", &root);
    m.arrow->setLocalPosition({0.f, s.y * 1.6f, 1.f});
    SceneObject& shaft = part(world, *m.arrow, "Shaft", box, {0.f, 0.f, 0.2f}, {0.25f, 0.12f, 1.2f},
                              {0.2f, 0.95f, 0.3f, 1.f});
    shaft.get<MeshRenderer>()->material.emissive = Vec3(0.1f, 0.5f, 0.15f);
    SceneObject& head = part(world, *m.arrow, "Head", cone, {0.f, 0.f, 1.05f}, {0.7f, 0.7f, 0.3f},
                             {0.2f, 0.95f, 0.3f, 1.f});
    head.setLocalEulerAngles({90.f, 0.f, 0.f});
    head.get<MeshRenderer>()->material.emissive = Vec3(0.1f, 0.5f, 0.15f);

    return m;
}

}  // namespace ember
