// What the math server sends is outside input: any bytes, in reads cut anywhere, must come out
// as the same lines, each cut into a command and its arguments without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/slots/frame/MathLine.h"
#include "runtime/core/LineFramer.h"
#include "runtime/core/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        rt::setTraceSink([](rt::TraceLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    // The first byte says where the reads are cut.
    const size_t step = 1 + data[0] % 17;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    rt::LineFramer reader("math");
    std::string joined;
    for (size_t at = 0; at < text.size(); at += step) {
        reader.feed(text.substr(at, step));
        while (const auto line = reader.next()) {
            joined += *line;
            joined += '\n';
            const app::MathLine m = app::MathLine::cut(*line);
            if (m.command.size() > 4) std::abort();
            (void)app::MathLine::toWhole(m.text);
            (void)app::MathLine::fields(m.text);
            (void)app::MathLine::isWireWord(m.text);
            (void)app::MathLine::isDecimalInteger(m.text);
            (void)app::MathLine::characterCount(m.text);
        }
    }
    // No line within the bound is lost, split or joined with another.
    if (text.size() <= reader.maxLine() && joined + std::string(reader.pending()) != text) std::abort();
    return 0;
}
