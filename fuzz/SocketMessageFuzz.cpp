// libFuzzer target: the app socket's framing and message fields, on arbitrary arrivals. The
// messages cover the arrival unit for unit, hold no line end, and an acknowledgement is a line
// of printable text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/server/SocketMessageParser.h"
#include "runtime/crypto/Utf16.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using app::SocketMessageParser;
    const std::string_view arrival(reinterpret_cast<const char*>(data), size);
    const auto messages = SocketMessageParser::split(arrival);
    size_t units = 0;
    for (const auto& m : messages) {
        units += m.length;
        check(m.text.find('\n') == std::string::npos);
        check(m.kind.size() <= 4 && m.text.compare(0, m.kind.size(), m.kind) == 0);
        if (auto ack = SocketMessageParser::acknowledgement(m)) {
            check(ack->size() >= 3 && (*ack)[0] == 'p');
            for (char c : *ack) check(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
        }
        const std::string_view body = m.text.empty() ? std::string_view() : std::string_view(m.text).substr(1);
        const auto coins = SocketMessageParser::coins(body, false);
        (void)coins;
        const auto limit = SocketMessageParser::limit(body);
        (void)limit;
        const auto win = SocketMessageParser::winSpin(body);
        (void)win;
        if (auto triples = SocketMessageParser::achievements(body)) {
            check(triples->size() * 3 == SocketMessageParser::fields(body).size());
        }
        (void)SocketMessageParser::clientId(body);
        const double real = SocketMessageParser::realNumber(body);
        check(real == real);  // never NaN
    }
    check(units == rt::Utf16::length(arrival));
    return 0;
}
