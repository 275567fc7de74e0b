/*
 * Holds a sound's 16-bit samples, either given at once or produced on demand by a maker function.
 * Readers go through samples(), which for a deferred clip runs make() once. prepare() may start
 * the same work on another thread beforehand, and make() then collects that result instead of
 * calling the maker itself. The preparing_ mutex guards the handover between the two, and ready_
 * turns true only after samples_ is filled.
 */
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

AudioClip::AudioClip(std::string name, int sampleRate, size_t frames, Maker make)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(1),
      frames_(frames),
      maker_(std::move(make)) {}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string name, int sampleRate, size_t frames,
                                               Maker make) {
    if (sampleRate <= 0 || !make) {
        logError("audio: clip '", name, "' has no maker or a sample rate of ", sampleRate);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), sampleRate, frames, std::move(make));
}

namespace {
std::vector<int16_t> toPcm(const std::vector<float>& mono) {
    std::vector<int16_t> pcm(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        // A NaN from a broken generator becomes silence rather than noise.
        const float v = std::isfinite(mono[i]) ? std::clamp(mono[i], -1.f, 1.f) : 0.f;
        // Scaling by 32767 keeps both ends symmetric: 1 gives 32767, -1 gives -32767, and 0.5
        // gives 16383.5, which rounds to 16384.
        pcm[i] = int16_t(std::lround(v * 32767.f));
    }
    return pcm;
}
}  // namespace

void AudioClip::make() const {
    // Clips are shared by every world of the process: made once, even when
    // two threads ask at the same time.
    std::call_once(made_, [&] {
        if (!maker_) return;
        std::future<std::vector<int16_t>> job;
        {
            // With taken_ set under the lock, a prepare() that arrives later starts no second job.
            // The lock ends before the wait below, so such a call does not block behind the maker.
            std::lock_guard lock(preparing_);
            taken_ = true;
            job = std::move(prepared_);
        }
        samples_ = job.valid() ? job.get() : toPcm(maker_());
        ready_ = true;
        if (frames_ != 0 && samples_.size() != frames_)
            logWarning("audio: clip '", name_, "' came out ", samples_.size(),
                       " samples long, not ", frames_);
    });
}

void AudioClip::prepare() const {
    if (!maker_ || ready_) return;
    // The job uses this clip's maker_. prepared_ is declared after maker_, so a clip destroyed
    // early waits for the job while the maker still exists.
    std::lock_guard lock(preparing_);
    if (taken_ || prepared_.valid()) return;
    // Converted there too: the float samples never reach this thread.
    prepared_ = std::async(std::launch::async, [this] { return toPcm(maker_()); });
}

bool AudioClip::made() const {
    return !maker_ || ready_;
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (maker_) make();
    return samples_;
}

float AudioClip::length() const {
    if (sampleRate_ <= 0 || channels_ <= 0) return 0.f;
    // A frame count given beforehand answers without making samples. Otherwise 88200 stereo
    // samples at 44100 Hz count as 44100 frames, so 1 second.
    const size_t frames = maker_ && frames_ != 0 ? frames_ : samples().size() / size_t(channels_);
    return float(double(frames) / sampleRate_);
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
    return std::make_shared<AudioClip>(std::move(name), sampleRate, 1, toPcm(mono));
}

}  // namespace ember
