/*
 * Makes a test tone and measures what comes back, so audio tests can compare numbers instead of
 * listening. The tone goes through AudioClip's own sample conversion. Loudness is a root mean
 * square, 0 for an empty buffer.
 */
#pragma once
// Measurements on rendered samples shared by the audio tests.
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace ember::testing {

inline std::shared_ptr<const AudioClip> sineClip(float hz, float seconds, int rate = 44100,
                                                 float amplitude = 0.5f) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.f * std::numbers::pi_v<float> * hz * float(i) / rate);
    return AudioClip::fromSamples("sine", rate, s);
}

inline float rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0.f : float(std::sqrt(sum / s.size()));
}

// Frequency of a clean tone from its upward zero crossings.
inline float toneHz(const std::vector<float>& s, int rate) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.f && s[i] >= 0.f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.f;
    // N upward crossings span N - 1 periods: 3 crossings 200 samples apart at 44100 give 2 * 44100
    // / 200 = 441 Hz. Fewer than two give 0.
    return float(crossings - 1) * rate / float(last - first);
}

}  // namespace ember::testing
