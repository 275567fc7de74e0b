// An explosion: a bright noise crack that darkens fast, a falling boom, a
// long low rumble and some debris crackle, saturated a little.
#include <cmath>
#include <numbers>

#include "game/sound/sound_recipes.h"

namespace ember::recipes {

synth::Samples crashBlast(int rate) {
    using namespace synth;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    Samples out(frameCount(2.6, rate));
    Noise noise(77u);
    Noise debris(78u);
    OnePole crackTone(OnePole::Kind::lowPass, rate, 9000.f);
    Biquad rumbleTone = Biquad::lowPass(rate, 110.f, 1.1f);
    double boomPhase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const float n = noise.next();
        crackTone.setCutoff(float(300.0 + 8700.0 * std::exp(-t / 0.18)));
        const double crack =
            crackTone.process(n) * (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.2);
        boomPhase += (35.0 + 55.0 * std::exp(-t / 0.15)) / rate;
        const double boom =
            std::sin(kTwoPi * boomPhase) * (1.0 - std::exp(-t / 0.004)) * std::exp(-t / 0.45);
        const double rumble =
            rumbleTone.process(n) * 3.0 * (1.0 - std::exp(-t / 0.03)) * std::exp(-t / 0.75);
        const double crackle =
            debris.next() > 0.994f && t < 1.4 ? debris.next() * std::exp(-t / 0.5) : 0.0;
        out[i] = float(0.9 * crack + 0.8 * boom + rumble + 0.5 * crackle);
    }
    normalize(out, 1.f);
    softClip(out, 1.8f);
    normalize(out, 0.9f);
    // The last few milliseconds fade to nothing so the clip never ends on a click.
    const size_t tail = frameCount(0.05, rate);
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= float(i) / float(tail);
    return out;
}

}  // namespace ember::recipes
