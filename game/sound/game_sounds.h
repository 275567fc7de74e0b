#pragma once
// The game's own sounds, synthesised on first use so the game ships sound
// without recorded assets. Each clip is made once per process and shared.
#include <memory>

#include "engine/audio/audio_clip.h"

namespace ember {

class GameSounds {
  public:
    static constexpr int kSampleRate = 22050;

    // Seamless loop; pitch 1 is the engine at cruise, and the flight model
    // bends the pitch with the engine force.
    static std::shared_ptr<const AudioClip> helicopterEngine();
    static std::shared_ptr<const AudioClip> buttonClick();
    static std::shared_ptr<const AudioClip> waterSpray();  // seamless loop
    static std::shared_ptr<const AudioClip> crashBlast();
    static std::shared_ptr<const AudioClip> levelClear();
    static std::shared_ptr<const AudioClip> levelFailed();
    static std::shared_ptr<const AudioClip> menuMusic();  // seamless loop
};

}  // namespace ember
