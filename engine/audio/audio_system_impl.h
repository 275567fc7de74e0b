#pragma once
// The state the audio subsystem shares with its sources and listeners.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

namespace ember {

// The playhead of a sound in clip seconds, advanced in unscaled time.
struct Playhead {
    double position = 0.0;
    // Not advanced in the frame it started: it has not sounded yet.
    bool justStarted = false;
    // False once a clip that does not loop ran out.
    bool advance(double seconds, float pitch, float length, bool loop);
};

struct AudioSource::Impl {
    AudioSystem* system = nullptr;
    uint32_t voice = 0;
    std::shared_ptr<const AudioClip> current;  // what the voice plays
    Playhead playhead;
    bool playing = false;  // started and neither stopped nor run out; may be paused
    bool appliedLoop = false;
};

struct OneShot {
    AudioSource* owner = nullptr;  // null: the slot is free
    std::shared_ptr<const AudioClip> clip;
    uint32_t voice = 0;
    float volumeScale = 1.f;
    uint64_t serial = 0;  // start order, to reuse the oldest slot
    Playhead playhead;
};

struct AudioSystem::Impl {
    static constexpr size_t kOneShotVoices = 16;

    struct UploadedClip {
        std::weak_ptr<const AudioClip> clip;
        uint32_t buffer = 0;
    };

    AudioOutput output;
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    std::array<OneShot, kOneShotVoices> oneShots;
    std::unordered_map<const AudioClip*, UploadedClip> uploads;
    uint64_t nextSerial = 1;
    Vec3 listenerPosition{0.f};
    Vec3 listenerForward = kForward;
    Vec3 listenerUp = kUp;

    void updateListener(float masterVolume);

    // 0 without a device or when the upload failed.
    uint32_t bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void dropUnusedUploads();
    // Deletes every voice and buffer, as closing the device requires.
    void releaseOutputObjects();
    void restartAfterReopen();

    void startOneShot(AudioSource& owner, std::shared_ptr<const AudioClip> clip, float scale);
    bool hasOneShotsOf(const AudioSource& owner) const;
    void stopOneShotsOf(const AudioSource& owner);
    // Applies the owner's volume, pitch and pause to its one-shots.
    void refreshOneShotsOf(const AudioSource& owner);
    void freeSlot(OneShot& slot);
};

// Voice settings for a source's own clip or, scaled, one of its one-shots.
VoiceParams voiceParamsOf(const AudioSource& source, float volumeScale, bool loop);
// Whether the source's voices should be sounding: not paused, pitch above 0.
bool voiceRuns(const AudioSource& source);

}  // namespace ember
