// The engine loop: the rotor's blade-pass thump over a turbine whine and a
// low rumble. Every periodic part fits a whole number of cycles into the
// loop, and the noise parts are folded into it, so the loop has no seam.
#include <cmath>
#include <numbers>
#include <vector>

#include "game/sound/sound_recipes.h"

namespace ember::recipes {
namespace {

using namespace synth;

constexpr double kLoopSeconds = 2.0;
constexpr double kBladePassHz = 5.0;  // two blades at 150 rpm
constexpr double kThumpToneHz = 62.0;
constexpr double kWhineHz = 1150.0;
constexpr double kWhineWobbleHz = 0.5;
constexpr double kWhineWobbleDepthHz = 4.0;
constexpr double kTailRotorHz = 25.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

Samples foldedNoise(size_t loop, size_t fade, uint32_t seed, Biquad filter) {
    Noise noise(seed);
    Samples longer(loop + fade);
    for (float& s : longer) s = filter.process(noise.next());
    Samples folded = foldIntoLoop(longer, loop);
    normalize(folded, 1.f);
    return folded;
}

// A blade slapping the air: a quick rise and an exponential fall.
double thumpEnvelope(double since) {
    return (1.0 - std::exp(-since / 0.006)) * std::exp(-since / 0.055);
}

// sin and cos of a steadily turning angle, a rotation per sample instead of
// two library calls (the drift over a loop is far below a 16-bit step).
struct Phasor {
    Phasor(double hz, int rate)
        : stepCos(std::cos(kTwoPi * hz / rate)), stepSin(std::sin(kTwoPi * hz / rate)) {}
    void advance() {
        const double c = cos * stepCos - sin * stepSin;
        sin = sin * stepCos + cos * stepSin;
        cos = c;
    }
    double stepCos, stepSin;
    double cos = 1.0, sin = 0.0;
};

}  // namespace

size_t helicopterEngineFrames(int rate) {
    return frameCount(kLoopSeconds, rate);
}

Samples helicopterEngine(int rate) {
    const size_t loop = helicopterEngineFrames(rate);
    const size_t fade = frameCount(0.25, rate);
    const Samples thumpNoise = foldedNoise(loop, fade, 11u, Biquad::lowPass(rate, 260.f, 0.9f));
    const Samples rumble = foldedNoise(loop, fade, 23u, Biquad::lowPass(rate, 140.f));
    const Samples buzz = foldedNoise(loop, fade, 37u, Biquad::bandPass(rate, 1800.f, 0.8f));

    // The blade pass repeats every fifth of a second: its envelope is worked
    // out once for a whole number of samples and read from there after.
    const size_t pass = size_t(std::lround(rate / kBladePassHz));
    const bool wholePass = std::abs(double(pass) * kBladePassHz - rate) < 1e-9;
    std::vector<double> thumpShape(wholePass ? pass : 0);
    for (size_t i = 0; i < thumpShape.size(); ++i) thumpShape[i] = thumpEnvelope(double(i) / rate);

    Phasor thumpTone(kThumpToneHz, rate), wobbleTurn(kWhineWobbleHz, rate),
        tailTurn(kTailRotorHz, rate);
    Samples out(loop);
    for (size_t i = 0; i < loop; ++i) {
        const double t = double(i) / rate;
        // One blade hits a little harder than the other.
        const double blade = std::fmod(t * kBladePassHz, 2.0) < 1.0 ? 1.0 : 0.85;
        const double envelope =
            wholePass ? thumpShape[i % pass]
                      : thumpEnvelope(std::fmod(t * kBladePassHz, 1.0) / kBladePassHz);
        const double thump = envelope * blade * (0.7 * thumpNoise[i] + 0.6 * thumpTone.sin);
        // The wobble's phase integral returns to zero at the loop's end.
        const double wobble =
            kWhineWobbleDepthHz / (kTwoPi * kWhineWobbleHz) * (1.0 - wobbleTurn.cos);
        const double whinePhase = kTwoPi * (kWhineHz * t + wobble);
        const double whineSin = std::sin(whinePhase), whineCos = std::cos(whinePhase);
        const double whine = 0.08 * whineSin + 0.03 * (2.0 * whineSin * whineCos);
        const double tail = 0.05 * buzz[i] * (0.5 + 0.5 * tailTurn.sin);
        out[i] = float(thump + whine + tail + 0.22 * rumble[i]);
        thumpTone.advance();
        wobbleTurn.advance();
        tailTurn.advance();
    }
    normalize(out, 0.8f);
    return out;
}

}  // namespace ember::recipes
