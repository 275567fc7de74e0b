/*
 * Opens an SDL window with an OpenGL context and runs input, timing and display for the game
 * through it. makeWindowBackend does the set-up that can fail under a StartUp guard, then hands
 * window and context to an SdlBackend, which owns them until it is destroyed. pollEvents drains
 * SDL's queue into Input, offering each event to the tilt and gamepad helpers before handling it
 * itself, and ends by refreshing the sizes that pointer positions and layout use. present swaps
 * the buffers, waits on the frame before, and applies the frame cap.
 */
#include "engine/platform/sdl_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "engine/core/app_services.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/input.h"
#include "engine/platform/gl_driver_pin.h"
#include "engine/platform/sdl_gamepad.h"
#include "engine/platform/sdl_keys.h"
#include "engine/platform/sdl_tilt.h"
#include "engine/render/font.h"
#include "engine/render/render_surface.h"
#include "engine/render/renderer.h"

namespace ember {

namespace {
// A frame the GPU has not finished after this long is let go of anyway.
constexpr GLuint64 kFrameWaitLimitNs = 1'000'000'000;
}  // namespace

namespace {

class SdlAppServices : public AppServices {
  protected:
    void launchUrl(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) logWarning("openUrl: ", SDL_GetError());
    }
    void applyKeepAwake(bool awake) override {
        if (awake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
};

// Owns the window, the GL context and the fence of the last frame; as a RenderSurface it is also
// what attach hands to the renderer. Held keys, fingers and the mouse button are kept between
// polls so that losing focus can release them.
class SdlBackend : public Backend, public RenderSurface {
  public:
    SdlBackend(const WindowOptions& options, SDL_Window* window, SDL_GLContext context,
               std::shared_ptr<const Font> font)
        : options_(options), window_(window), context_(context), font_(std::move(font)) {
        lastTick_ = SDL_GetPerformanceCounter();
        lastPresent_ = lastTick_;
        refreshSize();
    }
    // The order matters: the helpers go while SDL still runs, the fence is deleted while its
    // context exists, and the context goes before its window. Quitting the subsystems balances the
    // SDL_InitSubSystem call in makeWindowBackend.
    ~SdlBackend() override {
        tilt_.reset();
        gamepad_.reset();
        if (frameDone_) glDeleteSync(frameDone_);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool pollEvents(Input& input) override;
    double frameSeconds() override;
    void present() override;
    bool windowed() const override { return true; }
    Vec2 screenSize() const override { return screen_; }
    void attach(World& world) override;
    std::unique_ptr<AppServices> makeAppServices() override {
        return std::make_unique<SdlAppServices>();
    }

    // Zero while minimised, unlike screenSize, which keeps the last real size.
    Vec2 drawableSize() const override { return minimised_ ? Vec2(0.f) : screen_; }
    void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }

  private:
    void refreshSize();
    Vec2 toPixels(float x, float y) const;  // window points to drawable pixels
    int fingerSlot(SDL_FingerID finger, bool claim);
    void releaseFinger(SDL_FingerID finger);
    void letGo(Input& input);
    void toggleFullscreen();

    WindowOptions options_;
    SDL_Window* window_;
    SDL_GLContext context_;
    std::shared_ptr<const Font> font_;
    std::unique_ptr<SdlTilt> tilt_ = std::make_unique<SdlTilt>();
    std::unique_ptr<SdlGamepad> gamepad_ = std::make_unique<SdlGamepad>();
    // Both start at 1 and are updated only from sizes of at least 1, so neither becomes zero.
    Vec2 screen_{1.f}, pointScale_{1.f};
    bool minimised_ = false;
    GLsync frameDone_ = nullptr;  // the GPU has finished the frame last shown
    bool mouseHeld_ = false;
    bool fullscreen_ = false;
    std::vector<SDL_FingerID> fingers_;  // slot i holds pointer id i + 1; 0 is free
    HeldKeys keys_;                      // keyboard and gamepads merged
    uint64_t lastTick_ = 0, lastPresent_ = 0;
    bool firstFrame_ = true;
};

// Compares the window size in points with the drawable size in pixels. On a high-density display a
// 1280 by 720 window may have a 2560 by 1440 drawable: pointScale_ is then 2 by 2, and toPixels
// puts a mouse at (100, 50) on pixel (200, 100).
void SdlBackend::refreshSize() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    minimised_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0 || pw < 1 || ph < 1;
    // A minimised window keeps its last size for layout.
    if (pw >= 1 && ph >= 1) screen_ = Vec2(float(pw), float(ph));
    if (w >= 1 && h >= 1 && pw >= 1 && ph >= 1)
        pointScale_ = Vec2(float(pw) / float(w), float(ph) / float(h));
}

Vec2 SdlBackend::toPixels(float x, float y) const {
    return Vec2(x, y) * pointScale_;
}

// Finds the slot of a finger, or gives it one when claim is set; -1 means unknown. Say fingers A
// and B hold slots 0 and 1: when A lifts and C lands, C takes slot 0 and pointer id 1, while B
// keeps id 2.
int SdlBackend::fingerSlot(SDL_FingerID finger, bool claim) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) return int(i);
    if (!claim) return -1;
    // The lowest free slot, as a phone numbers its pointers.
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == 0) {
            fingers_[i] = finger;
            return int(i);
        }
    }
    // No slot is free, so the list grows. It never shrinks, as removing a slot would renumber the
    // pointers behind it.
    fingers_.push_back(finger);
    return int(fingers_.size() - 1);
}

