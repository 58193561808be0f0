#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace rt {
class ClipLibrary;
}

namespace app {

// The art of the slot side, loaded into a clip library in the order the files build on each
// other: the machines' image atlas first, then the shared glyphs, the host's button screen and
// the machines.
class SlotArt {
public:
    static constexpr const char* ATLAS = "media/graphics/slots0";

    static const std::vector<std::string>& files();
    // A file that may be absent: a machine's bonus art, which its own file falls back from.
    static bool optional(const std::string& file);
    // The atlas from the resource directory (the build's own when none is given) and every file
    // from the directory; false (with every fault traced) when one is refused.
    static bool load(rt::ClipLibrary& library, const std::filesystem::path& directory,
                     std::vector<std::string>* errors = nullptr, const std::filesystem::path& resourceDir = {});
    // The files the slot host itself is built from; they come first in files().
    static bool forHost(const std::string& file);
    // As load, but only the atlas and the host's files are read now; the machines' files are
    // deferred in the library (read when loaded one by one or when a machine asks for them).
    // False when one read now is refused or a machine's file that must be there is not.
    static bool start(rt::ClipLibrary& library, const std::filesystem::path& directory,
                      std::vector<std::string>* errors = nullptr, const std::filesystem::path& resourceDir = {});
};

}  // namespace app
