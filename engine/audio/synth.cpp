/*
 * Renders sounds as plain float sample vectors. A typical recipe has tone run an Oscillator
 * through an Envelope, layers the results with mixInto, sets the level with normalize or softClip
 * and hands the samples to toClip. Oscillators, noise and filters carry state from one sample to
 * the next, so each needs its own instance per voice and must be fed samples in order.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ember::synth {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Level while the note is held. A zero attack or decay never enters its branch, so neither
// division can be by zero.
float heldLevel(const Envelope& e, float t) {
    if (t < e.attack) return t / e.attack;
    const float intoDecay = t - e.attack;
    if (intoDecay < e.decay) return 1.f - (1.f - e.sustain) * (intoDecay / e.decay);
    return e.sustain;
}

// The polynomial band-limited step correction around a jump at phase 0.
float polyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.f;
    if (t < dt) {
        // Just after the jump the correction rises from -1 to 0. With dt 0.01 and phase 0.005, t
        // becomes 0.5 and the result is -0.25.
        t /= dt;
        return float(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        // Just before the jump it rises from 0 to 1, mirroring the other side: phase 0.995 with dt
        // 0.01 gives 0.25.
        t = (t - 1.0) / dt;
        return float(t * t + t + t + 1.0);
    }
    return 0.f;
}

}  // namespace

float waveAt(Wave wave, double phase, float duty) {
    const float p = float(phase - std::floor(phase));
    switch (wave) {
        case Wave::sine:
            return std::sin(kTwoPi * p);
        case Wave::saw:
            return 2.f * p - 1.f;
        case Wave::square:
            return p < duty ? 1.f : -1.f;
        case Wave::triangle:
            return p < 0.5f ? 4.f * p - 1.f : 3.f - 4.f * p;
    }
    return 0.f;
}

Oscillator::Oscillator(Wave wave, int sampleRate, float duty, double phase)
    : wave_(wave), step_(1.0 / sampleRate), duty_(duty), phase_(phase) {}

float Oscillator::next(float frequency) {
    float out = waveAt(wave_, phase_, duty_);
    // Rounding the jumps of saw and square keeps their upper harmonics from
    // folding back below the Nyquist frequency as harsh, off-key tones.
    const double dt = std::min(std::abs(frequency) * step_, 0.5);
    // The saw drops by 2 at phase 0, so the correction is subtracted: at the jump itself, -1 -
    // (-1) gives 0, the middle of the step.
    if (wave_ == Wave::saw) out -= polyBlep(phase_, dt);
    if (wave_ == Wave::square) {
        // Shifts the phase so that the falling edge at duty lands on 0, where polyBlep expects a
        // jump: duty 0.25 at phase 0.25 gives 1.0, which wraps to 0.
        const double fall = phase_ + 1.0 - duty_;
        out += polyBlep(phase_, dt) - polyBlep(fall - std::floor(fall), dt);
    }
    phase_ += frequency * step_;
    // Wrapping with floor also handles negative frequencies and keeps the phase small, so
    // precision does not fade in long renders.
    phase_ -= std::floor(phase_);
    return out;
}

float Noise::next() {
    // xorshift32: fast, and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 spreads the 32-bit state over 0 to 2, and subtracting 1 centres it. The
    // state is never 0, as the constructor replaces a zero seed that xorshift could not leave.
    return float(state_) / 2147483648.f - 1.f;
}

float Envelope::at(float t, float held) const {
    if (t < 0.f) return 0.f;
    if (t < held) return heldLevel(*this, t);
    const float intoRelease = t - held;
    if (intoRelease >= release) return 0.f;
    // The release starts from the level reached at held, so a note let go during its attack fades
    // from there without a jump.
    return heldLevel(*this, held) * (1.f - intoRelease / release);
}

OnePole::OnePole(Kind kind, int sampleRate, float cutoff)
    : kind_(kind), sampleRate_(float(sampleRate)) {
    setCutoff(cutoff);
}

void OnePole::setCutoff(float cutoff) {
    const float limited = std::clamp(cutoff, 1.f, sampleRate_ * 0.45f);
    // The share of the gap to the input closed per sample: 1000 Hz at 48000 Hz gives about 0.123.
    // Only the coefficient changes, so sweeping the cutoff keeps the filter's state.
    a_ = 1.f - std::exp(-kTwoPi * limited / sampleRate_);
}

float OnePole::process(float x) {
    low_ += a_ * (x - low_);
    return kind_ == Kind::lowPass ? low_ : x - low_;
}

// Coefficients from the well-known audio-EQ cookbook formulas.
Biquad Biquad::lowPass(int sampleRate, float cutoff, float q) {
    // The cap, 21600 Hz at a 48000 Hz rate, keeps w below pi, where sin(w) and so alpha stay
    // positive.
    const float w = kTwoPi * std::min(cutoff, sampleRate * 0.45f) / sampleRate;
    const float alpha = std::sin(w) / (2.f * q), c = std::cos(w), a0 = 1.f + alpha;
    Biquad f;
    f.b0_ = (1.f - c) / 2.f / a0;
    f.b1_ = (1.f - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.f * c / a0;
    f.a2_ = (1.f - alpha) / a0;
    return f;
}

Biquad Biquad::highPass(int sampleRate, float cutoff, float q) {
    const float w = kTwoPi * std::min(cutoff, sampleRate * 0.45f) / sampleRate;
    const float alpha = std::sin(w) / (2.f * q), c = std::cos(w), a0 = 1.f + alpha;
    Biquad f;
    f.b0_ = (1.f + c) / 2.f / a0;
    f.b1_ = -(1.f + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.f * c / a0;
    f.a2_ = (1.f - alpha) / a0;
    return f;
}

Biquad Biquad::bandPass(int sampleRate, float centre, float q) {
    const float w = kTwoPi * std::min(centre, sampleRate * 0.45f) / sampleRate;
    const float alpha = std::sin(w) / (2.f * q), c = std::cos(w), a0 = 1.f + alpha;
    Biquad f;
    // This form has a gain of 1 at the centre whatever q is; a higher q only narrows the band.
    f.b0_ = alpha / a0;
    f.b1_ = 0.f;
    f.b2_ = -alpha / a0;
    f.a1_ = -2.f * c / a0;
    f.a2_ = (1.f - alpha) / a0;
    return f;
}

float Biquad::process(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

size_t frameCount(double seconds, int sampleRate) {
    return seconds <= 0.0 ? 0 : size_t(std::lround(seconds * sampleRate));
}

float noteHz(int midiNote) {
    return 440.f * std::pow(2.f, float(midiNote - 69) / 12.f);
}

Samples tone(Wave wave, float hz, float held, const Envelope& envelope, int sampleRate,
             float duty) {
    // The buffer includes the release: held 0.4 s plus release 0.1 s at 48000 Hz is 24000 frames.
    Samples out(frameCount(envelope.length(held), sampleRate));
    Oscillator osc(wave, sampleRate, duty);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = osc.next(hz) * envelope.at(float(i) / sampleRate, held);
    return out;
}

void mixInto(Samples& dst, const Samples& src, size_t at, float gain, bool wrap) {
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) {
        size_t to = at + i;
        if (to >= dst.size()) {
            if (!wrap) return;
            // With 100 frames in dst, 30 frames mixed at 90 fill 90 to 99 and then 0 to 19. A src
            // longer than dst goes round again and adds up.
            to %= dst.size();
        }
        dst[to] += src[i] * gain;
    }
}

void applyGain(Samples& samples, float gain) {
    for (float& s : samples) s *= gain;
}

float peakOf(const Samples& samples) {
    float peak = 0.f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

void normalize(Samples& samples, float peak) {
    const float current = peakOf(samples);
    if (current > 0.f) applyGain(samples, peak / current);
}

void softClip(Samples& samples, float drive) {
    // Dividing by tanh(drive) maps an input of 1 back to 1, so drive changes the curve and not the
    // full-scale level.
    const float norm = std::tanh(drive);
    for (float& s : samples) s = std::tanh(s * drive) / norm;
}

Samples foldIntoLoop(const Samples& longer, size_t loopFrames) {
    Samples loop(longer.begin(), longer.begin() + std::min(loopFrames, longer.size()));
    // A render of 1200 frames for a 1000-frame loop fades over 200. A render no longer than the
    // loop comes back unfaded, at its own length.
    const size_t fade = std::min(longer.size() - loop.size(), loop.size());
    for (size_t i = 0; i < fade; ++i) {
        // At the seam the tail carries on exactly where the loop's end left off.
        const float angle = 0.5f * std::numbers::pi_v<float> * (float(i) + 0.5f) / float(fade);
        // At the first frame cos is near 1, so the loop starts with the frame that followed its
        // last one. The squares of sin and cos add up to 1, which holds the loudness of unrelated
        // signals steady.
        loop[i] = loop[i] * std::sin(angle) + longer[loopFrames + i] * std::cos(angle);
    }
    return loop;
}

std::shared_ptr<AudioClip> toClip(std::string name, int sampleRate, const Samples& samples) {
    return AudioClip::fromSamples(std::move(name), sampleRate, samples);
}

}  // namespace ember::synth
