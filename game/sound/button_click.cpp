// A short, soft UI tick: a bright ping that dies within a few milliseconds
// on top of a tiny noise transient.
#include <cmath>
#include <numbers>

#include "game/sound/sound_recipes.h"

namespace ember::recipes {

synth::Samples buttonClick(int rate) {
    using namespace synth;
    constexpr double kPingHz = 1760.0;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    Samples out(frameCount(0.045, rate));
    Noise noise(5u);
    Biquad bright = Biquad::highPass(rate, 2500.f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double rise = 1.0 - std::exp(-t / 0.0004);
        const double ping =
            std::sin(kTwoPi * kPingHz * t) + 0.3 * std::sin(kTwoPi * 2.0 * kPingHz * t);
        const double tick = bright.process(noise.next()) * std::exp(-t / 0.0015);
        out[i] = float(rise * (ping * std::exp(-t / 0.007) + 0.8 * tick));
    }
    normalize(out, 0.6f);
    return out;
}

}  // namespace ember::recipes
