// The menu music: eight bars of cheerful chiptune at 150 beats a minute
// (C G Am F C G F-G G), with a pulse lead, a sixteenth-note arpeggio, a
// triangle bass and a small drum kit. Notes ringing past the last bar wrap
// to the first, so the 12.8 s loop has no seam.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/sound/sound_recipes.h"

namespace ember::recipes {
namespace {

using namespace synth;

// Seconds per beat, 60 / 150 = 0.4; every beat position and length below is scaled by it.
constexpr float kBeat = 60.f / 150.f;
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;

struct Note {
    float beat;    // from the start of the loop
    float length;  // in beats
    int midi;
};

// Root, third and fifth of each half bar's chord.
using Chord = std::array<int, 3>;
// Element 0 has to be the root, since addBass() reads only that one.
constexpr Chord kC{60, 64, 67}, kG{55, 59, 62}, kAm{57, 60, 64}, kF{53, 57, 60};
// Two entries per bar. Only the seventh bar changes chord halfway: entry 12 is F, entry 13 is G.
const std::array<Chord, 2 * kBars> kHalfBars = {kC, kC, kG, kG, kAm, kAm, kF, kF,
                                                kC, kC, kG, kG, kF,  kG,  kG, kG};

// Each note starts where the one before it ends, and the last ends at beat 32, exactly the loop's
// length.
const std::vector<Note> kMelody = {
    {0, 1, 76},    {1, 1, 79},      {2, 1.5, 84},    {3.5, 0.5, 83},               // C
    {4, 1, 83},    {5, 1, 79},      {6, 2, 74},                                    // G
    {8, 1, 84},    {9, 0.5, 83},    {9.5, 0.5, 81},  {10, 2, 76},                  // Am
    {12, 1, 77},   {13, 1, 81},     {14, 1, 84},     {15, 1, 81},                  // F
    {16, 1, 79},   {17, 0.5, 76},   {17.5, 0.5, 79}, {18, 1, 84},    {19, 1, 88},  // C
    {20, 1.5, 86}, {21.5, 0.5, 83}, {22, 2, 79},                                   // G
    {24, 1, 81},   {25, 1, 84},     {26, 1, 83},     {27, 1, 86},                  // F G
    {28, 1, 83},   {29, 0.5, 81},   {29.5, 0.5, 79}, {30, 1, 74},    {31, 1, 79},  // G
};

// Converting each absolute beat on its own keeps rounding from piling up along the loop. Beat 2 is
// 0.8 s, about 17640 frames at 22050 Hz.
size_t at(float beat, int rate) {
    return frameCount(beat * kBeat, rate);
}

void addLead(Samples& out, int rate) {
    const Envelope env{0.01f, 0.12f, 0.55f, 0.08f};
    for (const Note& n : kMelody) {
        // Holding 85% of the written length separates the notes: one beat is held 0.34 s of its
        // 0.4 s.
        const float held = n.length * kBeat * 0.85f;
        Samples note(frameCount(env.length(held), rate));
        // The lead drives its own oscillator because the pitch changes with every sample; the
        // other pitched parts use tone() at a fixed pitch.
        Oscillator pulse(Wave::square, rate, 0.5f);
        const float hz = noteHz(n.midi);
        for (size_t i = 0; i < note.size(); ++i) {
            const float t = float(i) / rate;
            // A little vibrato once the note has settled.
            const float vibrato = 1.f + 0.004f * std::min(t / 0.3f, 1.f) *
                                            std::sin(2.f * std::numbers::pi_v<float> * 5.5f * t);
            note[i] = pulse.next(hz * vibrato) * env.at(t, held);
        }
        mixInto(out, note, at(n.beat, rate), 0.22f, true);
    }
}

void addArpeggio(Samples& out, int rate) {
    const Envelope env{0.002f, 0.05f, 0.3f, 0.03f};
    const std::array<int, 4> order = {0, 1, 2, 1};
    // Sixteenths: eight steps per half bar, so the root-third-fifth-third figure plays twice on
    // each chord. Step 17 takes entry 17 / 8 = 2 (G) and its third, 59 + 12 = 71, at beat 4.25.
    for (int step = 0; step < kBars * kBeatsPerBar * 4; ++step) {
        const Chord& chord = kHalfBars[size_t(step / 8)];
        const int midi = chord[size_t(order[size_t(step % 4)])] + 12;
        mixInto(out, tone(Wave::square, noteHz(midi), kBeat * 0.15f, env, rate, 0.125f),
                at(step * 0.25f, rate), 0.07f, true);
    }
}

void addBass(Samples& out, int rate) {
    const Envelope env{0.005f, 0.08f, 0.8f, 0.04f};
    // Eighths, four per half bar, alternating the low root with its octave. Step 50 takes entry 12
    // (F), giving 53 - 24 = 29 at beat 25; step 51 gives 41.
    for (int step = 0; step < kBars * kBeatsPerBar * 2; ++step) {
        const int root = kHalfBars[size_t(step / 4)][0] - 24;
        const int midi = step % 2 == 0 ? root : root + 12;
        mixInto(out, tone(Wave::triangle, noteHz(midi), kBeat * 0.4f, env, rate),
                at(step * 0.5f, rate), 0.35f, true);
    }
}

Samples kick(int rate) {
    Samples s(frameCount(0.18, rate));
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        // Phase is summed in cycles because the pitch falls from 120 Hz towards 45 Hz; multiplying
        // the current pitch by t would bend the sweep wrongly.
        phase += (45.0 + 75.0 * std::exp(-t / 0.03)) / rate;
        s[i] = float(std::sin(2.0 * std::numbers::pi * phase) * std::exp(-t / 0.07));
    }
    return s;
}

// A toneHz of 0 leaves pure noise. Both callers make the hit a little over three decays long, so
// it has faded to about 4% where it is cut off.
Samples noiseHit(int rate, float seconds, float cutoff, float decay, uint32_t seed, float toneHz) {
    Samples s(frameCount(seconds, rate));
    Noise noise(seed);
    Biquad bright = Biquad::highPass(rate, cutoff);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / rate;
        const float body =
            toneHz > 0.f ? 0.5f * std::sin(2.f * std::numbers::pi_v<float> * toneHz * t) : 0.f;
        s[i] = (bright.process(noise.next()) + body) * std::exp(-t / decay);
    }
    return s;
}

