/*
 * Exercises switching between two cameras with a fading image of the outgoing view laid over the
 * new one. Each test builds a small world with both cameras and a switcher object, triggers the
 * switch, then looks at which camera object is active, at the wipe's state and at the gui commands
 * drawn. The switch itself happens within the call, while the fade needs frames to run.
 */
#include "game/transitions/cross_fade.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "game/transitions/screen_wipe.h"
#include "game/transitions/screen_wipe_fade.h"

namespace ember {
namespace {

// The world is declared before the driver because members are built in that order and the driver
// takes the world.
struct Switcher {
    World world;
    TestDriver driver{world};
    Camera* intro = nullptr;
    Camera* chase = nullptr;
    CrossFade* fade = nullptr;
    ScreenWipe* wipe = nullptr;

    // Without the wipe, wipe stays null, which sets up the case where a switch has to be refused;
    // overlay() reads wipe and is not for that case.
    explicit Switcher(bool withWipe = true) {
        intro = &world.create("IntroCamera").add<Camera>();
        chase = &world.create("ChaseCamera").add<Camera>();
        SceneObject& switcher = world.create("CameraSwitcher");
        fade = &switcher.add<CrossFade>();
        if (withWipe) wipe = &switcher.add<ScreenWipe>();
        fade->camera1 = intro;
        fade->camera2 = chase;
    }
    bool introLive() const { return intro->object().activeSelf(); }
    bool chaseLive() const { return chase->object().activeSelf(); }
    // Finds the command drawing the wipe's texture in the current gui commands; null means no
    // image is on screen, or the wipe has no texture yet.
    const GuiCommand* overlay() {
        for (const GuiCommand& c : world.gui().commands())
            if (c.kind == GuiCommand::Kind::texture && wipe->tex && c.texture == wipe->tex)
                return &c;
        return nullptr;
    }
};

TEST(CrossFade, TriggersAlternateAndKeyAndMessageShareTheDirection) {
    Switcher s;
    s.driver.runFrames(1);
    ASSERT_TRUE(s.introLive() && s.chaseLive());

    // No frame runs between the message and the checks, so the cameras must have changed over by
    // the time it returns.
    s.fade->object().sendMessage("DoFade");
    EXPECT_FALSE(s.introLive());
    EXPECT_TRUE(s.chaseLive());
    // swap holds the direction of the next switch: false goes from camera1 to camera2, true goes
    // back.
    EXPECT_TRUE(s.fade->swap);
    EXPECT_FALSE(s.fade->inProgress);

    // Unlike the message, a key press needs frames to be noticed.
    s.driver.pressKey("space");
    s.driver.runFrames(2);
    EXPECT_TRUE(s.introLive());
    EXPECT_FALSE(s.chaseLive());
    EXPECT_FALSE(s.fade->swap);

    s.fade->DoFade();
    EXPECT_FALSE(s.introLive());
    EXPECT_TRUE(s.chaseLive());
}

TEST(CrossFade, IncomingListenerKeepsItsFlagAndOutgoingOneIsUntouched) {
    // The disabled case matters as much as the enabled one: a switch must not turn on a listener
    // that was off beforehand.
    for (bool incomingEnabled : {true, false}) {
        Switcher s;
        auto& incoming = s.chase->object().add<AudioListener>();
        auto& outgoing = s.intro->object().add<AudioListener>();
        incoming.setEnabled(incomingEnabled);
        s.fade->DoFade();
        EXPECT_EQ(incoming.enabled(), incomingEnabled);
        EXPECT_EQ(s.wipe->reEnableListener, incomingEnabled);
        EXPECT_TRUE(outgoing.enabled());
        EXPECT_FALSE(s.intro->object().activeInHierarchy());
    }
}

TEST(CrossFade, WipeRestsSwitchedOffAndOnlyOneRegisters) {
    Switcher s;
    EXPECT_FALSE(s.wipe->enabled());
    EXPECT_EQ(ScreenWipe::use(s.world), s.wipe);

    LogCapture log;
    ScreenWipe& second = s.world.create("SecondSwitcher").add<ScreenWipe>();
    EXPECT_TRUE(log.contains("Only one instance of ScreenWipe is allowed"));
    EXPECT_EQ(ScreenWipe::use(s.world), s.wipe);
    // The refused wipe stays enabled, so resting switched off belongs to the registered one.
    EXPECT_TRUE(second.enabled());

    s.fade->DoFade();
    EXPECT_FALSE(s.wipe->enabled());

    // Once the registered one is gone, the next one takes its place.
    s.world.destroy(s.wipe->object());
    s.driver.runFrames(1);
    ScreenWipe& third = s.world.create("ThirdSwitcher").add<ScreenWipe>();
    EXPECT_EQ(ScreenWipe::use(s.world), &third);
}

TEST(CrossFade, OutgoingImageFadesOverTheNewViewEvenWhilePaused) {
    Switcher s;
    s.driver.runFrames(1);
    // With game time stopped, the fade can progress on unscaled time alone.
    s.world.time().setTimeScale(0.f);
    s.fade->DoFade();
    ASSERT_TRUE(s.wipe->renderTex);
    EXPECT_EQ(s.wipe->renderTex->width(), 1280);
    EXPECT_EQ(s.wipe->renderTex->height(), 720);
    ASSERT_TRUE(s.wipe->fade()->capturing());
    // The revision serves as a marker: unchanged halfway through means the captured image was not
    // replaced, and a higher value after the fade shows the storage was released.
    const uint64_t captured = s.wipe->renderTex->revision();

    s.driver.runFrames(1);
    const GuiCommand* first = s.overlay();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect, Vec4(0.f, 0.f, 1280.f, 720.f));
    const float firstAlpha = first->colour.w;
    EXPECT_GT(firstAlpha, 0.9f);
    // The image is frozen: the capture camera drew one frame only.
    EXPECT_FALSE(s.wipe->fade()->capturing());

