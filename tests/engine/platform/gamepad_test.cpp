// Gamepads play as keyboard keys: buttons, triggers and the stick press the
// game's keys with hysteresis, merge with the keyboard, and let go when the
// pad goes or focus does. Driven by SDL's virtual game controller.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/platform/sdl_gamepad.h"
#include "engine/platform/sdl_keys.h"
#include "engine/render/window_world.h"

namespace ember::testing {
namespace {

// The keys heldKeys() looks at, in the order it prints them. Expected strings must follow this
// order, not the order of pressing: "up right", never "right up".
const char* const kGameKeys[] = {"f", "escape", "c",    "return", "space", "w",
                                 "s", "up",     "down", "left",   "right"};

// A virtual pad with SDL's standard controller layout: button i is
// SDL_GameControllerButton i and axis i is SDL_GameControllerAxis i.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;

    static std::unique_ptr<VirtualPad> attach() {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. Callers get null and must assert on it themselves.
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return nullptr;
        EXPECT_TRUE(SDL_IsGameController(index));
        auto pad = std::make_unique<VirtualPad>();
        pad->joystick = SDL_JoystickOpen(index);
        return pad;
    }
    ~VirtualPad() {
        // Detaching needs a device index, and indices shift as pads come and go. The instance id
        // stays the same, so the index is looked up from it at this moment.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joystick);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // t in -1..1 for a stick, 0..1 for a trigger (SDL maps the virtual
    // axis' full range onto a trigger's travel).
    void axis(SDL_GameControllerAxis a, float t) {
        const bool trigger =
            a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        // A trigger spreads 0..1 over the whole signed range: 0 gives -32768 and 1 gives 32767. A
        // stick is centred on 0: -1 gives -32767 and 0.8 about 26213.
        const float raw = trigger ? t * 65535.f - 32768.f : t * 32767.f;
        SDL_JoystickSetVirtualAxis(joystick, a, Sint16(raw));
    }
    // A raw value of 0 is the middle of an axis, which on a trigger reads as half pulled. Writing
    // travel 0 sends triggers to -32768 instead, so a new pad needs this before a test reads its
    // keys.
    void rest() {
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) axis(SDL_GameControllerAxis(a), 0.f);
    }
};

class Gamepad : public ::testing::Test {
  protected:
    // The first frame() lets the gamepad code take up the attached pad, and the second delivers
    // the rest position. Tests therefore begin with one open pad and no control pressed.
    void SetUp() override {
        // Without a focused window SDL would drop pad events.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        gamepad = std::make_unique<SdlGamepad>();
        pads.push_back(VirtualPad::attach());
        ASSERT_TRUE(pads[0]);
        frame();
        ASSERT_EQ(gamepad->padCount(), 1);
        pads[0]->rest();
        frame();
    }
    void TearDown() override {
        // The pads' destructors detach and close SDL joysticks, so they must run while the
        // subsystem is still up.
        pads.clear();
        gamepad.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    // One game frame in small. beginFrame comes before the events, so the key edges those events
    // cause can still be read after frame() returns, until the next call. Changes to a virtual pad
    // reach input only through here.
    void frame() {
        input.beginFrame();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) gamepad->handle(e, input, keys);
    }
    // Joins the held keys with single spaces, and gives an empty string when none is held.
    // Comparing the whole string also catches keys that should not be pressed. A key outside
    // kGameKeys, such as "gamepad_a", does not show up.
    std::string heldKeys() const {
        std::string held;
        for (const char* k : kGameKeys)
            if (input.key(k)) held += held.empty() ? k : std::string(" ") + k;
        return held;
    }
    VirtualPad& pad() { return *pads[0]; }

    // Both outlive a replaced SdlGamepad, and HeldKeys is also where tests act as the keyboard,
    // through keys.set.
    Input input;
    HeldKeys keys;
    std::unique_ptr<SdlGamepad> gamepad;
    // Index 0 is what pad() returns. Erasing the first entry unplugs that pad and makes the next
    // one pad().
    std::vector<std::unique_ptr<VirtualPad>> pads;
};

struct ButtonCase {
    SDL_GameControllerButton button;
    const char* key;  // empty: presses nothing
};

// GoogleTest finds this overload by argument type and uses it to show the parameter when a case
// fails.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << SDL_GameControllerGetStringForButton(c.button) << " -> \"" << c.key << '"';
}

class GamepadButtons : public Gamepad, public ::testing::WithParamInterface<ButtonCase> {};

// One body serves mapped and unmapped buttons. For an empty key, *c.key is 0, so the test demands
// that no game key is held and no edge is reported.
TEST_P(GamepadButtons, PressTheirKeyOnly) {
    const ButtonCase& c = GetParam();
    pad().button(c.button, true);
    frame();
    EXPECT_EQ(heldKeys(), c.key);
    EXPECT_EQ(input.keyDown(c.key), *c.key != 0);
    pad().button(c.button, false);
    frame();
    EXPECT_EQ(heldKeys(), "");
    EXPECT_EQ(input.keyUp(c.key), *c.key != 0);
}

