#pragma once
// How each of the game's sounds is made, as mono samples in [-1, 1].
#include "engine/audio/synth.h"

namespace ember::recipes {

synth::Samples helicopterEngine(int sampleRate);
synth::Samples buttonClick(int sampleRate);
synth::Samples waterSpray(int sampleRate);
synth::Samples crashBlast(int sampleRate);
synth::Samples levelClear(int sampleRate);
synth::Samples levelFailed(int sampleRate);
synth::Samples menuMusic(int sampleRate);

// Lengths known without making the sound, in frames (0: known only once made).
size_t helicopterEngineFrames(int sampleRate);
size_t waterSprayFrames(int sampleRate);
size_t menuMusicFrames(int sampleRate);

}  // namespace ember::recipes
