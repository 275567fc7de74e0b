// What the sources actually sound like, mixed by OpenAL Soft into memory
// through its loopback device: no sound card and no real-time wait.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "tests/engine/audio/signal_checks.h"

namespace ember::testing {
namespace {

// Clips, mix and frequency measurement all use this one rate.
constexpr int kRate = 44100;

struct Mix {
    std::vector<float> left, right;
};

class LoopbackTest : public ::testing::Test {
  protected:
    // The loopback is opened before the source exists, and a failed assertion here keeps the test
    // body from running. The looped clip holds exactly 440 cycles, so the tone has no jump where
    // it starts again.
    void SetUp() override {
        ASSERT_TRUE(audio.useLoopback(kRate));
        listener = &world.create("Camera").add<AudioListener>();
        speaker = &world.create("Speaker");
        source = &speaker->add<AudioSource>(
            AudioSourceDef{.clip = sineClip(440.f, 1.f, kRate), .loop = true});
    }

    // Runs a frame so the system applies listener and sources, skips the
    // library's short fade-in, then mixes `seconds` of output.
    Mix render(float seconds) {
        driver.runFrames(1);
        // Samples are interleaved stereo, hence the factor 2: 44100 / 20 is 2205 frames, or 50 ms,
        // thrown away on each call. Sounds therefore move on by 50 ms more than the length asked
        // for.
        std::vector<float> skip(2 * kRate / 20);
        audio.renderLoopback(skip.data(), kRate / 20);
        std::vector<float> stereo(2 * size_t(seconds * kRate));
        audio.renderLoopback(stereo.data(), int(stereo.size() / 2));
        Mix m;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            m.left.push_back(stereo[i]);
            m.right.push_back(stereo[i + 1]);
        }
        return m;
    }

    // The world comes first because the driver and the audio reference are initialised from it.
    World world;
    TestDriver driver{world};
    AudioSystem& audio = world.subsystem<AudioSystem>();
    AudioListener* listener = nullptr;
    SceneObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(LoopbackTest, PitchScalesTheToneFrequency) {
    struct Case {
        float pitch, expectedHz;
    };
    // Allows 1 % either way: at pitch 1.2 the tone should be 440 * 1.2 = 528 Hz, give or take
    // 5.28.
    for (Case c : {Case{1.f, 440.f}, Case{1.2f, 528.f}, Case{0.5f, 220.f}}) {
        source->setPitch(c.pitch);
        source->play();
        EXPECT_NEAR(toneHz(render(0.5f).left, kRate), c.expectedHz, c.expectedHz * 0.01f)
            << "pitch " << c.pitch;
    }
}

struct SilenceCase {
    const char* name;
    std::function<void(AudioSystem&, AudioSource&, SceneObject&)> apply;
};

class SilenceTest : public LoopbackTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTest, IsSilentWhileTheAudibleControlIsNot) {
    source->play();
    // The one-shot lasts 2 s while the two renders use about 0.5 s, so it can't have run out by
    // itself. Each case has to silence both the looped clip and the one-shot.
    source->playOneShot(sineClip(660.f, 2.f, kRate));
    EXPECT_GT(rms(render(0.2f).left), 0.1f) << "the control case must be audible";
    GetParam().apply(audio, *source, *speaker);
    const Mix m = render(0.2f);
    EXPECT_LT(rms(m.left) + rms(m.right), 1e-4f);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Audio, SilenceTest,
    ::testing::Values(
        SilenceCase{"MasterVolumeZero",
                    [](AudioSystem& a, AudioSource&, SceneObject&) { a.setMasterVolume(0.f); }},
        SilenceCase{"Paused", [](AudioSystem&, AudioSource& s, SceneObject&) { s.pause(); }},
        SilenceCase{"Muted", [](AudioSystem&, AudioSource& s, SceneObject&) { s.setMute(true); }},
        SilenceCase{"Stopped", [](AudioSystem&, AudioSource& s, SceneObject&) { s.stop(); }},
        SilenceCase{"PitchZero",
                    [](AudioSystem&, AudioSource& s, SceneObject&) { s.setPitch(0.f); }},
        SilenceCase{"ObjectDeactivated",
                    [](AudioSystem&, AudioSource&, SceneObject& o) { o.setActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopbackTest, UnPauseAndMasterVolumeBringTheSoundBack) {
    source->play();
    source->pause();
    audio.setMasterVolume(0.f);
    // Mixes once with both the pause and the zero volume in force, so the tone measured below has
    // really come back from silence.
    render(0.1f);
    source->unPause();
    audio.setMasterVolume(1.f);
    EXPECT_NEAR(toneHz(render(0.3f).left, kRate), 440.f, 5.f);
}

TEST_F(LoopbackTest, OneShotPlaysAtItsVolumeScaleOverTheSourcesOwnSound) {
    source->playOneShot(sineClip(660.f, 2.f, kRate));
    const float full = rms(render(0.3f).left);
    // Ends the first one-shot; otherwise it would still sound under the quieter one and spoil the
    // ratio.
    source->stop();
    source->playOneShot(sineClip(660.f, 2.f, kRate), 0.4f);
    EXPECT_NEAR(rms(render(0.3f).left) / full, 0.4f, 0.02f);

    // Over the source's own clip: two uncorrelated tones add in power.
    source->play();
    // The quiet one-shot is still running here. Power adds, so the level expected is sqrt(1 + 0.4
    // * 0.4), about 1.077 times full.
    const float both = rms(render(0.3f).left);
    EXPECT_NEAR(both, std::sqrt(full * full * (1.f + 0.16f)), 0.05f * full);
}

TEST_F(LoopbackTest, SpatialSourceOnTheListenersRightIsLouderOnTheRight) {
    source->spatial = true;
    // The clip is mono, which OpenAL needs in order to place a sound in space.
    speaker->setPosition({3.f, 0.f, 0.f});
    source->play();
    const Mix m = render(0.2f);
    EXPECT_GT(rms(m.right), 2.f * rms(m.left));

    // Turned around, the listener hears it on the left.
    listener->object().setEulerAngles({0.f, 180.f, 0.f});
    const Mix turned = render(0.2f);
    EXPECT_GT(rms(turned.left), 2.f * rms(turned.right));
}

}  // namespace
}  // namespace ember::testing
