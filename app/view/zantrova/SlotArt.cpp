/*
 * Reads the image atlas and the art descriptions into a clip library, in the order of files().
 * load reads the descriptions at once, while start reads only the host's and defers the others to
 * the library. Both run through read, which goes on after a failure so that one call can report
 * several problems.
 */
#include "app/view/zantrova/SlotArt.h"

#include <algorithm>

#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Trace.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/render/ResourceDefaults.h"

namespace app {

const std::vector<std::string>& SlotArt::files() {
    // Each machine's screens and bonus files come before its own, whose root uses them.
    static const std::vector<std::string> f = {
        "slots_common.json",  "quiblo_buttons.json", "ostravin_bonus.json", "ostravin.json",
        "screens_pd.json",    "pellidor_bonus.json", "pellidor.json",       "screens_bb.json",
        "bramblo_bonus.json", "bramblo.json",        "screens_vc.json",     "vorrick_bonus.json",
        "vorrick.json",       "screens_tz.json",     "tazzeli_bonus.json",  "tazzeli.json"};
    return f;
}

bool SlotArt::optional(const std::string& file) {
    // A machine whose games have no art of their own yet draws plain screens from its own file.
    static const std::vector<std::string> f = {"pellidor_bonus.json", "bramblo_bonus.json", "vorrick_bonus.json",
                                               "tazzeli_bonus.json"};
    return std::find(f.begin(), f.end(), file) != f.end();
}

bool SlotArt::forHost(const std::string& file) { return file == "slots_common.json" || file == "quiblo_buttons.json"; }

namespace {

enum class Reading { Now, HostNow };

// errors may be null; problems then show only as trace warnings. Messages are appended, so what
// the list already holds stays.
bool read(rt::ClipLibrary& library, const std::filesystem::path& directory, std::vector<std::string>* errors,
          const std::filesystem::path& resourceDir, Reading reading) {
    bool ok = true;
    const std::filesystem::path resources = resourceDir.empty() ? rt::ResourceDefaults::resourceDir() : resourceDir;
    // A failed atlas does not clear ok by itself. The result turns false only through a
    // description that is refused or missing.
    std::string atlasError;
    if (auto atlas = rt::TextureAtlas::fromFiles((resources / SlotArt::ATLAS).string(), &atlasError)) {
        library.images().addAtlas("slots0", std::move(atlas));
    } else {
        // The descriptions that name images are refused below, each with its unknown image.
        rt::traceWarning("slots", "image atlas: " + atlasError);
        if (errors) errors->push_back("image atlas: " + atlasError);
    }
    for (const std::string& name : SlotArt::files()) {
        // With an error code exists does not throw, and a path that cannot be examined counts as
        // absent.
        std::error_code absent;
        const bool exists = std::filesystem::exists(directory / name, absent);
        // Only absence is forgiven: an optional file that exists is read or deferred like the
        // others, and a refusal on reading it counts as a failure.
        if (SlotArt::optional(name) && !exists) continue;
        if (reading == Reading::HostNow && !SlotArt::forHost(name)) {
            if (exists) {
                library.defer(directory / name);
                continue;
            }
            // A deferred file is not opened here, so its absence is reported now. If ostravin.json
            // is absent, start adds "ostravin.json: missing", goes on with the next file and
            // returns false at the end.
            ok = false;
            rt::traceWarning("slots", "art " + name + " missing");
            if (errors) errors->push_back(name + ": missing");
            continue;
        }
        const auto r = library.loadFile(directory / name);
        if (!r.ok) {
            ok = false;
            rt::traceWarning("slots", "art " + name + " refused");
            if (errors) errors->insert(errors->end(), r.errors.begin(), r.errors.end());
        }
    }
    return ok;
}

}  // namespace

bool SlotArt::load(rt::ClipLibrary& library, const std::filesystem::path& directory, std::vector<std::string>* errors,
                   const std::filesystem::path& resourceDir) {
    return read(library, directory, errors, resourceDir, Reading::Now);
}

bool SlotArt::start(rt::ClipLibrary& library, const std::filesystem::path& directory, std::vector<std::string>* errors,
                    const std::filesystem::path& resourceDir) {
    return read(library, directory, errors, resourceDir, Reading::HostNow);
}

}  // namespace app
