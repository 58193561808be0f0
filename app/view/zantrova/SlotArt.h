#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace rt {
class ClipLibrary;
}

namespace app {

// The art of the slot side, loaded into a clip library in the order the files build on each
// other: the shared glyphs, the host's button screen, then the machines.
class SlotArt {
public:
    static const std::vector<std::string>& files();
    // Every file from the directory; false (with every fault traced) when one is refused.
    static bool load(rt::ClipLibrary& library, const std::filesystem::path& directory,
                     std::vector<std::string>* errors = nullptr);
};

}  // namespace app
