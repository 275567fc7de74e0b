// The shipped scenes as a player meets them: each is loaded through its real
// builder and played by pressing its real on-screen buttons.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember::testing {
namespace {

AudioSource& musicOf(PlaySceneFixture& f) {
    SoundController* sound = f.progress().soundController.get();
    EXPECT_TRUE(sound);
    return *sound->audio[0];
}

AudioSource& jinglesOf(PlaySceneFixture& f) {
    return *f.progress().soundController->audio[1];
}

// Records, each frame, every source that sounds apart from the kept music,
// including those on objects about to go.
class SoundWatch : public BehaviourOf<SoundWatch> {
  public:
    std::string_view typeName() const override { return "SoundWatch"; }
    const AudioSource* music = nullptr;
    int strays = 0;
    void onLateUpdate() override {
        for (const auto& o : world().objects())
            for (AudioSource* s : o->getAll<AudioSource>())
                if (s != music && s->isPlaying()) ++strays;
    }
};

TEST(ShippedScenes, TheMenuPlaysMusicAndACopyOfTheSoundControllerNeverSounds) {
    PlaySceneFixture f;
    f.world.loadScene("MainMenu");
    f.driver.runFrames(2);
    AudioSource& music = musicOf(f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.clip, f.progress().soundController->mainMenuBg);
    EXPECT_TRUE(music.loop);

    SceneObject& watcher = f.world.create("Watch");
    f.world.keepAcrossLoads(watcher);
    auto& watch = watcher.add<SoundWatch>();
    watch.music = &music;
    const SoundController* first = f.progress().soundController.get();
    for (const char* scene : {"MainMenu", "PlayScene", "MainMenu"}) {
        f.world.loadScene(scene);
        f.driver.runFrames(3);
        SCOPED_TRACE(scene);
        EXPECT_EQ(f.world.findAll<SoundController>().size(), 1u);
        EXPECT_EQ(f.progress().soundController.get(), first);
        EXPECT_TRUE(music.isPlaying());  // the music plays on through every scene
    }
    // Only the play scene's own sounds (its engine, once the rotors turn) may
    // sound; the controllers' copies never do.
    f.world.loadScene("MainMenu");
    watch.strays = 0;
    f.driver.runFrames(3);
    EXPECT_EQ(watch.strays, 0);
}

TEST(ShippedScenes, TheMenuButtonClicksThenPlays) {
    PlaySceneFixture f;
    f.world.prefs().setInt("music", 1);  // off: source 0 carries only the click
    f.world.loadScene("MainMenu");
    f.driver.runFrames(1);
    AudioSource& clicks = musicOf(f);
    EXPECT_FALSE(clicks.isPlaying());
    SceneObject* play = f.world.findByPath("MainMenuCanvas/MenuColumn/Play");
    ASSERT_TRUE(play);
    f.press(play->get<Button>());
    EXPECT_TRUE(clicks.isPlaying());
    EXPECT_EQ(f.world.sceneName(), "MainMenu");  // a moment for the click first
    f.runUntilGameTime(0.5);
    EXPECT_EQ(f.world.sceneName(), "MissionSelection");

    // Effects off: no click, the button still acts.
    PlaySceneFixture quiet;
    quiet.world.prefs().setInt("music", 1);
    quiet.world.prefs().setInt("sound", 1);
    quiet.world.loadScene("MainMenu");
    quiet.press(quiet.world.findByPath("MainMenuCanvas/MenuColumn/Play")->get<Button>());
    EXPECT_FALSE(musicOf(quiet).isPlaying());
    quiet.runUntilGameTime(0.5);
    EXPECT_EQ(quiet.world.sceneName(), "MissionSelection");
}

TEST(ShippedScenes, TheLevelsEndPlaysItsJingleWhenMusicIsOn) {
    struct Case {
        bool musicOn, completed;
    };
    for (const Case c :
         {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        PlaySceneFixture f;
        f.world.prefs().setInt("tut2", 1);
        f.world.prefs().setInt("music", c.musicOn ? 0 : 1);
        // No interstitial over the result: an advert pauses every sound.
        f.world.prefs().setString("RemoveAds", "true");
        f.play(2);
        f.runUntilGameTime(5.2);
        AudioSource& jingles = jinglesOf(f);
        EXPECT_FALSE(jingles.isPlaying());
        if (c.completed) {
            for (int i = 0; i < 112; ++i) f.scene.level->incrementRescued();
        } else {
            f.scene.level->GameOver();
        }
        f.driver.runFrames(1);
        SCOPED_TRACE(std::string(c.completed ? "clear" : "failed") + (c.musicOn ? " on" : " off"));
        EXPECT_EQ(jingles.isPlaying(), c.musicOn);
        EXPECT_TRUE(f.isOn(c.completed ? f.scene.hud->levelCompleteUI.get()
                                       : f.scene.hud->gameOverUI.get()));
    }
}

TEST(ShippedScenes, ALayoutChoiceClosesTheChooserAndResumes) {
    struct Case {
        const char* button;
        const char* stored;
    };
    for (const Case c :
         {Case{"Buttons", "buttons"}, Case{"Joystick", "joystick"}, Case{"Tilt", "tilt"}}) {
        PlaySceneFixture f;
        f.world.prefs().setInt("tut2", 1);
        f.play(1);
        f.runUntilGameTime(5.2);
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(f.scene.chooser);
        EXPECT_FALSE(f.isOn(f.scene.chooser));
        f.press(f.scene.button("ControlLayout"));
        EXPECT_TRUE(f.isOn(f.scene.chooser));
        EXPECT_EQ(f.world.time().timeScale(), 0.f);

        f.press(f.scene.button(std::string("ControlSelection/Card/") + c.button));
        EXPECT_FALSE(f.isOn(f.scene.chooser));
        EXPECT_EQ(f.world.time().timeScale(), 1.f);
        EXPECT_EQ(f.world.prefs().getString("VehicleControl"), c.stored);
        const bool joystick = std::string(c.stored) == "joystick";
        EXPECT_EQ(f.isOn(f.scene.canvas->find("TouchControls/Joystick")), joystick);
        EXPECT_EQ(f.isOn(f.scene.canvas->find("TouchControls/Forward")),
                  std::string(c.stored) == "buttons");
    }
}

// Once a level has ended, nothing opens beneath its result panel: C, Escape
// and a focus loss reach no hidden chooser or pause, a chooser open at the
// end closes and lets time run, and the panel's Replay still answers.
TEST(ShippedScenes, AnEndedLevelLeavesOnlyItsResultPanelToPress) {
    struct Case {
        bool completed, chooserOpen;
    };
    for (const Case c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        PlaySceneFixture f;
        f.world.prefs().setInt("tut2", 1);
        // No interstitial over the result: it would hold the game itself.
        f.world.prefs().setString("RemoveAds", "true");
        f.play(1);
        f.runUntilGameTime(5.2);
        SCOPED_TRACE(std::string(c.completed ? "cleared" : "failed") +
                     (c.chooserOpen ? ", chooser open" : ""));
        if (c.chooserOpen) {
            f.press(f.scene.button("ControlLayout"));
            ASSERT_TRUE(f.isOn(f.scene.chooser));
        }
        if (c.completed) {
            for (int i = 0; i < 112; ++i) f.scene.level->incrementRescued();
        } else {
            f.scene.level->GameOver();
        }
        f.driver.runFrames(1);
        SceneObject* panel =
            c.completed ? f.scene.hud->levelCompleteUI.get() : f.scene.hud->gameOverUI.get();
        ASSERT_TRUE(f.isOn(panel));
        EXPECT_FALSE(f.isOn(f.scene.chooser));

        for (const char* key : {"c", "escape"}) {
            f.driver.pressKey(key);
            f.driver.runFrames(2);
        }
        f.driver.loseFocus();
        f.driver.runFrames(2);
        EXPECT_FALSE(f.isOn(f.scene.chooser));
        EXPECT_FALSE(f.isOn(f.scene.hud->pauseUI.get()));
        EXPECT_GT(f.world.time().timeScale(), 0.f);

        f.press(f.scene.button(std::string(c.completed ? "LevelCompletePanel" : "GameOverPanel") +
                               "/Card/Replay"));
        f.driver.runUntil([&] { return f.playSceneBuilds == 2; }, 100000);
        EXPECT_EQ(f.playSceneBuilds, 2);
    }
}

TEST(ShippedScenes, TheClockShowsTheLevelsOwnTimeFromTheFirstFrame) {
    struct Case {
        int level;
        const char* shown;
    };
    // From assets/levels: five minutes down to three.
    for (const Case c : {Case{1, "05:00"}, Case{4, "04:30"}, Case{10, "03:00"}}) {
        PlaySceneFixture f;
        f.play(c.level);
        f.driver.runFrames(1);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(f.scene.timeText->text, c.shown);
        f.runUntilGameTime(4.9);  // the intro, before the countdown starts
        EXPECT_EQ(f.scene.timeText->text, c.shown);
    }
}

SceneObject* advertClose(World& world) {
    SceneObject* ads = world.findByName("-HouseAds");
    return ads ? ads->find("Interstitial/Close") : nullptr;
}

bool advertShowing(World& world) {
    SceneObject* ads = world.findByName("-HouseAds");
    SceneObject* card = ads ? ads->find("Interstitial") : nullptr;
    return card && card->activeSelf();
}

// Waits (in real time, as a player does) for the advert's close button.
void waitForAdvertClose(PlaySceneFixture& f) {
    ASSERT_TRUE(f.driver.runUntil(
        [&] {
            SceneObject* close = advertClose(f.world);
            return close && close->activeSelf();
        },
        600));
}

void closeAdvert(PlaySceneFixture& f) {
    waitForAdvertClose(f);
    f.press(advertClose(f.world)->get<Button>());
    ASSERT_FALSE(advertShowing(f.world));
}

TEST(ShippedScenes, AnInterstitialAfterNextHoldsTheNextLevelStillUntilItCloses) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    f.runUntilGameTime(5.2);
    for (int i = 0; i < 112; ++i) f.scene.level->incrementRescued();
    f.driver.runFrames(1);
    ASSERT_TRUE(advertShowing(f.world));  // over the level-complete panel
    EXPECT_EQ(f.world.time().timeScale(), 0.f);
    // Every sound waits under the advert, the clear jingle too.
    AudioSource& music = musicOf(f);
    EXPECT_TRUE(music.isPaused());
    EXPECT_TRUE(jinglesOf(f).isPaused());
    closeAdvert(f);
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(jinglesOf(f).isPlaying());

    // The house provider fills at most one interstitial a minute; wait that
    // out so the next one loads.
    f.driver.runSeconds(61.0);
    f.press(f.scene.button("LevelCompletePanel/Card/Next"));
    ASSERT_TRUE(advertShowing(f.world));
    f.driver.runSeconds(2.5);  // the next level loads under the advert
    ASSERT_EQ(f.playSceneBuilds, 2);
    EXPECT_EQ(f.progress().SelectedLevel, 2);
    const double frozenAt = f.world.time().gameTime();
    f.driver.runSeconds(10.0);
    EXPECT_EQ(f.world.time().gameTime(), frozenAt);
    EXPECT_EQ(f.world.time().timeScale(), 0.f);
    EXPECT_FALSE(f.scene.level->gameStarted());
    EXPECT_TRUE(f.isOn(f.scene.loading));
    EXPECT_EQ(f.scene.timeText->text, "05:00");

    closeAdvert(f);
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
    f.runUntilGameTime(frozenAt + 5.2);
    EXPECT_TRUE(f.scene.level->gameStarted());
    EXPECT_FLOAT_EQ(f.scene.level->totalTime, 300.f);
}

TEST(ShippedScenes, AnAdvertOverThePausePanelLeavesTheGamePausedWhenItCloses) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    f.runUntilGameTime(5.2);
    f.press(f.scene.button("Pause"));
    ASSERT_TRUE(advertShowing(f.world));
    closeAdvert(f);
    EXPECT_EQ(f.world.time().timeScale(), 0.f);  // as it was: paused
    EXPECT_TRUE(f.isOn(&f.scene.pause->object()));
    f.press(f.scene.button("PausePanel/Card/Resume"));
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
}

