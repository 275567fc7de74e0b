#pragma once
// PCM audio, mono or stereo, as 16-bit samples. Made from a WAV file or from
// generated samples (see synth.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ember {

class AudioClip {
  public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    // Null (with a log line) when the file is missing or not a PCM WAV.
    static std::shared_ptr<AudioClip> loadWav(const std::string& path);
    // Float samples in [-1, 1], mono.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate,
                                                  const std::vector<float>& mono);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    float length() const;  // seconds

    // Unused: each audio subsystem keeps its own uploaded copies, because a
    // clip outlives the device of any one world.
    mutable uint32_t alBuffer = 0;

  private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

}  // namespace ember