    s.driver.runSeconds(1.0);  // half of fadeTime
    ASSERT_NE(s.overlay(), nullptr);
    // About 1 s of a 2 s fade has passed, so alpha is near 0.5; the tolerance absorbs the extra
    // frame run earlier.
    EXPECT_NEAR(s.overlay()->colour.w, 0.5f, 0.05f);

    EXPECT_EQ(s.wipe->renderTex->revision(), captured) << "the image is still shown";

    // Brings the total to just over 2.1 s, past the end of the fade.
    s.driver.runSeconds(1.1);
    EXPECT_EQ(s.overlay(), nullptr);
    EXPECT_EQ(s.wipe->alpha(), 0.f);
    // Once faded out, the target's storage goes back until the next switch.
    EXPECT_GT(s.wipe->renderTex->revision(), captured);
    // Cameras stay as the switch left them.
    EXPECT_FALSE(s.introLive());
    EXPECT_TRUE(s.chaseLive());
}

TEST(CrossFade, MissingWipeOrCameraWarnsAndChangesNothing) {
    {
        Switcher s(false);
        LogCapture log;
        s.fade->DoFade();
        EXPECT_TRUE(log.contains("camera switch skipped"));
        // A skipped switch must leave the direction alone, or the next successful one would head
        // for the wrong camera.
        EXPECT_FALSE(s.fade->swap);
        EXPECT_TRUE(s.introLive() && s.chaseLive());
    }
    {
        Switcher s;
        s.fade->camera2 = nullptr;
        LogCapture log;
        s.fade->DoFade();
        EXPECT_TRUE(log.contains("camera switch skipped"));
        EXPECT_FALSE(s.fade->swap);
        EXPECT_TRUE(s.introLive() && s.chaseLive());
    }
}

}  // namespace
}  // namespace ember
