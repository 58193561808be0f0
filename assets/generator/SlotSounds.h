#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace assetgen {

// The sound files the machines' art descriptions name. Every sound an art file declares must
// have a recipe row (file, kind, frequency, step) in the table, and every row must be named by
// some art file; the sound is made as long as the art says it plays. Anything else is a fault
// of the build, reported on stderr.
class SlotSounds {
public:
    struct Named {
        int ms = 0;
        std::string by;  // the art file that names it first, for messages
    };

    // The files that the art files of the folder name ("sounds/ot/reel_stop.wav"), with their
    // lengths; nothing when a file cannot be read, a sound has no usable file or length, or two
    // art files give one file two lengths.
    static std::optional<std::map<std::string, Named>> named(const std::filesystem::path& artDir);

    // Writes every named sound below outDir; false (and why) on any fault.
    static bool make(const std::filesystem::path& table, const std::filesystem::path& artDir,
                     const std::filesystem::path& outDir);
};

}  // namespace assetgen
