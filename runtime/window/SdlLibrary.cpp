/*
 * Opens the SDL2 shared library at the first request and fills a table of function pointers from
 * it. The outcome, table or error text, stays in one static slot that later requests read.
 */
#include "runtime/window/SdlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace rt {

namespace {

constexpr const char* kSoname = "libSDL2-2.0.so.0";

struct Loaded {
    SdlLibrary functions;
    std::string error;  // empty when loaded
};

Loaded loadNow() {
    Loaded out;
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        out.error = std::string("SDL2 cannot be loaded: ") + (why ? why : kSoname);
        return out;
    }
// For InitSubSystem this looks up "SDL_InitSubSystem" and casts it to the type of the member with
// that name. After the first missing symbol the rest are skipped, so the error names that one.
#define TOLVANE_SDL_RESOLVE(name)                                                     \
    if (out.error.empty()) {                                                          \
        void* fn = dlsym(handle, "SDL_" #name);                                       \
        if (fn == nullptr) out.error = "SDL2 has no SDL_" #name;                      \
        else out.functions.name = reinterpret_cast<decltype(out.functions.name)>(fn); \
    }
    TOLVANE_SDL_FUNCTIONS(TOLVANE_SDL_RESOLVE)
#undef TOLVANE_SDL_RESOLVE
    // The handle stays open for the process: SDL keeps threads and state of its own.
    return out;
}

std::optional<Loaded>& slot() {
    static std::optional<Loaded> loaded;
    return loaded;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string* error) {
    std::optional<Loaded>& s = slot();
    // A failure fills the slot too, so loading is not tried again.
    if (!s) s = loadNow();
    if (!s->error.empty()) {
        if (error) *error = s->error;
        return nullptr;
    }
    return &s->functions;
}

// Does not trigger loading: false until load has succeeded.
bool SdlLibrary::loaded() { return slot().has_value() && slot()->error.empty(); }

}  // namespace rt
