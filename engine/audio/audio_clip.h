#pragma once
// PCM audio, mono or stereo, as 16-bit samples. Made from a WAV file or from
// generated samples (see synth.h).
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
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
    // Mono float samples made only when first asked for (a device takes
    // them, or the length is needed and not given), then kept. `frames` is
    // the length when the maker's is known beforehand, else 0: a silent
    // run can then time the clip without making it.
    using Maker = std::function<std::vector<float>()>;
    static std::shared_ptr<AudioClip> deferred(std::string name, int sampleRate, size_t frames,
                                               Maker make);
    AudioClip(std::string name, int sampleRate, size_t frames, Maker make);
    // Whether the samples exist yet (a deferred clip's are made on first use).
    bool made() const;
    // For a clip about to be played: a deferred clip starts making its
    // samples on another thread now, and the first use waits for them.
    void prepare() const;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const;
    float length() const;  // seconds

    // Unused: each audio subsystem keeps its own uploaded copies, because a
    // clip outlives the device of any one world.
    mutable uint32_t alBuffer = 0;

  private:
    void make() const;
    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_ = 0;  // of a deferred clip, when given
    Maker maker_;        // empty for a clip made at once
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
    mutable std::mutex preparing_;
    mutable std::future<std::vector<int16_t>> prepared_;
    mutable bool taken_ = false;  // the samples are being made (or were) here
    mutable std::vector<int16_t> samples_;
};

}  // namespace ember
