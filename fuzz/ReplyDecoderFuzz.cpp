// libFuzzer target: the application server's reply decoder, on arbitrary text. A reply that
// counts is an object whose "complete" is set, and only parsed text can give one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/server/ServerReplyDecoder.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = app::ServerReplyDecoder::decode(text);
    if (result.reply.isMap()) {
        check(result.parsed);
        check(app::ServerReplyDecoder::isTrue(result.reply.get("complete")));
        check(result.reply.toJsonText().has_value());
    } else {
        check(result.reply.isNull());
    }
    return 0;
}