TEST(ShippedScenes, WhilePausedTheLayoutKeyOpensNoChooserBeneathThePausePanel) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    f.runUntilGameTime(5.2);
    f.press(f.scene.button("Pause"));
    if (advertShowing(f.world)) closeAdvert(f);
    f.driver.pressKey("c");
    f.driver.runFrames(2);
    EXPECT_FALSE(f.isOn(f.scene.chooser));
    EXPECT_TRUE(f.isOn(f.scene.hud->pauseUI.get()));
    EXPECT_EQ(f.world.time().timeScale(), 0.f);
    f.press(f.scene.button("PausePanel/Card/Resume"));
    f.driver.pressKey("c");  // in flight the key still opens it
    f.driver.runFrames(2);
    EXPECT_TRUE(f.isOn(f.scene.chooser));
}

TEST(ShippedScenes, EscapePausesAndResumesButFirstClosesAnAdvertOverThePanel) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    f.runUntilGameTime(5.2);
    for (int round = 0; round < 2; ++round) {
        f.driver.pressKey("escape");
        f.driver.runFrames(2);
        ASSERT_TRUE(f.isOn(f.scene.hud->pauseUI.get()));
        EXPECT_EQ(f.world.time().timeScale(), 0.f);
        if (advertShowing(f.world)) {
            waitForAdvertClose(f);
            f.driver.pressKey("escape");  // closes the advert only
            f.driver.runFrames(2);
            EXPECT_FALSE(advertShowing(f.world));
            EXPECT_TRUE(f.isOn(f.scene.hud->pauseUI.get()));
            EXPECT_EQ(f.world.time().timeScale(), 0.f);
        }
        f.driver.pressKey("escape");
        f.driver.runFrames(2);
        EXPECT_FALSE(f.isOn(f.scene.hud->pauseUI.get()));
        EXPECT_EQ(f.world.time().timeScale(), 1.f);
    }
}

