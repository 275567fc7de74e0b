// The game's synthesised sounds: made once, well formed, seamless where they
// loop, and shaped like what they stand for.
#include "game/sound/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "engine/audio/synth.h"

namespace ember::testing {
namespace {

using Getter = std::shared_ptr<const AudioClip> (*)();
using Samples = std::vector<float>;
constexpr int kRate = GameSounds::kSampleRate;

// Dividing by 32768 maps the 16-bit range onto -1 up to just under 1, so -32768 becomes exactly -1
// and 16384 becomes 0.5.
Samples floats(const AudioClip& clip) {
    Samples out;
    for (int16_t s : clip.samples()) out.push_back(s / 32768.f);
    return out;
}

// Turns times in seconds into sample indexes. The end is clamped to the clip's length, so a
// stretch running past it comes back shorter; the start is not clamped and has to lie inside the
// clip.
Samples window(const Samples& s, double from, double seconds) {
    const size_t a = size_t(from * kRate), b = std::min(s.size(), size_t((from + seconds) * kRate));
    return Samples(s.begin() + long(a), s.begin() + long(b));
}

// A plain sum of squares, not an average, so it grows with the number of samples: compare
// stretches of equal length.
float energy(const Samples& s) {
    double e = 0.0;
    for (float v : s) e += double(v) * v;
    return float(e);
}

// Strength of one frequency in a stretch of samples.
float magnitudeAt(const Samples& s, float hz) {
    // Correlates the samples with a cosine and a sine at hz. Taking the hypotenuse of both sums
    // makes the result independent of phase, and dividing by the length lets stretches of
    // different sizes compare; a full-scale sine at hz gives about 0.5.
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double a = 2.0 * std::numbers::pi * hz * double(i) / kRate;
        re += s[i] * std::cos(a);
        im += s[i] * std::sin(a);
    }
    return float(std::hypot(re, im) / double(s.size()));
}

// Tries lo to hi in steps of 2 Hz, so the answer is that coarse. The strict comparison keeps the
// lower of two equal candidates, and silence returns lo.
float strongestHz(const Samples& s, float lo, float hi) {
    float best = lo, bestMagnitude = 0.f;
    for (float hz = lo; hz <= hi; hz += 2.f) {
        const float m = magnitudeAt(s, hz);
        if (m > bestMagnitude) bestMagnitude = m, best = hz;
    }
    return best;
}

// What a clip has to satisfy. The name is compared with the clip's own name as well as printed on
// failure, and loops picks the clips whose seam is checked.
struct Expected {
    const char* name;
    Getter get;
    float minSeconds, maxSeconds;
    bool loops;
};

const Expected kClips[] = {
    {"helicopter engine", GameSounds::helicopterEngine, 1.f, 4.f, true},
    {"button click", GameSounds::buttonClick, 0.02f, 0.15f, false},
    {"water spray", GameSounds::waterSpray, 1.f, 4.f, true},
    {"crash blast", GameSounds::crashBlast, 1.5f, 4.f, false},
    {"level clear", GameSounds::levelClear, 0.8f, 3.f, false},
    {"level failed", GameSounds::levelFailed, 0.8f, 3.f, false},
    {"menu music", GameSounds::menuMusic, 8.f, 16.f, true},
};

TEST(GameSounds, EveryClipIsMadeOnceAndWellFormed) {
    for (const Expected& e : kClips) {
        auto clip = e.get();
        ASSERT_TRUE(clip) << e.name;
        // Compares the pointers, not the sound: a second call has to hand out the very same clip
        // object.
        EXPECT_EQ(clip, e.get()) << e.name << " is cached";
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), kRate);
        EXPECT_GE(clip->length(), e.minSeconds) << e.name;
        EXPECT_LE(clip->length(), e.maxSeconds) << e.name;
        const Samples s = floats(*clip);
        // The lowest sample is negated so that a waveform leaning to the negative side is measured
        // by its true peak.
        const float peak =
            std::max(*std::max_element(s.begin(), s.end()), -*std::min_element(s.begin(), s.end()));
        EXPECT_GT(peak, 0.3f) << e.name;
        EXPECT_LT(peak, 0.99f) << e.name << " leaves headroom";
    }
}

