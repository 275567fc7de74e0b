// The window backend: SDL events reach Input by name and pointer id, focus
// loss lets go of held input, closing ends the run, tilt is emulated on a
// desktop, and a missing display or GL names what is missing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/app_services.h"
#include "window_world.h"

namespace ember::testing {
namespace {

// SDL copies the event into its queue, so the local may go away afterwards. A result of 1 means
// queued; 0 would mean an event filter dropped it. The assertion leaves only this helper, so the
// calling test goes on after a failure.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The pressed state follows from the type, so the two can't disagree. Fields not set here stay
// zero.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, which comes
// in pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Gives each test its own small window world. A fatal failure in SetUp makes gtest skip the test
// body, so the tests use world without checking it again.
class WindowBackend : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        world = makeWindowWorld(64, 48, &error);
        ASSERT_TRUE(world) << error;
        // Opening a window queues events of its own, focus changes among them. Dropping them
        // leaves the first frame with nothing but what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    Input& input() { return world->input(); }
    std::unique_ptr<World> world;
};

struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode code;
    const char* name;
};

class WindowKeys : public WindowBackend, public ::testing::WithParamInterface<KeyCase> {};

// Press and release go in separate frames, because keyDown and keyUp are checked in the frame
// where the change arrives, while key tells whether it is still held.
TEST_P(WindowKeys, ArriveByName) {
    push(keyEvent(SDL_KEYDOWN, GetParam().sym, GetParam().code));
    world->frame();
    EXPECT_TRUE(input().keyDown(GetParam().name));
    push(keyEvent(SDL_KEYUP, GetParam().sym, GetParam().code));
    world->frame();
    EXPECT_TRUE(input().keyUp(GetParam().name));
    EXPECT_FALSE(input().key(GetParam().name));
}

// The Android back key shares the name "escape" with the Escape key, so two different key codes
// lead to one name.
INSTANTIATE_TEST_SUITE_P(Render, WindowKeys,
                         ::testing::Values(KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "escape"},
                                           KeyCase{SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, "escape"},
                                           KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, "space"},
                                           KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, "return"},
                                           KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, "left"},
                                           KeyCase{SDLK_q, SDL_SCANCODE_Q, "q"},
                                           KeyCase{SDLK_7, SDL_SCANCODE_7, "7"}));

TEST_F(WindowBackend, MouseIsPointerZeroAndRightDragTilts) {
    world->frame();
    // Taken after a frame without input; the end of the test compares against it exactly.
    const Vec3 rest = input().acceleration();
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    world->frame();
    ASSERT_EQ(input().pointerEvents().size(), 1u);
    EXPECT_EQ(input().pointerEvents()[0].id, 0);
    EXPECT_EQ(input().pointerEvents()[0].position, Vec2(10.f, 20.f));
    EXPECT_TRUE(input().pointerHeld(0));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 20));
    world->frame();
    EXPECT_FALSE(input().pointerHeld(0));

    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 30));
    // From x = 30 to x = 230 the drag is 200 pixels, wider than the 64 pixel window. That works
    // because the event is made by hand and not tied to a real cursor.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 230;  // a full drag to the right
    move.motion.y = 30;
    push(move);
    world->frame();
    // The right button only tilts: neither its press nor the drag may show up as a pointer.
    EXPECT_TRUE(input().pointerEvents().empty());
    EXPECT_GT(input().acceleration().x, 0.6f);
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 230, 30));
    world->frame();
    EXPECT_EQ(input().acceleration(), rest);
}

// SDL's finger ids are arbitrary, so they are mapped to small numbers in order of arrival, leaving
// 0 to the mouse. Positions are scaled by the window: (0.5, 0.25) of 64 by 48 is (32, 12).
TEST_F(WindowBackend, FingersAreNumberedFromOneInWindowPixels) {
    push(finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 123456, 0.25f, 0.5f));
    world->frame();
    ASSERT_EQ(input().pointerEvents().size(), 2u);
    EXPECT_EQ(input().pointerEvents()[0].id, 1);
    EXPECT_EQ(input().pointerEvents()[0].position, Vec2(32.f, 12.f));
    EXPECT_EQ(input().pointerEvents()[1].id, 2);
    push(finger(SDL_FINGERUP, 777, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));  // takes the free number
    world->frame();
    // Event 0 is the lift of finger 777 and event 1 the new press. Both carry number 1, which is
    // free again by the time the press is handled within the same frame.
    ASSERT_EQ(input().pointerEvents().size(), 2u);
    EXPECT_EQ(input().pointerEvents()[1].id, 1);
    EXPECT_TRUE(input().pointerHeld(1));
    EXPECT_TRUE(input().pointerHeld(2));
}

