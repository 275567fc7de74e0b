#pragma once
// The play scene's particle effects as a designer tunes them in
// assets/effects/effects.json: the three fire stages with their smoke, the
// hose's water, mist and spray, and the crash fire and debris.
#include <array>
#include <string>
#include <vector>

#include "engine/particles/particle_emitter.h"

namespace ember {

class DataNode;

struct FireStageLook {
    EmitterSettings flames;  // sizes are shares of the site's width
    EmitterSettings smoke;   // likewise
};

struct EffectPresets {
    // Full, reduced, last: the stages the meter steps the fire through.
    std::array<FireStageLook, 3> fire;
    float flameHeight = 0.75f;  // share of the site's height the flames rise from
    float smokeAbove = 1.5f;    // metres above the flames where the smoke starts
    std::vector<float> hoseStreams{-0.18f, 0.18f};  // sideways offsets on the nozzle
    float hoseForward = 0.4f;                       // metres ahead of the nozzle
    EmitterSettings hoseWater;                      // per stream; these drops count on a fire
    EmitterSettings hoseMist;                       // per stream; for the look only
    EmitterSettings hoseSpray;                      // per stream; likewise
    EmitterSettings crashFire;
    EmitterSettings crashDebris;
};

// Reads every field of an emitter preset; missing fields keep `def`'s.
EmitterSettings readEmitterSettings(const DataNode& node, const EmitterSettings& def);

EffectPresets loadEffectPresets(const std::string& path);

}  // namespace ember