void SdlBackend::releaseFinger(SDL_FingerID finger) {
    for (auto& f : fingers_)
        if (f == finger) f = 0;
}

// Keys and pointers held when focus goes would otherwise stay held forever.
void SdlBackend::letGo(Input& input) {
    keys_.letGo(input, KeySource::keyboard);
    gamepad_->letGo(input, keys_);
    // No real event brings a position here, so the up is sent where Input last has the pointer.
    if (mouseHeld_) {
        input.addPointer({0, input.pointerPosition(0), PointerEvent::Phase::up});
        mouseHeld_ = false;
    }
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == 0) continue;
        const int id = int(i) + 1;
        input.addPointer({id, input.pointerPosition(id), PointerEvent::Phase::up});
        // With its slot emptied, later motion or lifting of this finger gets -1 from fingerSlot,
        // and pollEvents drops it.
        fingers_[i] = 0;
    }
    tilt_->reset();
}

void SdlBackend::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Returns false once the window should close, but still drains the queue, so input that came with
// the closing event is not lost.
bool SdlBackend::pollEvents(Input& input) {
    bool open = true;
    bool focusLost = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        tilt_->handle(e);
        if (gamepad_->handle(e, input, keys_)) continue;
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                focusLost = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    focusLost = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat would otherwise flip fullscreen back and forth while F11 is held.
                if (e.key.repeat) break;
                const bool down = e.type == SDL_KEYDOWN;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (down &&
                    (e.key.keysym.sym == SDLK_F11 || (alt && e.key.keysym.sym == SDLK_RETURN))) {
                    // The shortcut's press is kept from keys_, so the release that follows finds
                    // nothing held by the keyboard and changes nothing.
                    toggleFullscreen();
                    break;
                }
                const std::string name = keyName(e.key.keysym);
                if (name.empty()) break;
                keys_.set(input, KeySource::keyboard, name, down);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as fingers; SDL's mouse copies of them are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
                input.addPointer(
                    {0, toPixels(float(e.button.x), float(e.button.y)),
                     mouseHeld_ ? PointerEvent::Phase::down : PointerEvent::Phase::up});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
                input.addPointer(
                    {0, toPixels(float(e.motion.x), float(e.motion.y)), PointerEvent::Phase::move});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const bool down = e.type == SDL_FINGERDOWN;
                // Only a touch going down may claim a slot; motion and lift must find theirs.
                const int slot = fingerSlot(e.tfinger.fingerId, down);
                if (slot < 0) break;  // a finger that went down before we looked
                // SDL gives finger positions as fractions of the window, so they scale by the
                // drawable size and not through toPixels: x 0.5 on a drawable 1280 pixels wide is
                // 640.
                const Vec2 at(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y);
                const auto phase = down                     ? PointerEvent::Phase::down
                                   : e.type == SDL_FINGERUP ? PointerEvent::Phase::up
                                                            : PointerEvent::Phase::move;
                input.addPointer({slot + 1, at, phase});
                if (e.type == SDL_FINGERUP) releaseFinger(e.tfinger.fingerId);
                break;
            }
            default:
                break;
        }
    }
    // Done after the loop so that presses queued behind the focus event are released as well.
    if (focusLost) letGo(input);
    input.focusLostThisFrame = focusLost;
    input.setAcceleration(tilt_->acceleration());
    // Read on each poll instead of on resize events, which covers the fullscreen toggle too.
    refreshSize();
    return open;
}

double SdlBackend::frameSeconds() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = double(now - lastTick_) / double(SDL_GetPerformanceFrequency());
    lastTick_ = now;
    if (options_.fixedFrameTime > 0.0) return options_.fixedFrameTime;
    // The time since the constructor can include loading, so the first frame reports an ordinary
    // 1/60 s instead of one large step.
    if (firstFrame_) {
        firstFrame_ = false;
        return 1.0 / 60.0;
    }
    return seconds;
}

