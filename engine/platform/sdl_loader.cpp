// SDL is opened the first time the game asks it for something (a window, a
// data folder), not when the process starts. With the X11, Wayland, PulseAudio
// and ALSA libraries it pulls in it is about forty shared objects to map and
// relocate, which a headless run never uses.
//
// The executable is not linked against SDL: the functions the engine calls
// are defined here and hand over to SDL's own, looked up once. Without SDL on
// the machine they fail as SDL does when it cannot start, and `SDL_GetError`
// says why.
#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace ember {
namespace {

// Either handle is set and problem is empty, or handle is null and problem holds the text that
// SDL_GetError gives out.
struct SdlLibrary {
    void* handle = nullptr;
    std::string problem;
};

// The static runs the lambda on the first call and keeps its result, good or bad, so a failed load
// is not tried again. Threads arriving together wait for the one that is loading.
const SdlLibrary& sdlLibrary() {
    static const SdlLibrary library = [] {
        SdlLibrary out;
        // RTLD_NOW resolves SDL's function references here, so a missing one fails the load with a
        // reason instead of ending the process at a later call. RTLD_LOCAL keeps SDL's names out
        // of other libraries' symbol searches.
        out.handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!out.handle) {
            // Reading dlerror clears its message, so it is read once and kept. The null check is
            // needed because a std::string cannot be built from a null pointer.
            const char* why = dlerror();
            out.problem = std::string("cannot load SDL: ") + (why ? why : "unknown error");
        }
        return out;
    }();
    return library;
}

// Null when the library did not load and also when it lacks the name, so callers have one test to
// make. Searching through the handle finds SDL's function, not the wrapper of the same name below.
template <class Function>
Function sdlFunction(const char* name) {
    void* handle = sdlLibrary().handle;
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

}  // namespace
}  // namespace ember

// The body of a wrapper. decltype takes the pointer type from SDL.h's own declaration, and #name
// makes the lookup string from the same token, so the two cannot drift apart. Each expansion has
// its own static: one lookup per function, with a null result kept too. A void wrapper passes
// void() as failed, which a void function may return.
#define EMBER_SDL_CALL(name, failed, ...)                                \
    static const auto real = ember::sdlFunction<decltype(&name)>(#name); \
    if (!real) return failed;                                            \
    return real(__VA_ARGS__)

extern "C" {

int SDL_InitSubSystem(Uint32 flags) {
    EMBER_SDL_CALL(SDL_InitSubSystem, -1, flags);
}

void SDL_QuitSubSystem(Uint32 flags) {
    EMBER_SDL_CALL(SDL_QuitSubSystem, void(), flags);
}

// The fallback points into the static library record, which does not change once built, so callers
// must not free it.
const char* SDL_GetError(void) {
    static const auto real = ember::sdlFunction<decltype(&SDL_GetError)>("SDL_GetError");
    if (!real) return ember::sdlLibrary().problem.c_str();
    return real();
}

SDL_bool SDL_SetHint(const char* name, const char* value) {
    EMBER_SDL_CALL(SDL_SetHint, SDL_FALSE, name, value);
}

const char* SDL_GetHint(const char* name) {
    EMBER_SDL_CALL(SDL_GetHint, nullptr, name);
}

const char* SDL_GetCurrentVideoDriver(void) {
    EMBER_SDL_CALL(SDL_GetCurrentVideoDriver, nullptr);
}

void SDL_free(void* mem) {
    EMBER_SDL_CALL(SDL_free, void(), mem);
}

char* SDL_GetBasePath(void) {
    EMBER_SDL_CALL(SDL_GetBasePath, nullptr);
}

char* SDL_GetPrefPath(const char* org, const char* app) {
    EMBER_SDL_CALL(SDL_GetPrefPath, nullptr, org, app);
}

int SDL_OpenURL(const char* url) {
    EMBER_SDL_CALL(SDL_OpenURL, -1, url);
}

void SDL_Delay(Uint32 ms) {
    EMBER_SDL_CALL(SDL_Delay, void(), ms);
}

Uint64 SDL_GetPerformanceCounter(void) {
    EMBER_SDL_CALL(SDL_GetPerformanceCounter, 0);
}

// Falls back to 1, not 0, because counter differences are divided by it: with the counter's own
// fallback, elapsed time is (0 - 0) / 1 = 0.
Uint64 SDL_GetPerformanceFrequency(void) {
    EMBER_SDL_CALL(SDL_GetPerformanceFrequency, 1);
}

void SDL_DisableScreenSaver(void) {
    EMBER_SDL_CALL(SDL_DisableScreenSaver, void());
}

void SDL_EnableScreenSaver(void) {
    EMBER_SDL_CALL(SDL_EnableScreenSaver, void());
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    EMBER_SDL_CALL(SDL_CreateWindow, nullptr, title, x, y, w, h, flags);
}

void SDL_DestroyWindow(SDL_Window* window) {
    EMBER_SDL_CALL(SDL_DestroyWindow, void(), window);
}

Uint32 SDL_GetWindowFlags(SDL_Window* window) {
    EMBER_SDL_CALL(SDL_GetWindowFlags, 0, window);
}

// Without SDL, w and h keep whatever the caller put in them.
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    EMBER_SDL_CALL(SDL_GetWindowSize, void(), window, w, h);
}

int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    EMBER_SDL_CALL(SDL_SetWindowFullscreen, -1, window, flags);
}

int SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
    EMBER_SDL_CALL(SDL_GL_SetAttribute, -1, attr, value);
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    EMBER_SDL_CALL(SDL_GL_CreateContext, nullptr, window);
}

void SDL_GL_DeleteContext(SDL_GLContext context) {
    EMBER_SDL_CALL(SDL_GL_DeleteContext, void(), context);
}

int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    EMBER_SDL_CALL(SDL_GL_MakeCurrent, -1, window, context);
}

int SDL_GL_SetSwapInterval(int interval) {
    EMBER_SDL_CALL(SDL_GL_SetSwapInterval, -1, interval);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    EMBER_SDL_CALL(SDL_GL_SwapWindow, void(), window);
}

void SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    EMBER_SDL_CALL(SDL_GL_GetDrawableSize, void(), window, w, h);
}

// The fallback 0 means no event is waiting, so a polling loop ends at once.
int SDL_PollEvent(SDL_Event* event) {
    EMBER_SDL_CALL(SDL_PollEvent, 0, event);
}

int SDL_NumJoysticks(void) {
    EMBER_SDL_CALL(SDL_NumJoysticks, 0);
}

SDL_bool SDL_IsGameController(int index) {
    EMBER_SDL_CALL(SDL_IsGameController, SDL_FALSE, index);
}

SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int index) {
    EMBER_SDL_CALL(SDL_JoystickGetDeviceInstanceID, -1, index);
}

SDL_GameController* SDL_GameControllerOpen(int index) {
    EMBER_SDL_CALL(SDL_GameControllerOpen, nullptr, index);
}

void SDL_GameControllerClose(SDL_GameController* controller) {
    EMBER_SDL_CALL(SDL_GameControllerClose, void(), controller);
}

const char* SDL_GameControllerName(SDL_GameController* controller) {
    EMBER_SDL_CALL(SDL_GameControllerName, nullptr, controller);
}

int SDL_NumSensors(void) {
    EMBER_SDL_CALL(SDL_NumSensors, 0);
}

SDL_SensorType SDL_SensorGetDeviceType(int index) {
    EMBER_SDL_CALL(SDL_SensorGetDeviceType, SDL_SENSOR_INVALID, index);
}

SDL_Sensor* SDL_SensorOpen(int index) {
    EMBER_SDL_CALL(SDL_SensorOpen, nullptr, index);
}

void SDL_SensorClose(SDL_Sensor* sensor) {
    EMBER_SDL_CALL(SDL_SensorClose, void(), sensor);
}

SDL_SensorID SDL_SensorGetInstanceID(SDL_Sensor* sensor) {
    EMBER_SDL_CALL(SDL_SensorGetInstanceID, -1, sensor);
}

}  // extern "C"
