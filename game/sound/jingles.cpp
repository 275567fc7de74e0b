// The result jingles: a bright rising major arpeggio that lands on a chord
// for a cleared level, a slow falling minor line that sags at the end for a
// failed one.
#include <cmath>
#include <vector>

#include "game/sound/sound_recipes.h"

namespace ember::recipes {
namespace {

using namespace synth;

// A chiptune voice: a nasal pulse with a soft triangle an octave below.
Samples voice(float hz, float held, const Envelope& envelope, int rate) {
    Samples out = tone(Wave::square, hz, held, envelope, rate, 0.25f);
    mixInto(out, tone(Wave::triangle, hz * 0.5f, held, envelope, rate), 0, 0.35f);
    return out;
}

Samples render(const std::vector<int>& line, float step, const std::vector<int>& chord,
               float chordHeld, const Envelope& note, const Envelope& last, int rate) {
    const float chordAt = step * float(line.size());
    Samples out(frameCount(chordAt + last.length(chordHeld) + 0.05, rate));
    for (size_t i = 0; i < line.size(); ++i)
        mixInto(out, voice(noteHz(line[i]), step * 0.8f, note, rate), frameCount(step * i, rate));
    for (int n : chord)
        mixInto(out, voice(noteHz(n), chordHeld, last, rate), frameCount(chordAt, rate), 0.6f);
    return out;
}

}  // namespace

Samples levelClear(int rate) {
    // C major climbing two octaves, then the C major chord on top.
    const std::vector<int> line = {60, 64, 67, 72, 76, 79};
    const std::vector<int> chord = {72, 76, 79, 84};
    const Envelope note{0.004f, 0.06f, 0.6f, 0.05f};
    const Envelope last{0.004f, 0.2f, 0.5f, 0.45f};
    Samples out = render(line, 0.095f, chord, 0.55f, note, last, rate);
    normalize(out, 0.75f);
    return out;
}

Samples levelFailed(int rate) {
    // Down through C minor, the last note drooping a semitone as it fades.
    const std::vector<int> line = {67, 63, 60};
    const Envelope note{0.01f, 0.1f, 0.7f, 0.08f};
    const float step = 0.28f;
    Samples out = render(line, step, {}, 0.f, note, note, rate);
    const float droopAt = step * float(line.size());
    const Envelope last{0.01f, 0.3f, 0.6f, 0.6f};
    Samples droop(frameCount(last.length(0.7f), rate));
    Oscillator pulse(Wave::square, rate, 0.5f);
    Oscillator under(Wave::triangle, rate);
    OnePole dark(OnePole::Kind::lowPass, rate, 1400.f);
    for (size_t i = 0; i < droop.size(); ++i) {
        const float t = float(i) / rate;
        const float hz = noteHz(55) * std::pow(2.f, -std::min(t / 1.3f, 1.f) / 12.f);
        droop[i] =
            dark.process(0.6f * pulse.next(hz) + 0.5f * under.next(hz * 0.5f)) * last.at(t, 0.7f);
    }
    out.resize(frameCount(droopAt, rate) + droop.size() + frameCount(0.05, rate), 0.f);
    mixInto(out, droop, frameCount(droopAt, rate));
    normalize(out, 0.7f);
    return out;
}

}  // namespace ember::recipes
