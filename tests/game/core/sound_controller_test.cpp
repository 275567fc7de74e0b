/*
 * Checks how SoundController shares two audio sources between music, clicks and jingles, and how
 * AudioOnOff treats the source on its own object. A test first stores its settings in the world's
 * preferences, then builds the object and runs a frame, so the startup code sees those values.
 * Source 0 carries the menu music and the button click, source 1 the level jingles, and a test
 * reads isPlaying on the one it cares about. OwnSound runs one body over a table of stored effects
 * values.
 */
#include "game/core/sound_controller.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "game/core/audio_on_off.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"

namespace ember {
namespace {

std::shared_ptr<const AudioClip> tone(const char* name) {
    return AudioClip::fromSamples(name, 22050, std::vector<float>(22050, 0.1f));
}

struct Sound : ::testing::Test {
    World world;
    TestDriver driver{world};

    // Sources and clips are assigned inside the deferred build, so all six are in place when it
    // ends. The reference is good only while the object lives: a second controller removes itself,
    // which is why the "Copy" result is dropped.
    SoundController& makeController(const char* name = "Sound") {
        SoundController* made = nullptr;
        world.buildDeferred([&] {
            SceneObject& o = world.create(name);
            SoundController& s = o.add<SoundController>();
            s.audio[0] = &o.add<AudioSource>();
            s.audio[1] = &o.add<AudioSource>();
            s.mainMenuBg = tone("music");
            s.buttonClickClip = tone("click");
            s.levelClearMusic = tone("clear");
            s.levelFailedMusic = tone("failed");
            made = &s;
        });
        return *made;
    }
    AudioSource& source(SoundController& s, int i) { return *s.audio[i]; }
};

TEST_F(Sound, FirstInstanceWinsRegistersAndStartsTheMusic) {
    SoundController& first = makeController();
    driver.runFrames(1);
    EXPECT_EQ(GameController::Instance(world).soundController.get(), &first);
    EXPECT_EQ(source(first, 0).clip, first.mainMenuBg);
    EXPECT_TRUE(source(first, 0).isPlaying());

    world.scenes().add("Menu", [](World&) {});
    world.loadScene("Menu");
    makeController("Copy");
    driver.runFrames(1);
    EXPECT_EQ(world.findByName("Copy"), nullptr);
    EXPECT_EQ(world.findAll<SoundController>().size(), 1u);
    EXPECT_EQ(GameController::Instance(world).soundController.get(), &first);
    EXPECT_TRUE(source(first, 0).isPlaying());
}

TEST_F(Sound, MusicOffAtLaunchStartsNothingUntilSwitchedOn) {
    // A stored 1 keeps the music silent and 0 lets it play.
    Constants::setMusic(world.prefs(), 1);
    SoundController& s = makeController();
    driver.runFrames(1);
    EXPECT_FALSE(source(s, 0).isPlaying());
    Constants::setMusic(world.prefs(), 0);
    s.PlayMainMenuMusic();
    EXPECT_TRUE(source(s, 0).isPlaying());
    EXPECT_EQ(source(s, 0).clip, s.mainMenuBg);
    s.StopMusic();
    EXPECT_FALSE(source(s, 0).isPlaying());
}

// The jingles follow the music setting, the click the effects setting.
TEST_F(Sound, JinglesFollowMusicAndClicksFollowEffects) {
    Constants::setMusic(world.prefs(), 1);
    SoundController& s = makeController();
    driver.runFrames(1);
    s.LevelClearSound();
    s.LevelFailedSound();
    EXPECT_FALSE(source(s, 1).isPlaying());
    s.PlayButtonClick();
    EXPECT_TRUE(source(s, 0).isPlaying());

    Constants::setMusic(world.prefs(), 0);
    Constants::setSound(world.prefs(), 2);
    // The earlier click left source 0 playing. Without this stop the check below would see that
    // old click and not the refused one.
    s.StopMusic();
    s.PlayButtonClick();
    EXPECT_FALSE(source(s, 0).isPlaying());
    s.LevelClearSound();
    EXPECT_TRUE(source(s, 1).isPlaying());
}

// No frame runs and no deferred build is used here, so the clips must be filled before add
// returns.
TEST_F(Sound, EmptyClipsAreFilledWithTheSynthesisedOnes) {
    SceneObject& o = world.create("Sound");
    SoundController& s = o.add<SoundController>();
    EXPECT_NE(s.mainMenuBg, nullptr);
    EXPECT_NE(s.buttonClickClip, nullptr);
    EXPECT_NE(s.levelClearMusic, nullptr);
    EXPECT_NE(s.levelFailedMusic, nullptr);
}

struct OwnSoundCase {
    int stored;
    bool playing;
    bool muted;
};

class OwnSound : public Sound, public ::testing::WithParamInterface<OwnSoundCase> {};

// Muting touches only the object's own source: the master volume (and with
// it the music) stays up.
TEST_P(OwnSound, StartsWithEffectsOnAndMutesOnlyItselfOnExactlyOne) {
    world.prefs().setInt("sound", GetParam().stored);
    SceneObject& o = world.create("Siren");
    AudioSource& own = o.add<AudioSource>(AudioSourceDef{.clip = tone("siren")});
    o.add<AudioOnOff>();
    driver.runFrames(1);
    EXPECT_EQ(own.isPlaying(), GetParam().playing);
    EXPECT_EQ(own.mute(), GetParam().muted);
    EXPECT_FLOAT_EQ(world.subsystem<AudioSystem>().masterVolume(), 1.f);
}

// Only 1 sets the mute flag. With 2 the siren is silent because it never starts, so its source
// stays unmuted.
INSTANTIATE_TEST_SUITE_P(Settings, OwnSound,
                         ::testing::Values(OwnSoundCase{0, true, false},
                                           OwnSoundCase{1, false, true},
                                           OwnSoundCase{2, false, false}));

}  // namespace
}  // namespace ember