// The windowed demo: the autopilot closes every advert that covers the
// screen as soon as its close button shows, so the game goes on to the next
// level by itself.
TEST(ShippedScenes, TheDemoClosesAdvertsAndGoesOnToTheNextLevel) {
    PlaySceneFixture f;
    f.world.statics<PlaySceneOptions>().pilot = PlaySceneOptions::Pilot::fly;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    f.runUntilGameTime(5.2);
    for (int i = 0; i < 112; ++i) f.scene.level->incrementRescued();
    f.driver.runFrames(1);
    ASSERT_TRUE(advertShowing(f.world));
    // Close button after 2 s, the demo's second after that.
    ASSERT_TRUE(f.driver.runUntil([&] { return !advertShowing(f.world); }, 60 * 4));
    // Next after the result's pause, an advert again, and the next level under it.
    ASSERT_TRUE(f.driver.runUntil([&] { return f.playSceneBuilds == 2; }, 60 * 15));
    EXPECT_EQ(f.progress().SelectedLevel, 2);
    ASSERT_TRUE(f.driver.runUntil(
        [&] { return !advertShowing(f.world) && f.scene.level->gameStarted(); }, 60 * 20));
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
}

// Every point of a flight button, down to its bottom edge, reaches that
// button: nothing (the banner strip at the bottom above all) lies over it.
void expectFlightButtonsUncovered(PlaySceneFixture& f) {
    UiSystem* ui = f.world.findSubsystem<UiSystem>();
    ASSERT_TRUE(ui);
    int checked = 0;
    for (const char* name :
         {"Forward", "Backward", "Left", "Right", "SpeedUp", "SpeedDown", "Fire"}) {
        SceneObject* o = f.scene.touchControls->find(name);
        ASSERT_TRUE(o) << name;
        const Button* b = o->get<Button>();
        const Vec4 r = b->screenRect();
        for (const Vec2 at :
             {Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f), Vec2(r.x + r.z * 0.5f, r.y + r.w - 4.f)}) {
            EXPECT_EQ(ui->handlerAt(at), b) << name << " at " << at.x << "," << at.y;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 14);
}

