#pragma once
// One 4 m particle that stays where it is emitted, in one colour, for the
// whole test: the particle pictures compare pixels against it.

#include "engine/particles/particle_emitter.h"

namespace ember {

inline EmitterSettings stillPuff(const Vec4& colour, bool additive = false) {
    return EmitterSettings{.rate = 0.f,
                           .lifetime = 100.f,
                           .startSpeed = 0.f,
                           .spreadAngle = 0.f,
                           .gravityFactor = 0.f,
                           .startSize = 4.f,
                           .endSize = 4.f,
                           .startColour = colour,
                           .endColour = colour,
                           .additive = additive};
}

}  // namespace ember
