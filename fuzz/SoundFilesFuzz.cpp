// libFuzzer target: the resource registry's sound files, on arbitrary bytes read both as the
// package's sound index ("media/sounds/sounds.tsv") and as a WAV file. The index never leads
// out of the package's sound folder; a WAV length is a finite, non-negative time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/Assets.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::filesystem::path package = "/package";
    const std::filesystem::path soundFolder = package / "media" / "sounds";
    for (const auto& [named, file] : app::Assets::parseSoundIndex(bytes)) {
        check(file.rfind("media/sounds/", 0) == 0);
        const std::filesystem::path where = (package / file).lexically_normal();
        const auto rel = where.lexically_relative(soundFolder);
        check(!rel.empty() && *rel.begin() != "..");
        check(named.find('\t') == std::string::npos && file.find('\t') == std::string::npos);
        check(file.find('\n') == std::string::npos);
    }

    if (const auto ms = app::Assets::wavDurationMs(bytes)) {
        check(std::isfinite(*ms) && *ms >= 0);
    }
    return 0;
}
