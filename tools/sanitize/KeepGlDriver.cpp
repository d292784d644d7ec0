// Linked into every executable of the sanitized build, and only there.
//
// Mesa unloads its driver when the EGL display is terminated. LeakSanitizer reports at exit, when the
// driver's code is no longer mapped, so what the driver itself never freed shows as "<unknown module>"
// and no suppression can name it; worse, a later library mapped at the same address takes the blame.
// Closing the driver is skipped here, which keeps it (and what it pulled in) mapped to the end, so that
// lsan.supp can name the driver's libraries and nothing else. Every other library closes as usual.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void* handle) noexcept {
    static const auto next = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
        std::strstr(map->l_name, "_dri.so"))
        return 0;
    return next(handle);
}
