// Linked into the executables of sanitized builds only. The GL driver is
// unloaded when the last context ends, and LeakSanitizer, which reports at
// exit, would then see its allocations as coming from "<unknown module>":
// opening the driver's modules once more with RTLD_NODELETE keeps them mapped,
// so that the suppressions (tests/sanitizers/lsan.supp) can name them by
// module and nothing else need be suppressed.
#include <dlfcn.h>

namespace {

__attribute__((constructor)) void keep_gl_driver_loaded() {
    const char* modules[] = {
        "libEGL_mesa.so.0",
        "libGLX_mesa.so.0",
        "libglapi.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib64/dri/swrast_dri.so",
        "/usr/lib/dri/swrast_dri.so",
    };
    for (const char* m : modules)
        dlopen(m, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);  // absent ones: no matter
}

}  // namespace
