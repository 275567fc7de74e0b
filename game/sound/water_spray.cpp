// Water from a hose: band-limited hiss that swells gently, with droplets
// spattering on top. Noise is folded into the loop, droplets wrap around its
// end, and the swells fit whole cycles, so the loop has no seam.
#include <cmath>
#include <numbers>

#include "game/sound/sound_recipes.h"

namespace ember::recipes {
namespace {
constexpr double kLoopSeconds = 3.0;
}

size_t waterSprayFrames(int rate) {
    return synth::frameCount(kLoopSeconds, rate);
}

synth::Samples waterSpray(int rate) {
    using namespace synth;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    constexpr int kDroplets = 90;
    const size_t loop = waterSprayFrames(rate);
    const size_t fade = frameCount(0.3, rate);

    Noise noise(101u);
    Biquad low = Biquad::highPass(rate, 700.f);
    Biquad high = Biquad::lowPass(rate, 5500.f);
    Biquad air = Biquad::highPass(rate, 4000.f);
    Samples longer(loop + fade);
    for (float& s : longer) {
        const float n = noise.next();
        s = high.process(low.process(n)) + 0.35f * air.process(n);
    }
    Samples out = foldIntoLoop(longer, loop);
    for (size_t i = 0; i < loop; ++i) {
        const double t = double(i) / rate;
        const double swell = 1.0 + 0.10 * std::sin(kTwoPi * t / kLoopSeconds * 3.0) +
                             0.06 * std::sin(kTwoPi * t / kLoopSeconds * 5.0 + 1.0);
        out[i] *= float(swell);
    }

    Noise scatter(202u);
    for (int d = 0; d < kDroplets; ++d) {
        const size_t at = size_t((scatter.next() * 0.5f + 0.5f) * float(loop - 1));
        const float centre = 1500.f + 2500.f * (scatter.next() * 0.5f + 0.5f);
        Biquad ring = Biquad::bandPass(rate, centre, 6.f);
        Samples drop(frameCount(0.02, rate));
        for (size_t i = 0; i < drop.size(); ++i)
            drop[i] = ring.process(noise.next()) * std::exp(-float(i) / (0.004f * rate));
        mixInto(out, drop, at, 0.9f, true);
    }
    normalize(out, 0.7f);
    return out;
}

}  // namespace ember::recipes