TEST(GameSounds, LoopsJoinWithoutAJump) {
    for (const Expected& e : kClips) {
        if (!e.loops) continue;
        const Samples s = floats(*e.get());
        // The seam may be no larger than the ordinary step between samples.
        double stepEnergy = 0.0;
        // Averages the squared differences between neighbours; the root of that is the typical
        // step, which scales the limit to how rough each sound is.
        for (size_t i = 1; i < s.size(); ++i)
            stepEnergy += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        const double typicalStep = std::sqrt(stepEnergy / double(s.size() - 1));
        // When the clip repeats, the last sample is followed by the first, so their difference is
        // the step heard at the seam.
        EXPECT_LE(std::abs(s.front() - s.back()), 3.0 * typicalStep) << e.name;
    }
}

TEST(GameSounds, EngineThumpsAtABladePassOfFourToSixHertz) {
    const Samples s = floats(*GameSounds::helicopterEngine());
    // Loudness every 5 ms, then the period of its strongest repetition.
    const size_t hop = kRate / 200;
    Samples loudness;
    for (size_t at = 0; at + hop <= s.size(); at += hop)
        loudness.push_back(energy(window(s, double(at) / kRate, 0.005)));
    const float mean =
        float(std::accumulate(loudness.begin(), loudness.end(), 0.0) / loudness.size());
    // Without removing the mean, the constant part of the loudness would add about the same large
    // amount at every lag and hide the repetition.
    for (float& v : loudness) v -= mean;
    std::vector<double> correlation(101, 0.0);
    // At 200 loudness values a second, lags 20 to 100 cover periods of 0.1 to 0.5 s, that is 10
    // down to 2 Hz. The index wraps round because the clip loops.
    for (size_t lag = 20; lag <= 100; ++lag)
        for (size_t i = 0; i < loudness.size(); ++i)
            correlation[lag] += loudness[i] * loudness[(i + lag) % loudness.size()];
    const double best = *std::max_element(correlation.begin(), correlation.end());
    // A sound repeating every 40 values matches itself at lag 80 too, perhaps slightly better.
    // Taking the first lag within 90% of the best finds the 40, giving 200 / 40 = 5 Hz instead of
    // 2.5 Hz.
    size_t period = 20;
    while (correlation[period] < 0.9 * best) ++period;
    const float bladePassHz = 200.f / float(period);
    EXPECT_GE(bladePassHz, 4.f) << bladePassHz;
    EXPECT_LE(bladePassHz, 6.f) << bladePassHz;
}

TEST(GameSounds, ClearJingleRisesAndFailedJingleFalls) {
    const Samples clear = floats(*GameSounds::levelClear());
    const Samples failed = floats(*GameSounds::levelFailed());
    const float clearFirst = strongestHz(window(clear, 0.01, 0.07), 150.f, 1500.f);
    const float clearLast = strongestHz(window(clear, 0.49, 0.07), 150.f, 1500.f);
    // More than double the frequency means the jingle climbs by over an octave between the two
    // stretches.
    EXPECT_GT(clearLast, 2.f * clearFirst) << clearFirst << " -> " << clearLast;
    const float failedFirst = strongestHz(window(failed, 0.03, 0.2), 100.f, 1500.f);
    const float failedLast = strongestHz(window(failed, 0.6, 0.2), 100.f, 1500.f);
    EXPECT_LT(failedLast, 0.8f * failedFirst) << failedFirst << " -> " << failedLast;
}

TEST(GameSounds, BlastEndsInADecayingLowRumble) {
    const Samples s = floats(*GameSounds::crashBlast());
    // Two copies of the same 0.8 s, taken after the initial burst, so that each can be filtered in
    // place and their energies compared directly.
    Samples low = window(s, 0.6, 0.8), high = low;
    synth::Biquad lowPass = synth::Biquad::lowPass(kRate, 250.f);
    synth::Biquad highPass = synth::Biquad::highPass(kRate, 1000.f);
    for (float& v : low) v = lowPass.process(v);
    for (float& v : high) v = highPass.process(v);
    EXPECT_GT(energy(low), 5.f * energy(high));
    // Both stretches last 0.3 s, so their sums compare fairly; 5% of the energy is roughly 22% of
    // the amplitude.
    EXPECT_LT(energy(window(s, 1.8, 0.3)), 0.05f * energy(window(s, 0.0, 0.3)));
}

}  // namespace
}  // namespace ember::testing