INSTANTIATE_TEST_SUITE_P(Platform, GamepadButtons,
                         ::testing::Values(ButtonCase{SDL_CONTROLLER_BUTTON_A, "f"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_B, "escape"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_START, "escape"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_BACK, "escape"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_X, "c"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_Y, "return"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "space"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_GUIDE, ""},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ""},
                                           ButtonCase{SDL_CONTROLLER_BUTTON_RIGHTSTICK, ""}),
                         [](const auto& info) {
                             // GoogleTest needs test name suffixes that are unique and made of
                             // letters, digits or underscores. SDL's button names meet both,
                             // whereas the keys would not: "escape" occurs three times.
                             return std::string(
                                 SDL_GameControllerGetStringForButton(info.param.button));
                         });

struct AxisCase {
    SDL_GameControllerAxis axis;
    float sign;  // the direction of travel that presses the key
    const char* key;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << (c.sign > 0.f ? "+" : "-") << SDL_GameControllerGetStringForAxis(c.axis) << " -> \""
        << c.key << '"';
}

class GamepadAxes : public Gamepad, public ::testing::WithParamInterface<AxisCase> {};

// Down only past the press point, up only back under the release point.
TEST_P(GamepadAxes, PressPastThresholdWithHysteresis) {
    // State carries over from step to step, so the order of the table matters: each row's
    // expectation depends on whether the rows before it left the key down.
    const AxisCase& c = GetParam();
    // The thresholds come from the default tuning, so the steps move along when it is changed. The
    // 0.05 margins need a gap between the two points that is wider than that.
    const GamepadTuning tuning;
    const bool trigger =
        c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    const float press = trigger ? tuning.triggerPress : tuning.stickPress;
    const float release = trigger ? tuning.triggerRelease : tuning.stickRelease;
    struct Step {
        float travel;
        bool held;
        // True when the key went down or up in this step; held tells which of the two it was.
        bool edge;
    };
    // With a press point of 0.5 and a release point of 0.3, say, travel 0.45 leaves a resting key
    // up, yet 0.4 on the way back keeps a pressed key down. Only 0.25 lets it go, after which 0.45
    // is again too little. The last two rows jump from end to end, where each jump must still give
    // one edge.
    const Step steps[] = {
        {release - 0.05f, false, false},
        {press - 0.05f, false, false},
        {press + 0.05f, true, true},
        {1.f, true, false},
        {(press + release) / 2.f, true, false},
        {release - 0.05f, false, true},
        {press - 0.05f, false, false},
        {1.f, true, true},
        {0.f, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "travel " << s.travel);
        // The sign picks the half of the axis under test, so the table can speak of travel from
        // rest alone.
        pad().axis(c.axis, c.sign * s.travel);
        frame();
        EXPECT_EQ(heldKeys(), s.held ? c.key : "");
        EXPECT_EQ(input.keyDown(c.key) || input.keyUp(c.key), s.edge);
    }
}

// SDL's vertical stick axis grows downwards, so -1 is "up". Each key occurs once here, which lets
// it serve as the test name.
INSTANTIATE_TEST_SUITE_P(Platform, GamepadAxes,
                         ::testing::Values(AxisCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f, "w"},
                                           AxisCase{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f, "s"},
                                           AxisCase{SDL_CONTROLLER_AXIS_LEFTY, -1.f, "up"},
                                           AxisCase{SDL_CONTROLLER_AXIS_LEFTY, 1.f, "down"},
                                           AxisCase{SDL_CONTROLLER_AXIS_LEFTX, -1.f, "left"},
                                           AxisCase{SDL_CONTROLLER_AXIS_LEFTX, 1.f, "right"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(Gamepad, StickDiagonalHoldsTwoArrowsAndRightStickNone) {
    // Both axes move within one frame, and each must press its own arrow without cancelling the
    // other.
    pad().axis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f);
    pad().axis(SDL_CONTROLLER_AXIS_LEFTY, -0.8f);
    pad().axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.f);
    pad().axis(SDL_CONTROLLER_AXIS_RIGHTY, 1.f);
    frame();
    EXPECT_EQ(heldKeys(), "up right");
}

// A key two controls or two devices hold stays held, with one down edge,
// until the last lets go.
TEST_F(Gamepad, KeysHeldTwiceWaitForTheLastToLetGo) {
    // Plays the keyboard by going straight to the shared key state, so the edge can be read
    // without a frame() first.
    keys.set(input, KeySource::keyboard, "f", true);
    EXPECT_TRUE(input.keyDown("f"));
    // Clears the keyboard's down edge. Without this, the check after the pad's press could not
    // tell an old edge from a wrong second one.
    frame();
    pad().button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_FALSE(input.keyDown("f"));
    // The keyboard lets go while the pad still holds A, so the key stays held and reports no up
    // edge until the button is released too.
    keys.set(input, KeySource::keyboard, "f", false);
    EXPECT_TRUE(input.key("f"));
    EXPECT_FALSE(input.keyUp("f"));
    pad().button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_TRUE(input.keyUp("f"));

    // The same rule within one pad: D-pad and stick both hold "left", and releasing the D-pad
    // leaves the stick's hold in place.
    pad().button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad().axis(SDL_CONTROLLER_AXIS_LEFTX, -1.f);
    frame();
    pad().button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    frame();
    EXPECT_TRUE(input.key("left"));
    pad().axis(SDL_CONTROLLER_AXIS_LEFTX, 0.f);
    frame();
    EXPECT_TRUE(input.keyUp("left"));
}

