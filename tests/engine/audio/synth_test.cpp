// The synthesiser's building blocks do what sound recipes rely on.
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/signal_checks.h"

namespace ember::testing {
namespace {

using namespace synth;
constexpr int kRate = 22050;

TEST(Synth, OscillatorsRunAtTheirFrequency) {
    for (Wave w : {Wave::sine, Wave::saw, Wave::square, Wave::triangle}) {
        Oscillator osc(w, kRate, 0.5f, 0.25);
        // One second of samples, so about 440 cycles are there to count.
        Samples s(kRate);
        for (float& v : s) v = osc.next(440.f);
        EXPECT_NEAR(toneHz(s, kRate), 440.f, 1.f) << int(w);
        // Leaves a little room for overshoot above 1.
        EXPECT_LE(peakOf(s), 1.1f) << int(w);
    }
    // Note numbers follow MIDI: 69 is the A at 440 Hz, and twelve semitones up doubles it.
    EXPECT_NEAR(noteHz(69), 440.f, 1e-3f);
    EXPECT_NEAR(noteHz(81), 880.f, 1e-2f);
}

TEST(Synth, EnvelopeRisesDecaysHoldsAndReleases) {
    // Attack 0.1 s, decay 0.2 s, hold level 0.5, release 0.4 s; at() takes the time and the moment
    // of release. At 0.2 s the decay is halfway from 1 to 0.5, so 0.75. At 1.2 s, half the release
    // has gone, leaving 0.25.
    const Envelope e{0.1f, 0.2f, 0.5f, 0.4f};
    EXPECT_NEAR(e.at(0.05f, 1.f), 0.5f, 1e-5f);
    EXPECT_NEAR(e.at(0.1f, 1.f), 1.f, 1e-5f);
    EXPECT_NEAR(e.at(0.2f, 1.f), 0.75f, 1e-5f);
    EXPECT_NEAR(e.at(0.8f, 1.f), 0.5f, 1e-5f);
    EXPECT_NEAR(e.at(1.2f, 1.f), 0.25f, 1e-5f);
    EXPECT_NEAR(e.at(1.4f, 1.f), 0.f, 1e-5f);
    // Released during the attack, it falls from where it got to.
    EXPECT_NEAR(e.at(0.05f + 0.2f, 0.05f), 0.25f, 1e-5f);
}

TEST(Synth, FiltersPassTheirBandAndCutTheOther) {
    auto gainAt = [](auto filter, float hz) {
        Oscillator osc(Wave::sine, kRate);
        Samples s(kRate / 2);
        for (float& v : s) v = filter.process(osc.next(hz));
        // The first quarter second is dropped so the filter can settle. A full-scale sine has an
        // RMS of 0.7071, so dividing by it gives the gain.
        return rms(Samples(s.begin() + kRate / 4, s.end())) / 0.7071f;
    };
    EXPECT_GT(gainAt(Biquad::lowPass(kRate, 500.f), 100.f), 0.95f);
    EXPECT_LT(gainAt(Biquad::lowPass(kRate, 500.f), 5000.f), 0.02f);
    EXPECT_LT(gainAt(Biquad::highPass(kRate, 2000.f), 200.f), 0.02f);
    EXPECT_GT(gainAt(Biquad::bandPass(kRate, 1000.f), 1000.f), 0.95f);
    EXPECT_LT(gainAt(OnePole(OnePole::Kind::lowPass, kRate, 200.f), 4000.f), 0.07f);
    EXPECT_LT(gainAt(OnePole(OnePole::Kind::highPass, kRate, 4000.f), 100.f), 0.05f);
}

TEST(Synth, FoldedLoopJoinsWithoutAJump) {
    Noise noise(3u);
    Biquad smooth = Biquad::lowPass(kRate, 300.f);
    // The 2000 samples beyond the loop length are the material for the crossfade.
    Samples longer(kRate + 2000);
    for (float& v : longer) v = smooth.process(noise.next());
    const Samples loop = foldIntoLoop(longer, kRate);
    ASSERT_EQ(loop.size(), size_t(kRate));
    float largestStep = 0.f;
    for (size_t i = 1; i < loop.size(); ++i)
        largestStep = std::max(largestStep, std::abs(loop[i] - loop[i - 1]));
    // The step across the seam may be no bigger than the largest one inside the loop.
    EXPECT_LE(std::abs(loop.front() - loop.back()), largestStep);
    // Past the crossfade the loop is the render itself.
    EXPECT_EQ(loop[5000], longer[5000]);
}

TEST(Synth, MixIntoWrapsPastTheEndOnlyWhenAsked) {
    Samples dst(4, 0.f);
    // Samples land at 2 and 3, and the third is dropped. With wrapping it goes to index 0 instead,
    // added to what is there.
    mixInto(dst, {1.f, 1.f, 1.f}, 2, 0.5f);
    EXPECT_EQ(dst, (Samples{0.f, 0.f, 0.5f, 0.5f}));
    mixInto(dst, {1.f, 1.f, 1.f}, 2, 1.f, true);
    EXPECT_EQ(dst, (Samples{1.f, 0.f, 1.5f, 1.5f}));
}

}  // namespace
}  // namespace ember::testing
