// Sources keep time by the clip's length, loop flag and pitch whether or not
// a device is there, so game code that checks isPlaying runs the same
// headless. Runs against whatever device the environment gives (the null one
// in CI) and, for the device-less path, a device name that cannot open.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "tests/engine/audio/signal_checks.h"

namespace ember::testing {
namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    // A fixed frame of 0.1 s makes the frame counts below stand for exact playing times.
    void SetUp() override { driver.setFrameTime(0.1); }

    AudioSource& addSource(float clipSeconds) {
        return world.create("Speaker").add<AudioSource>(
            AudioSourceDef{.clip = sineClip(440.f, clipSeconds, 8000)});
    }

    World world;
    TestDriver driver{world};
    AudioSystem& audio = world.subsystem<AudioSystem>();
};

TEST_F(AudioSourceTest, IsPlayingFollowsLengthLoopAndPitch) {
    struct Case {
        bool loop;
        float pitch, timeScale;
        int stillPlayingAfter, stoppedAfter;  // frames of 0.1 s after the start frame
    };
    // The clip's end falls between two frames, so rounding can't tip a check. At pitch 1 the
    // playhead is at 0.4 s after 4 frames and past 0.45 s after 5. At pitch 2 the clip lasts 0.225
    // s: still playing at 0.2 s, over at 0.3 s.
    const Case cases[] = {
        {false, 1.f, 1.f, 4, 5},   // a 0.45 s clip
        {false, 2.f, 1.f, 2, 3},   // twice as fast
        {false, 1.f, 0.f, 4, 5},   // sound ignores the time scale
        {true, 1.f, 1.f, 50, -1},  // a loop never ends
    };
    for (const Case& c : cases) {
        AudioSource& s = addSource(0.45f);
        s.loop = c.loop;
        s.setPitch(c.pitch);
        // All cases share one world, so the scale is set every time; otherwise the 0 of one case
        // would carry over into the next.
        world.time().setTimeScale(c.timeScale);
        s.play();
        // The extra frame is the start frame, which doesn't advance the playhead.
        driver.runFrames(1 + c.stillPlayingAfter);
        EXPECT_TRUE(s.isPlaying()) << "loop " << c.loop << " pitch " << c.pitch;
        // A negative count marks a case that has no end to check.
        if (c.stoppedAfter > 0) {
            driver.runFrames(c.stoppedAfter - c.stillPlayingAfter);
            EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch << " scale " << c.timeScale;
        }
        s.stop();
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePlayheadAndUnPauseGoesOn) {
    AudioSource& s = addSource(0.45f);
    s.play();
    driver.runFrames(3);  // 0.2 s in
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Two seconds, far longer than the clip, so a playhead that kept moving would have reached the
    // end.
    driver.runFrames(20);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    // Going on from 0.2 s, two frames reach 0.4 s and the third passes 0.45 s. Unlike play(),
    // resuming costs no start frame.
    driver.runFrames(2);
    EXPECT_TRUE(s.isPlaying());
    driver.runFrames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingUntilTheyEndOrTheSourceStops) {
    AudioSource& s = addSource(0.45f);
    // The source's own clip is never started, so isPlaying reflects the one-shot alone: 0.2 s in
    // after three frames, past its 0.25 s after the fourth.
    s.playOneShot(sineClip(440.f, 0.25f, 8000), 0.4f);
    driver.runFrames(3);
    EXPECT_TRUE(s.isPlaying());
    driver.runFrames(1);
    EXPECT_FALSE(s.isPlaying());

    s.playOneShot(s.clip);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, MissingClipIsALogLineAndNothingPlays) {
    // The default definition has no clip, so play() and the null one-shot each log a line.
    auto& s = world.create("Empty").add<AudioSource>();
    LogCapture log;
    s.play();
    s.playOneShot(nullptr);
    EXPECT_EQ(log.count("without a clip"), 2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnActivationAndDeactivationStops) {
    SceneObject& o = world.create("Jukebox");
    // Deactivated before the source is added, because on an active object playOnAwake would start
    // it straight away.
    o.setActive(false);
    auto& s =
        o.add<AudioSource>(AudioSourceDef{.clip = sineClip(440.f, 1.f, 8000), .playOnAwake = true});
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
}

// A source is complete when added: it plays on awake at once, the same
// whether the game runs or stands still, without waiting for a frame.
TEST_F(AudioSourceTest, AddedDuringPlayOrPauseItPlaysOnAwakeAtOnce) {
    for (float scale : {1.f, 0.f}) {
        world.time().setTimeScale(scale);
        driver.runFrames(1);
        auto& late = world.create("Late").add<AudioSource>(
            AudioSourceDef{.clip = sineClip(440.f, 1.f, 8000), .playOnAwake = true});
        SCOPED_TRACE(scale);
        // Checked before any further frame runs, so the start must have happened inside add().
        EXPECT_TRUE(late.isPlaying());
        EXPECT_TRUE(late.playOnAwake());
        driver.runFrames(3);
        EXPECT_TRUE(late.isPlaying());
    }
}

TEST_F(AudioSourceTest, TheDefinitionSetsEveryValueAndClampsThem) {
    // Volume 4 is cut to 1 and pitch -1 raised to 0; the distances are already in range and come
    // back unchanged.
    auto& s =
        world.create("Defined").add<AudioSource>(AudioSourceDef{.clip = sineClip(440.f, 1.f, 8000),
                                                                .loop = true,
                                                                .spatial = true,
                                                                .minDistance = 2.f,
                                                                .maxDistance = 80.f,
                                                                .volume = 4.f,
                                                                .pitch = -1.f,
                                                                .mute = true});
    EXPECT_TRUE(s.loop);
    EXPECT_TRUE(s.spatial);
    EXPECT_EQ(s.minDistance, 2.f);
    EXPECT_EQ(s.maxDistance, 80.f);
    EXPECT_EQ(s.volume(), 1.f);
    EXPECT_EQ(s.pitch(), 0.f);
    EXPECT_TRUE(s.mute());
    EXPECT_FALSE(s.isPlaying());  // not on awake
}

TEST_F(AudioSourceTest, ValuesAreClamped) {
    AudioSource& s = addSource(0.45f);
    s.setVolume(3.f);
    s.setPitch(-1.f);
    audio.setMasterVolume(-2.f);
    EXPECT_EQ(s.volume(), 1.f);
    EXPECT_EQ(s.pitch(), 0.f);
    EXPECT_EQ(audio.masterVolume(), 0.f);
}

TEST_F(AudioSourceTest, WithoutADeviceTheWorldRunsSilentWithOneLogLine) {
    AudioSource& s = addSource(0.45f);
    // Capturing starts just before the device fails to open, and the count is checked again at the
    // end: none of the calls in between may log another line.
    LogCapture log;
    EXPECT_FALSE(audio.useDevice("no such device"));
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("runs silent"));

    s.play();
    s.playOneShot(s.clip, 0.5f);
    s.setPitch(1.2f);
    s.pause();
    s.unPause();
    audio.setMasterVolume(0.5f);
    driver.runFrames(1);
    EXPECT_TRUE(s.isPlaying());
    // Eleven frames in all, well past the 0.45 s clip, so even without a device the sound ends by
    // the clock.
    driver.runFrames(10);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioSourceTest, SoundsPlayingWhenTheDeviceChangesCarryOn) {
    AudioSource& s = addSource(0.45f);
    // Looping rules out the clip's end as a reason for silence after the switch.
    s.loop = true;
    s.play();
    driver.runFrames(2);
    ASSERT_TRUE(audio.useLoopback(44100));
    std::vector<float> stereo(2 * 4410);
    // No frame runs between the switch and this mix, so the sound must carry over without waiting
    // for an update. The buffer holds 4410 stereo frames, 0.1 s.
    audio.renderLoopback(stereo.data(), 4410);
    EXPECT_GT(rms(stereo), 0.05f);
    EXPECT_TRUE(s.isPlaying());
}

}  // namespace
}  // namespace ember::testing
