#include "app/view/zantrova/SlotArt.h"

#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Trace.h"

namespace app {

const std::vector<std::string>& SlotArt::files() {
    static const std::vector<std::string> f = {"slots_common.json", "quiblo_buttons.json", "ostravin.json"};
    return f;
}

bool SlotArt::load(rt::ClipLibrary& library, const std::filesystem::path& directory, std::vector<std::string>* errors) {
    bool ok = true;
    for (const std::string& name : files()) {
        const auto r = library.loadFile(directory / name);
        if (!r.ok) {
            ok = false;
            rt::traceWarning("slots", "art " + name + " refused");
            if (errors) errors->insert(errors->end(), r.errors.begin(), r.errors.end());
        }
    }
    return ok;
}

}  // namespace app