// The resting tilt has length 1 with y between -0.6 and -0.2. Key i lifts y above that band, k
// drops it below, and l pushes x to the right.
TEST_F(WindowBackend, TiltKeysEmulateTheAccelerometer) {
    world->frame();
    const Vec3 rest = input().acceleration();
    EXPECT_NEAR(glm::length(rest), 1.f, 1e-5f);
    EXPECT_LT(rest.y, -0.2f);  // a phone held up: neither forward nor back
    EXPECT_GT(rest.y, -0.6f);
    push(keyEvent(SDL_KEYDOWN, SDLK_i, SDL_SCANCODE_I));
    push(keyEvent(SDL_KEYDOWN, SDLK_l, SDL_SCANCODE_L));
    world->frame();
    EXPECT_GT(input().acceleration().y, -0.2f);
    EXPECT_GT(input().acceleration().x, 0.3f);
    // The two releases and the new press share a frame, so y has to swing from one side to the
    // other and x has to return to 0 at once.
    push(keyEvent(SDL_KEYUP, SDLK_i, SDL_SCANCODE_I));
    push(keyEvent(SDL_KEYUP, SDLK_l, SDL_SCANCODE_L));
    push(keyEvent(SDL_KEYDOWN, SDLK_k, SDL_SCANCODE_K));
    world->frame();
    EXPECT_LT(input().acceleration().y, -0.6f);
    EXPECT_NEAR(input().acceleration().x, 0.f, 1e-6f);
}

// No key-up or finger-up is pushed here, so the release seen after the focus loss comes from the
// backend letting go by itself.
TEST_F(WindowBackend, LosingFocusFlagsTheFrameAndLetsGo) {
    push(keyEvent(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP));
    push(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    world->frame();
    EXPECT_FALSE(input().focusLostThisFrame);
    ASSERT_TRUE(input().key("up"));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    world->frame();
    EXPECT_TRUE(input().focusLostThisFrame);
    EXPECT_TRUE(input().keyUp("up"));
    EXPECT_FALSE(input().pointerHeld(1));
    // The flag lasts for one frame and clears without a focus-gained event.
    world->frame();
    EXPECT_FALSE(input().focusLostThisFrame);

    // Going to the background on a phone raises the same flag as losing window focus.
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    push(background);
    world->frame();
    EXPECT_TRUE(input().focusLostThisFrame);
}

TEST_F(WindowBackend, ClosingTheWindowEndsTheRun) {
    world->frame();
    EXPECT_TRUE(world->running());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    world->frame();
    EXPECT_FALSE(world->running());
}

// No frame is run between the call and the check, so the setting has to take effect immediately.
TEST_F(WindowBackend, KeepAwakeHoldsOffTheScreenSaver) {
    world->app().keepScreenAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    world->app().keepScreenAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(world->backend().windowed());
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name has to outlive this object; the string literals in the
    // cases below do.
    const char* name_;
    std::string old_;
    // Tells a variable that was not set from one set to an empty string, so the destructor knows
    // whether to restore or unset it.
    bool had_ = false;
};

struct BadPlatformCase {
    const char* variable;
    const char* value;
    const char* named;  // what the message must name
};

class WindowRefused : public ::testing::TestWithParam<BadPlatformCase> {};

TEST_P(WindowRefused, NamesWhatIsMissing) {
    // Has to come before the backend is made, as the variable is read while SDL and GL start up.
    // Its destructor puts the old value back for the tests that follow.
    ScopedEnv env(GetParam().variable, GetParam().value);
    std::string error;
    WindowOptions options;
    options.width = 32;
    options.height = 32;
    EXPECT_EQ(makeWindowBackend(options, &error), nullptr);
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    RecordProperty("message", error);
}

// The cases fail at successive stages: a driver SDL doesn't know, a driver that starts but offers
// no OpenGL, and a context whose version Mesa reports as 3.0 when 3.3 is needed.
INSTANTIATE_TEST_SUITE_P(
    Render, WindowRefused,
    ::testing::Values(BadPlatformCase{"SDL_VIDEODRIVER", "no-such-driver", "no display"},
                      BadPlatformCase{"SDL_VIDEODRIVER", "dummy", "OpenGL"},
                      BadPlatformCase{"MESA_GL_VERSION_OVERRIDE", "3.0", "3.3"}));

}  // namespace
}  // namespace ember::testing
