#pragma once
// The audio subsystem over OpenAL Soft. Without a device it runs silent,
// with one log line, and every call still works.
#include <memory>

#include "engine/core/subsystem.h"

namespace ember {

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    int order() const override { return 300; }

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float v);  // clamped to [0, 1]
    bool hasDevice() const;

    void afterLateUpdate(float frameTime) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    float masterVolume_ = 1.f;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