void addDrums(Samples& out, int rate) {
    const Samples k = kick(rate);
    const Samples snare = noiseHit(rate, 0.15f, 1200.f, 0.045f, 9u, 190.f);
    const Samples hat = noiseHit(rate, 0.04f, 7000.f, 0.012f, 10u, 0.f);
    for (int beat = 0; beat < kBars * kBeatsPerBar; ++beat) {
        // Kick on even beats, snare on odd ones.
        mixInto(out, beat % 2 == 0 ? k : snare, at(float(beat), rate), beat % 2 == 0 ? 0.5f : 0.22f,
                true);
        mixInto(out, hat, at(beat + 0.5f, rate), 0.08f, true);
        mixInto(out, hat, at(float(beat), rate), 0.05f, true);
    }
}

}  // namespace

// Must stay equal to the size menuMusic() returns, as GameSounds announces this length before any
// sample exists.
size_t menuMusicFrames(int rate) {
    return frameCount(double(kBars * kBeatsPerBar) * kBeat, rate);
}

Samples menuMusic(int rate) {
    // Full loop length from the start, because the parts wrap their tails around the end of this
    // buffer.
    Samples out(menuMusicFrames(rate));
    addBass(out, rate);
    addArpeggio(out, rate);
    addLead(out, rate);
    addDrums(out, rate);
    // Levelling first makes the clipping depend on the mix's shape, not on the sum of the part
    // gains; the last call sets the final level.
    normalize(out, 1.f);
    softClip(out, 1.2f);
    normalize(out, 0.7f);
    return out;
}

}  // namespace ember::recipes