TEST_F(Gamepad, AHoldsFireAndAKeyOfItsOwnForMenus) {
    pad().button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_TRUE(input.keyDown("f"));
    // A press gives two keys at once, so menus can tell the A button from the F key, which gives
    // "f" alone.
    EXPECT_TRUE(input.keyDown("gamepad_a"));
    pad().button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_TRUE(input.keyUp("gamepad_a"));
}

TEST_F(Gamepad, RemovingAPadLetsGoOfWhatItHeld) {
    pads.push_back(VirtualPad::attach());
    frame();
    ASSERT_EQ(gamepad->padCount(), 2);
    // A second pad needs its own rest position; its triggers would otherwise read as half pulled
    // and hold "w" and "s".
    pads[1]->rest();
    pads[1]->button(SDL_CONTROLLER_BUTTON_A, true);
    pad().button(SDL_CONTROLLER_BUTTON_A, true);
    pad().axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
    pad().axis(SDL_CONTROLLER_AXIS_LEFTX, -1.f);
    frame();
    EXPECT_EQ(heldKeys(), "f w left");
    // Erasing runs the destructor, which detaches the device. The next frame() must then release
    // "w" and "left", which only this pad held, but not "f".
    pads.erase(pads.begin());  // the other pad still holds A
    frame();
    EXPECT_EQ(gamepad->padCount(), 1);
    EXPECT_EQ(heldKeys(), "f");
    EXPECT_TRUE(input.keyUp("w"));
    EXPECT_TRUE(input.keyUp("left"));
    pads.clear();
    frame();
    EXPECT_EQ(gamepad->padCount(), 0);
    EXPECT_TRUE(input.keyUp("f"));
}

TEST_F(Gamepad, LettingGoReleasesUntilPressedAgain) {
    pad().button(SDL_CONTROLLER_BUTTON_A, true);
    pad().axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f);
    frame();
    // Called between frames with the controls still pressed: the up edges appear at once, without
    // an SDL event.
    gamepad->letGo(input, keys);
    EXPECT_TRUE(input.keyUp("f"));
    EXPECT_TRUE(input.keyUp("s"));
    // The real release comes after the key was already let go, so it must not report a second up
    // edge. The next press works as usual.
    pad().button(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_FALSE(input.keyUp("f"));
    pad().button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_TRUE(input.keyDown("f"));
}

TEST_F(Gamepad, PadsPresentAtStartOpenOnce) {
    // The new object is built before the old one is destroyed. It has to find the connected pad on
    // its own, as no event has been handled when the count is read.
    gamepad = std::make_unique<SdlGamepad>();
    EXPECT_EQ(gamepad->padCount(), 1);
    frame();  // SDL announces the pad too
    EXPECT_EQ(gamepad->padCount(), 1);
    pad().button(SDL_CONTROLLER_BUTTON_X, true);
    frame();
    EXPECT_TRUE(input.keyDown("c"));
}

// Through the window backend: pad and keyboard reach Input as one key, and
// losing focus lets go of both.
TEST(GamepadWindow, MergesWithKeyboardAndLetsGoOnFocusLoss) {
    // Set before the window world starts SDL, as the fixture does, so pad events arrive without
    // window focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    auto world = makeWindowWorld(64, 48, &error);
    ASSERT_TRUE(world) << error;
    auto pad = VirtualPad::attach();
    ASSERT_TRUE(pad);
    // Gives the backend a frame to open the pad before its controls are set.
    world->frame();
    pad->rest();
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    world->frame();
    // Refers into the world, so it must not be used after world.reset().
    const Input& input = world->input();
    EXPECT_TRUE(input.keyDown("f"));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_f;
    key.key.keysym.scancode = SDL_SCANCODE_F;
    // The key press is queued before the next frame reads the pad's release. The keyboard thus
    // already holds "f" when the pad lets go, and the key passes over without an up edge.
    SDL_PushEvent(&key);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    world->frame();
    EXPECT_TRUE(input.key("f"));
    EXPECT_FALSE(input.keyUp("f"));

    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
    world->frame();
    EXPECT_TRUE(input.key("w"));
    // By now the keyboard holds "f" and the pad holds "w", so the two up edges below show that
    // losing focus releases both sources. The event is pushed by hand, as the window need not
    // really have focus.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    world->frame();
    EXPECT_TRUE(input.keyUp("f"));
    EXPECT_TRUE(input.keyUp("w"));
    // The pad's destructor calls SDL's joystick functions, so it goes before the world that runs
    // SDL.
    pad.reset();
    world.reset();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
}  // namespace ember::testing
