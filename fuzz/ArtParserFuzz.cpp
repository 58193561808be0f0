// Art descriptions come with downloaded machines: any bytes must be refused or accepted cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/clip/ArtParser.h"
#include "runtime/core/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = rt::ArtParser::parseText(text, "fuzz");
    (void)result;
    return 0;
}
