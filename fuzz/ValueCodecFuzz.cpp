// libFuzzer target: the binary object serialisation and the JSON reader, on arbitrary bytes.
// Whatever decodes must encode again and decode to an equal value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "runtime/value/BinaryCodec.h"
#include "runtime/value/Value.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void roundTripBinary(const rt::Value& v) {
    auto encoded = rt::BinaryCodec::encode(v);
    check(encoded.has_value());
    auto again = rt::BinaryCodec::decode(*encoded);
    check(again.has_value());
    check(again->deepEquals(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);

    if (auto v = rt::BinaryCodec::decode(bytes)) {
        roundTripBinary(*v);
        (void)v->toJsonText();
    }
    bool complete = false;
    if (auto salvaged = rt::BinaryCodec::salvageMap(bytes, &complete)) {
        check(salvaged->isMap());
        roundTripBinary(*salvaged);
    }

    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto json = rt::Value::fromJsonText(text)) {
        auto written = json->toJsonText();
        check(written.has_value());
        auto reread = rt::Value::fromJsonText(*written);
        check(reread.has_value());
        roundTripBinary(*json);
    }
    return 0;
}
