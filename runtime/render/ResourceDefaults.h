#pragma once
#include <filesystem>

namespace rt {

// Where the build put the application's package resources and where the outline fonts that the
// vector text fields embed are found, for runs that name neither.
class ResourceDefaults {
public:
    // The generated resources of this build: the directory that holds "media/".
    static std::filesystem::path resourceDir();
    // The directory of the DejaVu outline fonts.
    static std::filesystem::path outlineFontDir();
};

}  // namespace rt
