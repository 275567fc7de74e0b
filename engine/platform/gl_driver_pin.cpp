#include "engine/platform/gl_driver_pin.h"

#ifdef EMBER_GL_DRIVER_TO_PIN
#include <dlfcn.h>
#endif

namespace ember {

void pinGlDriverForLeakChecks() {
#ifdef EMBER_GL_DRIVER_TO_PIN
    static const bool pinned = [] {
        // The driver itself, and the EGL vendor library that loads it (the
        // offscreen video driver goes through EGL).
        const bool driver = dlopen(EMBER_GL_DRIVER_TO_PIN, RTLD_NOW | RTLD_NODELETE) != nullptr;
        const bool vendor = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE) != nullptr;
        return driver && vendor;
    }();
    (void)pinned;
#endif
}

}  // namespace ember
