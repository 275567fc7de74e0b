#pragma once
// The audio subsystem's only contact with OpenAL: a device and context, the
// voices (AL sources) and the uploaded buffers, named by plain ids so that no
// OpenAL header leaks out of this folder's .cpp files. Every call is a safe
// no-op while no device is open.
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace ember {

class AudioClip;

struct VoiceParams {
    float gain = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0.f};  // world space, engine axes
    float minDistance = 1.f;
    float maxDistance = 500.f;
};

class AudioOutput {
  public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // "" opens the default device. False when none opens.
    bool open(const std::string& deviceName);
    // Output mixed into memory on demand (renderLoopback) instead of a device.
    bool openLoopback(int sampleRate);
    // Voices and buffers must be deleted first.
    void close();
    bool isOpen() const { return device_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }
    // Interleaved stereo; silence when no loopback device is open.
    void renderLoopback(float* stereo, int frames);

    uint32_t newVoice();  // 0 when the library has no voice left
    void deleteVoice(uint32_t voice);
    uint32_t upload(const AudioClip& clip);  // 0 on failure
    void deleteBuffer(uint32_t buffer);

    void start(uint32_t voice, uint32_t buffer, const VoiceParams& params, float offsetSeconds);
    void apply(uint32_t voice, const VoiceParams& params);
    void setRunning(uint32_t voice, bool running);  // pause or resume where it stood
    void stop(uint32_t voice);

    void setListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain);

  private:
    bool makeCurrent();
    bool createContext(const int* attributes);
    void logErrors(const char* what);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    void* renderSamples_ = nullptr;
    std::string deviceName_;
    int loggedErrors_ = 0;
};

}  // namespace ember
