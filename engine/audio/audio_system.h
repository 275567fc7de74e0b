#pragma once
// The audio subsystem over OpenAL Soft. Without a device it runs silent,
// with one log line, and every call still works.
#include <memory>
#include <string>

#include "engine/core/subsystem.h"

namespace ember {

class AudioSystem : public Subsystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    int order() const override { return int(SubsystemOrder::audio); }

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v);  // clamped to [0, 1]
    bool hasDevice() const;
    const std::string& deviceName() const;

    // Reopens output on a named device ("" for the default). False, with
    // one log line, when it cannot be opened: the world runs silent.
    bool useDevice(const std::string& name);
    // Mixes into memory instead of a device, without real-time waits, for
    // offline rendering and tests. False when the library cannot.
    bool useLoopback(int sampleRate);
    // The next frames of the loopback mix, interleaved stereo.
    void renderLoopback(float* stereo, int frames);

    void afterLateUpdate(float frameTime) override;
    void sceneUnloaded() override;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    float masterVolume_ = 1.f;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
