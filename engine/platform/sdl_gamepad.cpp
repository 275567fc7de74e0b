/*
 * Turns controller events into the keys the game reads. Each pad keeps one bit per control held;
 * handle updates the bits of the pad an event names, then feed maps all pads' controls to one key
 * mask and passes only the changes to HeldKeys. Because the mask is rebuilt from the whole state,
 * two controls or two pads on one key hold it until the last lets go.
 */
#include "engine/platform/sdl_gamepad.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/sdl_keys.h"

namespace ember {

namespace {

// Each value is a bit position in Pad::controls, so there is room for 32. kNone must stay last: it
// is both the size of kKeysOfControl and the answer for a button without a binding.
enum Control : uint8_t {
    kA,
    kB,
    kX,
    kY,
    kBack,
    kStart,
    kRightShoulder,
    kPadUp,
    kPadDown,
    kPadLeft,
    kPadRight,
    kStickUp,
    kStickDown,
    kStickLeft,
    kStickRight,
    kLeftTrigger,
    kRightTrigger,
    kNone,
};

// One row per pairing: a control may press several keys, as kA does, and a key may have several
// controls, as "escape" does.
struct Binding {
    Control control;
    const char* key;
};

// The keys the game reads, by the controls that press them.
// clang-format off
constexpr Binding kBindings[] = {
    {kA, "f"}, {kA, "gamepad_a"},
    {kB, "escape"}, {kStart, "escape"}, {kBack, "escape"},
    {kX, "c"},
    {kY, "return"},
    {kRightShoulder, "space"},
    {kRightTrigger, "w"},
    {kLeftTrigger, "s"},
    {kPadUp, "up"}, {kStickUp, "up"},
    {kPadDown, "down"}, {kStickDown, "down"},
    {kPadLeft, "left"}, {kStickLeft, "left"},
    {kPadRight, "right"}, {kStickRight, "right"},
};
// clang-format on

// Each key once, in a fixed order: bit i of a key mask is kKeys[i].
constexpr std::string_view kKeys[] = {"f", "escape", "c",    "return", "space", "w",
                                      "s", "up",     "down", "left",   "right", "gamepad_a"};
static_assert(std::size(kKeys) <= 32);

// The -1 for an unknown key stops the build when a binding uses one: kKeysOfControl shifts by it
// in a constant expression, where a negative shift is an error.
constexpr int keyIndex(std::string_view key) {
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (kKeys[i] == key) return int(i);
    return -1;
}

// For each control, the mask of keys it presses.
constexpr std::array<uint32_t, kNone> kKeysOfControl = [] {
    // kA presses "f", bit 0, and "gamepad_a", bit 11, so its mask is 1 + 2048 = 2049.
    std::array<uint32_t, kNone> masks{};
    for (const Binding& b : kBindings) masks[b.control] |= 1u << keyIndex(b.key);
    return masks;
}();

// The keys held by a pad holding these controls.
uint32_t keysOf(uint32_t controls) {
    uint32_t keys = 0;
    for (int c = 0; c < kNone; ++c)
        if (controls & (1u << c)) keys |= kKeysOfControl[size_t(c)];
    return keys;
}

// Buttons without a binding, such as the left shoulder, give kNone, which handle drops before it
// shifts by the control.
Control controlOf(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return kA;
        case SDL_CONTROLLER_BUTTON_B:
            return kB;
        case SDL_CONTROLLER_BUTTON_X:
            return kX;
        case SDL_CONTROLLER_BUTTON_Y:
            return kY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return kBack;
        case SDL_CONTROLLER_BUTTON_START:
            return kStart;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return kRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kPadRight;
        default:
            return kNone;
    }
}

// Hysteresis on one direction of travel t (0 at rest, 1 at full).
void track(uint32_t& controls, Control c, float t, float press, float release) {
    const uint32_t bit = 1u << c;
    // With press 0.5 and release 0.3, a stick at 0.4 stays held after 0.6 but is not held coming
    // from rest; at 0.2 it lets go.
    const bool held = (controls & bit) ? t > release : t > press;
    if (held)
        controls |= bit;
    else
        controls &= ~bit;
}

}  // namespace

SdlGamepad::SdlGamepad(const GamepadTuning& tuning) : tuning_(tuning) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logWarning("gamepad: no game controller support (", SDL_GetError(), ")");
        return;
    }
    started_ = true;
    // SDL also announces these with an added event; open() skips a pad twice.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

SdlGamepad::~SdlGamepad() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepad::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || find(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        logWarning("gamepad: could not open ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    // The pad's state so far is not read: some report a trigger half pulled
    // until it first moves. Controls count from their first event.
    pads_.push_back({controller, id, 0});
    const char* name = SDL_GameControllerName(controller);
    logInfo("gamepad: ", name ? name : "unnamed controller", " connected");
}

SdlGamepad::Pad* SdlGamepad::find(SDL_JoystickID id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

void SdlGamepad::axis(Pad& pad, SDL_GameControllerAxis axis, int16_t value) {
    // The range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
    const float v = std::max(float(value) / 32767.f, -1.f);
    const float press = tuning_.stickPress, release = tuning_.stickRelease;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // Each direction gets the travel with its own sign, so a jump from full left to full
            // right in one event sets kStickRight and clears kStickLeft.
            track(pad.controls, kStickRight, v, press, release);
            track(pad.controls, kStickLeft, -v, press, release);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL's y grows downwards
            track(pad.controls, kStickDown, v, press, release);
            track(pad.controls, kStickUp, -v, press, release);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            track(pad.controls, kLeftTrigger, v, tuning_.triggerPress, tuning_.triggerRelease);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            track(pad.controls, kRightTrigger, v, tuning_.triggerPress, tuning_.triggerRelease);
            break;
        default:
            break;
    }
}

// True stops the caller's own handling even when the event changed nothing, as for an unknown pad
// or an unbound button. Cases that may have changed a held control break out to feed.
bool SdlGamepad::handle(const SDL_Event& e, Input& input, HeldKeys& keys) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(e.cdevice.which);  // a device index here, an instance id below
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = std::find_if(pads_.begin(), pads_.end(),
                                   [&](const Pad& p) { return p.id == e.cdevice.which; });
            // With the pad gone from pads_, feed below lets go of its keys unless another pad
            // holds them.
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->controller);
                pads_.erase(it);
                logInfo("gamepad: controller removed");
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = find(e.cbutton.which);
            const Control c = controlOf(e.cbutton.button);
            if (!pad || c == kNone) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                pad->controls |= 1u << c;
            else
                pad->controls &= ~(1u << c);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(e.caxis.which);
            if (!pad) return true;
            axis(*pad, SDL_GameControllerAxis(e.caxis.axis), e.caxis.value);
            break;
        }
        default:
            return false;
    }
    feed(input, keys);
    return true;
}

// The zeroed controls make feed report its held keys as up. A stick still pushed counts again at
// its next axis event past the press point.
void SdlGamepad::letGo(Input& input, HeldKeys& keys) {
    for (Pad& p : pads_) p.controls = 0;
    feed(input, keys);
}

// If fed_ has "f" (1) and held is now "escape" (2), changed is 3: "f" goes up and "escape" goes
// down. Keys in both masks or in neither are not reported.
void SdlGamepad::feed(Input& input, HeldKeys& keys) {
    uint32_t held = 0;
    for (const Pad& p : pads_) held |= keysOf(p.controls);
    const uint32_t changed = held ^ fed_;
    fed_ = held;
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (changed & (1u << i)) keys.set(input, KeySource::gamepad, kKeys[i], (held >> i) & 1u);
}

}  // namespace ember
