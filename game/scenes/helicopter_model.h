#pragma once
// The look of a player helicopter (fuselage, cabin, tail, skids, rotors,
// hose nozzle, direction arrow) in one of the skins of assets/skins.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ember {

class SceneObject;
class World;

struct SkinLook {
    std::string name = "Ranger";
    Vec4 body{0.85f, 0.12f, 0.1f, 1.f};
    Vec4 stripe{0.95f, 0.95f, 0.92f, 1.f};
    Vec4 glass{0.25f, 0.45f, 0.6f, 1.f};
    bool stripedTail = true;
    // How the stripe colour is worn: a band along the sides, chevrons round
    // the tail boom, or a belly and fin in it.
    enum class Livery { band, chevrons, belly } livery = Livery::band;
};

struct FlightSetup {
    float mass = 1200.f;
    float linearDrag = 0.55f;
    float angularDrag = 2.5f;
    Vec3 bodySize{2.4f, 2.2f, 5.f};
};

struct SkinCatalogue {
    static constexpr size_t count = 3;
    std::vector<SkinLook> skins;  // always `count`
    FlightSetup flight;
};

SkinCatalogue loadSkins(const std::string& path);

struct HelicopterModel {
    SceneObject* root = nullptr;
    SceneObject* mainRotor = nullptr;
    SceneObject* tailRotor = nullptr;
    SceneObject* nozzle = nullptr;  // hose emitters sit here, aiming down and ahead
    SceneObject* arrow = nullptr;   // direction arrow above the cabin
};

// Builds the visual parts under `root` (which carries the body).
HelicopterModel buildHelicopterModel(World& world, SceneObject& root, const SkinLook& look,
                                     const FlightSetup& flight);

}  // namespace ember
