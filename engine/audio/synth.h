#pragma once
// A small synthesiser toolkit for making a game's sounds in code:
// oscillators, noise, envelopes, filters, mixing and loop making, rendered
// into an AudioClip. Everything is deterministic: the same recipe gives the
// same samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace ember::synth {

using Samples = std::vector<float>;

enum class Wave { sine, saw, square, triangle };

// One cycle of a wave at phase in [0, 1), in [-1, 1]. duty is the high part
// of a square wave (0.5 is a plain square; 0.125 and 0.25 sound nasal).
float waveAt(Wave wave, double phase, float duty = 0.5f);

// Phase-accumulating: the frequency may change every sample without clicks.
// Saw and square are band-limited (polyBLEP); waveAt gives the bare shapes.
class Oscillator {
  public:
    Oscillator(Wave wave, int sampleRate, float duty = 0.5f, double phase = 0.0);
    float next(float frequency);

  private:
    Wave wave_;
    double step_;
    float duty_;
    double phase_;
};

// White noise in [-1, 1]; the same seed gives the same sequence.
class Noise {
  public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float next();

  private:
    uint32_t state_;
};

// Attack, decay, sustain level and release; times in seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;
    // Level t seconds after the note began, for a note held `held` seconds.
    float at(float t, float held) const;
    float length(float held) const { return held + release; }
};

// One pole, 6 dB per octave; cheap enough to sweep every sample.
class OnePole {
  public:
    enum class Kind { lowPass, highPass };
    OnePole(Kind kind, int sampleRate, float cutoff);
    void setCutoff(float cutoff);
    float process(float x);

  private:
    Kind kind_;
    float sampleRate_;
    float a_ = 0.f;
    float low_ = 0.f;
};

// Two poles, 12 dB per octave, with resonance q (0.707 is flat).
class Biquad {
  public:
    static Biquad lowPass(int sampleRate, float cutoff, float q = 0.707f);
    static Biquad highPass(int sampleRate, float cutoff, float q = 0.707f);
    static Biquad bandPass(int sampleRate, float centre, float q = 1.f);
    float process(float x);

  private:
    float b0_ = 1.f, b1_ = 0.f, b2_ = 0.f, a1_ = 0.f, a2_ = 0.f;
    float x1_ = 0.f, x2_ = 0.f, y1_ = 0.f, y2_ = 0.f;
};

size_t frameCount(double seconds, int sampleRate);
float noteHz(int midiNote);  // 69 is A4, 440 Hz

// A note: an oscillator at hz shaped by an envelope, held `held` seconds.
Samples tone(Wave wave, float hz, float held, const Envelope& envelope, int sampleRate,
             float duty = 0.5f);

// Adds src * gain into dst from frame `at`. With wrap, what runs past the
// end continues at the start, as it would when dst plays as a loop.
void mixInto(Samples& dst, const Samples& src, size_t at, float gain = 1.f, bool wrap = false);
void applyGain(Samples& samples, float gain);
// Scales so that the largest magnitude is `peak` (silence stays silence).
void normalize(Samples& samples, float peak);
// Gentle saturation: loud parts round off instead of clipping.
void softClip(Samples& samples, float drive);
float peakOf(const Samples& samples);

// Makes a seamless loop of loopFrames from a longer render of the same
// (uncorrelated, noise-like) sound: the frames past the loop are faded over
// its start with an equal-power crossfade.
Samples foldIntoLoop(const Samples& longer, size_t loopFrames);

std::shared_ptr<AudioClip> toClip(std::string name, int sampleRate, const Samples& samples);

}  // namespace ember::synth
