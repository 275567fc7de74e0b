/*
 * Loads the helicopter skins with their shared flight figures, and builds the helicopter from
 * simple meshes. The airframe is sized from the same body size that the flight setup carries, so
 * changing that size reshapes the model too. Fixed parts hang under a "Model" child, while the
 * rotors, nozzle and arrow hang directly under the root and are handed back as pointers, so other
 * code can move them or attach to them. A skin changes colours and overlay pieces only, not the
 * proportions of the airframe.
 */
#include "game/scenes/helicopter_model.h"

#include <array>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/shapes.h"

namespace ember {
namespace {

// Places a shared unit-sized mesh by giving its object a position and scale, both relative to the
// parent. Returns the object so that the caller can still turn it.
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

// For meshes whose corners are already in the model's own coordinates and final size, hence the
// zero offset and unit scale.
SceneObject& shaped(World& world, SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                    Vec4 tint) {
    return part(world, parent, name, std::move(mesh), Vec3(0.f), Vec3(1.f), tint);
}

}  // namespace

// Returns exactly SkinCatalogue::count skins whatever the list holds, so the store's indexes stay
// in range.
SkinCatalogue loadSkins(const std::string& path) {
    SkinCatalogue c;
    const DataNode root = DataFile::load(path).root();
    constexpr std::array<std::string_view, 2> tails{"stripe", "body"};
    for (const DataNode& s : root.list("skins")) {
        // A fresh look for each entry, so a missing field falls back to the built-in value and not
        // to the previous skin's.
        SkinLook look;
        look.name = s.text("name", look.name);
        look.body = s.vec4("body", look.body, 0.f, 1.f);
        look.stripe = s.vec4("stripe", look.stripe, 0.f, 1.f);
        look.glass = s.vec4("glass", look.glass, 0.f, 1.f);
        look.stripedTail = s.choice("tail", "stripe", tails) == "stripe";
        constexpr std::array<std::string_view, 3> liveries{"band", "chevrons", "belly"};
        const std::string livery = s.choice("livery", "band", liveries);
        look.livery = livery == "chevrons" ? SkinLook::Livery::chevrons
                      : livery == "belly"  ? SkinLook::Livery::belly
                                           : SkinLook::Livery::band;
        c.skins.push_back(look);
    }
    // The store sells exactly three helicopters.
    if (c.skins.size() != SkinCatalogue::count) {
        root.error("skins",
                   concat("holds ", c.skins.size(), " skins; the store has ", SkinCatalogue::count,
                          c.skins.size() < SkinCatalogue::count
                              ? ", the missing ones fly the built-in look"
                              : ", the ones after that are not offered"));
        // Pads with default looks or cuts from the end: with three on offer, a list of two gains a
        // built-in third, and a list of five loses its last two.
        c.skins.resize(SkinCatalogue::count);
    }
    const DataNode f = root.object("flight");
    // A reference into the catalogue, so the reads below fill the returned object directly.
    FlightSetup& flight = c.flight;
    flight.mass = f.number("mass", flight.mass, 1.f, 100000.f);
    flight.linearDrag = f.number("linearDrag", flight.linearDrag, 0.f, 100.f);
    flight.angularDrag = f.number("angularDrag", flight.angularDrag, 0.f, 100.f);
    flight.bodySize = f.vec3("bodySize", flight.bodySize, 0.1f, 100.f);
    return c;
}

HelicopterModel buildHelicopterModel(World& world, SceneObject& root, const SkinLook& look,
                                     const FlightSetup& flight) {
    // Made on the first call and shared by every helicopter built later, so size and colour must
    // be set on the object, not by editing these meshes. They measure 1 across, which makes a
    // part's scale its size along each axis.
    static const auto sphere = Mesh::sphere(0.5f, 18);
    static const auto box = Mesh::box(Vec3(1.f));
    static const auto cylinder = Mesh::cylinder(0.5f, 1.f, 12);
    static const auto cone = Mesh::cone(0.5f, 1.f, 12);
    const Vec3 s = flight.bodySize;
    const Vec4 dark(0.12f, 0.12f, 0.13f, 1.f);
    HelicopterModel m;
    m.root = &root;

    SceneObject& body = world.create("Model", &root);
    // The airframe in faceted pieces, sized from the body: a glazed cabin
    // ahead of the main body, an engine cowling on top, and a tail boom
    // tapering back to a swept fin with a stabiliser and the tail rotor.
    const float w = s.x * 0.5f, h = s.y * 0.5f, l = s.z * 0.5f;
    const Vec4 boomColour = look.stripedTail ? look.stripe : look.body;
    // Each tapered box is given as two end faces, a centre and half width and height for each,
    // front end first. With w, h and l as half sizes, 0.45 * l lies just short of the body's front
    // and -1.72 * l well behind its back.
    auto& fuselage = *shaped(world, body, "Fuselage",
                             taperedBox({0.f, -0.05f * h, 0.45f * l}, {0.82f * w, 0.78f * h},
                                        {0.f, 0.05f * h, -0.5f * l}, {0.6f * w, 0.6f * h}),
                             look.body)
                          .get<MeshRenderer>();
    // The shadow on the ground tells the pilot how high the helicopter is.
    fuselage.castsBlobShadow = true;
    // Follows the body's length: a body 4 long casts a blob of radius 2.6.
    fuselage.blobShadowRadius = s.z * 0.65f;
    // The glazed cabin over a nose in the body colour.
    auto& cabin = *shaped(world, body, "Cabin",
                          taperedBox({0.f, 0.2f * h, 0.45f * l}, {0.8f * w, 0.55f * h},
                                     {0.f, -0.12f * h, 0.97f * l}, {0.44f * w, 0.26f * h}),
                          look.glass)
                       .get<MeshRenderer>();
    cabin.material.emissive = Vec3(0.06f, 0.09f, 0.12f);
    shaped(world, body, "Nose",
           taperedBox({0.f, -0.58f * h, 0.45f * l}, {0.8f * w, 0.24f * h},
                      {0.f, -0.5f * h, 0.99f * l}, {0.44f * w, 0.14f * h}),
           look.body);
    shaped(world, body, "Cowling",
           taperedBox({0.f, 0.88f * h, 0.25f * l}, {0.42f * w, 0.16f * h},
                      {0.f, 0.84f * h, -0.45f * l}, {0.36f * w, 0.14f * h}),
           look.body);
    shaped(world, body, "TailBoom",
           taperedBox({0.f, 0.25f * h, -0.45f * l}, {0.28f * w, 0.3f * h},
                      {0.f, 0.45f * h, -1.72f * l}, {0.09f * w, 0.11f * h}),
           boomColour);
    shaped(world, body, "Fin",
           taperedBox({0.f, 0.55f * h, -1.55f * l}, {0.05f, 0.12f * h},
                      {0.f, 1.35f * h, -1.85f * l}, {0.04f, 0.35f * h}),
           look.body);
    shaped(world, body, "Stabiliser",
           taperedBox({0.f, 0.42f * h, -1.5f * l}, {0.55f * w, 0.035f},
                      {0.f, 0.44f * h, -1.68f * l}, {0.5f * w, 0.03f}),
           look.body);

    // Stripe pieces are slightly larger than what they cover, or they would be hidden inside it:
    // the band's front is 0.84 * w against the fuselage's 0.82 * w. Resize a covered part and its
    // overlay together.
    switch (look.livery) {
        case SkinLook::Livery::band:
            // A band along each side of the body, nose to boom.
            shaped(world, body, "Band",
                   taperedBox({0.f, -0.12f * h, 0.46f * l}, {0.84f * w, 0.2f * h},
                              {0.f, -0.02f * h, -0.51f * l}, {0.62f * w, 0.16f * h}),
                   look.stripe);
            break;
        case SkinLook::Livery::chevrons:
            // Three rings round the boom and a nose in the stripe colour.
            for (float at : {0.75f, 1.05f, 1.35f}) {
                // How far along the boom the ring sits: the boom runs from 0.45 to 1.72 half
                // lengths back, a span of 1.27. For 0.75 that gives 0.3 / 1.27, about 0.24. These
                // figures repeat the TailBoom's and must change with it.
                const float t = (at - 0.45f) / 1.27f;
                // The boom's half size at that point plus 0.03, so the ring stands proud of the
                // surface. Both its ends use this size although the boom narrows.
                const Vec2 half(blend(0.28f, 0.09f, t) * w + 0.03f,
                                blend(0.3f, 0.11f, t) * h + 0.03f);
                // The boom rises towards the tail, so the ring's centre rises with it.
                const float y = blend(0.25f, 0.45f, t) * h;
                shaped(world, body, "Chevron",
                       taperedBox({0.f, y, -at * l}, half, {0.f, y, -(at + 0.1f) * l}, half),
                       look.stripe);
            }
            shaped(world, body, "NoseStripe",
                   taperedBox({0.f, -0.58f * h, 0.46f * l}, {0.82f * w, 0.25f * h},
                              {0.f, -0.5f * h, 1.f * l}, {0.45f * w, 0.15f * h}),
                   look.stripe);
            break;
        case SkinLook::Livery::belly:
            // The underside and the fin's edge in the stripe colour.
            shaped(world, body, "Belly",
                   taperedBox({0.f, -0.52f * h, 0.46f * l}, {0.84f * w, 0.3f * h},
                              {0.f, -0.4f * h, -0.51f * l}, {0.62f * w, 0.24f * h}),
                   look.stripe);
            shaped(world, body, "FinEdge",
                   taperedBox({0.f, 1.1f * h, -1.76f * l}, {0.06f, 0.2f * h},
                              {0.f, 1.38f * h, -1.87f * l}, {0.05f, 0.12f * h}),
                   look.stripe);
            break;
    }

    // Skids on two cross tubes, their tips turned up.
    for (float side : {-1.f, 1.f}) {
        // Cylinders stand along their own y, so the length goes in the y scale and the quarter
        // turn about x lays the skid fore and aft.
        part(world, body, "Skid", cylinder, {side * s.x * 0.42f, -s.y * 0.62f, 0.15f},
             {0.12f, s.z * 0.68f, 0.12f}, dark)
            .setLocalEulerAngles({90.f, 0.f, 0.f});
        part(world, body, "SkidTip", cylinder,
             {side * s.x * 0.42f, -s.y * 0.55f, 0.15f + s.z * 0.38f}, {0.11f, 0.45f, 0.11f}, dark)
            .setLocalEulerAngles({45.f, 0.f, 0.f});
        // The side factor mirrors the lean, so left and right struts splay symmetrically.
        for (float z : {0.9f, -0.45f})
            part(world, body, "Strut", box, {side * s.x * 0.36f, -s.y * 0.46f, z},
                 {0.09f, 0.42f, 0.09f}, dark)
                .setLocalEulerAngles({0.f, 0.f, side * -18.f});
    }
    part(world, body, "Mast", cylinder, {0.f, s.y * 0.55f, 0.3f}, {0.22f, 0.5f, 0.22f}, dark);

    // The rotors spin about their local y (main) and x (tail).
    m.mainRotor = &world.create("MainRotor", &root);
    m.mainRotor->setLocalPosition({0.f, s.y * 0.8f, 0.3f});
    // Each box passes through the hub, so two crossed boxes make four blades, each reaching 0.85
    // body lengths from the centre.
    part(world, *m.mainRotor, "Blade", box, Vec3(0.f), {0.3f, 0.05f, s.z * 1.7f}, dark);
    part(world, *m.mainRotor, "Blade", box, Vec3(0.f), {s.z * 1.7f, 0.05f, 0.3f}, dark);
    m.tailRotor = &world.create("TailRotor", &root);
    // Here s.y * 0.5 and s.z * 0.5 are h and l, which puts the hub level with the fin. The x
    // offset of 0.16 keeps the 0.04 thick blades clear of the fin's side, at most 0.05 from the
    // centre line.
    m.tailRotor->setLocalPosition({0.16f, s.y * 0.5f * 0.95f, -s.z * 0.5f * 1.78f});
    part(world, *m.tailRotor, "Blade", box, Vec3(0.f), {0.04f, 1.4f, 0.15f}, dark);
    part(world, *m.tailRotor, "Blade", box, Vec3(0.f), {0.04f, 0.15f, 1.4f}, dark);

    // The hose emitters become children of this object and are offset along its z, so its tilt
    // also aims the water.
    m.nozzle = &world.create("HoseNozzle", &root);
    m.nozzle->setLocalPosition({0.f, -s.y * 0.55f, 1.4f});
    // Ahead and down: the pilot sprays while closing in on the fire.
    m.nozzle->setLocalEulerAngles({35.f, 0.f, 0.f});
    // Turned to lie along the nozzle's forward axis. It ends 0.3 ahead of the centre, just short
    // of the default stream start at 0.4.
    part(world, *m.nozzle, "Pipe", cylinder, Vec3(0.f), {0.18f, 0.6f, 0.18f}, dark)
        .setLocalEulerAngles({90.f, 0.f, 0.f});

    // Built pointing along its own +z, so whatever steers it has to turn that axis towards the
    // target.
    m.arrow = &world.create("DirectionArrow", &root);
    m.arrow->setLocalPosition({0.f, s.y * 1.6f, 1.f});
    SceneObject& shaft = part(world, *m.arrow, "Shaft", box, {0.f, 0.f, 0.2f}, {0.25f, 0.12f, 1.2f},
                              {0.2f, 0.95f, 0.3f, 1.f});
    shaft.get<MeshRenderer>()->material.emissive = Vec3(0.1f, 0.5f, 0.15f);
    SceneObject& head = part(world, *m.arrow, "Head", cone, {0.f, 0.f, 1.05f}, {0.7f, 0.7f, 0.3f},
                             {0.2f, 0.95f, 0.3f, 1.f});
    // The turn brings the cone's y onto the arrow's forward axis and its z upright, so the 0.3 z
    // scale makes a flat head rather than a short one.
    head.setLocalEulerAngles({90.f, 0.f, 0.f});
    head.get<MeshRenderer>()->material.emissive = Vec3(0.1f, 0.5f, 0.15f);

    return m;
}

}  // namespace ember