void SdlBackend::present() {
    if (minimised_) {
        // Nothing is shown; do not spin the processor while hidden.
        SDL_Delay(16);
    } else {
        // At most one frame in flight. Drivers that do not block in the swap
        // (llvmpipe, the offscreen driver) would otherwise let the game run
        // ahead and queue frames without limit: memory grows by the second,
        // and the game's clock drifts from what the screen shows.
        if (frameDone_) {
            // The flush bit makes sure the fence itself reaches the GPU; without it the wait could
            // run to its limit. The result is not checked: after a timeout the frame goes ahead.
            glClientWaitSync(frameDone_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitLimitNs);
            glDeleteSync(frameDone_);
        }
        SDL_GL_SwapWindow(window_);
        frameDone_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    if (options_.frameCap > 0) {
        const double frequency = double(SDL_GetPerformanceFrequency());
        // With a counter of 1,000,000,000 ticks a second and a cap of 60, budget is 16,666,666
        // ticks, about 16.67 ms.
        const uint64_t budget = uint64_t(frequency / double(options_.frameCap));
        const uint64_t due = lastPresent_ + budget;
        uint64_t now = SDL_GetPerformanceCounter();
        if (now < due) {
            // SDL_Delay takes whole milliseconds, so 5.4 ms left becomes a 5 ms sleep. Waking a
            // little early is made up below: lastPresent_ takes the due time, so the next frame is
            // still due on schedule.
            SDL_Delay(uint32_t(double(due - now) * 1000.0 / frequency));
            now = SDL_GetPerformanceCounter();
        }
        // After a long frame the cap restarts from now rather than racing to catch up.
        lastPresent_ = now > due + budget ? now : std::max(now, due);
    }
}

void SdlBackend::attach(World& world) {
    Renderer& renderer = world.subsystem<Renderer>();
    std::string error;
    if (!renderer.start(*this, font_, &error)) logError("renderer: ", error);
}

// Everything made so far is undone when a later step fails.
struct StartUp {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool video = false;
    ~StartUp() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

std::string driverName() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "none";
}

}  // namespace

// Each failing step writes its reason and returns null; from the point where s exists, its
// destructor undoes the steps already done. The font is checked first, while there is nothing to
// undo.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string* error) {
    pinGlDriverForLeakChecks();
    std::string discard;
    std::string& why = error ? *error : discard;
    std::string fontError;
    auto font = Font::defaultFont(&fontError);
    if (!font) {
        why = fontError;
        return nullptr;
    }

    // Touches stay touches and the mouse stays a mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    StartUp s;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no display: SDL video could not start (") + SDL_GetError() +
              "); run under X11 or Wayland, or set SDL_VIDEODRIVER=offscreen" +
              options.noDisplayHint;
        return nullptr;
    }
    s.video = true;
    // With no X11 or Wayland display SDL quietly falls back to its offscreen
    // driver, and the game would fly in a window nobody can see until it is
    // killed. That driver is for tests and captures, so only when asked for.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driverName() == "offscreen" || driverName() == "dummy") && !(asked && *asked)) {
        why = "no display to open a window on (no X11 or Wayland display answered)" +
              options.noDisplayHint;
        return nullptr;
    }

    // These must be set before SDL_CreateWindow, which picks the window's pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!s.window) {
        why = "no OpenGL window from the '" + driverName() + "' video driver: " + SDL_GetError() +
              " (use X11, Xvfb, or SDL_VIDEODRIVER=offscreen)";
        return nullptr;
    }
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError() +
              " (the renderer needs OpenGL 3.3 or newer)";
        return nullptr;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // epoxy packs the version as major times ten plus minor, so 4.6 is 46 and 3.3 is 33. It asks
    // the current context, hence SDL_GL_MakeCurrent first. OpenGL ES is turned down whatever its
    // version.
    const int version = epoxy_gl_version();
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        why = "OpenGL 3.3 needed, the driver offers " + std::to_string(version / 10) + "." +
              std::to_string(version % 10) + " (" + (renderer ? renderer : "unknown renderer") +
              ")";
        return nullptr;
    }
    // A driver may refuse the swap interval; that earns a log line only when vsync was asked for,
    // and start-up goes on either way.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        logInfo("window: no vsync on this driver; the frame cap paces frames");
    logInfo("window: ", driverName(), ", ", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            ", ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    auto backend = std::make_unique<SdlBackend>(options, s.window, s.context, std::move(font));
    // The backend owns these now. Left set, they would be destroyed by s on return, under the
    // backend just made.
    s.window = nullptr;
    s.context = nullptr;
    s.video = false;
    return backend;
}

}  // namespace ember
