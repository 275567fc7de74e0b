#pragma once
// Background music, the button click and the two result jingles. The first
// instance lives for the whole run; a copy in a reloaded scene removes itself
// at once, so returning to a menu does not restart the music. Reached through
// GameController's soundController.
#include <array>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class SoundController : public BehaviourOf<SoundController> {
  public:
    SoundController() = default;
    std::string_view typeName() const override { return "SoundController"; }

    // Editor-set; scene data that leaves a clip empty gets the synthesised one.
    std::shared_ptr<const AudioClip> buttonClickClip;
    std::shared_ptr<const AudioClip> levelClearMusic;
    std::shared_ptr<const AudioClip> levelFailedMusic;
    std::shared_ptr<const AudioClip> mainMenuBg;
    // Source 0: music and clicks; source 1: jingles.
    std::array<Ref<AudioSource>, 2> audio;

    void PlayMainMenuMusic();
    void StopMusic();
    void PlayButtonClick();
    // The jingles follow the music setting, not the effects setting.
    void LevelClearSound();
    void LevelFailedSound();

    void onCreate() override;
    void onStart() override;

  private:
    struct Statics {
        bool isCreated = false;
    };
    void fillMissingClips();
    AudioSource* source(size_t index) const;
};

}  // namespace ember
