/*
 * Opens libcurl at run time and fills a table of its function pointers. load() looks the name up
 * in a process-wide map and calls loadNow() only for a name not seen before; failures are stored
 * as well as successes. A caller gets the table only if opening, symbol lookup and global
 * initialisation all succeeded.
 */
#include "runtime/net/CurlLibrary.h"

#include <dlfcn.h>

#include <map>

namespace rt {

namespace {

struct Loaded {
    CurlLibrary functions;
    std::string error;  // empty when loaded
};

Loaded loadNow(const std::string& soname) {
    Loaded out;
    // RTLD_NOW resolves the library's own symbols here, so a broken installation fails at this
    // call instead of in the middle of a request. RTLD_LOCAL keeps its symbols from satisfying
    // other libraries.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        out.error = "libcurl cannot be loaded: " + (why ? std::string(why) : soname);
        return out;
    }
// Looks up one function, so url becomes curl_url. After the first miss the remaining lookups do
// nothing, and the error names that first one.
#define TOLVANE_CURL_RESOLVE(name)                                                    \
    if (out.error.empty()) {                                                          \
        void* fn = dlsym(handle, "curl_" #name);                                      \
        if (fn == nullptr) out.error = soname + " has no curl_" #name;                \
        else out.functions.name = reinterpret_cast<decltype(out.functions.name)>(fn); \
    }
    TOLVANE_CURL_FUNCTIONS(TOLVANE_CURL_RESOLVE)
#undef TOLVANE_CURL_RESOLVE
    if (!out.error.empty()) {
        // Pointers already found would dangle once the library is closed.
        out.functions = CurlLibrary{};
        dlclose(handle);  // not libcurl: nothing of it ran
        return out;
    }
    const CURLcode init = out.functions.global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) out.error = "libcurl cannot be initialised (code " + std::to_string(init) + ")";
    // From here the handle stays open for the process: libcurl and the TLS library below it keep
    // process-wide state.
    return out;
}

std::map<std::string, Loaded>& slots() {
    static std::map<std::string, Loaded> loaded;
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(const std::string& soname, std::string* error) {
    auto& all = slots();
    auto it = all.find(soname);
    // Entries are not erased and a std::map does not move its nodes, so the returned pointer stays
    // valid while other libraries are added.
    if (it == all.end()) it = all.emplace(soname, loadNow(soname)).first;
    if (!it->second.error.empty()) {
        if (error) *error = it->second.error;
        return nullptr;
    }
    return &it->second.functions;
}

// Only looks: it does not load, and a failed attempt counts as not loaded.
bool CurlLibrary::loaded(const std::string& soname) {
    const auto it = slots().find(soname);
    return it != slots().end() && it->second.error.empty();
}

}  // namespace rt