// The result panels ask for the banner; the level that Replay (or Next)
// starts flies without it, as the first one did.
TEST(ShippedScenes, AReplayedLevelFliesWithNoBannerOverItsControls) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.world.prefs().setString("RemoveAds", "true");  // no interstitial over the panel
    f.play(1);
    f.runUntilGameTime(5.2);
    expectFlightButtonsUncovered(f);
    f.scene.level->GameOver();
    f.driver.runSeconds(1.0);
    f.press(f.scene.button("GameOverPanel/Card/Replay"));
    ASSERT_TRUE(f.driver.runUntil([&] { return f.playSceneBuilds == 2; }, 60 * 5));
    const double loadedAt = f.world.time().gameTime();
    f.runUntilGameTime(loadedAt + 5.2);
    ASSERT_TRUE(f.scene.level->gameStarted());
    ASSERT_TRUE(f.isOn(f.scene.touchControls));
    expectFlightButtonsUncovered(f);
}

// The engine is a sound effect: with effects switched off it stays silent
// however the player climbs, and so does the crash blast on its source.
TEST(ShippedScenes, TheEngineSoundsOnlyWithSoundEffectsOn) {
    for (const bool effectsOn : {true, false}) {
        PlaySceneFixture f;
        f.world.prefs().setInt("tut2", 1);
        f.world.prefs().setInt("music", 1);
        f.world.prefs().setInt("sound", effectsOn ? 0 : 1);
        f.play(1);
        f.runUntilGameTime(5.2);
        SCOPED_TRACE(effectsOn ? "effects on" : "effects off");
        AudioSource* engine = f.scene.helicopter->get<AudioSource>();
        ASSERT_TRUE(engine);
        Button* climb = f.scene.button("TouchControls/SpeedUp");
        ASSERT_TRUE(climb);
        const Vec4 r = climb->screenRect();
        f.driver.pointerDown({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, 3);
        f.driver.runSeconds(2.0);
        f.driver.pointerUp({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, 3);
        EXPECT_GT(engine->pitch(), 0.f);  // the rotors turn
        EXPECT_EQ(engine->isPlaying() && !engine->mute(), effectsOn);
    }
}

}  // namespace
}  // namespace ember::testing
