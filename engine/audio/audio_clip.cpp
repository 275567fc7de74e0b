#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace ember {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {}

float AudioClip::length() const {
    if (sampleRate_ <= 0 || channels_ <= 0) return 0.f;
    return float(double(samples_.size()) / channels_ / sampleRate_);
}

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& path) {
    WavData wav;
    std::string error;
    if (!readWavFile(path, wav, error)) {
        logError("audio: cannot load '", path, "': ", error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(path, wav.sampleRate, wav.channels, std::move(wav.samples));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate,
                                                  const std::vector<float>& mono) {
    if (sampleRate <= 0 || mono.empty()) {
        logError("audio: clip '", name, "' has no samples or a sample rate of ", sampleRate);
        return nullptr;
    }
    std::vector<int16_t> pcm(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        // A NaN from a broken generator becomes silence rather than noise.
        const float v = std::isfinite(mono[i]) ? std::clamp(mono[i], -1.f, 1.f) : 0.f;
        pcm[i] = int16_t(std::lround(v * 32767.f));
    }
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, std::move(pcm));
}

}  // namespace ember
