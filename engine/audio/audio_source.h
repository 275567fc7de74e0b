#pragma once
// A sound source on a scene object; 2D (not attenuated) unless spatial.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace ember {

class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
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

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  protected:
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;

  private:
    void refreshVoices();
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
