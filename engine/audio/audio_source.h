#pragma once
// A sound source on a scene object; 2D (not attenuated) unless spatial.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace ember {

// A source's complete definition, given when it is added:
//   object.add<AudioSource>(AudioSourceDef{.clip = engine, .loop = true, .playOnAwake = true});
// A source that plays on awake starts when it joins the scene active (or
// later becomes active), whether the game runs or is paused.
struct AudioSourceDef {
    std::shared_ptr<const AudioClip> clip{};
    bool loop = false;
    bool playOnAwake = false;
    bool spatial = false;
    float minDistance = 1.f;
    float maxDistance = 500.f;
    float volume = 1.f;  // clamped to [0, 1]
    float pitch = 1.f;   // clamped to [0, 3]
    bool mute = false;
};

class AudioSource : public ComponentOf<AudioSource> {
  public:
    explicit AudioSource(const AudioSourceDef& def = {});
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // The clip and the loop flag may change as the game plays (music
    // changing track); the rest of the definition is fixed.
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake() const { return playOnAwake_; }
    bool spatial = false;
    // Spatial sources: full volume up to minDistance, then falling off with
    // distance, no further fall beyond maxDistance.
    float minDistance = 1.f;
    float maxDistance = 500.f;

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void setPitch(float p);  // clamped to [0, 3]; 0 holds the sound where it is
    bool mute() const { return mute_; }
    void setMute(bool m);

    void play();  // from the start (no clip: a log line)
    void pause();
    void unPause();
    void stop();
    // Follows the clip's length, loop flag and pitch in unscaled time, with or
    // without a device; true while a one-shot of this source still plays.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Plays a clip once over whatever the source plays, at volume * scale.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f);
    // The one-shots this source plays now, oldest first (for tests and tools).
    struct SoundingOneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.f;
    };
    std::vector<SoundingOneShot> oneShots() const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  protected:
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;

  private:
    void refreshVoices();
    bool playOnAwake_ = false;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool mute_ = false;
    bool paused_ = false;
    std::unique_ptr<Impl> impl_;
};

// Where the player hears from; the first enabled listener wins.
class AudioListener : public ComponentOf<AudioListener> {
  protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace ember
